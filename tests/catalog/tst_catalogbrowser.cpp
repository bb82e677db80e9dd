/*
 * Tests the catalogue browser's search modes, keys, labels list, list ordering and colour legend
 * against a small product table with known contents. Each test builds a Harness. The Harness
 * generates a sample catalogue in a temporary folder, saves the rows of Products as the product
 * file and loads the data module from that folder. It then puts two grids over TbProdutos and
 * TbFiltro in a stacked widget and creates the browser with a fixed today. Tests call the
 * browser's methods or send keys, then read TbFiltro, the grids, label8 and the session's recorded
 * error and information prompts.
 */
#include "samplecatalogue.h"
#include "testfiles.h"
#include "testsession.h"

#include "catalog/ui/catalogbrowser.h"
#include "data/dmdados.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tablemodel.h"
#include "data/tableschema.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;

namespace {

// One catalogue row. Several rows can share a code, one row per application.
struct Product
{
    const char *code;
    const char *description;
    const char *application; // nullptr: no value
    const char *numbers;
    // Stored as a date-time at 9:00. The new-items test counts by this date.
    QDate registered;
};

// A catalogue whose products are known, rows in code order as the distributor writes them.
const Product Products[] = {
    {"00010.01", "PASTILHA DE FREIO DIANTEIRO", "GOL 1.0 8V 2008/2013", "0986 452 041", QDate(2026, 1, 10)},
    {"00010.01", "PASTILHA DE FREIO DIANTEIRO", "FOX 1.6 2010/2014", "0986 452 041", QDate(2026, 1, 10)},
    {"00010.01", "PASTILHA DE FREIO DIANTEIRO", "SAVEIRO 1.6 2009/2016", "0986 452 041", QDate(2026, 1, 10)},
    {"00020.01", "DISCO DE FREIO DIANTEIRO", "PALIO FIRE 1.0", "0986-452 / 7086459", QDate(2025, 12, 5)},
    {"00030.01", "FILTRO DE ÓLEO", "ONIX 1.4 2013/2019", "452 0986 / PH6820", QDate(2026, 3, 1)},
    {"00040.01", "BOMBA D'ÁGUA", nullptr, "5U0698151A 123456", QDate(2024, 6, 30)},
    {"00050.01", "AMORTECEDOR TRASEIRO", "CORSA 1.0 (C/ AR)", "93355431", QDate(2025, 12, 6)},
};

struct Harness
{
    // Declared first, so it is destroyed last and the folder outlives everything built from it.
    QTemporaryDir dir;
    TestSession session;
    TDmDados &dm = session.dm;
    QWidget window;
    QStackedWidget *lists = new QStackedWidget(&window);
    QTableView *grid1 = new QTableView(lists);
    QTableView *grid2 = new QTableView(lists);
    QLabel *label8 = new QLabel(&window);
    QStringList &errors = session.prompts.errors;
    QStringList &information = session.prompts.informations;
    // Declared after window, so the browser is destroyed before the widgets it was given.
    std::unique_ptr<CatalogBrowser> browser;

