/*
 * Tests the screen settings code against files in a new temporary directory. CarregaConfig reads a
 * ScreenSizes from that directory and SalvaConfig writes one back; most tests either write raw
 * bytes or save, then reload through IniFile to check the exact sections, keys and values. Each
 * data-driven slot pairs a _data function that builds rows with QTest::newRow with a body that
 * reads them with QFETCH, and each row runs as its own case. Later groups test functions that
 * touch no file: panelLayout, restoreDefaultSizes, captureColumnWidths, splitterHint, and the
 * summary text and number mask formatters.
 */
#include "testfiles.h"

#include "data/numberformat.h"
#include "data/summarytext.h"
#include "shell/inifile.h"
#include "shell/screensettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;
using namespace testfiles;

namespace {

// The version passed as the running one. It differs from the default last-viewed version, so a
// load with no stored key reports that the history should be shown.
const QString Running = QStringLiteral("1.0.0.60");

// Every size set to a value unlike any default.
ScreenSizes changedSizes()
{
    // Each column that savedColumns() lists gets the next number from 11 upward through its width
    // member pointer. No two saved widths are equal, so a value written under the wrong key shows
    // up as a mismatch.
    ScreenSizes sizes;
    int next = 11;
    for (const GridColumn &column : savedColumns())
        sizes.*column.width = next++;
    // This width is set apart from the others because it is not written: roundTrip expects the
    // default 72 back after a save and load.
    sizes.LARGURA_GRID_PECAS_SOMA_SALDO = -1;
    // The panel values 301 to 304 are distinct from the panel defaults 245, 104, 246 and 120, and
    // from each other, so panelLayoutRule can tell which source each field came from.
    sizes.ALTURA_PAINEL_GRIDS_INFERIORES = 301;
    sizes.ALTURA_PAINEL_GRIDS_SIMILARIDADES = 302;
    sizes.LARGURA_PAINEL_FOTOS = 303;
    sizes.ALTURA_PAINEL_FOTOS = 304;
    return sizes;
}

using Member = int ScreenSizes::*;

} // namespace

// Registering these types lets QTest::addColumn and QFETCH carry a ScreenSizes field pointer and
// the Grid and Splitter enums as test row values.
Q_DECLARE_METATYPE(Member)
Q_DECLARE_METATYPE(vorpex::Grid)
Q_DECLARE_METATYPE(vorpex::Splitter)

class TestScreenSettings : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before every test function, and before each data row, so every case starts
    // with an empty directory.
    void init();

    // --- the settings file
    void noFileGivesDefaultsAndSaveWritesEveryKey();
    // Saves changed sizes and loads them again; only the unsaved width and the two flags differ
    // from what went in.
    void roundTrip();
    void zeroWrittenAsDefault_data();
    void zeroWrittenAsDefault();
    void oldGridsFile_data();
    void oldGridsFile();
    void obsoleteKeysRemovedUnknownKept();
    void keysLiteralInFile();
    void oldLatin1File();
    void showPrices_data();
    void showPrices();
    void versionHistory_data();
    void versionHistory();

    // --- layout rules
    void panelLayoutRule_data();
    void panelLayoutRule();
    void restoreDefaults();
    void captureColumns_data();
    void captureColumns();
    void splitterHints_data();
    void splitterHints();

    // --- summary labels and number masks
    void totals_data();
    void totals();
    void itemCounts_data();
    void itemCounts();
    void labelCounts_data();
    void labelCounts();
    void numberMasks_data();
    void numberMasks();
    void plainNumbers_data();
    void plainNumbers();

private:
    // Both paths lie inside the per-test directory, so no test reads a file left by another.
    QString configPath() const { return m_dir->filePath(ConfigIniName); }
    QString gridsPath() const { return m_dir->filePath(OldGridsIniName); }

    // The new QTemporaryDir made in init replaces the previous one, which removes its directory
    // when destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A failed QVERIFY here aborts the case before any file is written.
void TestScreenSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestScreenSettings::noFileGivesDefaultsAndSaveWritesEveryKey()
{
    // Loading from an empty directory returns the built-in defaults, and the next line checks that
    // loading alone does not create the file.
    const ScreenSizes sizes = CarregaConfig(m_dir->path(), Running);
    QVERIFY(!QFile::exists(configPath()));

    // The eight product grid widths in declaration order; the expected list gives each default,
    // including 72 for the summed balance column.
    const QList<int> products = {
        sizes.LARGURA_GRID_PECAS_ESPECIFICACAO,  sizes.LARGURA_GRID_PECAS_APLICACAO,
        sizes.LARGURA_GRID_PECAS_SALDO_LOJA,     sizes.LARGURA_GRID_PECAS_SOMA_SALDO,
        sizes.LARGURA_GRID_PECAS_CODIGO,         sizes.LARGURA_GRID_PECAS_PRECO_BRUTO,
        sizes.LARGURA_GRID_PECAS_NUMERO_FABRICA, sizes.LARGURA_GRID_PECAS_NOME_GRUPO};
    QCOMPARE(products, (QList<int>{270, 300, 72, 72, 58, 56, 240, 80}));
    QCOMPARE(sizes.LARGURA_GRID_SUGERIDOS_CODIGO, 64);
    QCOMPARE(sizes.LARGURA_GRID_SUGERIDOS_ESPECIFICACAO, 700);
    const QList<int> similar = {sizes.LARGURA_GRID_SIMILARIDADES_CODIGO,
                                sizes.LARGURA_GRID_SIMILARIDADES_ESPECIFICACAO,
                                sizes.LARGURA_GRID_SIMILARIDADES_GRUPO,
                                sizes.LARGURA_GRID_SIMILARIDADES_PRECO,
                                sizes.LARGURA_GRID_SIMILARIDADES_PRECO_PROMO,
                                sizes.LARGURA_GRID_SIMILARIDADES_SALDO,
                                sizes.LARGURA_GRID_SIMILARIDADES_NUMEROFABRICA};
    QCOMPARE(similar, (QList<int>{58, 225, 140, 80, 80, 80, 176}));
    const QList<int> panels = {sizes.ALTURA_PAINEL_GRIDS_INFERIORES,
                               sizes.ALTURA_PAINEL_GRIDS_SIMILARIDADES, sizes.LARGURA_PAINEL_FOTOS,
                               sizes.ALTURA_PAINEL_FOTOS};
    QCOMPARE(panels, (QList<int>{245, 104, 246, 120}));
    // With no file the price check box defaults to ticked.
    QVERIFY(sizes.CheckBoxPrecosMarcadoNoIni);
    QVERIFY(sizes.ExibirHistorico); // default "1.0.0.58" differs from the running version

    // The third argument is the state of the price check box at close, written as "1" under
    // Preco/Exibir.
    QVERIFY(SalvaConfig(m_dir->path(), sizes, true, Running));
    const IniFile ini = IniFile::load(configPath());
    // Sections must appear in this order, showing that the writer emits them in a fixed sequence.
    QCOMPARE(ini.sections(), (QStringList{"Preco", "Historico Versao", "Grid", "Grid Sugeridos",
                                          "Grid Similaridades", "Paineis"}));
    // Seven keys for eight product widths: LARGURA_GRID_PECAS_SOMA_SALDO has no key and is never
    // written.
    QCOMPARE(ini.keys(QStringLiteral("Grid")),
             (QStringList{"Especificação", "Aplicação", "Saldo Lj", "Código", "Preço",
                          "Núm. Fábrica", "Grupo"}));
    QCOMPARE(ini.keys(QStringLiteral("Grid Sugeridos")), (QStringList{"Código", "Especificação"}));
    QCOMPARE(ini.keys(QStringLiteral("Grid Similaridades")),
             (QStringList{"Código", "Especificação", "Marca", "Preço", "Preço Promo.", "Saldo",
                          "Núm. Fábrica"}));
    // Key names are compared exactly as they are spelled here, so a renamed key would stop
    // matching files already on disk.
    QCOMPARE(ini.keys(QStringLiteral("Paineis")),
             (QStringList{"Altura Painel Grids Inferiores", "Altura Painel Grids Similariddes",
                          "Largura Painel Fotos", "Altura Painel Fotos"}));
    QCOMPARE(ini.value(QStringLiteral("Preco"), QStringLiteral("Exibir")), QStringLiteral("1"));
    // Saving records the running version as the last one viewed, which is what turns
    // ExibirHistorico off on the next load.
    QCOMPARE(ini.value(QStringLiteral("Historico Versao"), QStringLiteral("Ultima Visualizada")),
             Running);
    // intValue takes a fallback of 0, so a missing key would fail the comparison instead of
    // passing by chance.
    QCOMPARE(ini.intValue(QStringLiteral("Grid Similaridades"), QStringLiteral("Núm. Fábrica"), 0),
             176);
}

