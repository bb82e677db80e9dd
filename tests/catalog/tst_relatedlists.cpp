/*
 * Qt Test suite for the related-item lists that follow the selected product in a catalogue
 * browser: factory numbers, similar items and suggested items. initTestCase builds a sample
 * catalogue on disk, writes known product rows, loads everything through a test session, adds
 * related, price and suggestion rows, and assembles a window holding two product grids, a
 * CatalogBrowser and a RelatedLists. The browser's itemChanged is connected to
 * RelatedLists::atualizar, while select() moves the products table and calls atualizar directly.
 * init resets the browser, the key dispatcher, the captured prompts, the clipboard and the zoom
 * count, so each test may change the selection freely. The tests cover list contents, column
 * layout, jumps into the browser's search, copy commands, key handling, row-drawing rules, and the
 * stock and applications windows.
 */
#include "samplecatalogue.h"
#include "testsession.h"

#include "catalog/keyrangemodel.h"
#include "catalog/ui/catalogbrowser.h"
#include "catalog/ui/productlistmenu.h"
#include "catalog/ui/productrowdelegate.h"
#include "catalog/ui/relatedlists.h"
#include "catalog/ui/tfcaracteristicas.h"
#include "catalog/ui/tfinformacoesestoque.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/storefields.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tablemodel.h"
#include "data/tableschema.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vorpex;

// Registered so RowLook can be a QFETCH column in rowLook_data.
Q_DECLARE_METATYPE(vorpex::RowLook)

namespace {

// A fixed day handed to the browser and the delegates, so the day-count rules checked in rowLook
// do not depend on the clock.
const QDate Today(2026, 3, 6);

// One product row written to the product file; the three text fields become ESPECIF, APLICAC and
// NUMFAB.
struct Product
{
    const char *code;
    const char *description;
    const char *application;
    const char *numbers;
};

// Rows in code order, as the distributor writes them; 00010.01 spans two rows.
const Product Products[] = {
    {"00010.01", "PASTILHA DE FREIO DIANTEIRO", "GOL 1.0 8V 2008/2013", "0986 452 041 / N1234"},
    {"00010.01", "PASTILHA DE FREIO DIANTEIRO", "FOX 1.6 2010/2014", "0986 452 041 / N1234"},
    {"00020.01", "DISCO DE FREIO DIANTEIRO", "PALIO FIRE 1.0", "0986-452 / 7086459"},
    {"00030.01", "FILTRO DE ÓLEO", "ONIX 1.4", "PH6820"},
    {"00040.01", "BOMBA D'ÁGUA", "CORSA 1.0", "5U0698151A"},
    {"0005A.01", "JUNTA DO CABEÇOTE", "UNO 1.0", "J5A"},
};

// Builds a row sized to the table's stored field count and puts each value at the index that
// field(name) returns. Fields not named stay as null QVariants. The result is whatever appendRow
// returns.
int addRow(Table &t, const QVariantMap &values)
{
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

// Price-table fields are stored enciphered, so every price, balance, curve and mark written here
// goes through encipher with the same fixed key.
QString enc(const QString &plain)
{
    return encipher(plain, "VR");
}

// Reads one field's text for every model row, in row order. A model with no rows gives an empty
// list, which is how the test data expresses "no related rows".
QStringList column(const KeyRangeModel &model, const QString &field)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.text(row, field);
    return texts;
}

} // namespace

// Shares one catalogue, session and window across all slots. Only init restores the per-test
// state, so a test's selection and list positions carry over unless it sets them itself.
class TestRelatedLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listsFollowSelectedCode_data();
    void listsFollowSelectedCode();
    void columnsTitlesAndWidths_data();
    void columnsTitlesAndWidths();
    void takesTheWindowsLists();
    void similarItemsShowStoreFields();
    void jumps_data();
    void jumps();
    void emptySimilarList();
    void copyCommands_data();
    void copyCommands();
    void productListCopyCommands_data();
    void productListCopyCommands();
    void keysInLists_data();
    void keysInLists();
    void keyUpOfAOpensZoom();
    void headingHints();
    void rowLook_data();
    void rowLook();
    void delegateReadsTheRow();
    void stockWindow_data();
    void stockWindow();
    void applicationsWindow();

private:
    // Selects a product by code and refreshes the related lists without waiting for the browser's
    // signal.
    void select(const QString &code);
    // Finds one of the three related lists by its object name.
    QTableView *view(const QString &name) const;
    // Casts the found list's model to KeyRangeModel. The name must match a list, because a null
    // view is dereferenced here.
    KeyRangeModel *model(const QString &name) const;

    // Holds the generated catalogue for the whole run; the program folder points here.
    QTemporaryDir m_dir;
    std::unique_ptr<TestSession> m_session;
    // Points into m_session, so it is valid only while the session lives.
    TDmDados *m_dm = nullptr;
    // Owns the stacked widget, the grids and the RelatedLists through QObject parenting.
    std::unique_ptr<QWidget> m_window;
    QStackedWidget *m_lists = nullptr;
    QTableView *m_grid1 = nullptr;
    QTableView *m_grid2 = nullptr;
    std::unique_ptr<CatalogBrowser> m_browser;
    RelatedLists *m_related = nullptr;
    // Error prompts collected by the session instead of shown, so tests compare message texts.
    QStringList &m_errors() { return m_session->prompts.errors; }
    QStringList &m_information() { return m_session->prompts.informations; }
    // Keys recorded by the substitute dispatcher that the key tests install.
    QList<int> m_dispatched;
    // Counts calls of the zoom callback installed in initTestCase.
    int m_zooms = 0;
};