    Harness()
    {
        SampleOptions options;
        // The generated products are replaced by the rows of Products saved below.
        options.products = 20;
        options.stores = 2;
        options.outDir = dir.path();
        generateSampleCatalogue(options);
        Table products("TbProdutos");
        applySchema(products, *findSchema("TbProdutos"));
        for (const Product &p : Products) {
            // appendRow takes the key value. The other fields are set one by one on the returned
            // row.
            const int row = products.appendRow({p.code});
            products.setValue(row, products.field("ESPECIF"), p.description);
            // A null QVariant rather than an empty string, so the labels test can check that the
            // field stays null.
            products.setValue(row, products.field("APLICAC"), p.application ? QVariant(p.application) : QVariant());
            products.setValue(row, products.field("NUMFAB"), p.numbers);
            products.setValue(row, products.field("GRUPO"), "0102");
            products.setValue(row, products.field("GRUPONOME"), "BOSCH");
            products.setValue(row, products.field("DATACAD"), QDateTime(p.registered, QTime(9, 0)));
        }
        // Saved before CarregarDados, so the data module loads these rows.
        TableFile::save(products, QDir(dir.path()).filePath("Dados/VR/PRODUTO.FDS"));
        dm.setProgramFolder(dir.path());
        dm.setDocumentsFolder(dir.filePath("docs"));
        dm.setLoadCacheEnabled(false);
        dm.CarregarDados();

        // Both grids use the same columns. Column 0 (Especificação) and column 2 (Núm. Fábrica)
        // are the indexes titleClicked receives below.
        const QVector<ListColumn> columns = {{"ESPECIF", "Especificação", 200}, {"CODIGO", "Código", 60},
                                             {"NUMFAB", "Núm. Fábrica", 120}};
        grid1->setModel(new TableModel(dm.TbProdutos, columns, grid1));
        // The second grid shows TbFiltro, the result list that searches fill.
        grid2->setModel(new TableModel(dm.TbFiltro, columns, grid2));
        for (QTableView *grid : {grid1, grid2}) {
            grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
            lists->addWidget(grid);
        }
        browser = std::make_unique<CatalogBrowser>(
            session.session, CatalogBrowser::Views{lists, grid1, grid2, label8}, &window);
        // A fixed today keeps the ninety-day window of new items the same on every run.
        browser->setToday([]() { return QDate(2026, 3, 6); });
        window.show();
        window.activateWindow();
        // Only warned: the harness is still built when the platform does not activate the window.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
        // Every test starts from the full list in code order, as F5 leaves it.
        browser->Reorganizar();
    }

    // Codes in the table's current order, each once. removeDuplicates keeps the first occurrence,
    // so the three rows of 00010.01 count once.
    QStringList codes(Table &t)
    {
        QStringList list;
        for (int pos = 0; pos < t.rowCount(); ++pos)
            list << t.text(t.rowIdAt(pos), t.field("CODIGO"));
        list.removeDuplicates();
        return list;
    }
    QString selectedCode() { return browser->selectedItem().text("CODIGO"); }
    // The codes of a list, top to bottom, each once.
    static QStringList listCodes(const QTableView *grid)
    {
        // Walks the model's rows rather than the table's, so the list's own sort order shows even
        // when the table keeps another.
        const auto *model = static_cast<const TableModel *>(grid->model());
        const Table &t = *model->table();
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << t.text(model->rowIdAt(row), t.field("CODIGO"));
        list.removeDuplicates();
        return list;
    }
    void type(const QString &field, const QString &text)
    {
        // Sets the text directly, so no key handling of the field runs.
        QLineEdit *edit = browser->field(field);
        edit->setText(text);
    }
};

} // namespace

class TestCatalogBrowser : public QObject
{
    Q_OBJECT

private slots:
    void emptyFieldsAreRefused_data();
    void emptyFieldsAreRefused();
    void codeSearch();
    void completeSearchShowsResultList();
    void factoryNumberPrefixAndAdvanced();
    void factoryNumberInsideResultList();
    void newItemsOfTheLastNinetyDays();
    void upAndDownMoveByProduct();
    void labelsList();
    void keysInFieldsAndLists();
    void onlyThePlainLetterOpensTheZoom_data();
    void onlyThePlainLetterOpensTheZoom();
    void titleClickOrdersFullList();
    void legendOfTheListColours();
};

void TestCatalogBrowser::emptyFieldsAreRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("message");
    // Each row pairs the key that enters a mode with the error its search gives on empty fields.
    // F2 goes to the name/application search, and F10 goes through the switch's default branch to
    // the four-field search.
    QTest::newRow("F7") << int(Qt::Key_F7) << "Preencha o campo de busca com pelo menos uma palavra.";
    QTest::newRow("F9") << int(Qt::Key_F9) << "Preencha o valor para busca";
    QTest::newRow("F10 two fields") << int(Qt::Key_F2)
                                    << "Preencha pelo menos o campo de nome ou aplicação/característica para busca.";
    QTest::newRow("F10 four fields") << int(Qt::Key_F10) << "Preencha pelo menos um dos quatro campos para busca.";
}

void TestCatalogBrowser::emptyFieldsAreRefused()
{
    QFETCH(int, key);
    QFETCH(QString, message);
    Harness h;
    h.browser->TeclaBusca(key);
    // Runs the search of the mode just entered, with nothing typed.
    switch (key) {
    case Qt::Key_F7: h.browser->buscaCompleta(); break;
    case Qt::Key_F9: h.browser->ExecutaBusca_F9(); break;
    case Qt::Key_F2: h.browser->buscaNomeAplicacao(); break;
    default: h.browser->buscaQuatroCampos(); break;
    }
    QCOMPARE(h.errors, QStringList{message});
    QVERIFY(!h.browser->resultListShown()); // nothing else changed
}