void TestScreenSettings::roundTrip()
{
    const ScreenSizes saved = changedSizes();
    // Passing false unticks the check box, so the reloaded CheckBoxPrecosMarcadoNoIni must be
    // false.
    QVERIFY(SalvaConfig(m_dir->path(), saved, false, Running));

    ScreenSizes expected = saved;
    expected.LARGURA_GRID_PECAS_SOMA_SALDO = 72; // never saved
    expected.CheckBoxPrecosMarcadoNoIni = false;
    expected.ExibirHistorico = false; // the running version was written
    // Comparing whole structs checks every field at once, so it relies on ScreenSizes having an
    // equality operator.
    QCOMPARE(CarregaConfig(m_dir->path(), Running), expected);
}

void TestScreenSettings::zeroWrittenAsDefault_data()
{
    // Each row names one field by member pointer, along with the section, key and default value it
    // should be saved as.
    QTest::addColumn<Member>("member");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("defaultValue");

    QTest::newRow("product list price") << &ScreenSizes::LARGURA_GRID_PECAS_PRECO_BRUTO << "Grid"
                                        << "Preço" << 56;
    QTest::newRow("suggested description")
        << &ScreenSizes::LARGURA_GRID_SUGERIDOS_ESPECIFICACAO << "Grid Sugeridos"
        << "Especificação" << 700;
    QTest::newRow("similar promo price")
        << &ScreenSizes::LARGURA_GRID_SIMILARIDADES_PRECO_PROMO << "Grid Similaridades"
        << "Preço Promo." << 80;
    QTest::newRow("similar list height")
        << &ScreenSizes::ALTURA_PAINEL_GRIDS_SIMILARIDADES << "Paineis"
        << "Altura Painel Grids Similariddes" << 104;
    QTest::newRow("photo width") << &ScreenSizes::LARGURA_PAINEL_FOTOS << "Paineis"
                                 << "Largura Painel Fotos" << 246;
}

void TestScreenSettings::zeroWrittenAsDefault()
{
    QFETCH(Member, member);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(int, defaultValue);

    ScreenSizes sizes = changedSizes();
    // A zero width or height is stored as that field's default; for the photo width row, 0 is
    // saved as "246".
    sizes.*member = 0;
    QVERIFY(SalvaConfig(m_dir->path(), sizes, true, Running));
    const IniFile ini = IniFile::load(configPath());
    // The value is compared as text, so the default must be written in plain decimal form.
    QCOMPARE(ini.value(section, key), QString::number(defaultValue));
    // The other sizes keep their changed values.
    QCOMPARE(ini.intValue(QStringLiteral("Grid"), QStringLiteral("Especificação"), 0),
             changedSizes().LARGURA_GRID_PECAS_ESPECIFICACAO);
    QCOMPARE(ini.intValue(QStringLiteral("Paineis"), QStringLiteral("Altura Painel Fotos"), 0),
             304);
}

void TestScreenSettings::oldGridsFile_data()
{
    // Rows cover the old Grids.Ini on its own and the same file next to an existing Config.Ini.
    QTest::addColumn<bool>("configExists");

    QTest::newRow("Grids.Ini alone") << false;
    QTest::newRow("Grids.Ini beside Config.Ini") << true;
}

void TestScreenSettings::oldGridsFile()
{
    QFETCH(bool, configExists);

    // A single key in the old file, with CRLF line ends, so its value 411 shows whether the old
    // file was read.
    const QByteArray grids = "[Grid]\r\nAplicação=411\r\n";
    QVERIFY(writeFile(gridsPath(), grids));
    if (configExists)
        QVERIFY(writeFile(configPath(), "[Grid]\r\nGrupo=95\r\n"));

    const ScreenSizes sizes = CarregaConfig(m_dir->path(), Running);
    if (configExists) {
        // When both files exist, the old one is left byte-for-byte unchanged and ignored:
        // Aplicação keeps its default 300 while Config.Ini supplies Grupo=95.
        QCOMPARE(readFile(gridsPath()), grids);
        QCOMPARE(sizes.LARGURA_GRID_PECAS_APLICACAO, 300);
        QCOMPARE(sizes.LARGURA_GRID_PECAS_NOME_GRUPO, 95);
    } else {
        // When only the old file exists, it is moved to the config path with its bytes intact and
        // read as the config, so Aplicação is 411 and Grupo keeps its default 80.
        QVERIFY(!QFile::exists(gridsPath()));
        QCOMPARE(readFile(configPath()), grids);
        QCOMPARE(sizes.LARGURA_GRID_PECAS_APLICACAO, 411);
        QCOMPARE(sizes.LARGURA_GRID_PECAS_NOME_GRUPO, 80);
    }
}

