#pragma once

// Registers the payment screens.
void registrarTelasPagamento();