void TestRelatedLists::initTestCase()
{
    // The generated files need a usable temporary directory.
    QVERIFY(m_dir.isValid());
    SampleOptions options;
    options.products = 20;
    options.stores = 2;
    options.outDir = m_dir.path();
    // Generates a catalogue with 20 products and 2 stores; TbLojas, read by the stock window,
    // comes from it.
    generateSampleCatalogue(options);
    // A product table with known codes is built from Products and saved at the data path before
    // loading, so CarregarDados reads these rows.
    Table products("TbProdutos");
    applySchema(products, *findSchema("TbProdutos"));
    for (const Product &p : Products) {
        // The row is created with its code only; the other fields are set one by one.
        const int row = products.appendRow({p.code});
        products.setValue(row, products.field("ESPECIF"), p.description);
        products.setValue(row, products.field("APLICAC"), p.application);
        products.setValue(row, products.field("NUMFAB"), p.numbers);
        products.setValue(row, products.field("GRUPO"), "0102");
        products.setValue(row, products.field("DATACAD"),
                          QDateTime(QDate(2024, 1, 10), QTime(9, 0)));
    }
    // Written before CarregarDados runs, which is what makes these rows visible to the session.
    TableFile::save(products, QDir(m_dir.path()).filePath("Dados/VR/PRODUTO.FDS"));
    m_session = std::make_unique<TestSession>();
    m_dm = &m_session->dm;
    m_dm->setProgramFolder(m_dir.path());
    m_dm->setDocumentsFolder(m_dir.filePath("docs"));
    // With the cache off, loading reads the files just written.
    m_dm->setLoadCacheEnabled(false);
    m_dm->CarregarDados();
    // Store "01" is the default store whose prices the similar list shows.
    m_session->session.vLojaPadrao = "01";
    m_session->session.TipoUsu = "3";

    // Related rows, the neighbours of a key among them: a longer code and a shorter one.
    TDmDados &dm = *m_dm;
    // Three factory numbers for 00010.01 are mixed with one key a character longer and one a
    // character shorter, so the lists must match the key exactly. The lower-case "0005a.01" must
    // still reach product 0005A.01.
    for (const auto &[code, number] : QList<QPair<QString, QString>>{{"00010.01", "0986 452 041"},
                                                                     {"00010.011", "MAIS LONGO"},
                                                                     {"00010.0", "MAIS CURTO"},
                                                                     {"00010.01", "N1234"},
                                                                     {"0005a.01", "J5A"},
                                                                     {"00020.01", "7086459"},
                                                                     {"00010.01", "A0001"}})
        addRow(*dm.TbNumFab, {{"CODIGO", code}, {"NUMFAB", number}});
    // 00010.01 gets two similar rows: 00020.01, which has a store-01 price row, and 00099.99,
    // which has no product or price row. The row for the longer key 00010.011 must not show.
    addRow(*dm.TbSimilaridades2, {{"CODORIGINAL", "00010.01"},
                                  {"CODSIMILA", "00020.01"},
                                  {"GRUPO", "FREMAX"},
                                  {"ESPECIF", "DISCO DE FREIO DIANTEIRO"},
                                  {"NUMFAB", "0986-452 / 7086459"}});
    addRow(*dm.TbSimilaridades2, {{"CODORIGINAL", "00010.011"}, {"CODSIMILA", "00040.01"}});
    addRow(*dm.TbSimilaridades2, {{"CODORIGINAL", "00010.01"},
                                  {"CODSIMILA", "00099.99"},
                                  {"GRUPO", "SEM CADASTRO"},
                                  {"ESPECIF", "ITEM FORA DO CATÁLOGO"},
                                  {"NUMFAB", "X99"}});
    addRow(*dm.TbSimilaridades2, {{"CODORIGINAL", "0005A.01"}, {"CODSIMILA", "00030.01"}});
    // 00010.01 suggests 00030.01. The reverse-looking row for 00020.01 shows that only the
    // COMPRADO column selects the rows.
    addRow(*dm.TbSugestoes, {{"COMPRADO", "00010.01"},
                             {"SUGERIDO", "00030.01"},
                             {"ESPECIF_SUGERIDO", "FILTRO DE ÓLEO"}});
    addRow(*dm.TbSugestoes,
           {{"COMPRADO", "00020.01"}, {"SUGERIDO", "00010.01"}, {"ESPECIF_SUGERIDO", "PASTILHA"}});
    // Prices of 00020.01 in the default store; 00010.01 in both stores for the stock window.
    const auto price = [&](const char *code, const char *store, const char *at, const char *atPro,
                           const char *sd, const char *curve) {
        addRow(*dm.TbParPr, {{"CODIGO", code},
                             {"LA", store},
                             {"PC_AT", enc(at)},
                             {"PC_AT_PR", enc(atPro)},
                             {"SD", enc(sd)},
                             {"CA", enc(curve)}});
    };
    price("00020.01", "01", "12,5", "11", "3", "B");
    price("00010.01", "02", "10,5", "9", "7", "C");
    // Store 01 of 00010.01 is added after store 02, so the stock window's rows coming back as 01
    // then 02 show that they are sorted by store.
    price("00010.01", "01", "10", "8", "3", "A");
    // Installed once the price rows exist; the similar list's price, promotional price and balance
    // columns are read through these store fields.
    m_session->session.storeFields().install();

    m_window = std::make_unique<QWidget>();
    // The stack holds the full list over TbProdutos and the result list over TbFiltro. Both show
    // code and factory number.
    m_lists = new QStackedWidget(m_window.get());
    m_grid1 = new QTableView(m_lists);
    m_grid2 = new QTableView(m_lists);
    const QVector<ListColumn> columns = {{"CODIGO", "Código", 60}, {"NUMFAB", "Núm. Fábrica", 120}};
    for (QTableView *grid : {m_grid1, m_grid2}) {
        grid->setModel(
            new TableModel(grid == m_grid1 ? dm.TbProdutos : dm.TbFiltro, columns, grid));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_lists->addWidget(grid);
    }
    m_browser = std::make_unique<CatalogBrowser>(
        m_session->session,
        CatalogBrowser::Views{m_lists, m_grid1, m_grid2, new QLabel(m_window.get())},
        m_window.get());
    m_browser->setToday([]() { return Today; });
    // Empty Views, so RelatedLists creates its own three lists; the tests reach them through
    // numerosFabrica, similares and sugestoes.
    m_related = new RelatedLists(m_session->session, *m_browser, {}, m_window.get());
    // The zoom callback only counts calls, which keyUpOfAOpensZoom checks.
    m_related->setZoom([this]() { ++m_zooms; });
    // The main window refreshes the item views whenever the selected item changes.
    connect(m_browser.get(), &CatalogBrowser::itemChanged, m_related, &RelatedLists::atualizar);
    m_window->show();
}

