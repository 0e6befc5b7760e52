#pragma once

// Registers the report print screens of the lists.
void registrarTelasRelatorios();
