/*
 * Tests writeListWorkbook, which writes the rows of a product list that pass its filter into an
 * .xlsx workbook. The result is unzipped with libzip, and its first sheet and shared strings are
 * read back with QXmlStreamReader. The read-back keeps every cell as text and records whether any
 * cell was stored as something other than a string, so the tests can demand that codes and prices
 * arrive as text. Cases vary the user type and margin to check which price columns appear and how
 * they are computed, and cover an empty list and a path that cannot be written. The last case
 * drives the result list's menu command end to end, with a replaceable export folder and URL
 * opener.
 */
#include "testfiles.h"
#include "testsession.h"

#include "catalog/listexport.h"
#include "catalog/ui/productlistmenu.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/storefields.h"
#include "data/table.h"
#include "data/tablemodel.h"

#include <QAction>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

#include <numeric>

using namespace vorpex;

namespace {

// The first sheet of a workbook as its cells' texts, row by row.
struct Sheet
{
    // Row and column positions follow the cell references, and cells the sheet skips stay empty
    // strings.
    QList<QStringList> rows;
    bool allText = true; // every cell holds a string, none a number
};

// Reads one archive entry whole; a missing entry, an entry that will not open and a short read all
// give an empty array.
QByteArray zipEntry(zip_t *archive, const char *name)
{
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) != 0)
        return {};
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file)
        return {};
    // The buffer is sized from the stat so that a single zip_fread can fill it.
    QByteArray data(qsizetype(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    return read == zip_int64_t(stat.size) ? data : QByteArray();
}

// Column number (from 0) and row number (from 0) of a reference such as "C12".
QPair<int, int> cellPosition(const QString &reference)
{
    int column = 0, i = 0;
    while (i < reference.size() && reference[i].isLetter())
        column = column * 26 + (reference[i++].toLatin1() - 'A' + 1);
    return {column - 1, reference.mid(i).toInt() - 1};
}

Sheet readSheet(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // A file that cannot be opened gives an empty Sheet with no rows.
    if (!archive)
        return {};
    // Only the first worksheet is read.
    const QByteArray sheetXml = zipEntry(archive, "xl/worksheets/sheet1.xml");
    const QByteArray sharedXml = zipEntry(archive, "xl/sharedStrings.xml");
    // Both entries are copied out, so the archive can be closed before parsing.
    zip_close(archive);

    QStringList shared;
    QXmlStreamReader strings(sharedXml);
    while (!strings.atEnd()) {
        strings.readNext();
        // Each si element starts one shared string and each t element inside it is appended, so a
        // string split into runs joins back into one.
        if (strings.isStartElement() && strings.name() == QLatin1String("si"))
            shared << QString();
        else if (strings.isStartElement() && strings.name() == QLatin1String("t"))
            shared.last() += strings.readElementText();
    }

    Sheet sheet;
    QXmlStreamReader xml(sheetXml);
    QPair<int, int> at;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Each c element sets the position and type used by the t or v elements inside it.
        if (xml.name() == QLatin1String("c")) {
            at = cellPosition(xml.attributes().value("r").toString());
            type = xml.attributes().value("t").toString();
            // A cell with no t attribute, or with any type other than the three string kinds,
            // holds a number or another value, so the sheet is no longer all text.
            if (type != "s" && type != "inlineStr" && type != "str")
                sheet.allText = false;
            // The rows, and then the row itself, are padded up to the cell's position, so skipped
            // cells read as empty strings.
            while (sheet.rows.size() <= at.second)
                sheet.rows << QStringList();
            QStringList &row = sheet.rows[at.second];
            while (row.size() <= at.first)
                row << QString();
        } else if (xml.name() == QLatin1String("t") || xml.name() == QLatin1String("v")) {
            const QString text = xml.readElementText();
            // A shared-string cell holds an index into the shared list, while the other kinds hold
            // their text directly.
            sheet.rows[at.second][at.first] += type == "s" ? shared.value(text.toInt()) : text;
        }
    }
    return sheet;
}

// A list with the fields the export reads, as the result list has them.
std::unique_ptr<Table> makeList()
{
    auto list = std::make_unique<Table>("TbLista");
    const auto text = [](const char *name, int size) {
        return FieldDef{name, FieldType::Text, size, false, {}};
    };
    const auto real = [](const char *name) {
        return FieldDef{name, FieldType::Real, 0, false, {}};
    };
    // These nine fields are all the list has, with the types and sizes the export reads.
    list->setFields({text("CODIGO", 9), text("ESPECIF", 101), text("APLICAC", 6000),
                     text("GRUPO", 4), text("Exp_OkLoja", 20), real("PreAta"), real("PreAtaPro"),
                     real("PreBru"), real("PreBruPro")});
    // An ordinary item, a promoted one without application and a curve item (also promoted).
    list->appendRow({"00123.45", "FILTRO DE ÓLEO", "GOL 1.0 \"8V\" <2008>", "0102", "", 10.0, 8.0,
                     1234.5, 1000.0});
    // The first row's quotes, angle brackets and accented letter and this row's ampersand must
    // survive the XML. The null application reads back as an empty string, whether the cell is
    // written empty or left out.
    list->appendRow({"00200.01", "PASTILHA & LONA", QVariant(), "0007", "*", 20.0, 15.0, 0.5, 0.4});
    // The gross price 12345.678 checks rounding to two decimals.
    list->appendRow({"00300.01", "DISCO", "PALIO", "0300", "!", 100.0, 90.0, 12345.678, 0.0});
    return list;
}

