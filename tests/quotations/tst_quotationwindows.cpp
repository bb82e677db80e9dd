/*
 * Qt Test suite that drives the quotation, order, simulator and customer-register windows through
 * real key presses and clicks against one Installation generated in a temporary folder.
 * initTestCase builds that installation once. init resets the quotation tables, reopening,
 * customer, margin, recorded prompts and simulation before every test function and data row, and
 * cleanup destroys the windows kept by walks and clears orders. Data-driven tests pair a _data
 * function with rows of EnterWalk or SimulatorRefusal whose lambdas receive the test object to
 * reach dm(), session() and the fixtures. Prompts are recorded rather than shown, so tests assert
 * on the questions, errors and informations raised.
 */
#include "concludedfixture.h"
#include "quotationfixture.h"
#include "testhost.h"

#include "customers/ui/tfcadastroclientes.h"
#include "data/numberformat.h"
#include "data/tablefile.h"
#include "orders/concludedorder.h"
#include "orders/itemadder.h"
#include "orders/ui/tfpedido.h"
#include "orders/ui/tfpedidosant.h"
#include "pricing/pricing.h"
#include "quotations/concludedquotations.h"
#include "quotations/simulation.h"
#include "quotations/ui/orderactions.h"
#include "quotations/ui/quotationwindows.h"
#include "quotations/ui/tforcamento.h"
#include "quotations/ui/tforcamentosg.h"
#include "quotations/ui/tfsimulacao.h"
#include "services/transfers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QApplication>

using namespace vorpex;
using namespace orderfixture;
using namespace quotationfixture;

// Declared ahead because EnterWalk's std::function members take a TestQuotationWindows reference
// before the class is defined.
class TestQuotationWindows;

// Enter pressed through a window: how it opens (shown, the focus where the window puts it),
// what is typed into the first focused control, the control that must hold the focus before
// each Enter, and what the last Enter must have done.
struct EnterWalk
{
    // Returns null when the setup is refused, and enterPaths then fails on QVERIFY(w). Windows are
    // passed through keep so they live until cleanup.
    std::function<QWidget *(TestQuotationWindows &)> open;
    // Typed only into the first focused control, and only when that control is a QLineEdit; an
    // empty string types nothing.
    QString typed;
    // One name per Enter press: enterPaths presses Return exactly focus.size() times, checking the
    // focused control's objectName before each press.
    QStringList focus;
    // Runs after the last Enter. A failing QCOMPARE inside it returns only from the lambda, and
    // enterPaths then notices the failure through QTest::currentTestFailed.
    std::function<void(TestQuotationWindows &, QWidget *)> outcome;
};
// Lets QTest::addColumn<EnterWalk> and QFETCH carry the struct inside a QVariant, which needs it
// to be copyable and default-constructible, as its std::function members are.
Q_DECLARE_METATYPE(EnterWalk)

// A line of the simulator typed in its window and refused.
struct SimulatorRefusal
{
    // Id passed to button() of the window's QButtonGroup before anything is typed.
    int mode;           // the calculation mode chosen
    // objectName of the QLineEdit looked up with child; a plain pointer because the data rows use
    // string literals.
    const char *field;  // the field typed into
    // Empty means the field is focused and left with Enter without typing, so its rounded text
    // goes back as shown.
    QString typed;
};
Q_DECLARE_METATYPE(SimulatorRefusal)

class TestQuotationWindows : public QObject
{
    Q_OBJECT

public:

    // Created once in initTestCase and shared by every test, so each test must leave or reset
    // state through init and cleanup.
    std::unique_ptr<Installation> m_inst;
    // Holds the generated "programa" folder and the "documentos" folder; both are removed when the
    // test object is destroyed.
    QTemporaryDir m_dir;

    // Like the other accessors, this dereferences m_inst, so it is valid only after initTestCase.
    TDmDados &dm() { return *m_inst->dm; }
    Session &session() { return *m_inst->session; }
    CurrentQuotation &quotation() { return currentQuotation(session()); }
    RecordingPrompts &prompts() { return m_inst->prompts; }
    // Row index of the product with this CODIGO in TbProdutos; findRow gives a negative value when
    // the code is absent, as the check on terms below relies on.
    int productRow(const QString &code) { return dm().TbProdutos->findRow({"CODIGO"}, {code}); }
    template<class T> T *child(QWidget *w, const char *name)
    {
        // Looks through all descendants by objectName, not only direct children.
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qWarning() << "no child" << name;
        return c;
    }
    // click() emits clicked synchronously, so the button's handler has run when this returns, even
    // on a hidden window.
    void clickButton(QWidget *w, const char *name) { child<QPushButton>(w, name)->click(); }

    // Windows a walk opens, closed after each test.
    std::vector<std::unique_ptr<QWidget>> m_windows;
    // Passed by reference to the customer-register window in a walk; it lives as long as the test
    // object, and the windows that use it are destroyed in cleanup.
    Transfers m_transfers;
    // Moves ownership into m_windows and returns the raw pointer, so a walk's open lambda can hand
    // back a window that survives until cleanup.
    template<class W> W *keep(std::unique_ptr<W> w)
    {
        W *raw = w.get();
        m_windows.push_back(std::move(w));
        return raw;
    }

private slots:
    // Qt Test calls initTestCase once, init before each test function and each data row, and
    // cleanup after each.
    void initTestCase();
    void init();
    void cleanup();

    void enterPaths_data();
    void enterPaths();
    void untouchedPriceKeepsItsFractions_data();
    void untouchedPriceKeepsItsFractions();
    void marginRepricesThePendingItem_data();
    void marginRepricesThePendingItem();
    void pendingItemIsListed();
    void simulatorKeepsTheLine_data();
    void simulatorKeepsTheLine();

    void keyThenConfirmNumbersAndTotals();
    void reopenedQuotationShowsItsNumber();
    void closingWithAnInvalidValidity();
    void concludedWindowSearchesAndReopens();
    void simulatorModes();
    void concludedOrderEntryPoints();
    void hostedByTheMainWindow();
    void pictures();
};

