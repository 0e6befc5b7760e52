#pragma once

// Registers the print screens of the reports folder.
void registrarTelasRelatorios();