// Every export starts with these title cells, and the price titles for the user type are appended
// after them.
const QStringList BaseTitles = {"Código", "Especificação", "Aplicação", "Grupo"};

} // namespace

class TestListExport : public QObject
{
    Q_OBJECT

private slots:
    void writesEveryRowAsText_data();
    void writesEveryRowAsText();
    void emptyListWritesTitleRowOnly();
    void unwritablePathFails();
    void menuExport_data();
    void menuExport();

private:
    // Each case writes its workbook into this folder, which lasts as long as the test object.
    QTemporaryDir m_dir;
};

void TestListExport::writesEveryRowAsText_data()
{
    QTest::addColumn<QString>("tipoUsu");
    QTest::addColumn<double>("margem");
    QTest::addColumn<QStringList>("priceTitles");
    QTest::addColumn<QList<QStringList>>("prices"); // price cells of the three rows

    // User type "2" gets the gross prices PreBru and PreBruPro as they are, whatever the margin;
    // 12345.678 shows as 12.345,68.
    QTest::newRow("representative: gross prices")
        << "2" << 0.0 << QStringList{"Valor Normal", "Valor Promoc."}
        << QList<QStringList>{{"1.234,50", "1.000,00"}, {"0,50", "0,40"}, {"12.345,68", "0,00"}};
    QTest::newRow("representative with a margin: still gross prices")
        << "2" << 25.0 << QStringList{"Valor Normal", "Valor Promoc."}
        << QList<QStringList>{{"1.234,50", "1.000,00"}, {"0,50", "0,40"}, {"12.345,68", "0,00"}};
    // Promoted ("*" or "!") rows start from the promotional wholesale price.
    QTest::newRow("store with a margin: sale value")
        << "3" << 10.0 << QStringList{"Valor Venda"}
        << QList<QStringList>{{"11,00"}, {"16,50"}, {"99,00"}};
    // Customer type "1" with a margin of 5 follows the same rule as the store row above: 10 × 1.05
    // = 10,50, 15 × 1.05 = 15,75 and 90 × 1.05 = 94,50.
    QTest::newRow("customer with a margin") << "1" << 5.0 << QStringList{"Valor Venda"}
                                            << QList<QStringList>{{"10,50"}, {"15,75"}, {"94,50"}};
    // A store with a margin of 0 gets no price column at all.
    QTest::newRow("no margin: no price")
        << "3" << 0.0 << QStringList{} << QList<QStringList>{{}, {}, {}};
}

void TestListExport::writesEveryRowAsText()
{
    QFETCH(QString, tipoUsu);
    QFETCH(double, margem);
    QFETCH(QStringList, priceTitles);
    QFETCH(QList<QStringList>, prices);

    const auto list = makeList();
    // Each data row gets its own file: the tag has its spaces turned into underscores and its
    // colons dropped, so "no margin: no price" becomes lista_no_margin_no_price.xlsx.
    const QString path = m_dir.filePath(
        QString("lista_%1.xlsx").arg(QTest::currentDataTag()).replace(' ', '_').remove(':'));
    const ListExportResult result = writeListWorkbook(*list, {tipoUsu, margem}, path);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.rowsWritten, 3);

    const Sheet sheet = readSheet(path);
    // Codes and prices must be written as strings, not as numbers.
    QVERIFY(sheet.allText);
    QList<QStringList> expected = {
        BaseTitles + priceTitles,
        QStringList{"00123.45", "FILTRO DE ÓLEO", "GOL 1.0 \"8V\" <2008>", "0102"} + prices[0],
        QStringList{"00200.01", "PASTILHA & LONA", "", "0007"} + prices[1],
        QStringList{"00300.01", "DISCO", "PALIO", "0300"} + prices[2]};
    // The title row comes first, then the three rows in table order.
    QCOMPARE(sheet.rows, expected);
}

void TestListExport::emptyListWritesTitleRowOnly()
{
    const auto list = makeList();
    // A filter that rejects every row leaves nothing to write.
    list->setFilter([](const Table &, int) { return false; });
    const QString path = m_dir.filePath("vazia.xlsx");
    const ListExportResult result = writeListWorkbook(*list, {"2", 0}, path);
    QVERIFY(result.ok);
    QCOMPARE(result.rowsWritten, 0);
    QCOMPARE(readSheet(path).rows,
             (QList<QStringList>{BaseTitles + QStringList{"Valor Normal", "Valor Promoc."}}));
}