void TestRelatedLists::init()
{
    // Called before every test, because earlier searches change the browser's mode, fields and
    // result list.
    m_browser->Reorganizar();
    // Key tests replace the dispatcher with a recorder, so the one that feeds TeclaBusca is put
    // back each time.
    m_related->setDispatcher([this](int key) { m_browser->TeclaBusca(key); });
    m_errors().clear();
    m_information().clear();
    m_dispatched.clear();
    m_zooms = 0;
    // Copy tests compare the clipboard with an empty string when nothing may be copied.
    QGuiApplication::clipboard()->clear();
}

void TestRelatedLists::select(const QString &code)
{
    Table &products = *m_dm->TbProdutos;
    // findRow gives the row of the code, and moveToRow must succeed before atualizar is handed the
    // reference.
    const int row = products.findRow({"CODIGO"}, {code});
    QVERIFY(products.moveToRow(row));
    m_related->atualizar(RowRef{&products, row});
}

QTableView *TestRelatedLists::view(const QString &name) const
{
    // Matched on objectName, which is DBGrid3, DBGrid5 or DBGrid6. Nullptr when no list has the
    // name.
    for (QTableView *v :
         {m_related->numerosFabrica(), m_related->similares(), m_related->sugestoes()})
        if (v->objectName() == name)
            return v;
    return nullptr;
}

KeyRangeModel *TestRelatedLists::model(const QString &name) const
{
    // static_cast, so the list's model must really be a KeyRangeModel.
    return static_cast<KeyRangeModel *>(view(name)->model());
}

// ------------------------------------------------------------------ following the item

void TestRelatedLists::listsFollowSelectedCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("similar");
    QTest::addColumn<QStringList>("suggested");

    // Rows of one key in the order they were stored; longer and shorter codes stay out.
    QTest::newRow("item with related rows")
        << "00010.01" << QStringList{"0986 452 041", "N1234", "A0001"}
        << QStringList{"00020.01", "00099.99"} << QStringList{"00030.01"};
    // The number row was stored under "0005a.01" and still matches the upper-case code.
    QTest::newRow("letters in either case")
        << "0005A.01" << QStringList{"J5A"} << QStringList{"00030.01"} << QStringList{};
    QTest::newRow("item without related rows")
        << "00040.01" << QStringList{} << QStringList{} << QStringList{};
}

void TestRelatedLists::listsFollowSelectedCode()
{
    QFETCH(QString, code);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, similar);
    QFETCH(QStringList, suggested);

    // Guarantees the lists are non-empty before the switch, so an empty expectation shows they
    // were cleared.
    select("00020.01"); // lists that hold something before
    select(code);
    QCOMPARE(m_related->selectedCode(), code);
    QCOMPARE(column(*model("DBGrid3"), "NUMFAB"), numbers);
    QCOMPARE(column(*model("DBGrid5"), "CODSIMILA"), similar);
    QCOMPARE(column(*model("DBGrid6"), "SUGERIDO"), suggested);
    // Each list stands on its first row, or on none.
    for (const char *name : {"DBGrid3", "DBGrid5", "DBGrid6"})
        QCOMPARE(view(name)->currentIndex().row(), model(name)->rowCount() > 0 ? 0 : -1);
}