void TestQuotationWindows::initTestCase()
{
    // When the temporary folder cannot be made, the failing QVERIFY in initTestCase stops the
    // whole suite.
    QVERIFY(m_dir.isValid());
    // Writes the program folder that Installation reads next; it must exist before the constructor
    // runs.
    generate(m_dir.filePath("programa"));
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"),
                                            m_dir.filePath("documentos"), QStringLiteral("3"));
    // Adds the products that tests look up with productRow.
    addQuotationProducts(*m_inst);
}

void TestQuotationWindows::init()
{
    // cancel comes before clear so a pending edit left by a failed test is dropped. Saving writes
    // the empty tables, so tests that reload ITENSORC.FDS see only their own rows.
    for (Table *t : {dm().TbItensOrc, dm().TbOrcGeral}) {
        t->cancel();
        t->clear();
        dm().saveUserTable(t);
    }
    // A quotation reopened by an earlier test would otherwise stay current and change numbering
    // and the window's reopen controls.
    quotation().cancelReopen();
    quotation().setCustomer(QuotationCustomer{});
    // With margin 0 the Plain product is priced at its catalogue price; the walks expect PRECO
    // 100, and 90 when the margin is -10.
    setSetting(dm(), "MARGEM", 0.0);
    prompts().clear();
    // Every confirmation question is answered yes unless a test sets answers.
    prompts().confirmAnswer = true;
    // An open simulation refuses another one, as concludedOrderEntryPoints checks, so each test
    // starts with it closed.
    simulation(session()).close();
}

void TestQuotationWindows::cleanup()
{
    // Kept windows are destroyed before orders are cleared, while the order objects they were
    // built on are still in place.
    m_windows.clear();
    m_inst->clearOrders();
}

namespace {

// Shown and active, as the user sees it: the focus moves and leaves fields as on screen.
template<class W> W *shown(W *w)
{
    // Activation moves focus into the window's first control, which the Enter walks check by name.
    w->show();
    w->activateWindow();
    // On timeout this only warns; the test goes on, and its focus checks report the failure.
    if (!QTest::qWaitForWindowActive(w))
        qWarning() << "window not active:" << w->objectName();
    return w;
}

} // namespace

