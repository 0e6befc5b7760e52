/*
 * Tests os::iniRead and os::iniWrite on a file in a temporary folder, plus the os path helpers.
 * Reads match sections and keys without regard to case and trim the blanks around the value.
 * Writes replace an existing key in place in the file's own line endings, add missing keys to
 * their section and missing sections at the end, keep comments, and round-trip any value. Values
 * with line breaks and paths that cannot be written raise os::IniError. The Paths test steers
 * rootFile, reportsFolder and configFolder through environment variables.
 */
#include "platform/os/inifile.h"
#include "support/ambiente.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Uses EXPECT rather than ASSERT, so a failed open is logged and the function returns empty bytes.
QByteArray contents(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    // ASSERT in a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // dir is declared first, so it exists when path is computed from it.
    QString path = dir.filePath(QStringLiteral("TALIMAR.Ini"));
};

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsNotCreated) {
    EXPECT_EQ(os::iniRead(path, QStringLiteral("DADOS"), QStringLiteral("MODO")), QString());
    // Reading a missing file must not create it; the write below creates it with '\n' endings.
    EXPECT_FALSE(QFileInfo::exists(path));
    os::iniWrite(path, QStringLiteral("DADOS"), QStringLiteral("MODO"), QStringLiteral("CLIENTE"));
    EXPECT_EQ(contents(path), QByteArray("[DADOS]\nMODO=CLIENTE\n"));
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCase) {
    writeFile(path, "[Dados]\r\nModo = SERVIDOR \r\n");
    EXPECT_EQ(os::iniRead(path, QStringLiteral("DADOS"), QStringLiteral("MODO")), QStringLiteral("SERVIDOR"));
    EXPECT_EQ(os::iniRead(path, QStringLiteral("dados"), QStringLiteral("modo")), QStringLiteral("SERVIDOR"));
    os::iniWrite(path, QStringLiteral("DADOS"), QStringLiteral("MODO"), QStringLiteral("CLIENTE"));
    // Replaced in place, in the file's own line endings; no second section or key appears.
    EXPECT_EQ(contents(path), QByteArray("[Dados]\r\nModo=CLIENTE\r\n"));
}

TEST_F(IniFileTest, WriteKeepsCommentsAndOtherSections) {
    // Expected result: MOSTRACH is replaced under its original upper-case name, and DIR goes after
    // IP inside DADOS, before its blank line. CPPESQUISAS is new, so it is appended after a blank
    // line at the end.
    writeFile(path, "; gerado pela instalação\n[CP]\nMOSTRACH=S\n\n[DADOS]\nIP=serv01:\n\n[FOCO]\nFRelRecibo=V\n");
    os::iniWrite(path, QStringLiteral("dados"), QStringLiteral("DIR"), QStringLiteral("\\talimar"));
    os::iniWrite(path, QStringLiteral("CP"), QStringLiteral("mostrach"), QStringLiteral("N"));
    os::iniWrite(path, QStringLiteral("CPPESQUISAS"), QStringLiteral("DATA"), QStringLiteral("05/03/2004"));
    EXPECT_EQ(contents(path), QByteArray("; gerado pela instalação\n[CP]\nMOSTRACH=N\n\n[DADOS]\nIP=serv01:\n"
                                         "DIR=\\talimar\n\n[FOCO]\nFRelRecibo=V\n\n[CPPESQUISAS]\nDATA=05/03/2004\n"));
}

TEST_F(IniFileTest, MissingSectionOrKeyReadsEmpty) {
    writeFile(path, "[DADOS]\nIP=serv01:\n[OUTRA]\nMODO=X\n");
    // MODO exists only under OUTRA, so a lookup in DADOS must not find it.
    EXPECT_EQ(os::iniRead(path, QStringLiteral("DADOS"), QStringLiteral("MODO")), QString());
    EXPECT_EQ(os::iniRead(path, QStringLiteral("NADA"), QStringLiteral("IP")), QString());
}

TEST_F(IniFileTest, ValuesRoundTripWhole) {
    // Edge blanks, quotes, '=' and every Latin-1 character above the controls (scrambled passwords).
    QString latin1;
    // Characters 32 to 255 without 127 give 223 characters in one value.
    for (int c = 32; c < 256; ++c)
        if (c != 127)
            latin1 += QChar(c);
    const QString values[] = {QStringLiteral("  dois brancos "),
                              QStringLiteral("\"entre aspas\""),
                              QStringLiteral("a=b"),
                              QString(),
                              latin1,
                              QStringLiteral("Olá €")};
    // Every write replaces K in S in the same file, so each read sees only the latest value, the
    // empty one included.
    for (const QString& v : values) {
        os::iniWrite(path, QStringLiteral("S"), QStringLiteral("K"), v);
        EXPECT_EQ(os::iniRead(path, QStringLiteral("S"), QStringLiteral("K")), v) << v.toStdString();
    }
}

TEST_F(IniFileTest, RefusesLineBreaksAndUnwritableFiles) {
    // The refusal comes before any writing, so the file must still be absent.
    EXPECT_THROW(os::iniWrite(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\nb=c")), os::IniError);
    EXPECT_FALSE(QFileInfo::exists(path));
    // A folder that cannot exist, because a file stands where it should be.
    writeFile(dir.filePath(QStringLiteral("arquivo")), "x");
    EXPECT_THROW(os::iniWrite(dir.filePath(QStringLiteral("arquivo/x.ini")), QStringLiteral("S"), QStringLiteral("K"),
                              QStringLiteral("v")),
                 os::IniError);
}

TEST(Paths, RootOfDriveCMapsToTheSettingsRoot) {
    const QByteArray old = qgetenv("CONTASPAGAR_RAIZ");
    qputenv("CONTASPAGAR_RAIZ", "/tmp/raiz-teste");
    // A "C:\" prefix in either case, and a bare name, all resolve into the root given by
    // CONTASPAGAR_RAIZ.
    EXPECT_EQ(os::rootFile(QStringLiteral("C:\\TALIMAR.Ini")), QStringLiteral("/tmp/raiz-teste/TALIMAR.Ini"));
    EXPECT_EQ(os::rootFile(QStringLiteral("c:\\Exporta.txt")), QStringLiteral("/tmp/raiz-teste/Exporta.txt"));
    EXPECT_EQ(os::rootFile(QStringLiteral("TALIMAR.Ini")), QStringLiteral("/tmp/raiz-teste/TALIMAR.Ini"));
    qputenv("CONTASPAGAR_RAIZ", old);

    qputenv("CONTASPAGAR_RELATORIOS", "/srv/modelos");
    EXPECT_EQ(os::reportsFolder(), QStringLiteral("/srv/modelos"));
    qunsetenv("CONTASPAGAR_RELATORIOS");
    // With the variable unset, the reports folder falls back to Relatorios beside the executable.
    EXPECT_EQ(os::reportsFolder(), os::executableFolder() + QStringLiteral("/Relatorios"));
    // The test run points the settings folder at a scratch one; the program's own default is beside it.
    qunsetenv("CONTASPAGAR_CONFIGURACOES");
    EXPECT_EQ(os::configFolder(), os::executableFolder() + QStringLiteral("/configuracoes"));
    testing_support::restaurarPasta("CONTASPAGAR_CONFIGURACOES");
}

} // namespace