void TestRelatedLists::columnsTitlesAndWidths_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("widths");

    // The factory-number list shows only one titled column.
    QTest::newRow("factory numbers") << "DBGrid3" << QStringList{"Núm. Fábrica"} << QList<int>{179};
    QTest::newRow("similar items")
        << "DBGrid5" << QStringList{"Código",       "Especificação", "Marca",       "Preço",
                                    "Preço Promo.", "Saldo",         "Núm. Fábrica"}
        << QList<int>{58, 225, 140, 80, 80, 80, 176};
    QTest::newRow("suggested items")
        << "DBGrid6" << QStringList{"Código", "Especificação"} << QList<int>{64, 700};
}

void TestRelatedLists::columnsTitlesAndWidths()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, widths);

    QTableView *list = view(grid);
    QStringList shownTitles;
    QList<int> shownWidths;
    // Titles come from the model header and widths from the view, column by column.
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        shownTitles << list->model()->headerData(c, Qt::Horizontal).toString();
        shownWidths << list->columnWidth(c);
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shownWidths, widths);

    // A width the user set survives the lists following other items.
    list->setColumnWidth(0, 99);
    select("00010.01");
    select("00040.01");
    // The width set to 99 must still be there after two refreshes.
    QCOMPARE(list->columnWidth(0), 99);
    // Put back, so later data rows and tests start from the expected widths.
    list->setColumnWidth(0, widths[0]);
}

// The main window hands over its own lists, whose widths it may have restored already.
void TestRelatedLists::takesTheWindowsLists()
{
    QWidget window;
    RelatedLists::Views views;
    QList<QTableView *> lists;
    // Each column is set to 30 plus its index, so column 6 of the 7-column list reads 36 and
    // column 1 of the 2-column list reads 31.
    for (const auto &[name, columns] :
         QList<QPair<QString, int>>{{"DBGrid3", 1}, {"DBGrid5", 7}, {"DBGrid6", 2}}) {
        auto *list = new QTableView(&window);
        list->setObjectName(name);
        list->setModel(new QStandardItemModel(0, columns, list));
        for (int c = 0; c < columns; ++c)
            list->setColumnWidth(c, 30 + c);
        lists << list;
    }
    // A local RelatedLists over the handed lists; the fixture's lists are left untouched.
    RelatedLists related(m_session->session, *m_browser, {lists[0], lists[1], lists[2]}, &window);
    QCOMPARE(related.numerosFabrica(), lists[0]);
    QCOMPARE(related.similares(), lists[1]);
    QCOMPARE(related.sugestoes(), lists[2]);
    // The handed list now shows the RelatedLists model, yet the widths set beforehand survive
    // (lines below).
    QCOMPARE(lists[1]->model(), related.similaresModel());
    QCOMPARE(lists[1]->columnWidth(6), 36);
    QCOMPARE(lists[2]->columnWidth(1), 31);

    // locate makes 00010.01 the current row, which selectedItem then returns for atualizar.
    QVERIFY(m_dm->TbProdutos->locate({"CODIGO"}, {"00010.01"}));
    related.atualizar(m_browser->selectedItem());
    QCOMPARE(column(*related.numerosFabricaModel(), "NUMFAB"),
             (QStringList{"0986 452 041", "N1234", "A0001"}));
}

void TestRelatedLists::similarItemsShowStoreFields()
{
    select("00010.01");
    // Row 0 is 00020.01 and row 1 is 00099.99, in the order of the similar rows stored for
    // 00010.01.
    const KeyRangeModel &similar = *model("DBGrid5");
    QStringList first, second;
    for (int c = 0; c < similar.columnCount(); ++c) {
        first << similar.data(similar.index(0, c)).toString();
        second << similar.data(similar.index(1, c)).toString();
    }
    // Price, promotional price and balance of the replacing item in the default store.
    QCOMPARE(first, (QStringList{"00020.01", "DISCO DE FREIO DIANTEIRO", "FREMAX", "12,50", "11,00",
                                 "3,0", "0986-452 / 7086459"}));
    // 00099.99 has no price row, so its three store cells are empty while the stored text fields
    // still show.
    QCOMPARE(second,
             (QStringList{"00099.99", "ITEM FORA DO CATÁLOGO", "SEM CADASTRO", "", "", "", "X99"}));
}

// ------------------------------------------------------------------ jumps