void TestQuotationWindows::enterPaths_data()
{
    // Each row names the walk; QFETCH in enterPaths takes it back out.
    QTest::addColumn<EnterWalk>("walk");
    using T = TestQuotationWindows;

    QTest::newRow("current order: quantity, Confirma, Retornar") << EnterWalk{
        [](T &t) -> QWidget * {
            const RowRef item{t.dm().TbProdutos, t.productRow(Plain)};
            // addSelectedItem reports whether an item window must open; when it does not, the
            // lambda returns null and the row fails.
            if (!addSelectedItem(t.m_inst->order(OrderKind::VC), item).opensWindow())
                return nullptr;
            // No parent: m_windows is the only owner, so the window is destroyed in cleanup.
            auto *w = t.keep(std::make_unique<TfPedido>(t.m_inst->order(OrderKind::VC), nullptr));
            w->showEditing();
            return shown(w);
        },
        "2",
        {"DBEdit3", "BitBtn5", "BitBtn6"},
        [](T &t, QWidget *w) {
            // Quantity 2 was typed into DBEdit3. BitBtn5 stores the item and BitBtn6 leaves
            // editing and hides the window.
            const Table &items = *t.dm().TbItensPE;
            QCOMPARE(items.physicalRowCount(), 1);
            QCOMPARE(items.real(0, items.field("QUA")), 2.0);
            QVERIFY(!t.m_inst->order(OrderKind::VC).isEditing());
            QVERIFY(!w->isVisible());
        }};

    QTest::newRow("current PD order: quantity, Confirma, Retornar") << EnterWalk{
        [](T &t) -> QWidget * {
            const RowRef item{t.dm().TbProdutos, t.productRow(Cheap)};
            if (!addSelectedItem(t.m_inst->order(OrderKind::PD), item).opensWindow())
                return nullptr;
            auto *w = t.keep(std::make_unique<TfPedido>(t.m_inst->order(OrderKind::PD), nullptr));
            w->showEditing();
            return shown(w);
        },
        "3",
        {"DBEdit3", "BitBtn5", "BitBtn6"},
        [](T &t, QWidget *w) {
            // The same walk on the PD order stores into TbItensPao instead of TbItensPE.
            const Table &items = *t.dm().TbItensPao;
            QCOMPARE(items.physicalRowCount(), 1);
            QCOMPARE(items.real(0, items.field("QUA")), 3.0);
            QVERIFY(!w->isVisible());
        }};

    QTest::newRow("concluded order: item quantity") << EnterWalk{
        [](T &t) -> QWidget * {
            Table &terms = *t.dm().TbPolPrazos;
            // The installation persists across tests, so the payment term is added only when
            // findRow finds no row for it.
            if (terms.findRow({"CODIGO"}, {concludedfixture::TermCode}) < 0)
                addRow(terms, {{"CODIGO", concludedfixture::TermCode},
                               {"DESCRICAO", concludedfixture::TermName},
                               {"NUMPARC", 2},
                               {"DIASPRIMEI", 30},
                               {"DIASENTPAR", 30},
                               {"PRAZOMEDIO", 45},
                               {"DESCFORVORPEX", "A PRAZO"}});
            // One item of the Plain product, so after the quantity becomes 5 the outcome expects a
            // gross value of 500, i.e. 5 × 100.
            concludedfixture::addOrder(*t.m_inst, OrderKind::VC, "000001", {{Plain, 100, 2}});
            auto *w = shown(t.keep(std::make_unique<TfPedidosAnt>(t.session(), OrderKind::VC)));
            if (!w->selectOrder("000001"))
                return nullptr;
            // The order goes into editing, its first item is selected, and BtnAltItem opens that
            // item's quantity field; each step returns null when its selection fails.
            t.clickButton(w, "btnAltPed");
            if (!w->selectItem(0))
                return nullptr;
            t.clickButton(w, "BtnAltItem");
            return w;
        },
        "5",
        {"DBEdit4"},
        [](T &t, QWidget *w) {
            const auto o = readConcludedOrder(t.dm(), OrderKind::VC, "000001");
            QVERIFY(o);
            QCOMPARE(o->itens.at(0).QUA.value(), 5.0);
            QCOMPARE(o->VBRU.value(), 500.0);
            // After Enter stores the item, the window goes back to editing the order header.
            QCOMPARE(static_cast<TfPedidosAnt *>(w)->mode(), TfPedidosAnt::Mode::Header);
        }};

    QTest::newRow("current quotation: quantity, price, Confirma, Retornar") << EnterWalk{
        [](T &t) -> QWidget * {
            // The pending item is added before the window exists, and showEditing then shows it
            // ready for the quantity.
            t.quotation().addItem(RowRef{t.dm().TbProdutos, t.productRow(Plain)});
            auto *w = t.keep(std::make_unique<TfOrcamento>(t.quotation()));
            w->showEditing();
            return shown(w);
        },
        "3",
        {"DBEdit3", "DBEdit2", "btnConfirma", "btnRetornar"},
        [](T &t, QWidget *w) {
            const Table &items = *t.dm().TbItensOrc;
            QCOMPARE(items.physicalRowCount(), 1);
            QCOMPARE(items.real(0, items.field("QUANT")), 3.0);
            // With margin 0 the price field keeps the catalogue price: Enter in DBEdit2 accepts
            // 100 unchanged.
            QCOMPARE(items.real(0, items.field("PRECO")), 100.0);
            QVERIFY(!t.quotation().isEditing());
            QVERIFY(!w->isVisible());
        }};

    QTest::newRow("current quotation, price closed: quantity, Confirma, Retornar") << EnterWalk{
        [](T &t) -> QWidget * {
            // With a discount the price field is skipped, so focus goes straight from DBEdit3 to
            // btnConfirma and the price is 100 − 10 % = 90.
            setSetting(t.dm(), "MARGEM", -10.0); // a discount: the price is not the user's
            t.quotation().addItem(RowRef{t.dm().TbProdutos, t.productRow(Plain)});
            auto *w = t.keep(std::make_unique<TfOrcamento>(t.quotation()));
            w->showEditing();
            return shown(w);
        },
        "2",
        {"DBEdit3", "btnConfirma", "btnRetornar"},
        [](T &t, QWidget *w) {
            const Table &items = *t.dm().TbItensOrc;
            QCOMPARE(items.physicalRowCount(), 1);
            QCOMPARE(items.real(0, items.field("QUANT")), 2.0);
            QCOMPARE(items.real(0, items.field("PRECO")), 90.0);
            QVERIFY(!w->isVisible());
        }};

    QTest::newRow("current quotation: Alterar, quantity, price, Confirma") << EnterWalk{
        [](T &t) -> QWidget * {
            // A stored line of quotation 5 with quantity 1 at 50, so its total after editing is
            // 50,00.
            addRow(*t.dm().TbItensOrc, {{"NUMORC", 5.0},
                                        {"CODIGO", Cheap},
                                        {"ESPECIF", "PRODUTO DE TESTE " + Cheap},
                                        {"PRECO", 50.0},
                                        {"QUANT", 1.0}});
            // Puts the cursor on that row so btnAlterar edits it.
            t.dm().TbItensOrc->first();
            auto *w = t.keep(std::make_unique<TfOrcamento>(t.quotation()));
            w->showBrowsing();
            shown(w);
            // Nothing is typed in this walk; the first Enter presses btnAlterar, and focus then
            // moves through the quantity and price fields without changes.
            t.child<QPushButton>(w, "btnAlterar")->setFocus();
            return w;
        },
        "",
        {"btnAlterar", "DBEdit3", "DBEdit2", "btnConfirma"},
        [](T &t, QWidget *w) {
            QVERIFY(!t.quotation().isEditing());
            // After confirming, focus rests on btnRetornar, ready for the next Enter.
            QCOMPARE(w->focusWidget(), t.child<QWidget>(w, "btnRetornar"));
            QCOMPARE(t.child<QLabel>(w, "lblTotal")->text(), QStringLiteral("50,00"));
        }};

    QTest::newRow("simulator: sale price, quantity, ICMS") << EnterWalk{
        [](T &t) -> QWidget * {
            QString error;
            if (!simulation(t.session()).openForProduct(*t.dm().TbProdutos, t.productRow(Plain),
                                                        &error))
                return nullptr;
            // The simulation is opened for the product before the window is built on it.
            return shown(t.keep(std::make_unique<TfSimulacao>(simulation(t.session()))));
        },
        "150",
        {"edtPreVenda", "edtQuantidade"},
        [](T &t, QWidget *w) {
            QCOMPARE(w->focusWidget(), t.child<QWidget>(w, "edtICMS"));
            // 150 typed into the sale price is held by the simulation line and also written to
            // SIMULA.FDS, which the outcome reloads from disk.
            QCOMPARE(simulation(t.session()).values(0).prevenda, 150.0);
            const auto file = loadFile("TbSimulacao", t.m_inst->userFile("SIMULA.FDS"));
            QCOMPARE(file->real(0, file->field("PREVENDA")), 150.0);
        }};

    QTest::newRow("customer register: search") << EnterWalk{
        [](T &t) -> QWidget * {
            return shown(
                t.keep(std::make_unique<TfCadastroClientes>(t.session(), t.m_transfers)));
        },
        "", // typed below: the name of the last customer
        {"EdtBusca"},
        [](T &t, QWidget *w) {
            const Table &c = *t.dm().TbCliente;
            // The last customer by row order, which enterPaths also types in lower case.
            const QString last = c.text(c.rowIdAt(c.rowCount() - 1), c.field("RAZAO"));
            QCOMPARE(static_cast<TfCadastroClientes *>(w)->detail("RAZAO")->text(), last);
            // No prompt means the search found the customer instead of reporting it missing.
            QVERIFY(t.prompts().shown().isEmpty());
        }};
}

