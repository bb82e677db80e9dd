/*
 * Checks IniFile against a file shaped as an old installation leaves it. Lookups ignore letter
 * case in section and key names, trim blanks and split a line at its first =. Integer reads fall
 * back to a default, and UTF-8, Latin-1 and Windows-1252 bytes are decoded. The rewrite tests show
 * toText keeping comments, stray lines and duplicated sections while changing one value, and
 * writing CRLF and UTF-8 with a blank line between sections. The file tests cover load from a
 * missing path or a folder, and save replacing a file or failing in a missing folder.
 */
#include "testfiles.h"

#include "shell/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;
using namespace testfiles;

namespace {

// A file as an old Windows installation leaves it: CRLF, a comment, a key outside any
// section, an accented key with blanks, letter case that differs from the program's.
const QByteArray OldStyleFile = "solto=1\r\n"
                                "[Grid]\r\n"
                                "; larguras das colunas\r\n"
                                "Especificação=270\r\n"
                                "  Núm. Fábrica  =  240  \r\n"
                                "\r\n"
                                "[Outra Coisa]\r\n"
                                "chave=valor com = dentro\r\n"
                                "linha sem igual\r\n"
                                "[grid]\r\n"
                                "Grupo=99\r\n";

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data();
    void lookup();
    void intValue_data();
    void intValue();
    void encoding_data();
    void encoding();

    void rewriteKeepsEverythingElse();
    void setValueInPlaceAndAppends();
    void removeKey();

    void missingOrUnreadableFileIsEmpty();
    void saveReplacesWholeFile();
    void saveIntoMissingFolderFails();
};

void TestIniFile::lookup_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<none>" when the key is missing

    QTest::newRow("accented key") << "Grid"
                                  << "Especificação"
                                  << "270";
    QTest::newRow("blanks around key and value") << "Grid"
                                                 << "Núm. Fábrica"
                                                 << "240";
    QTest::newRow("section in other case") << "GRID"
                                           << "especificação"
                                           << "270";
    QTest::newRow("accented key in other case") << "Grid"
                                                << "NÚM. FÁBRICA"
                                                << "240";
    QTest::newRow("value holds =") << "Outra Coisa"
                                   << "chave"
                                   << "valor com = dentro";
    // Only the first [Grid] answers; the later [grid] has the same name in other case, so its
    // Grupo is never found.
    QTest::newRow("first of duplicated sections wins") << "Grid"
                                                       << "Grupo"
                                                       << "<none>";
    QTest::newRow("comment is no key") << "Grid"
                                       << "; larguras das colunas"
                                       << "<none>";
    QTest::newRow("line without =") << "Outra Coisa"
                                    << "linha sem igual"
                                    << "<none>";
    // A key before the first section belongs to no section, not even the one with an empty name.
    QTest::newRow("key before any section") << ""
                                            << "solto"
                                            << "<none>";
    QTest::newRow("missing section") << "Paineis"
                                     << "Especificação"
                                     << "<none>";
    QTest::newRow("key of another section") << "Outra Coisa"
                                            << "Especificação"
                                            << "<none>";
}

void TestIniFile::lookup()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const IniFile ini = IniFile::fromText(OldStyleFile);
    QCOMPARE(ini.value(section, key, QStringLiteral("<none>")), expected);
    QCOMPARE(ini.contains(section, key), expected != QLatin1String("<none>"));
}

void TestIniFile::intValue_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    QTest::newRow("number") << QByteArray("k=312") << 312;
    QTest::newRow("negative") << QByteArray("k=-1") << -1;
    QTest::newRow("blanks") << QByteArray("k =  45 ") << 45;
    // Any value that is not a whole number, including an empty value or one with a decimal comma,
    // gives the default 7.
    QTest::newRow("empty value") << QByteArray("k=") << 7;
    QTest::newRow("text") << QByteArray("k=largo") << 7;
    QTest::newRow("decimal") << QByteArray("k=1,5") << 7;
    QTest::newRow("missing") << QByteArray("outra=3") << 7;
}

void TestIniFile::intValue()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);

    const IniFile ini = IniFile::fromText("[S]\n" + line + "\n");
    QCOMPARE(ini.intValue(QStringLiteral("S"), QStringLiteral("k"), 7), expected);
}

void TestIniFile::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("UTF-8, LF") << QByteArray("[Grid]\nNúm. Fábrica=240\n")
                               << QStringLiteral("Núm. Fábrica") << QStringLiteral("240");
    // The byte-order mark is dropped, so the first line still reads as the section [Grid].
    QTest::newRow("UTF-8 with BOM, CRLF") << QByteArray("\xEF\xBB\xBF[Grid]\r\nAplicação=300\r\n")
                                          << QStringLiteral("Aplicação") << QStringLiteral("300");
    // Bytes that are not valid UTF-8 are read with a single-byte code page, giving the same key as
    // the UTF-8 row.
    QTest::newRow("Latin-1") << QByteArray("[Grid]\r\nN\xFAm. F\xE1"
                                           "brica=240\r\n")
                             << QStringLiteral("Núm. Fábrica") << QStringLiteral("240");
    // The expected € shows the fallback maps bytes as Windows-1252 and not as plain Latin-1.
    QTest::newRow("Windows-1252 beyond Latin-1")
        << QByteArray("[Grid]\r\nPre\xE7o=\x80 5\r\n") << QStringLiteral("Preço")
        << QStringLiteral("€ 5");
}

