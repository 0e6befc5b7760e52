#pragma once

#include <QString>

class TFDespesasReceitas;

// "Importar NF-e" of the expense entry: the supplier's note read and checked, the user asked what only they can
// decide (a note addressed to another CNPJ, an issuer not yet registered), then a new entry filled from it that
// waits for "Gravar" like one typed by hand. An empty file name asks for the file. True when the entry was filled.
bool ImportarNFe(TFDespesasReceitas* tela, const QString& arquivo = {});