// Enter through every window as its user walks it: the real key on the focused control moves
// the focus on, presses the focused button, and ends in the window's outcome.
void TestQuotationWindows::enterPaths()
{
    QFETCH(EnterWalk, walk);
    QWidget *w = walk.open(*this);
    QVERIFY(w);
    QString typed = walk.typed;
    // The customer walk's text depends on the installation's data, so it is read here. Lower case
    // checks that the search ignores case, since the outcome compares against the original RAZAO.
    if (w->objectName() == u"TfCadastroClientes") {
        const Table &c = *dm().TbCliente;
        // More than one customer, so landing on the last proves the search moved the selection.
        QVERIFY(c.rowCount() > 1);
        typed = c.text(c.rowIdAt(c.rowCount() - 1), c.field("RAZAO")).toLower();
    }
    for (int step = 0; step < walk.focus.size(); ++step) {
        QWidget *focused = w->focusWidget();
        QVERIFY2(focused, qPrintable(walk.focus[step]));
        QCOMPARE(focused->objectName(), walk.focus[step]);
        // selectAll makes the typed text replace what the field shows instead of being added to
        // it.
        if (auto *edit = qobject_cast<QLineEdit *>(focused); edit && step == 0 && !typed.isEmpty()) {
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        // Press and release go to the focused control itself, as a real key would; the window
        // decides where focus goes next.
        QTest::keyClick(focused, Qt::Key_Return);
    }
    walk.outcome(*this, w);
    // On failure, the recorded prompts are logged, so a refused step shows the message it
    // produced.
    if (QTest::currentTestFailed())
        qWarning() << "prompts:" << prompts().shown();
}

void TestQuotationWindows::untouchedPriceKeepsItsFractions_data()
{
    QTest::addColumn<QString>("typed"); // into the price field; empty: left as shown
    QTest::addColumn<QString>("button");
    // 0.0 marks the untouched rows, for which the expected price is computed in the test.
    QTest::addColumn<double>("stored"); // 0: the catalogue price with the margin
    QTest::newRow("untouched, Confirma") << "" << "btnConfirma" << 0.0;
    QTest::newRow("untouched, Gravar") << "" << "btnGravar" << 0.0;
    QTest::newRow("typed, Confirma") << "99,99" << "btnConfirma" << 99.99;
}

// The price field shows two decimals; an item confirmed or saved without a typed price keeps
// its price whole, so the window, the stored quotation and its printout agree to the cent.
void TestQuotationWindows::untouchedPriceKeepsItsFractions()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(double, stored);
    // With a margin of 12.345 the catalogue price has more than two decimals.
    setSetting(dm(), "MARGEM", 12.345); // 100 becomes 112,345
    // The expected price comes from pricing with the same margin, so the test compares against the
    // unrounded value.
    const double price = stored != 0 ? stored : pricing(session()).PrecoVenda(Plain, 12.345);
    // Guard: the untouched price must have more than two decimals, or keeping it whole and
    // rounding it to the field's text could not be told apart.
    QVERIFY(price != std::round(price * 100) / 100 || stored != 0);

    TfOrcamento w(quotation());
    double printed = 0, numero = 0;
    // Replaces printing with a capture of the quotation number and value passed to the printer.
    w.setPrinter([&](double n, double valor) {
        numero = n;
        printed = valor;
    });
    quotation().addItem(RowRef{dm().TbProdutos, productRow(Plain)});
    shown(&w);
    w.showEditing();
    auto *qty = child<QLineEdit>(&w, "DBEdit3");
    QTest::keyClicks(qty, "3");
    QTest::keyClick(qty, Qt::Key_Return);
    auto *preco = child<QLineEdit>(&w, "DBEdit2");
    QCOMPARE(w.focusWidget(), preco);
    if (!typed.isEmpty()) {
        preco->selectAll();
        QTest::keyClicks(preco, typed);
    }
    QTest::keyClick(preco, Qt::Key_Return);
    // The button's objectName from the data row, converted for clickButton's const char *
    // parameter.
    clickButton(&w, button.toLatin1().constData());
    const Table &items = *dm().TbItensOrc;
    // Exact comparison: a price re-read from the two-decimal field text would differ from the
    // unrounded one.
    QCOMPARE(items.real(0, items.field("PRECO")), price);
    w.hide();
    w.showBrowsing(); // "Gravar" leaves the totals to the next showing

    // Closed and reopened: the window's total is the stored and printed one.
    child<QLineEdit>(&w, "edtCliente")->setText("OFICINA");
    clickButton(&w, "btnFecharOrcamento");
    // The printed value is quantity 3 times the unrounded price.
    QCOMPARE(printed, price * 3);
    // Reopening by the captured number loads the stored quotation back into the window's data.
    QVERIFY(quotation().reopen(numero).kind == MessageKind::Information);
    w.showBrowsing();
    // The window's total after reopening is the printed value in the same ###,##0.00 pattern, so
    // screen, file and printout agree.
    QCOMPARE(child<QLabel>(&w, "lblTotal")->text(), formatNumber(printed, u"###,##0.00"));
    w.close();
}

void TestQuotationWindows::marginRepricesThePendingItem_data()
{
    // false: the item is confirmed with quantity 2 first, then reopened with btnAlterar so the
    // pending item is a changed one.
    QTest::addColumn<bool>("adding"); // a new item; else a confirmed one changed
    QTest::newRow("new item") << true;
    QTest::newRow("changed item") << false;
}

// A margin typed while an item is pending reprices that item too; it stays pending, shown,
// and "&Confirma" stores it with the new price.
void TestQuotationWindows::marginRepricesThePendingItem()
{
    QFETCH(bool, adding);
    TfOrcamento w(quotation());
    quotation().addItem(RowRef{dm().TbProdutos, productRow(Plain)});
    shown(&w);
    w.showEditing();
    if (!adding) {
        child<QLineEdit>(&w, "DBEdit3")->setText("2");
        clickButton(&w, "btnConfirma");
        clickButton(&w, "btnAlterar");
    }
    auto *qty = child<QLineEdit>(&w, "DBEdit3");
    qty->selectAll();
    QTest::keyClicks(qty, "4");
    // Enter in the quantity field leaves the item pending with quantity 4.
    QTest::keyClick(qty, Qt::Key_Return);

    auto *margem = child<QLineEdit>(&w, "edtMargem");
    margem->setFocus();
    margem->selectAll();
    QTest::keyClicks(margem, "10");
    // Margin 10 on the catalogue price of 100 gives 110,00 in the price field, and the quantity
    // stays 4.
    QTest::keyClick(margem, Qt::Key_Return);
    QVERIFY(quotation().isEditing());
    QCOMPARE(child<QLineEdit>(&w, "DBEdit2")->text(), QStringLiteral("110,00"));
    QCOMPARE(child<QLineEdit>(&w, "DBEdit3")->text(), QStringLiteral("4"));
    QVERIFY(child<QPushButton>(&w, "btnConfirma")->isEnabled());

    clickButton(&w, "btnConfirma");
    QVERIFY2(prompts().shown().isEmpty(), qPrintable(prompts().shown().join('\n')));
    QVERIFY(!quotation().isEditing());
    const std::unique_ptr<Table> file = loadFile("TbItensOrc", m_inst->userFile("ITENSORC.FDS"));
    // One row on disk in both cases: a changed item replaces its stored line instead of adding
    // another.
    QCOMPARE(file->physicalRowCount(), 1);
    QCOMPARE(file->real(0, file->field("PRECO")), 110.0);
    QCOMPARE(file->real(0, file->field("QUANT")), 4.0);
    w.close();
}