void TestRelatedLists::jumps_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("resultList");

    // f9 and f6 stand for the two search modes a jump can leave the browser in.
    const int f9 = int(CatalogBrowser::Mode::NumFabAvancado);
    const int f6 = int(CatalogBrowser::Mode::Codigo);
    // A factory-number jump types the number into EditNDFAv and opens the result list, and
    // 00010.01 stays selected. A similar or suggested jump types the code into EditCodigo without
    // a result list and selects that code.
    QTest::newRow("factory number, Enter") << "DBGrid3" << 0 << false << f9 << "EditNDFAv"
                                           << "0986 452 041"
                                           << "00010.01" << true;
    QTest::newRow("factory number, double click") << "DBGrid3" << 1 << true << f9 << "EditNDFAv"
                                                  << "N1234"
                                                  << "00010.01" << true;
    QTest::newRow("similar item, Enter") << "DBGrid5" << 0 << false << f6 << "EditCodigo"
                                         << "00020.01"
                                         << "00020.01" << false;
    QTest::newRow("similar item, double click") << "DBGrid5" << 0 << true << f6 << "EditCodigo"
                                                << "00020.01"
                                                << "00020.01" << false;
    QTest::newRow("suggested item, Enter") << "DBGrid6" << 0 << false << f6 << "EditCodigo"
                                           << "00030.01"
                                           << "00030.01" << false;
    QTest::newRow("suggested item, double click") << "DBGrid6" << 0 << true << f6 << "EditCodigo"
                                                  << "00030.01"
                                                  << "00030.01" << false;
}

void TestRelatedLists::jumps()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(bool, doubleClick);
    QFETCH(int, mode);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(bool, resultList);

    select("00010.01");
    QTableView *list = view(grid);
    // The current row is set first, since both Enter and double click act on it.
    list->setCurrentIndex(list->model()->index(row, 0));
    if (doubleClick) {
        // The double click lands on the centre of the cell in column 0.
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        QTest::keyClick(list, Qt::Key_Return);
    }
    QCOMPARE(m_errors(), QStringList{});
    QCOMPARE(int(m_browser->mode()), mode);
    QCOMPARE(m_browser->field(field)->text(), typed);
    QCOMPARE(m_browser->resultListShown(), resultList);
    QCOMPARE(m_related->selectedCode(), selected);
    // The search moved the selected item, and the lists followed it.
    QCOMPARE(model("DBGrid3")->key(), selected);
}

// 00040.01 has no similar rows.
void TestRelatedLists::emptySimilarList()
{
    select("00040.01");
    QTableView *similar = view("DBGrid5");
    // Enter on the empty list starts no search and reports nothing.
    QTest::keyClick(similar, Qt::Key_Return);
    QCOMPARE(int(m_browser->mode()), int(CatalogBrowser::Mode::None));
    QCOMPARE(m_errors(), QStringList{});

    // A double click on the empty area still starts a code search; it fails with the
    // not-registered error, and the selection stays on 00040.01.
    QTest::mouseDClick(similar->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(int(m_browser->mode()), int(CatalogBrowser::Mode::Codigo));
    QCOMPARE(m_errors(), QStringList{"Código não cadastrado."});
    QCOMPARE(m_related->selectedCode(), QString("00040.01"));
}

// ------------------------------------------------------------------ copy commands

void TestRelatedLists::copyCommands_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("nothingSelected");

    QTest::newRow("factory number")
        << "DBGrid3"
        << "Copiar Número de Fábrica" << 1 << "N1234"
        << "Não foi possível copiar o número de fábrica pois nenhum número foi selecionado.";
    QTest::newRow("suggested item")
        << "DBGrid6"
        << "Copiar Código do Item Sugerido" << 0 << "00030.01"
        << "Não foi possível copiar o código pois nenhum item sugerido foi selecionado.";
    QTest::newRow("similar item")
        << "DBGrid5"
        << "Copiar Código do Item Similar" << 1 << "00099.99"
        << "Não foi possível copiar o código pois nenhum item similar foi selecionado.";
    // This command copies the NUMFAB text of the similar row, not its code.
    QTest::newRow("similar item's numbers")
        << "DBGrid5"
        << "Copiar Números de Fábrica do Item Similar" << 0 << "0986-452 / 7086459"
        << "Não foi possível copiar os números de fábrica pois nenhum item similar foi "
           "selecionado.";
}

void TestRelatedLists::copyCommands()
{
    QFETCH(QString, grid);
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(QString, copied);
    QFETCH(QString, nothingSelected);

    QTableView *list = view(grid);
    QAction *action = nullptr;
    // The command is found by its text among the list's actions; the last match wins.
    for (QAction *a : list->actions())
        if (a->text() == command)
            action = a;
    QVERIFY(action);
    // With ActionsContextMenu, the list's actions form its right-click menu.
    QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);

    select("00010.01");
    list->setCurrentIndex(list->model()->index(row, 0));
    // The action copies from the list's current row.
    action->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(m_information(), QStringList{});

    QGuiApplication::clipboard()->clear();
    // 00040.01 leaves every list empty, so the same action copies nothing and shows the
    // information message instead.
    select("00040.01");
    action->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(m_information(), QStringList{nothingSelected});
}