void TestScreenSettings::obsoleteKeysRemovedUnknownKept()
{
    // The file mixes an unknown section, an unknown key, obsolete keys and a known key with a
    // non-default value.
    QVERIFY(writeFile(configPath(), "[Usuario]\r\n"
                            "Tema=escuro\r\n"
                            "[Grid]\r\n"
                            "SaldoGeral=60\r\n"
                            "Coluna Nova=33\r\n"
                            "Número de Fábrica=200\r\n"
                            "Especificação=280\r\n"
                            "[Paineis]\r\n"
                            "Altura Painel Rodape Fotos=90\r\n"
                            "Largura Painel Fotos=250\r\n"));

    // A load followed by a save is the path the program takes between start and close.
    QVERIFY(SalvaConfig(m_dir->path(), CarregaConfig(m_dir->path(), Running), true, Running));
    const IniFile ini = IniFile::load(configPath());
    // The unknown section keeps its first position and its value, so a save rewrites only the keys
    // it knows.
    QCOMPARE(ini.sections().first(), QStringLiteral("Usuario"));
    QCOMPARE(ini.value(QStringLiteral("Usuario"), QStringLiteral("Tema")),
             QStringLiteral("escuro"));
    // SaldoGeral and "Número de Fábrica" are dropped from Grid, the unknown "Coluna Nova" stays
    // ahead of the known keys, and the known keys follow in their fixed order.
    QCOMPARE(ini.keys(QStringLiteral("Grid")),
             (QStringList{"Coluna Nova", "Especificação", "Aplicação", "Saldo Lj", "Código",
                          "Preço", "Núm. Fábrica", "Grupo"}));
    QCOMPARE(ini.value(QStringLiteral("Grid"), QStringLiteral("Especificação")),
             QStringLiteral("280"));
    // Obsolete keys are also removed from Paineis, while the known key next to them keeps its
    // stored value of 250.
    QVERIFY(!ini.contains(QStringLiteral("Paineis"), QStringLiteral("Altura Painel Rodape Fotos")));
    QCOMPARE(ini.value(QStringLiteral("Paineis"), QStringLiteral("Largura Painel Fotos")),
             QStringLiteral("250"));
}

void TestScreenSettings::keysLiteralInFile()
{
    // Saves the default ScreenSizes, so every value in the fragments below is a default.
    QVERIFY(SalvaConfig(m_dir->path(), ScreenSizes(), true, Running));
    const QByteArray bytes = readFile(configPath());
    // Each fragment is a raw byte sequence: UTF-8 key names, CRLF line ends, and keys written in
    // order with no blank lines between them.
    for (const char *line :
         {"[Grid]\r\nEspecificação=270\r\nAplicação=300\r\nSaldo Lj=72\r\nCódigo=58\r\n"
          "Preço=56\r\nNúm. Fábrica=240\r\nGrupo=80\r\n",
          "[Grid Similaridades]\r\n", "Preço Promo.=80\r\n",
          "[Paineis]\r\nAltura Painel Grids Inferiores=245\r\n"
          "Altura Painel Grids Similariddes=104\r\n"}) {
        // QVERIFY2 prints the fragment that was not found when the check fails.
        QVERIFY2(bytes.contains(line), line);
    }
    // No '%' anywhere means no key or value is written in percent-escaped form.
    QVERIFY(!bytes.contains('%'));
}