void TestCatalogBrowser::codeSearch()
{
    Harness h;
    h.browser->TeclaBusca(Qt::Key_F6);
    h.type("EditCodigo", "00030.01");
    h.browser->ExecutaBusca_F6();
    // A found code selects its product without any prompt. An unknown code gives the error and
    // leaves the selection where it was.
    QVERIFY(h.errors.isEmpty());
    QCOMPARE(h.selectedCode(), QString("00030.01"));
    h.type("EditCodigo", "99999.99");
    h.browser->ExecutaBusca_F6();
    QCOMPARE(h.errors, QStringList{"Código não cadastrado."});
    QCOMPARE(h.selectedCode(), QString("00030.01"));
}

void TestCatalogBrowser::completeSearchShowsResultList()
{
    Harness h;
    h.browser->TeclaBusca(Qt::Key_F7);
    // Two spaces between the words still match, so extra spaces do not stop a search.
    h.type("EditEsp", "FREIO  DIANTEIRO");
    h.browser->buscaCompleta();
    QVERIFY(h.browser->resultListShown());
    // By description: DISCO before PASTILHA; the three rows of one product are one run.
    QCOMPARE(h.codes(*h.dm.TbFiltro), (QStringList{"00020.01", "00010.01"}));
    // Counts rows, not products: three rows of 00010.01 plus one of 00020.01 give 4.
    QCOMPARE(h.label8->text(), QString("Quantidade de produtos selecionados: 4"));
    QVERIFY(h.label8->isVisible());
    h.type("EditEsp", "XYZW");
    h.browser->buscaCompleta();
    QCOMPARE(h.errors, QStringList{"Busca não encontrou nenhum registro."});
    QVERIFY(h.browser->resultListShown()); // left visible and empty
    QCOMPARE(h.dm.TbFiltro->rowCount(), 0);
    // F5 leaves the result list and refills TbFiltro with every product row.
    h.browser->TeclaBusca(Qt::Key_F5);
    QVERIFY(!h.browser->resultListShown());
    QCOMPARE(h.dm.TbFiltro->rowCount(), h.dm.TbProdutos->rowCount());
}

void TestCatalogBrowser::factoryNumberPrefixAndAdvanced()
{
    Harness h;
    // F8: the whole factory-number text must begin with what was typed.
    h.browser->TeclaBusca(Qt::Key_F8);
    // 7086459 appears only after the slash in 00020.01's numbers, not at the start, so the prefix
    // search refuses it.
    h.type("EditNDF", "7086459");
    h.browser->buscaNumeroFabrica();
    QCOMPARE(h.errors, QStringList{"Número de fábrica não encontrado."});
    h.errors.clear();
    // Matches the start of 00020.01's "0986-452 / 7086459". 00010.01's "0986 452 041" has a space
    // where this has a hyphen.
    h.type("EditNDF", "0986-4");
    h.browser->buscaNumeroFabrica();
    QVERIFY(h.errors.isEmpty());
    QCOMPARE(h.selectedCode(), QString("00020.01"));
    // F9 finds it anywhere, words in the typed order.
    h.browser->TeclaBusca(Qt::Key_F9);
    h.type("EditNDFAv", "0986 452");
    h.browser->ExecutaBusca_F9();
    // Both products contain 0986 before 452. 00030.01 has them the other way round and is left
    // out.
    QCOMPARE(h.codes(*h.dm.TbFiltro), (QStringList{"00020.01", "00010.01"}));
    h.type("EditNDFAv", "7086459");
    h.browser->ExecutaBusca_F9();
    QCOMPARE(h.codes(*h.dm.TbFiltro), QStringList{"00020.01"});
}