void TestRelatedLists::productListCopyCommands_data()
{
    QTest::addColumn<bool>("resultList");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("nothingSelected");

    const QString noCode = "Não foi possível copiar o código pois nenhum item foi selecionado.";
    const QString noNumber =
        "Não foi possível copiar o número de fábrica pois nenhum item foi selecionado.";
    QTest::newRow("full list, code") << false << "Copiar Código"
                                     << "00020.01" << noCode;
    QTest::newRow("full list, numbers") << false << "Copiar Números de Fábrica"
                                        << "0986-452 / 7086459" << noNumber;
    QTest::newRow("result list, code") << true << "Copiar Código"
                                       << "00020.01" << noCode;
    QTest::newRow("result list, numbers") << true << "Copiar Números de Fábrica"
                                          << "0986-452 / 7086459" << noNumber;
}

void TestRelatedLists::productListCopyCommands()
{
    QFETCH(bool, resultList);
    QFETCH(QString, command);
    QFETCH(QString, copied);
    QFETCH(QString, nothingSelected);

    QTableView grid;
    Table &table = resultList ? *m_dm->TbFiltro : *m_dm->TbProdutos;
    // The menu is built over a bare grid; only the result-list menu has the Excel export command.
    ProductListMenu menu(&grid, table, resultList ? ProductList::Result : ProductList::Full,
                         m_session->session);
    QCOMPARE(menu.action("Exportar lista para Excel") != nullptr, resultList);

    // locate puts the current row on 00020.01, whose code and NUMFAB the commands copy.
    QVERIFY(table.locate({"CODIGO"}, {"00020.01"}));
    menu.action(command)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(m_information(), QStringList{});

    if (!resultList)
        return; // the full list always has a current row
    QGuiApplication::clipboard()->clear();
    // A description search that matches nothing empties TbFiltro, leaving the result list with no
    // current row.
    m_browser->field("EditEsp")->setText("NADA ASSIM");
    m_browser->buscaCompleta();
    QCOMPARE(table.rowCount(), 0);
    menu.action(command)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(m_information(), QStringList{nothingSelected});
}

// ------------------------------------------------------------------ keys

void TestRelatedLists::keysInLists_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("dispatched"); // 0: nothing reaches the dispatcher
    QTest::addColumn<int>("rowAfter");

    // F10 reaches the dispatcher as F2 and Shift with = as Key_Plus. R is kept by the list and not
    // dispatched, Left and Right are swallowed, and Down moves one row.
    QTest::newRow("F7") << int(Qt::Key_F7) << 0 << int(Qt::Key_F7) << 0;
    QTest::newRow("F10 is F2") << int(Qt::Key_F10) << 0 << int(Qt::Key_F2) << 0;
    QTest::newRow("Shift with = is the keypad plus")
        << int(Qt::Key_Equal) << int(Qt::ShiftModifier) << int(Qt::Key_Plus) << 0;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 0 << int(Qt::Key_Insert) << 0;
    QTest::newRow("E") << int(Qt::Key_E) << 0 << int(Qt::Key_E) << 0;
    QTest::newRow("R stays R here") << int(Qt::Key_R) << 0 << 0 << 0;
    QTest::newRow("Left is swallowed") << int(Qt::Key_Left) << 0 << 0 << 0;
    QTest::newRow("Right is swallowed") << int(Qt::Key_Right) << 0 << 0 << 0;
    QTest::newRow("Down moves the list") << int(Qt::Key_Down) << 0 << 0 << 1;
}

void TestRelatedLists::keysInLists()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, dispatched);
    QFETCH(int, rowAfter);

    // A recorder replaces the browser dispatcher, so forwarded keys are observed without running a
    // search.
    m_related->setDispatcher([this](int k) { m_dispatched << k; });
    select("00010.01");
    for (const char *name : {"DBGrid5", "DBGrid6"}) {
        QTableView *list = view(name);
        // From the second column, so that a column move would show.
        list->setCurrentIndex(list->model()->index(0, 1));
        m_dispatched.clear();
        QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_dispatched, dispatched ? QList<int>{dispatched} : QList<int>{});
        // The row is capped at the last row. DBGrid6 holds only 00030.01 for 00010.01, so Down
        // leaves it on row 0, while DBGrid5 moves to row 1.
        QCOMPARE(list->currentIndex().row(), std::min(rowAfter, list->model()->rowCount() - 1));
        // Column 1 must stay current, so Left and Right must not move the cursor.
        QCOMPARE(list->currentIndex().column(), 1);
    }
}

void TestRelatedLists::keyUpOfAOpensZoom()
{
    m_related->setDispatcher([this](int k) { m_dispatched << k; });
    select("00010.01");
    QTableView *list = view("DBGrid3");
    // Row 1 is set first, so a jump caused by the letter would show as a changed row.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_A);
    // The A key runs the zoom callback once and forwards nothing.
    QCOMPARE(m_zooms, 1);
    QCOMPARE(m_dispatched, QList<int>{});
    QCOMPARE(list->currentIndex().row(), 1); // not a search by the typed letter
}