void TestScreenSettings::oldLatin1File()
{
    // Key names are written here as single-byte Latin-1 escapes instead of UTF-8. The loader must
    // still map them to the same fields, as the three comparisons below check.
    QVERIFY(writeFile(configPath(), "[Grid]\r\nEspecifica\xE7\xE3o=333\r\nN\xFAm. F\xE1"
                            "brica=111\r\n[Grid Similaridades]\r\nPre\xE7o Promo.=91\r\n"));
    const ScreenSizes sizes = CarregaConfig(m_dir->path(), Running);
    QCOMPARE(sizes.LARGURA_GRID_PECAS_ESPECIFICACAO, 333);
    QCOMPARE(sizes.LARGURA_GRID_PECAS_NUMERO_FABRICA, 111);
    QCOMPARE(sizes.LARGURA_GRID_SIMILARIDADES_PRECO_PROMO, 91);

    // Rewritten in UTF-8 without doubling the keys.
    QVERIFY(SalvaConfig(m_dir->path(), sizes, true, Running));
    const IniFile ini = IniFile::load(configPath());
    // After the UTF-8 rewrite, exactly one Núm. Fábrica key remains, so the Latin-1 spelling was
    // replaced rather than kept beside the new one.
    QCOMPARE(ini.keys(QStringLiteral("Grid")).count(QStringLiteral("Núm. Fábrica")), 1);
    QVERIFY(readFile(configPath()).contains("Especificação=333\r\n"));
}

void TestScreenSettings::showPrices_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("ticked");

    // Only "1" ticks the box; any other number, including 2 and -1, unticks it.
    QTest::newRow("1") << QByteArray("[Preco]\nExibir=1\n") << true;
    QTest::newRow("0") << QByteArray("[Preco]\nExibir=0\n") << false;
    QTest::newRow("2") << QByteArray("[Preco]\nExibir=2\n") << false;
    QTest::newRow("-1") << QByteArray("[Preco]\nExibir=-1\n") << false;
    // A value that is not a number, like a missing key, falls back to 1, so the box is ticked.
    QTest::newRow("not a number: default 1") << QByteArray("[Preco]\nExibir=sim\n") << true;
    QTest::newRow("no key") << QByteArray("[Grid]\nGrupo=80\n") << true;
}

void TestScreenSettings::showPrices()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, ticked);

    QVERIFY(writeFile(configPath(), file));
    ScreenSizes sizes = CarregaConfig(m_dir->path(), Running);
    QCOMPARE(sizes.CheckBoxPrecosMarcadoNoIni, ticked);

    // The state of the check box at close, not the one read, is written.
    QVERIFY(SalvaConfig(m_dir->path(), sizes, !ticked, Running));
    QCOMPARE(IniFile::load(configPath()).value(QStringLiteral("Preco"), QStringLiteral("Exibir")),
             ticked ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(CarregaConfig(m_dir->path(), Running).CheckBoxPrecosMarcadoNoIni, !ticked);
}

void TestScreenSettings::versionHistory_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("show");

    // Any running version other than the stored one shows the history, whether it is newer or
    // older.
    const QByteArray seen60 = "[Historico Versao]\r\nUltima Visualizada=1.0.0.60\r\n";
    QTest::newRow("same version") << seen60 << "1.0.0.60" << false;
    QTest::newRow("newer version") << seen60 << "1.0.0.61" << true;
    QTest::newRow("older version") << seen60 << "1.0.0.59" << true;
    // An empty file has no key, so the default last-viewed version is used; running that same
    // version shows nothing.
    QTest::newRow("no key, running the default") << QByteArray() << "1.0.0.58" << false;
    QTest::newRow("no key, running another") << QByteArray() << "1.0.0.60" << true;
}

void TestScreenSettings::versionHistory()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, running);
    QFETCH(bool, show);

    QVERIFY(writeFile(configPath(), file));
    const ScreenSizes sizes = CarregaConfig(m_dir->path(), running);
    QCOMPARE(sizes.ExibirHistorico, show);

    // Once saved, the same version never shows the history again.
    QVERIFY(SalvaConfig(m_dir->path(), sizes, true, running));
    // After any row, the saved version matches the running one.
    QVERIFY(!CarregaConfig(m_dir->path(), running).ExibirHistorico);
}

void TestScreenSettings::panelLayoutRule_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<int>("monitorWidth");
    QTest::addColumn<bool>("saved");

    // Among these rows, the saved panel sizes are used only when the window is maximized and the
    // monitor width is not 1280. Every other row falls back to the fixed sizes.
    QTest::newRow("maximized, 1280") << true << 1280 << false;
    QTest::newRow("maximized, 1366") << true << 1366 << true;
    QTest::newRow("maximized, 1920") << true << 1920 << true;
    QTest::newRow("maximized, 1024") << true << 1024 << true;
    QTest::newRow("not maximized, 1366") << false << 1366 << false;
    QTest::newRow("not maximized, 1280") << false << 1280 << false;
}

