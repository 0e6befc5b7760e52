// Every screen name a screen or a data-module operation opens is one some subsystem registers: a name nobody
// registered would tell the user the function comes in a later version.
#include "app/inicio.h"
#include "data/tdmmovimento.h"
#include "dialogs/nomestelas.h"
#include "dialogs/telas.h"

#include <gtest/gtest.h>

TEST(RegistroDeTelas, EveryNameOpenedIsRegistered) {
    telas::limpar();
    inicio::RegistrarTelas();
    QStringList nomes = telas::nomes::todas;
    nomes << TDmMovimento::dialogoDevolveCheque() << TDmMovimento::dialogoDevolvidos();
    for (const QString& n : nomes)
        EXPECT_TRUE(telas::registrada(n)) << n.toStdString();
    telas::limpar();
}