void TestListExport::unwritablePathFails()
{
    const auto list = makeList();
    const ListExportResult result =
        writeListWorkbook(*list, {"3", 0}, m_dir.filePath("nao/existe/lista.xlsx"));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
}

// The result list's menu command over the data module's tables.
void TestListExport::menuExport_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("openerSucceeds");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("failureShown");

    QTest::newRow("written and opened") << true << true << true << false;
    // An opener that fails is still handed the file, so the file counts as opened, and the failure
    // message appears as well.
    QTest::newRow("no program opens it") << true << false << true << true;
    // A plain file sits where the folder should be, so nothing is written, the opener is never
    // called and the message appears.
    QTest::newRow("folder cannot be written") << false << true << false << true;
}

void TestListExport::menuExport()
{
    QFETCH(bool, folderWritable);
    QFETCH(bool, openerSucceeds);
    QFETCH(bool, opened);
    QFETCH(bool, failureShown);

    TestSession session;
    TDmDados &dm = session.dm;
    // Builds a row of the table's full stored width with only the named fields set and the rest
    // left null.
    const auto add = [](Table *t, const QVariantMap &values) {
        QVariantList row(t->storedFieldCount());
        for (auto it = values.begin(); it != values.end(); ++it)
            row[t->field(it.key())] = it.value();
        return t->appendRow(row);
    };
    // The main row's margin of 10 is the margin this export applies.
    add(dm.TbMain, {{"IDEMPFAT", 1.0}, {"MARGEM", 10.0}});
    dm.TbMain->first();
    add(dm.TbProdutos,
        {{"CODIGO", "00010.01"}, {"ESPECIF", "PASTILHA"}, {"APLICAC", "GOL"}, {"GRUPO", "0102"}});
    add(dm.TbProdutos,
        {{"CODIGO", "00020.01"}, {"ESPECIF", "DISCO"}, {"APLICAC", "FOX"}, {"GRUPO", "0103"}});
    const auto enc = [](const char *plain) { return encipher(plain, "VR"); };
    // The first product's price row is marked "*", so its promotional 8 is used: 8 × 1.10 = 8,80.
    // The second has no mark, so it gives 20 × 1.10 = 22,00, and its promotional 1 is not used.
    add(dm.TbParPr, {{"CODIGO", "00010.01"},
                     {"LA", "01"},
                     {"PC_AT", enc("10")},
                     {"PC_AT_PR", enc("8")},
                     {"EO", enc("*")}});
    add(dm.TbParPr,
        {{"CODIGO", "00020.01"}, {"LA", "01"}, {"PC_AT", enc("20")}, {"PC_AT_PR", enc("1")}});
    // The filter lists the rows in reverse order, and the sheet follows it, with DISCO before
    // PASTILHA.
    dm.TbFiltro->setRowIds({1, 0});
    session.session.vLojaPadrao = "01";
    // User type "3" gives the single Valor Venda column.
    session.session.TipoUsu = "3";
    session.session.storeFields().install();
    Table::invalidateCalculations();

    QTableView grid;
    // The grid shows only the code column, yet the workbook holds every base column, so the export
    // reads the table rather than the grid.
    grid.setModel(new TableModel(dm.TbFiltro, {{"CODIGO", "Código", 60}}, &grid));
    ProductListMenu menu(&grid, *dm.TbFiltro, ProductList::Result, session.session);
    const QStringList &plain = session.prompts.plainMessages;
    QTemporaryDir folder;
    const QString exportFolder =
        folderWritable ? folder.filePath("exportar") : folder.filePath("arquivo");
    if (!folderWritable)
        QVERIFY(testfiles::writeFile(exportFolder, "não é uma pasta"));
    menu.setExportFolder(exportFolder);
    QList<QUrl> urls;
    // Records each URL it is handed and reports success or failure as the case says, without
    // opening anything.
    menu.setOpener([&](const QUrl &url) {
        urls << url;
        return openerSucceeds;
    });

    QAction *action = menu.action("Exportar lista para Excel");
    QVERIFY(action);
    action->trigger();

    QCOMPARE(plain, failureShown
                        ? QStringList{"Ocorreu erro ao executar a transferência para excel"}
                        : QStringList{});
    QCOMPARE(urls.size(), opened ? 1 : 0);
    if (opened) {
        const QString path = urls.first().toLocalFile();
        // The file lands directly in the export folder.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(exportFolder).absoluteFilePath());
        QCOMPARE(readSheet(path).rows,
                 (QList<QStringList>{BaseTitles + QStringList{"Valor Venda"},
                                     {"00020.01", "DISCO", "FOX", "0103", "22,00"},
                                     {"00010.01", "PASTILHA", "GOL", "0102", "8,80"}}));
    }
}

// QTEST_MAIN provides the application object that the QTableView needs.
QTEST_MAIN(TestListExport)
#include "tst_listexport.moc"