void TestRelatedLists::headingHints()
{
    select("00010.01");
    // The heading tooltips are checked after an Enter event reaches each heading.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(m_related->similaresHeading(), &enter);
    QCoreApplication::sendEvent(m_related->sugeridosHeading(), &enter);
    QCOMPARE(m_related->similaresHeading()->text(), QString("Itens Similares"));
    QCOMPARE(m_related->sugeridosHeading()->text(), QString("Itens Sugeridos"));
    QCOMPARE(m_related->similaresHeading()->toolTip(),
             QString("Visualize aqui os itens que podem\nsubstituir o item 00010.01."));
    QCOMPARE(m_related->sugeridosHeading()->toolTip(),
             QString("Visualize aqui os itens que são frequentemente\ncomprados juntos com o item "
                     "00010.01."));

    // After another item is selected, a new Enter event shows the tooltip naming the new code.
    select("00020.01");
    QCoreApplication::sendEvent(m_related->similaresHeading(), &enter);
    QCOMPARE(m_related->similaresHeading()->toolTip(),
             QString("Visualize aqui os itens que podem\nsubstituir o item 00020.01."));
}

// ------------------------------------------------------------------ row drawing

void TestRelatedLists::rowLook_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<int>("daysAgo"); // -1: no registration date
    QTest::addColumn<bool>("resultList");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<RowLook>("look");

    // Text and background colours expected by the cases: red, orange, the curve background and the
    // selected-row background.
    const QColor red(255, 0, 0), orange(255, 69, 0), curve(204, 238, 255), selectedBg(40, 101, 156);
    const RowLook plain;
    const RowLook bold{true, false, {}, {}};
    const RowLook underlined{false, true, {}, {}};
    // Every case below is added for both the full and the result list, since their rules agree
    // there.
    for (bool result : {false, true}) {
        const QString list = result ? " (result list)" : " (full list)";
        QTest::newRow(qPrintable("plain" + list)) << ""
                                                  << "N" << 200 << result << false << plain;
        QTest::newRow(qPrintable("promoted" + list)) << "*"
                                                     << "N" << 200 << result << false << bold;
        // 90 days since registration still counts as new and underlines; 91 does not.
        QTest::newRow(qPrintable("registered 90 days ago" + list))
            << ""
            << "N" << 90 << result << false << underlined;
        QTest::newRow(qPrintable("registered 91 days ago" + list))
            << ""
            << "N" << 91 << result << false << plain;
        // A new item is not bold even with the "*" mark.
        QTest::newRow(qPrintable("new and promoted: underlined only" + list))
            << "*"
            << "N" << 10 << result << false << underlined;
        QTest::newRow(qPrintable("no registration date" + list))
            << ""
            << "N" << -1 << result << false << plain;
        // With the "!" mark a blocked item gets red text on the curve background rather than
        // orange text.
        QTest::newRow(qPrintable("curve and blocked: red, not orange" + list))
            << "!"
            << "S" << 200 << result << false << RowLook{false, false, red, curve};
        QTest::newRow(qPrintable("blocked" + list))
            << ""
            << "S" << 200 << result << false << RowLook{false, false, orange, {}};
        // When selected, the text turns white on the selection background, and the underline of a
        // new item is kept.
        QTest::newRow(qPrintable("selected curve item" + list))
            << "!"
            << "N" << 200 << result << true << RowLook{false, false, Qt::white, selectedBg};
        QTest::newRow(qPrintable("selected new item" + list))
            << ""
            << "S" << 5 << result << true << RowLook{false, true, Qt::white, selectedBg};
    }
    // The only case where the lists differ: the full list colours a promoted, blocked item orange,
    // and the result list keeps normal colours.
    QTest::newRow("promoted and blocked (full list): bold orange")
        << "*"
        << "S" << 200 << false << false << RowLook{true, false, orange, {}};
    QTest::newRow("promoted and blocked (result list): bold, normal colours")
        << "*"
        << "S" << 200 << true << false << bold;
}

void TestRelatedLists::rowLook()
{
    QFETCH(QString, mark);
    QFETCH(QString, blocked);
    QFETCH(int, daysAgo);
    QFETCH(bool, resultList);
    QFETCH(bool, selected);
    QFETCH(RowLook, look);

    // daysAgo -1 gives a null registration date; otherwise the date is that many days before
    // Today, so 90 gives an underlined row and 91 a plain one.
    const ProductRowFacts facts{mark, blocked, daysAgo < 0 ? QDate() : Today.addDays(-daysAgo)};
    const RowLook actual = productRowLook(
        facts, resultList ? ProductList::Result : ProductList::Full, selected, Today);
    QCOMPARE(actual.bold, look.bold);
    QCOMPARE(actual.underline, look.underline);
    QCOMPARE(actual.text, look.text);
    QCOMPARE(actual.background, look.background);
}