void TestScreenSettings::panelLayoutRule()
{
    QFETCH(bool, maximized);
    QFETCH(int, monitorWidth);
    QFETCH(bool, saved);

    // The same flag, splittersEnabled, both allows dragging the splitters and selects the saved
    // sizes.
    const PanelLayout layout = panelLayout(changedSizes(), maximized, monitorWidth);
    QCOMPARE(layout.splittersEnabled, saved);
    const QList<int> sizes = {layout.photoPanelHeight, layout.similarListHeight,
                              layout.lowerBandHeight, layout.photoPanelWidth};
    // The layout fields are listed in a different order from the ScreenSizes fields: photo height
    // 304, similar list height 302, lower band 301, photo width 303. The fixed sizes equal the
    // panel defaults.
    const QList<int> expected = saved ? QList<int>{304, 302, 301, 303}  // the saved ones
                                      : QList<int>{120, 104, 245, 246}; // the fixed ones
    QCOMPARE(sizes, expected);
}

void TestScreenSettings::restoreDefaults()
{
    ScreenSizes sizes = changedSizes();
    sizes.CheckBoxPrecosMarcadoNoIni = false;
    sizes.ExibirHistorico = true;
    // restoreDefaultSizes resets every size, including the summed balance width that changedSizes
    // set to -1. The two flags keep the values set above, so the expected struct is defaults plus
    // those two flags.
    restoreDefaultSizes(sizes);

    ScreenSizes expected;
    expected.CheckBoxPrecosMarcadoNoIni = false;
    expected.ExibirHistorico = true;
    QCOMPARE(sizes, expected);
    QCOMPARE(sizes.LARGURA_GRID_PECAS_SOMA_SALDO, 72);
    QCOMPARE(sizes.LARGURA_GRID_SUGERIDOS_ESPECIFICACAO, 700);
    QCOMPARE(sizes.ALTURA_PAINEL_GRIDS_INFERIORES, 245);
}

void TestScreenSettings::captureColumns_data()
{
    // Each row gives a grid, the widths read from its columns in display order, the fields to
    // inspect afterwards, and their expected values.
    QTest::addColumn<Grid>("grid");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<Member>>("members");
    QTest::addColumn<QList<int>>("expected");

    using S = ScreenSizes;
    const QList<Member> products = {
        &S::LARGURA_GRID_PECAS_ESPECIFICACAO,  &S::LARGURA_GRID_PECAS_APLICACAO,
        &S::LARGURA_GRID_PECAS_SALDO_LOJA,     &S::LARGURA_GRID_PECAS_SOMA_SALDO,
        &S::LARGURA_GRID_PECAS_CODIGO,         &S::LARGURA_GRID_PECAS_PRECO_BRUTO,
        &S::LARGURA_GRID_PECAS_NUMERO_FABRICA, &S::LARGURA_GRID_PECAS_NOME_GRUPO};
    // Positions 3 and 5 are the hidden columns: their widths are never taken.
    QTest::newRow("products") << Grid::Products
                              << QList<int>{200, 201, 202, 203, 204, 205, 206, 207, 208} << products
                              << QList<int>{200, 201, 202, -1, 204, 206, 207, 208};
    // With only two widths, the later columns keep their defaults, yet
    // LARGURA_GRID_PECAS_SOMA_SALDO still becomes -1, so the products capture always sets that
    // field.
    QTest::newRow("products, short list") << Grid::Products << QList<int>{200, 201} << products
                                          << QList<int>{200, 201, 72, -1, 58, 56, 240, 80};
    // The last member in this row and the one in the suggested row belong to other grids. They
    // keep their defaults 72 and 58, showing that a capture changes only its own grid.
    QTest::newRow("similar") << Grid::Similar << QList<int>{10, 11, 12, 13, 14, 15, 16}
                             << QList<Member>{&S::LARGURA_GRID_SIMILARIDADES_CODIGO,
                                              &S::LARGURA_GRID_SIMILARIDADES_ESPECIFICACAO,
                                              &S::LARGURA_GRID_SIMILARIDADES_GRUPO,
                                              &S::LARGURA_GRID_SIMILARIDADES_PRECO,
                                              &S::LARGURA_GRID_SIMILARIDADES_PRECO_PROMO,
                                              &S::LARGURA_GRID_SIMILARIDADES_SALDO,
                                              &S::LARGURA_GRID_SIMILARIDADES_NUMEROFABRICA,
                                              &S::LARGURA_GRID_PECAS_SOMA_SALDO}
                             << QList<int>{10, 11, 12, 13, 14, 15, 16, 72};
    QTest::newRow("suggested") << Grid::Suggested << QList<int>{30, 31}
                               << QList<Member>{&S::LARGURA_GRID_SUGERIDOS_CODIGO,
                                                &S::LARGURA_GRID_SUGERIDOS_ESPECIFICACAO,
                                                &S::LARGURA_GRID_SIMILARIDADES_CODIGO}
                               << QList<int>{30, 31, 58};
}

