#pragma once

// Registers the users and rights screens by name.
void registrarTelasAcesso();
