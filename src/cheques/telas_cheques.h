#pragma once

// Registers the cheque screens and the windows the cheque operations ask for by name.
void registrarTelasCheques();