// The item being added is a row of the grid until it is confirmed or dropped.
void TestQuotationWindows::pendingItemIsListed()
{
    // A stored line of quotation 7 so the pending item appears as the second grid row.
    addRow(*dm().TbItensOrc, {{"NUMORC", 7.0},
                              {"CODIGO", Cheap},
                              {"ESPECIF", "PRODUTO DE TESTE " + Cheap},
                              {"PRECO", 50.0},
                              {"QUANT", 1.0}});
    TfOrcamento w(quotation());
    auto *grid = child<QTableView>(&w, "DBGrid1");
    // Text of a grid cell by model index; columns 0 to 4 are checked below as description, code,
    // price, quantity and total.
    const auto cell = [&](int row, int column) {
        return grid->model()->index(row, column).data().toString();
    };
    quotation().addItem(RowRef{dm().TbProdutos, productRow(Plain)});
    shown(&w);
    w.showEditing();
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(cell(1, 0), QStringLiteral("PRODUTO DE TESTE ") + Plain);
    QCOMPARE(cell(1, 1), Plain);
    QCOMPARE(cell(1, 2), QStringLiteral("100,00"));
    auto *qty = child<QLineEdit>(&w, "DBEdit3");
    QTest::keyClicks(qty, "3");
    QTest::keyClick(qty, Qt::Key_Return);
    // The total column follows the typed quantity before confirmation: 3 × 100 = 300,00.
    QCOMPARE(cell(1, 4), QStringLiteral("300,00"));

    QTest::keyClick(qty, Qt::Key_Escape); // dropped with the window
    QVERIFY(!w.isVisible());
    // Escape hides the window and drops the pending item, leaving only the stored line.
    QCOMPARE(grid->model()->rowCount(), 1);

    quotation().addItem(RowRef{dm().TbProdutos, productRow(Plain)});
    w.showEditing();
    QCOMPARE(grid->model()->rowCount(), 2);
    qty->setText("2");
    clickButton(&w, "btnConfirma");
    // The confirmed item replaces its pending row instead of appearing twice.
    QCOMPARE(grid->model()->rowCount(), 2); // stored now, listed once
    QCOMPARE(cell(1, 1), Plain);
    QCOMPARE(cell(1, 3), QStringLiteral("2"));
    w.close();
}

void TestQuotationWindows::simulatorKeepsTheLine_data()
{
    QTest::addColumn<SimulatorRefusal>("refusal");
    // prompts().errors.value(0) returns an empty QString when there are no errors, which matches
    // an empty message.
    QTest::addColumn<QString>("message"); // empty: nothing to say
    QTest::newRow("price from margin: rates and margin reach 100 %")
        << SimulatorRefusal{1, "edtMargem", "90"} << ratesReachAllMessage();
    QTest::newRow("mark-up: discount of 100 %")
        << SimulatorRefusal{2, "edtDesconto", "100"} << discountReachAllMessage();
    QTest::newRow("mark-up: margin left untouched") << SimulatorRefusal{2, "edtMargem", ""}
                                                    << QString();
}

// A refused value goes as it came, and a field left as shown (rounded) changes nothing: the
// field shows the line's value again, and the line and its file keep every value they had.
void TestQuotationWindows::simulatorKeepsTheLine()
{
    QFETCH(SimulatorRefusal, refusal);
    // The rates are set so the margin worked out for the Plain product has more than two decimals,
    // which the guard below checks.
    setSetting(dm(), "ICMSSAI", 18.0);
    setSetting(dm(), "PISCONFSAI", 3.65);
    setSetting(dm(), "COMISSAO", 5.0);
    setSetting(dm(), "DESPFINANC", 2.0);
    setSetting(dm(), "DESCONTO", 0.0);
    Simulation &sim = simulation(session());
    QString error;
    QVERIFY(sim.openForProduct(*dm().TbProdutos, productRow(Plain), &error));
    TfSimulacao w(sim);
    shown(&w);
    // Chooses the calculation mode by button id before the field's text and the line's values are
    // captured.
    w.findChild<QButtonGroup *>()->button(refusal.mode)->click();
    auto *field = child<QLineEdit>(&w, refusal.field);
    const QString shownBefore = field->text();
    const SimulationValues before = sim.values(0);
    QVERIFY(before.prevenda > 0);
    // Guard: the stored margin must hold more than the field shows, so leaving the rounded text
    // unchanged would change the value if it were read back.
    QVERIFY(before.margem != std::round(before.margem * 100) / 100); // more than the field shows

    field->setFocus();
    if (!refusal.typed.isEmpty()) {
        field->selectAll();
        QTest::keyClicks(field, refusal.typed);
    }
    QTest::keyClick(field, Qt::Key_Return); // leaves the field
    // QTEST compares against the row's message column.
    QTEST(prompts().errors.value(0), "message");
    QCOMPARE(field->text(), shownBefore);
    const SimulationValues after = sim.values(0);
    QCOMPARE(after.margem, before.margem);
    QCOMPARE(after.prevenda, before.prevenda);
    QCOMPARE(after.desconto, before.desconto);
    const std::unique_ptr<Table> file = loadFile("TbSimulacao", m_inst->userFile("SIMULA.FDS"));
    // The file is reloaded from disk to check that nothing was written over the line's exact
    // values.
    QCOMPARE(file->real(0, file->field("MARGEM")), before.margem);
    QCOMPARE(file->real(0, file->field("PREVENDA")), before.prevenda);
    QCOMPARE(file->real(0, file->field("DESCONTO")), before.desconto);
    w.close();
}

