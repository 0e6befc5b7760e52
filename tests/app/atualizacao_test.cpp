// Start-up brings an existing database to the schema of this build.

#include "app/inicio.h"
#include "common/configuracaolocal.h"
#include "common/raiztemporaria.h"
#include "data/schema.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/modalstub.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

TEST(AtualizacaoNaPartida, BancoAntigoRecebeOsPassosQueFaltam) {
    RaizTemporaria raiz;
    // A fresh sample database at this build's schema version.
    const QString caminho = testing_support::freshSchemaDatabase(true);
    {
        auto banco = testing_support::connect(caminho);
        db::Transaction t(banco.get());
        // Only version 1 is left recorded, so the database reports itself as version 1.
        db::executeSql(&t, QStringLiteral("DELETE FROM VERSAOESQUEMA WHERE VERSAO > 1"));
        t.commit();
        ASSERT_EQ(schema::databaseVersion(banco.get()), 1);
    }
    GravarIni(QStringLiteral("DADOS"), QStringLiteral("DATABASE"), caminho);
    ui::ModalStub stub; // the login is left unanswered: the program ends after the data modules
    {
        // The inner block destroys Partida before the version is read on a new connection.
        inicio::Partida p;
        p.iniciar({QStringLiteral("contas-pagar")});
    }
    // Clears any end request the start-up left, so later tests are not ended by it.
    ui::clearTerminateRequest();
    // No step of the upgrade may open an error box.
    for (const auto& s : stub.shown())
        EXPECT_NE(s.kind, ui::ModalKind::Error) << s.text.toStdString();
    auto banco = testing_support::connect(caminho);
    EXPECT_EQ(schema::databaseVersion(banco.get()), schema::currentVersion());
}
