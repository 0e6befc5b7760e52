#pragma once

// Registers the receipt screens.
void registrarTelasRecibos();
