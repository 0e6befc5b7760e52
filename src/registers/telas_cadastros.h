#pragma once

// Registers the supplier screens and the chart-of-accounts chooser under their class names.
void registrarTelasCadastros();