void TestQuotationWindows::keyThenConfirmNumbersAndTotals()
{
    // A stored quotation numbered 41, so the next quotation takes number 42.
    addStored(dm(), 41, Cheap, 1, 1);
    TfOrcamento w(quotation());
    QCOMPARE(quotation().addItem(RowRef{dm().TbProdutos, productRow(Plain)}), QuoteAddOutcome::Added);
    w.showEditing();
    auto *qty = child<QLineEdit>(&w, "DBEdit3");
    QVERIFY(qty->isEnabled());
    // While an item is pending, the grid, btnAlterar and btnFecharOrcamento are disabled, so only
    // the item can be finished.
    QVERIFY(!child<QTableView>(&w, "DBGrid1")->isEnabled());
    QVERIFY(!child<QPushButton>(&w, "btnAlterar")->isEnabled());
    QVERIFY(!child<QPushButton>(&w, "btnFecharOrcamento")->isEnabled());
    qty->clear();
    QTest::keyClicks(qty, "3x.5"); // letters are kept out; the item is not fractional
    // Of "3x.5" only the digits arrive; the letter and the decimal point are refused because the
    // product is not sold in fractions.
    QCOMPARE(qty->text(), QStringLiteral("35"));
    qty->setText("3");
    clickButton(&w, "btnConfirma");
    QVERIFY2(prompts().shown().isEmpty(), qPrintable(prompts().shown().join('\n')));
    QCOMPARE(quotation().wNumPedOR(), 42.0);
    QCOMPARE(child<QLabel>(&w, "lblTotal")->text(), QStringLiteral("300,00"));
    // lblItens shows 1,00 while the quantity is 3.
    QCOMPARE(child<QLabel>(&w, "lblItens")->text(), QStringLiteral("1,00"));
    QVERIFY(child<QPushButton>(&w, "btnFecharOrcamento")->isEnabled());
    QVERIFY(child<QPushButton>(&w, "btnAlterar")->isEnabled());
    // Both reopen controls stay hidden for a new quotation.
    QVERIFY(!child<QLabel>(&w, "lblNumOrcamento")->isVisible()); // not reopened
    QVERIFY(!child<QPushButton>(&w, "btnCancelarReabertura")->isVisible());

    // The Delete key on the grid asks, then removes the item.
    QTest::keyClick(child<QTableView>(&w, "DBGrid1"), Qt::Key_Delete);
    // confirmAnswer is true, so the item is removed after the question and the total drops to
    // 0,00.
    QCOMPARE(prompts().questions, QStringList{"Confirma exclusão do item?"});
    QCOMPARE(child<QLabel>(&w, "lblTotal")->text(), QStringLiteral("0,00"));
    QVERIFY(!child<QPushButton>(&w, "btnFecharOrcamento")->isEnabled());
    w.close();
}

void TestQuotationWindows::reopenedQuotationShowsItsNumber()
{
    addStored(dm(), 17, Plain, 130, 1, {{"CLIENTE", "OFICINA"}, {"PLACA", "ABC1D23"}});
    // Reopening loads quotation 17's header and items before the window is built, so showBrowsing
    // shows its number, customer and plate.
    quotation().reopen(17);
    TfOrcamento w(quotation());
    w.showBrowsing();
    QVERIFY(child<QLabel>(&w, "lblNumOrcamento")->isVisible());
    QCOMPARE(child<QLabel>(&w, "lblNumero")->text(), QStringLiteral("17"));
    QCOMPARE(child<QLineEdit>(&w, "edtCliente")->text(), QStringLiteral("OFICINA"));
    QCOMPARE(child<QLineEdit>(&w, "edtPlaca")->text(), QStringLiteral("ABC1D23"));
    // In browsing there is no pending item, so btnConfirma is disabled.
    QVERIFY(!child<QPushButton>(&w, "btnConfirma")->isEnabled());
    clickButton(&w, "btnCancelarReabertura");
    // The question names the reopened number; the yes answer then empties the items.
    QCOMPARE(prompts().questions, QStringList{"Deseja cancelar a reabertura do orçamento 17 ?"});
    QVERIFY(!child<QLabel>(&w, "lblNumOrcamento")->isVisible());
    QVERIFY(!child<QPushButton>(&w, "btnCancelarReabertura")->isVisible());
    QCOMPARE(dm().TbItensOrc->physicalRowCount(), 0);
    w.close();
}

void TestQuotationWindows::closingWithAnInvalidValidity()
{
    TfOrcamento w(quotation());
    double printed = 0;
    w.setPrinter([&](double numero, double) { printed = numero; });
    quotation().addItem(RowRef{dm().TbProdutos, productRow(Plain)});
    w.showEditing();
    // Quantity 1 is confirmed so the quotation has an item and can be closed.
    child<QLineEdit>(&w, "DBEdit3")->setText("1");
    clickButton(&w, "btnConfirma");
    child<QLineEdit>(&w, "edtCliente")->setText("JOÃO");
    auto *validade = child<QLineEdit>(&w, "edtValidade");
    // 31/02 is not a valid date, so closing must be refused.
    validade->setText("31/02/24");
    child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(1);
    clickButton(&w, "btnFecharOrcamento");
    QCOMPARE(prompts().errors, QStringList{invalidValidityMessage()});
    // The refusal switches back to tab 0 from tab 1, and nothing is stored or printed.
    QCOMPARE(child<QTabWidget>(&w, "PageControl1")->currentIndex(), 0);
    QCOMPARE(dm().TbOrcGeral->physicalRowCount(), 0);
    QCOMPARE(printed, 0.0);

    validade->setText("30/06/24");
    clickButton(&w, "btnFecharOrcamento");
    QCOMPARE(dm().TbOrcGeral->physicalRowCount(), 1);
    // Quotation number 1, because init emptied the quotation tables.
    QCOMPARE(printed, 1.0);
    QVERIFY(!w.isVisible());
    // After a successful close the window hides and clears the customer field for the next
    // quotation.
    QVERIFY(child<QLineEdit>(&w, "edtCliente")->text().isEmpty());
}