void TestIniFile::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const IniFile ini = IniFile::fromText(bytes);
    // keys() returns names with the spelling and case they have in the text.
    QCOMPARE(ini.keys(QStringLiteral("Grid")), QStringList{key});
    QCOMPARE(ini.value(QStringLiteral("Grid"), key), value);
    // Written back always as UTF-8 with the key as it is.
    QVERIFY(ini.toText().contains((key + u'=' + value + QLatin1String("\r\n")).toUtf8()));
}

void TestIniFile::rewriteKeepsEverythingElse()
{
    IniFile ini = IniFile::fromText(OldStyleFile);
    // Section and key given in other case still hit the first [Grid] and its Especificação line,
    // and the line keeps its own spelling.
    ini.setValue(QStringLiteral("grid"), QStringLiteral("ESPECIFICAÇÃO"), 300);

    // Only the value changes. Blanks around the Núm. Fábrica key and value are trimmed, and a
    // blank line is put before each section after the first.
    const QByteArray expected = "solto=1\r\n"
                                "\r\n"
                                "[Grid]\r\n"
                                "; larguras das colunas\r\n"
                                "Especificação=300\r\n"
                                "Núm. Fábrica=240\r\n"
                                "\r\n"
                                "[Outra Coisa]\r\n"
                                "chave=valor com = dentro\r\n"
                                "linha sem igual\r\n"
                                "\r\n"
                                "[grid]\r\n"
                                "Grupo=99\r\n";
    QCOMPARE(ini.toText(), expected);
    // Reading what was written gives the same file again.
    QCOMPARE(IniFile::fromText(expected).toText(), expected);
}

void TestIniFile::setValueInPlaceAndAppends()
{
    IniFile ini = IniFile::fromText("[A]\nx=1\ny=2\n[B]\nz=3\n");
    // X matches x, so the value is changed in place under x. w is appended at the end of A, and
    // the new section is appended after B.
    ini.setValue(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("10"));
    ini.setValue(QStringLiteral("A"), QStringLiteral("w"), QStringLiteral("4"));
    ini.setValue(QStringLiteral("Nova Seção"), QStringLiteral("Saldo Lj"), 72);

    QCOMPARE(ini.sections(), (QStringList{"A", "B", "Nova Seção"}));
    QCOMPARE(ini.keys(QStringLiteral("A")), (QStringList{"x", "y", "w"}));
    QCOMPARE(ini.value(QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("10"));
    QCOMPARE(ini.intValue(QStringLiteral("nova seção"), QStringLiteral("saldo lj"), 0), 72);
}

void TestIniFile::removeKey()
{
    IniFile ini = IniFile::fromText("[Grid]\nSaldoGeral=1\nCódigo=58\nsaldogeral=2\n[Outra]\n"
                                    "SaldoGeral=5\n");
    // Every key in Grid that matches without regard to case is removed, both SaldoGeral and
    // saldogeral. That is why the second call finds nothing and returns false, while the key in
    // Outra stays.
    QVERIFY(ini.removeKey(QStringLiteral("GRID"), QStringLiteral("SaldoGeral")));
    QVERIFY(!ini.removeKey(QStringLiteral("Grid"), QStringLiteral("SaldoGeral")));
    QVERIFY(!ini.removeKey(QStringLiteral("Paineis"), QStringLiteral("SaldoGeral")));

    QCOMPARE(ini.keys(QStringLiteral("Grid")), QStringList{"Código"});
    QCOMPARE(ini.value(QStringLiteral("Outra"), QStringLiteral("SaldoGeral")), QStringLiteral("5"));
}

void TestIniFile::missingOrUnreadableFileIsEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Loading a path that does not exist gives an empty IniFile rather than an error.
    QVERIFY(IniFile::load(dir.filePath(QStringLiteral("nada.ini"))).isEmpty());
    // A folder where the file should be cannot be read as one.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta.ini")));
    QVERIFY(IniFile::load(dir.filePath(QStringLiteral("pasta.ini"))).isEmpty());
}

void TestIniFile::saveReplacesWholeFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Config.Ini"));
    // Putting 4000 bytes there first means a save that only overwrote the start would leave a tail
    // behind.
    QVERIFY(writeFile(path, QByteArray(4000, 'x')));

    IniFile ini;
    ini.setValue(QStringLiteral("Preco"), QStringLiteral("Exibir"), 1);
    QVERIFY(ini.save(path));
    QCOMPARE(readFile(path), QByteArray("[Preco]\r\nExibir=1\r\n"));
    // No temporary or backup file is left beside the saved one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Config.Ini"});
}

void TestIniFile::saveIntoMissingFolderFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    IniFile ini;
    ini.setValue(QStringLiteral("Preco"), QStringLiteral("Exibir"), 1);
    // save does not create the missing folder falta and returns false.
    QVERIFY(!ini.save(dir.filePath(QStringLiteral("falta/Config.Ini"))));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
