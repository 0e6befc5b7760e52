#pragma once

// Registers the expense entry and the movement detail windows under their class names.
void registrarTelasDespesas();