void TestQuotationWindows::concludedWindowSearchesAndReopens()
{
    addStored(dm(), 3, Plain, 130, 1, {{"PLACA", "XYZ0001"}, {"CLIENTE", "ANA"}});
    addStored(dm(), 4, Cheap, 65, 2, {{"PLACA", "ABC0001"}, {"CLIENTE", "BIA"}});
    // Two lines share number 4, so the window lists two quotations, 3 and 4, and DBGrid2 shows the
    // items of the selected one.
    addStored(dm(), 4, Plain, 130, 1, {{"PLACA", "ABC0001"}, {"CLIENTE", "BIA"}});
    TfOrcamentosG w(session());
    w.show();
    QCOMPARE(w.lineCount(), 2);
    QCOMPARE(w.selectedNumber(), 3.0);
    QCOMPARE(child<QTableView>(&w, "DBGrid2")->model()->rowCount(), 1);

    auto *campo = w.findChild<QComboBox *>("cbxCampo");
    campo->setCurrentText("Placa");
    auto *buscar = child<QLineEdit>(&w, "edtBuscar");
    // Searching the plate with lower-case "abc" selects quotation 4 with plate ABC0001.
    QTest::keyClicks(buscar, "abc");
    QTest::keyClick(buscar, Qt::Key_Return);
    QCOMPARE(w.selectedNumber(), 4.0);
    QCOMPARE(child<QTableView>(&w, "DBGrid2")->model()->rowCount(), 2);
    buscar->setText("QQQ");
    // An unmatched search only informs; the selection stays on 4, which btnReabrir then reopens.
    QTest::keyClick(buscar, Qt::Key_Return);
    QCOMPARE(prompts().informations.last(), notFoundMessage());

    clickButton(&w, "btnReabrir");
    QCOMPARE(prompts().questions.last(), reopenQuestion(4));
    QCOMPARE(prompts().informations.last(), QStringLiteral("Orçamento 4 reaberto com sucesso."));
    QVERIFY(!w.isVisible());
    QCOMPARE(quotation().wNumPedOR(), 4.0);
    // Both lines of quotation 4 are loaded back as the current quotation's items.
    QCOMPARE(dm().TbItensOrc->physicalRowCount(), 2);
}

void TestQuotationWindows::simulatorModes()
{
    setSetting(dm(), "ICMSENTRA", 12.0);
    setSetting(dm(), "PISENTRA", 1.65);
    setSetting(dm(), "COFINSENTR", 0.0);
    // All sale rates are set to zero, so the figures below depend only on the entry rates.
    for (const char *rate : {"ICMSSAI", "PISCONFSAI", "COMISSAO", "DESPFINANC", "DESCONTO"})
        setSetting(dm(), rate, 0.0);
    Simulation &sim = simulation(session());
    QString error;
    QVERIFY(sim.openForProduct(*dm().TbProdutos, productRow(Plain), &error));
    TfSimulacao w(sim);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A simulation opened for one product shows a single form, with no grid and no totals box.
    QVERIFY(!child<QTableView>(&w, "DBGrid1")->isVisible()); // single form
    QVERIFY(!w.findChild<QWidget *>("gbTotais")->isVisible());
    QCOMPARE(w.mode(), CalcMode::MarginFromPrice);
    QCOMPARE(child<QLabel>(&w, "lblCustoFinal")->text(), QStringLiteral("86,35"));
    QCOMPARE(child<QLabel>(&w, "lblResultado1")->text(), QStringLiteral("Margem de contribuição"));

    // Button 2 switches the mode: the sale price becomes read-only and the margin becomes the
    // input.
    w.findChild<QButtonGroup *>()->button(2)->click();
    QCOMPARE(child<QLabel>(&w, "lblResultado1")->text(), QStringLiteral("Preço de venda sugerido"));
    QVERIFY(child<QLineEdit>(&w, "edtPreVenda")->isReadOnly());
    auto *margem = child<QLineEdit>(&w, "edtMargem");
    QVERIFY(!margem->isReadOnly());
    margem->setFocus();
    margem->setText("50");
    // The value is applied when the field loses focus, not while typing.
    child<QLineEdit>(&w, "edtDesconto")->setFocus(); // leaving the field recomputes
    QCOMPARE(child<QLabel>(&w, "lblValor1")->text(), QStringLiteral("129,53"));
    QVERIFY(child<QLabel>(&w, "lblValor1")->styleSheet().contains("navy"));
    w.close();
    // Closing the window closes the simulation too.
    QVERIFY(!sim.isOpen());
}

// "Simulação" and "Gerar Orçamento" of the concluded orders windows.
void TestQuotationWindows::concludedOrderEntryPoints()
{
    ConcludedOrder order;
    order.NUM = "000009";
    order.NOME = "CLIENTE DO PEDIDO";
    order.FECHADO = "N";
    ConcludedOrderItem item;
    item.COD = Plain;
    item.ESPECIF = "ITEM";
    item.QUA = 3;
    item.PRE = 100;
    order.itens = {item};

    // A saved order is refused by both, nothing asked, nothing opened or stored.
    openOrderSimulation(session(), order, nullptr);
    // Both entry points refuse an order whose FECHADO is "N" with the same error, before asking
    // anything.
    generateQuotationFromOrder(session(), order, nullptr);
    QCOMPARE(prompts().errors, (QStringList{"Pedido não finalizado. Operação não permitida",
                                            "Pedido não finalizado. Operação não permitida"}));
    QVERIFY(prompts().questions.isEmpty());
    QVERIFY(!simulation(session()).isOpen());
    QCOMPARE(dm().TbOrcGeral->physicalRowCount(), 0);

    // A closed order becomes quotation 1; the printout is declined.
    order.FECHADO = "S";
    // The first answer confirms closing the quotation; the second declines printing it.
    prompts().answers = {true, false};
    generateQuotationFromOrder(session(), order, nullptr);
    QCOMPARE(prompts().questions.mid(0, 2),
             (QStringList{"Confirma fechamento do Orçamento?",
                          "Exportação concluida. Imprimir orçamento?"}));
    // The order's one item becomes the only item of quotation 1.
    QCOMPARE(quotationItems(*dm().TbOrcGeral, 1).size(), std::size_t(1));

    // A simulation already open refuses another one.
    QString error;
    // Opening a simulation for a product first makes the order simulation find the table busy.
    QVERIFY(simulation(session()).openForProduct(*dm().TbProdutos, productRow(Cheap), &error));
    openOrderSimulation(session(), order, nullptr);
    QCOMPARE(prompts().errors.last(), QStringLiteral("ATENÇÃO: Tabela de simulação ocupada."));
}