// The delegates read the marks from the per-store fields and the date from DATACAD.
void TestRelatedLists::delegateReadsTheRow()
{
    // Gives 00030.01 a store-01 price row with the enciphered "*" mark and BLVENDA "S", and a
    // registration 30 days back.
    TDmDados &dm = *m_dm;
    const int row = dm.TbProdutos->findRow({"CODIGO"}, {"00030.01"});
    addRow(*dm.TbParPr, {{"CODIGO", "00030.01"}, {"LA", "01"}, {"EO", enc("*")}, {"BLVENDA", "S"}});
    dm.TbProdutos->setValue(row, dm.TbProdutos->field("DATACAD"),
                            QDateTime(Today.addDays(-30), QTime(8, 0)));
    // Recalculates the computed fields, so the delegates see the new store values.
    Table::invalidateCalculations();

    ProductRowDelegate full(*dm.TbProdutos, ProductList::Full);
    full.setToday([]() { return Today; });
    const ProductRowFacts facts = full.facts(dm.TbProdutos->positionOf(row));
    QCOMPARE(facts.mark, QString("*"));
    QCOMPARE(facts.saleBlocked, QString("S"));
    QCOMPARE(facts.registered, Today.addDays(-30));
    // Full list: new (30 days) outweighs bold, and the block gives orange text.
    QCOMPARE(full.look(dm.TbProdutos->positionOf(row), false),
             (RowLook{false, true, QColor(255, 69, 0), {}}));

    ProductRowDelegate result(*dm.TbFiltro, ProductList::Result);
    result.setToday([]() { return Today; });
    // The same product row looked up in TbFiltro; it must be present for the result-list check.
    const int position = dm.TbFiltro->positionOf(row);
    QVERIFY(position >= 0);
    // Result list: new, so underlined, with no block colour.
    QCOMPARE(result.look(position, false), (RowLook{false, true, {}, {}}));
}

// ------------------------------------------------------------------ stock and applications windows

void TestRelatedLists::stockWindow_data()
{
    QTest::addColumn<QString>("close"); // how the window is closed

    QTest::newRow("Escape") << "escape";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("close picture") << "picture";
}

void TestRelatedLists::stockWindow()
{
    QFETCH(QString, close);

    Table &prices = *m_dm->TbParPr;
    // Remembered so the test can check that the price table is restored after the window closes.
    const int allRows = prices.rowCount();
    // Store names come from the generated TbLojas, looked up by CODLOJA.
    const auto storeName = [&](const char *store) {
        const Table &stores = *m_dm->TbLojas;
        return stores.text(stores.findRow({"CODLOJA"}, {store}), stores.field("NOMELOJA"));
    };
    QPixmap photo(120, 90);
    photo.fill(Qt::darkCyan);

    TfInformacoesEstoque window(*m_dm);
    window.setItem("00010.01", photo);
    window.show();
    QVERIFY(window.isModal());
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(window.findChild<QLabel *>("lblTitulo")->text() == "INFORMAÇÕES DE ESTOQUE");
    QVERIFY(!window.photo()->pixmap().isNull());

    // One row per store, in store order, while the window shows.
    QCOMPARE(prices.rowCount(), 2);
    const QAbstractItemModel &grid = *window.grid()->model();
    QList<QStringList> shown;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells << grid.data(grid.index(r, c)).toString();
        shown << cells;
    }
    QStringList titles;
    for (int c = 0; c < grid.columnCount(); ++c)
        titles << grid.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Loja", "Nome", "Pç Venda", "Pç Prom.", "Saldo", "Curva"}));
    // Values here have two decimals, so balance "3" shows as "3,00", unlike the one-decimal
    // balance in the similar list.
    QCOMPARE(shown, (QList<QStringList>{{"01", storeName("01"), "10,00", "8,00", "3,00", "A"},
                                        {"02", storeName("02"), "10,50", "9,00", "7,00", "C"}}));

    // Escape, Enter or the close button must each hide the window and remove the filter.
    if (close == "escape")
        QTest::keyClick(window.grid(), Qt::Key_Escape);
    else if (close == "enter")
        QTest::keyClick(window.grid(), Qt::Key_Return);
    else
        window.closeButton()->click();
    QVERIFY(!window.isVisible());
    QVERIFY(!prices.isFiltered());
    QCOMPARE(prices.rowCount(), allRows);

    // An item without price rows lists none.
    window.setItem("00040.01", QPixmap());
    window.show();
    QCOMPARE(grid.rowCount(), 0);
    window.reject();
    QCOMPARE(prices.rowCount(), allRows);
}

void TestRelatedLists::applicationsWindow()
{
    Table &products = *m_dm->TbProdutos;
    // The product table stands on 00040.01 so the test can check that the window leaves its
    // current row alone.
    QVERIFY(products.locate({"CODIGO"}, {"00040.01"}));
    const int current = products.currentRowId();
    const int allRows = products.rowCount();

    TfCaracteristicas window(*m_dm);
    window.setItem("00010.01");
    window.show();
    QCOMPARE(window.findChild<QLabel *>("lblTitulo")->text(), QString("APLICAÇÕES"));
    QVERIFY(window.grid()->horizontalHeader()->isHidden());
    // Both APLICAC rows of 00010.01 are listed in stored order, in a single column.
    QCOMPARE(column(*window.model(), "APLICAC"),
             (QStringList{"GOL 1.0 8V 2008/2013", "FOX 1.6 2010/2014"}));
    QCOMPARE(window.model()->columnCount(), 1);
    // The full list behind keeps its rows and its current row.
    QCOMPARE(products.rowCount(), allRows);
    QCOMPARE(products.currentRowId(), current);
    QTest::keyClick(window.grid(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

// Creates the application that the widgets and the clipboard need, then runs each private slot,
// with init before each one.
QTEST_MAIN(TestRelatedLists)
#include "tst_relatedlists.moc"