void TestScreenSettings::captureColumns()
{
    QFETCH(Grid, grid);
    QFETCH(QList<int>, widths);
    QFETCH(QList<Member>, members);
    QFETCH(QList<int>, expected);

    ScreenSizes sizes;
    // captureColumnWidths writes into sizes in place; default construction gives each untouched
    // field its default for comparison.
    captureColumnWidths(sizes, grid, widths);
    QList<int> actual;
    for (Member member : members)
        actual.append(sizes.*member);
    QCOMPARE(actual, expected);
}

void TestScreenSettings::splitterHints_data()
{
    QTest::addColumn<Splitter>("splitter");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("hint");

    // The line colour in the hint changes with the edition: "azul" for VR and "marrom" for ZL. The
    // text must match exactly, including the embedded newline.
    QTest::newRow("product list, VR")
        << Splitter::ProductList << "VR"
        << "Segure o botão do mouse sobre essa linha azul e mova o mouse\npara cima ou para "
           "baixo para aumentar ou diminuir a lista de itens.";
    QTest::newRow("similar items, ZL")
        << Splitter::SimilarItems << "ZL"
        << "Segure o botão do mouse sobre essa linha marrom e mova o mouse para\ncima ou para "
           "baixo para aumentar ou diminuir a lista de itens similares.";
    QTest::newRow("photo width, VR")
        << Splitter::PhotoWidth << "VR"
        << "Segure o botão do mouse sobre essa linha azul e mova o mouse para\npara a esquerda "
           "ou a direita para aumentar a largura das fotos dos itens.";
    QTest::newRow("photo height, ZL")
        << Splitter::PhotoHeight << "ZL"
        << "Segure o botão do mouse sobre essa linha marrom e mova o mouse para\ncima ou para "
           "baixo para aumentar ou diminuir a altura das fotos dos itens.";
}

void TestScreenSettings::splitterHints()
{
    QFETCH(Splitter, splitter);
    QFETCH(QString, edition);
    QFETCH(QString, hint);

    QCOMPARE(splitterHint(splitter, edition), hint);
}

void TestScreenSettings::totals_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("text");

    // The total is shown with an "R$ " prefix, '.' between thousands and ',' before exactly two
    // decimals.
    QTest::newRow("zero") << 0.0 << "R$ 0,00";
    QTest::newRow("cents") << 0.5 << "R$ 0,50";
    QTest::newRow("thousands") << 1234.5 << "R$ 1.234,50";
    QTest::newRow("millions") << 1234567.891 << "R$ 1.234.567,89";
    // The double nearest 2.675 lies just below it, yet the test expects 2,68, so the rounding must
    // act on the decimal value as written.
    QTest::newRow("half cent rounds up") << 2.675 << "R$ 2,68";
}

void TestScreenSettings::totals()
{
    QFETCH(double, total);
    QFETCH(QString, text);

    QCOMPARE(totalText(total), text);
}

void TestScreenSettings::itemCounts_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("quantitySum");
    QTest::addColumn<QString>("text");

    QTest::newRow("one row of 1") << 1 << 1.0 << "1 Item";
    // The word depends on the quantity sum, not on the row count: one row of 5 gives "Itens",
    // while two rows summing to 1 give "Item".
    QTest::newRow("one row of 5") << 1 << 5.0 << "1 Itens";
    QTest::newRow("one row of 0.5") << 1 << 0.5 << "1 Itens";
    QTest::newRow("two rows adding to 1") << 2 << 0.3 + 0.7 << "2 Item";
    QTest::newRow("empty") << 0 << 0.0 << "0 Itens";
    QTest::newRow("many") << 12 << 40.0 << "12 Itens";
}