void TestCatalogBrowser::factoryNumberInsideResultList()
{
    Harness h;
    h.browser->TeclaBusca(Qt::Key_F7);
    h.type("EditEsp", "FREIO");
    h.browser->buscaCompleta();
    h.browser->TeclaBusca(Qt::Key_F8);
    h.type("EditNDF", "93355431"); // exists, but not in the result list
    h.browser->buscaNumeroFabrica();
    // Inside a result list the message adds the hint to reorganise with F5.
    QCOMPARE(h.errors, QStringList{"Número de fábrica não encontrado. Tecle F5 para Reorganizar e pesquise novamente."});
    h.errors.clear();
    // With a space instead of a hyphen, the search finds 00010.01, whose numbers begin "0986 4",
    // and the result list stays shown.
    h.type("EditNDF", "0986 4");
    h.browser->buscaNumeroFabrica();
    QVERIFY(h.errors.isEmpty());
    QVERIFY(h.browser->resultListShown());
    QCOMPARE(h.selectedCode(), QString("00010.01"));
}

void TestCatalogBrowser::newItemsOfTheLastNinetyDays()
{
    Harness h;
    // Today is 2026-03-06: 90 days back is 2025-12-06, which counts; the 5th does not.
    h.browser->Lancamentos();
    // Three codes match; 00020.01 and 00040.01 fall outside the window.
    QCOMPARE(h.codes(*h.dm.TbFiltro), (QStringList{"00050.01", "00030.01", "00010.01"}));
    // The button counts rows: three rows of 00010.01 plus one each of 00030.01 and 00050.01 give
    // 5.
    QCOMPARE(h.browser->newItemsButton()->text(), QString("Lançamentos: 5"));
}

void TestCatalogBrowser::upAndDownMoveByProduct()
{
    Harness h;
    h.grid1->setFocus();
    // locate lands on the first of the three rows of 00010.01.
    QVERIFY(h.dm.TbProdutos->locate({"CODIGO"}, {"00010.01"}));
    QCOMPARE(h.dm.TbProdutos->text("APLICAC"), QString("GOL 1.0 8V 2008/2013"));
    // Down skips the other two rows of 00010.01 and lands on the next product.
    QTest::keyClick(h.grid1, Qt::Key_Down);
    QCOMPARE(h.selectedCode(), QString("00020.01"));
    // The whole run of the current product is selected.
    QTest::keyClick(h.grid1, Qt::Key_Up);
    QCOMPARE(h.selectedCode(), QString("00010.01"));
    // Back on 00010.01, all three of its rows are selected.
    QCOMPARE(h.grid1->selectionModel()->selectedRows().size(), 3);
}

void TestCatalogBrowser::labelsList()
{
    Harness h;
    QVERIFY(h.dm.TbProdutos->locate({"CODIGO"}, {"00040.01"}));
    // With 00040.01 current, E adds it to the labels list. A second E is refused as a duplicate.
    h.browser->TeclaBusca(Qt::Key_E);
    QCOMPARE(h.information, QStringList{"O item 00040.01 foi incluido na lista de etiquetas com sucesso."});
    h.browser->TeclaBusca(Qt::Key_E);
    QCOMPARE(h.errors, QStringList{"O item selecionado já se encontra na lista de etiquetas."});
    // Saved at once, with the product's data.
    Table saved("TbEtiquetas");
    applySchema(saved, *findSchema("TbEtiquetas"));
    // Read back from the documents folder right after the key press, which shows the item is saved
    // at once.
    TableFile::load(saved, QDir(h.dir.filePath("docs/VR")).filePath("ETIQUETAS.FDS"));
    QCOMPARE(saved.physicalRowCount(), 1);
    QCOMPARE(saved.text(0, saved.field("DESCRICAO")), QString("BOMBA D'ÁGUA"));
    // 00040.01 has no application, so the saved row keeps the null from the product table.
    QVERIFY(saved.isNull(0, saved.field("APLICAC")));
}

void TestCatalogBrowser::keysInFieldsAndLists()
{
    Harness h;
    QVERIFY(h.dm.TbProdutos->locate({"CODIGO"}, {"00040.01"}));
    // In a search field E is text, F-keys still switch modes.
    h.browser->TeclaBusca(Qt::Key_F7);
    QLineEdit *edit = h.browser->field("EditEsp");
    // The search field upper-cases what is typed and keeps E as text, so no labels-list message
    // appears.
    QTest::keyClicks(edit, "freio e");
    QCOMPARE(edit->text(), QString("FREIO E"));
    QVERIFY(h.information.isEmpty());
    // F10 inside the field still changes the mode and moves the focus to that mode's field.
    QTest::keyClick(edit, Qt::Key_F10);
    QCOMPARE(h.browser->mode(), CatalogBrowser::Mode::NomeAplicacao);
    QVERIFY(h.browser->field("EditEspAv")->hasFocus());
    // In the list E adds the selected item to the labels list.
    h.grid1->setFocus();
    QTest::keyClick(h.grid1, Qt::Key_E);
    QCOMPARE(h.information, QStringList{"O item 00040.01 foi incluido na lista de etiquetas com sucesso."});
}