// Screenshots for a person to look at, into $QUOTATIONWINDOWS_SHOTS.
// The part takes its controls and the selected item from whatever window hosts it: O puts the
// host's item into the quotation, and the host's summary labels follow the totals.
void TestQuotationWindows::hostedByTheMainWindow()
{
    // The host offers the two buttons and two labels by name; the part enables the buttons and
    // writes the totals into the labels.
    TestHost host(session(), {"btnOrcamento", "btnOrcamentos"}, {"lblTotalOrc", "lblItensOrc"});
    QuotationWindows part(host);
    for (const char *name : {"btnOrcamento", "btnOrcamentos"})
        QVERIFY2(host.button(name)->isEnabled(), name);

    // host.item is not set yet, so addSelected adds nothing.
    part.addSelected(); // nothing selected: nothing added, no window
    QCOMPARE(dm().TbItensOrc->physicalRowCount(), 0);

    host.item = RowRef{dm().TbProdutos, productRow(Plain)};
    // addSelected shows the quotation window modally and blocks, so this zero-delay timer runs
    // inside that modal loop, fills in quantity 2, confirms and closes the window. A failing
    // QVERIFY here returns only from the lambda.
    QTimer::singleShot(0, this, [&] {
        auto *w = qobject_cast<TfOrcamento *>(QApplication::activeModalWidget());
        QVERIFY(w);
        child<QLineEdit>(w, "DBEdit3")->setText("2");
        clickButton(w, "btnConfirma");
        w->close();
    });
    part.addSelected();
    QVERIFY2(prompts().shown().isEmpty(), qPrintable(prompts().shown().join('\n')));
    QCOMPARE(dm().TbItensOrc->physicalRowCount(), 1);
    // The label shows 2 × 100 as R$ 200,00 and counts one item line.
    QCOMPARE(host.label("lblTotalOrc")->text(), QStringLiteral("R$ 200,00"));
    QCOMPARE(host.label("lblItensOrc")->text(), QStringLiteral("1 Itens")); // quantity 2

    // A host without the controls still hosts the part.
    TestHost bare(session(), {}, {});
    QuotationWindows barePart(bare);
    // The bare host has no item set, so nothing is added and the count stays 1.
    barePart.addSelected();
    QCOMPARE(dm().TbItensOrc->physicalRowCount(), 1);
}

void TestQuotationWindows::pictures()
{
    const QString folder = qEnvironmentVariable("QUOTATIONWINDOWS_SHOTS");
    // Screenshots are taken only when the folder is named in the environment.
    if (folder.isEmpty())
        QSKIP("QUOTATIONWINDOWS_SHOTS not set");
    addStored(dm(), 8, Plain, 130, 2,
              {{"CLIENTE", "OFICINA MECÂNICA SÃO JOSÉ"}, {"PLACA", "ABC1D23"}, {"MODELO", "GOL"}});
    addStored(dm(), 8, Cheap, 65, 1,
              {{"CLIENTE", "OFICINA MECÂNICA SÃO JOSÉ"}, {"PLACA", "ABC1D23"}, {"MODELO", "GOL"}});
    // Quotation 8 is reopened with two lines and a customer, plate and model, so the browsing
    // screenshots show filled fields.
    quotation().reopen(8);
    {
        TfOrcamento w(quotation());
        w.showBrowsing();
        // The wait lets the window lay out and paint before grab.
        QTest::qWait(300);
        QVERIFY(w.grab().save(QDir(folder).filePath("orcamento.png")));
        child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(1);
        QTest::qWait(100);
        QVERIFY(w.grab().save(QDir(folder).filePath("orcamento-complementos.png")));
        child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(0);
        w.close();
        // A pending item makes the third screenshot show the window in editing.
        quotation().addItem(RowRef{dm().TbProdutos, productRow(Promoted)});
        w.showEditing();
        QTest::qWait(300);
        QVERIFY(w.grab().save(QDir(folder).filePath("orcamento-item.png")));
        w.close();
    }
    {
        QString error;
        QVERIFY(simulation(session()).openForProduct(*dm().TbProdutos, productRow(Plain), &error));
        TfSimulacao w(simulation(session()));
        w.show();
        QTest::qWait(300);
        QVERIFY(w.grab().save(QDir(folder).filePath("simulador-produto.png")));
        w.close();
    }
    {
        TfOrcamentosG w(session());
        w.show();
        QTest::qWait(300);
        QVERIFY(w.grab().save(QDir(folder).filePath("orcamentos-concluidos.png")));
        w.close();
    }
    ConcludedOrder order;
    order.NUM = "000007";
    for (const QString &code : {Plain, Cheap, Promoted}) {
        ConcludedOrderItem i;
        i.COD = code;
        i.ESPECIF = "PRODUTO DE TESTE " + code;
        i.PRE = 100;
        i.QUA = 2;
        order.itens.push_back(i);
    }
    QStringList errors;
    // A simulation opened for an order with three items at 100 each, quantity 2, shows the grid
    // form; any errors are collected in the list.
    QVERIFY(simulation(session()).openForOrder(order, &errors));
    {
        TfSimulacao w(simulation(session()));
        w.show();
        QTest::qWait(300);
        QVERIFY(w.grab().save(QDir(folder).filePath("simulador.png")));
        w.close();
    }
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestQuotationWindows)
#include "tst_quotationwindows.moc"