void TestScreenSettings::itemCounts()
{
    QFETCH(int, rows);
    QFETCH(double, quantitySum);
    QFETCH(QString, text);

    QCOMPARE(itemCountText(rows, quantitySum), text);
}

void TestScreenSettings::labelCounts_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("text");

    // Here the word follows the row count alone: only a count of 1 gives the singular.
    QTest::newRow("none") << 0 << "0 Itens";
    QTest::newRow("one") << 1 << "1 Item";
    QTest::newRow("two") << 2 << "2 Itens";
}

void TestScreenSettings::labelCounts()
{
    QFETCH(int, rows);
    QFETCH(QString, text);

    QCOMPARE(labelCountText(rows), text);
}

void TestScreenSettings::numberMasks_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");

    // In the mask, ',' marks grouping and '.' the decimal point; the output uses '.' for grouping
    // and ',' for decimals. '0' forces a digit and '#' shows a digit only if one is needed.
    QTest::newRow("money") << 1234.5 << "###,##0.00"
                           << "1.234,50";
    QTest::newRow("money below one") << 0.07 << "###,##0.00"
                                     << "0,07";
    QTest::newRow("money, binary half") << 1.005 << "###,##0.00"
                                        << "1,01";
    // Rounding to two decimals carries into a new digit group: 999999.995 becomes 1.000.000,00.
    QTest::newRow("money, carry") << 999999.995 << "###,##0.00"
                                  << "1.000.000,00";
    QTest::newRow("negative") << -1234.567 << "###,##0.00"
                              << "-1.234,57";
    // A negative value that rounds to zero is shown with no minus sign.
    QTest::newRow("negative rounding to zero") << -0.004 << "###,##0.00"
                                               << "0,00";
    QTest::newRow("balance") << 12345.25 << "##,##0.0"
                             << "12.345,3";
    QTest::newRow("balance, no grouping needed") << 5.0 << "##,##0.0"
                                                 << "5,0";
    QTest::newRow("count") << 1234567.0 << "###,##0"
                           << "1.234.567";
    QTest::newRow("count rounds") << 2.5 << "###,##0"
                                  << "3";
    QTest::newRow("large") << 12345678.9 << "##,###,##0.00"
                           << "12.345.678,90";
    QTest::newRow("no grouping") << 1234.5 << "0.00"
                                 << "1234,50";
    QTest::newRow("zero padded") << 123.456 << "00000.00"
                                 << "00123,46";
    // The zero padding is a minimum width, so a value with more integer digits than the mask is
    // shown in full.
    QTest::newRow("zero padded, large") << 1234567.0 << "00000.00"
                                        << "1234567,00";
    QTest::newRow("optional decimals") << 1.5 << "0.0#"
                                       << "1,5";
    QTest::newRow("optional decimals used") << 1.25 << "0.0#"
                                            << "1,25";
    // With '#' before the point, a value below one has no leading zero, giving ",50".
    QTest::newRow("optional integer") << 0.5 << "#.00"
                                      << ",50";
    QTest::newRow("small") << 0.000123 << "0.0000"
                           << "0,0001";
}

void TestScreenSettings::numberMasks()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, text);

    QCOMPARE(formatNumber(value, mask), text);
}

void TestScreenSettings::plainNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // No grouping separator, a ',' for decimals, and no trailing zeros; 0.1 + 0.2 must print as
    // 0,3 despite its binary error.
    QTest::newRow("whole") << 1234.0 << "1234";
    QTest::newRow("decimal") << 12.5 << "12,5";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0,3";
    QTest::newRow("negative") << -3.25 << "-3,25";
    // Negative zero prints as plain 0 with no sign.
    QTest::newRow("negative zero") << -0.0 << "0";
}

void TestScreenSettings::plainNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    QCOMPARE(formatPlainNumber(value), text);
}

// Runs the tests without a GUI application object, since no test here creates a widget.
QTEST_GUILESS_MAIN(TestScreenSettings)
#include "tst_screensettings.moc"