void TestCatalogBrowser::onlyThePlainLetterOpensTheZoom_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("zooms");
    // Shift+A still counts as the plain letter. Alt+A and Ctrl+A must not emit zoomRequested.
    QTest::newRow("A") << int(Qt::NoModifier) << 1;
    QTest::newRow("Shift+A") << int(Qt::ShiftModifier) << 1;
    QTest::newRow("Alt+A") << int(Qt::AltModifier) << 0;
    QTest::newRow("Ctrl+A") << int(Qt::ControlModifier) << 0;
}

// A caption's Alt key must not open a window no caption shows.
void TestCatalogBrowser::onlyThePlainLetterOpensTheZoom()
{
    QFETCH(int, modifiers);
    QFETCH(int, zooms);
    Harness h;
    QSignalSpy zoom(h.browser.get(), &CatalogBrowser::zoomRequested);
    h.grid1->setFocus();
    QTest::keyClick(h.grid1, Qt::Key_A, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(zoom.count(), zooms);
}

void TestCatalogBrowser::titleClickOrdersFullList()
{
    Harness h;
    QVERIFY(h.dm.TbProdutos->locate({"CODIGO"}, {"00030.01"}));
    const QStringList byCode = h.codes(*h.dm.TbProdutos);
    h.browser->titleClicked(h.grid1, 0); // Especificação
    QCOMPARE(Harness::listCodes(h.grid1).first(), QString("00050.01")); // AMORTECEDOR first
    QCOMPARE(h.selectedCode(), QString("00030.01"));                   // still on the same product
    // The grid's current row is the list row that holds the table's current row, so the highlight
    // follows the product after sorting.
    QCOMPARE(h.grid1->currentIndex().row(),
             static_cast<const TableModel *>(h.grid1->model())->rowOf(h.dm.TbProdutos->currentRowId()));
    // The list owns its order: the product table keeps its own.
    QCOMPARE(h.dm.TbProdutos->activeIndex(), QString("CODIGO"));
    QCOMPARE(h.codes(*h.dm.TbProdutos), byCode);
    h.browser->titleClicked(h.grid1, 2); // Núm. Fábrica
    QCOMPARE(h.dm.TbProdutos->activeIndex(), QString("CODIGO"));
    QCOMPARE(h.selectedCode(), QString("00030.01"));
    // Moving in the list moves the selected item along the list's order.
    const int listRow = h.grid1->currentIndex().row();
    QVERIFY(listRow + 1 < h.grid1->model()->rowCount());
    // Moving the current index one row down changes selectedItem to that list row's row id,
    // following the list's order rather than the table's code order.
    h.grid1->setCurrentIndex(h.grid1->model()->index(listRow + 1, 0));
    const auto *model = static_cast<const TableModel *>(h.grid1->model());
    QCOMPARE(h.browser->selectedItem().rowId, model->rowIdAt(listRow + 1));
    // F5 brings the code order back.
    h.browser->Reorganizar();
    // After Reorganizar the list shows the table's code order again.
    QCOMPARE(Harness::listCodes(h.grid1), byCode);
}

void TestCatalogBrowser::legendOfTheListColours()
{
    Harness h;
    // Found by object name inside the search bar.
    auto *legend = h.browser->searchBar()->findChild<QLabel *>("lblLegenda");
    QVERIFY(legend);
    QCOMPARE(legend->text(), QString("LEGENDA DE ITENS"));
    QCOMPARE(legend->toolTip().split(u'\n'),
             (QStringList{"NEGRITO: Item em promoção", "SUBLINHADO: Item lançamento",
                          "VERMELHO: Item em curva", "LARANJA: Item bloqueado para venda"}));
    // The accessible description carries the same four lines as the tool tip.
    QCOMPARE(legend->accessibleDescription(), legend->toolTip());
}

QTEST_MAIN(TestCatalogBrowser)
#include "tst_catalogbrowser.moc"
