#pragma once

// Registers the settings menu and the column editor by name.
void registrarTelasConfiguracoes();
