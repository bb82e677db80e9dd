/*
 * Drives the order window TfPedido for VC and PD orders through its named controls. It runs
 * against an installation generated once in a temporary folder, with the standard products plus
 * one sold in fractions. Every window is built by window(), which gives it recorded dialogs: the
 * policy, open and save answers come from m_policy, m_openPath and m_savePath. The session's
 * prompts record what was shown and asked, and answer from confirmAnswer and summaryAnswer. Real
 * modal windows are handled through whenShown, which acts on them from inside their own event
 * loop. Changes to shared state register an undo step in m_cleanups, and cleanup runs these in
 * reverse after destroying the window.
 */
#include "orderfixture.h"
#include "recordingprompts.h"

#include "data/funcoes.h"
#include "orders/itemadder.h"
#include "orders/itemtiming.h"
#include "orders/ui/orderitemsmodel.h"
#include "orders/ui/tfconsultapolprazos.h"
#include "orders/ui/tfpedido.h"
#include "services/transfers.h"
#include "widgets/dialogprompts.h"
#include "widgets/editiontheme.h"
#include "widgets/tfconfirmapedido.h"
#include "widgets/transferpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace vorpex;
using namespace orderfixture;

// Declared ahead so that Mutation can take the test object before the class is defined.
class TestOrderWindow;
// Changes a valid order, through the window's controls, so that one closing check refuses it.
using Mutation = std::function<void(TestOrderWindow &)>;

// Both types are used as data columns by the tests below.
Q_DECLARE_METATYPE(Mutation)
Q_DECLARE_METATYPE(OrderKind)

namespace {

// A user's double-click: the first click presses the cell, the second is the double one.
// (A lone double-click event is taken by a view as a fresh press.)
void doubleClick(QAbstractItemView *view, const QModelIndex &index)
{
    const QPoint centre = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
}

const QString Plain = QStringLiteral("90001.01");    // priced 120 for a store account
const QString Cheap = QStringLiteral("90002.02");    // priced 60
const QString Promoted = QStringLiteral("90003.03"); // priced 90
const QString Fraction = QStringLiteral("90005.05"); // fractional quantities

// The titles the VC and PD windows show in Label12.
const QString VcTitle = QStringLiteral("::: INCLUSÃO VENDA CASADA :::");
const QString PdTitle = QStringLiteral("::: INCLUSÃO VENDA PÃO DIÁRIO :::");

// The recorded prompts, with the real summary window.
class RealSummary : public Prompts
{
public:
    explicit RealSummary(RecordingPrompts &recorded)
        : m_recorded(recorded)
    {}
    void information(const QString &text) override { m_recorded.information(text); }
    void error(const QString &text) override { m_recorded.error(text); }
    void plain(const QString &text) override { m_recorded.plain(text); }
    bool confirm(const QString &question) override { return m_recorded.confirm(question); }
    // Only the summary goes to the real dialog, so it is never recorded and m_prompts.summaries
    // stays empty. Every other prompt reaches the recorder.
    bool summary(const QString &data, const QString &question) override
    {
        return DialogPrompts().summary(data, question);
    }

private:
    RecordingPrompts &m_recorded;
};

} // namespace

class TestOrderWindow : public QObject
{
    Q_OBJECT

public:
    // Created once in initTestCase and kept for every test; init empties its orders.
    std::unique_ptr<Installation> m_inst;
    // Both pointers are taken again in init after clearOrders.
    CurrentOrder *m_vc = nullptr; // the session's current orders
    CurrentOrder *m_pd = nullptr;
    std::unique_ptr<TfPedido> m_window;

    // What the window showed and asked, and the user's answers.
    RecordingPrompts m_prompts;
    std::unique_ptr<RealSummary> m_realSummary;
    // What the policy dialog stub returns, whatever order value and payment type the window
    // passes. Tests may change it before the dialog is asked.
    std::optional<QString> m_policy = QStringLiteral("A VISTA");
    QString m_openPath, m_savePath;
    // Undo steps of the current test, run last-added first by cleanup.
    QList<std::function<void()>> m_cleanups;

    TDmDados &dm() { return *m_inst->dm; }
    Session &session() { return *m_inst->session; }
    // Any kind other than VC maps to the PD order.
    CurrentOrder &order(OrderKind kind) { return kind == OrderKind::VC ? *m_vc : *m_pd; }
    Table &items(OrderKind kind) { return order(kind).items(); }

    OrderWindowDialogs recordingDialogs();
    TfPedido &window(OrderKind kind, bool realSummaryAndPolicy = false);
    template<class T>
    T *control(const char *name);
    QPushButton *button(const char *name) { return control<QPushButton>(name); }
    QString text(const char *label) { return control<QLabel>(label)->text(); }
    void choose(const char *combo, const QString &entry);
    void chooseValidHeader();
    void addToOrder(const QString &code, OrderKind kind);
    int gridRowOf(const QString &code);
    QString gridCell(int row, int column);
    void setConditionsFor(qint64 customer, const QVariantMap &plain);
    template<class W>
    void whenShown(std::function<void(W *)> act);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheNewItem_data();
    void opensOnTheNewItem();
    void quantityKeys_data();
    void quantityKeys();
    void confirmShowsTheTotals_data();
    void confirmShowsTheTotals();
    void emptyQuantityIsRefused();
    void changeEditsTheSelectedItem();
    void escapeLeavesWithoutTheNewItem();
    void customerChangeRepricesTheGrid();
    void customerListFollowsTheRegister();
    void deletingFollowsTheTotals_data();
    void deletingFollowsTheTotals();
    void doubleClickTogglesPriority();
    void termNeedsACustomer();
    void splitInstalmentsGoWithTheirTerm();
    void diagnosticTiming_data();
    void diagnosticTiming();
    void closingCheckKeepsTheWindowOpen_data();
    void closingCheckKeepsTheWindowOpen();
    void closingConcludesTheOrder_data();
    void closingConcludesTheOrder();
    void transmissionAfterClosing_data();
    void transmissionAfterClosing();
    void savingAsksFirst();
    void exportThenImport_data();
    void exportThenImport();

    void policyWindowLists_data();
    void policyWindowLists();
    void policyWindowChoosesAndRestores();
    void summaryWindow_data();
    void summaryWindow();

    void renderWindows_data();
    void renderWindows();

private:
    QTemporaryDir m_dir;
};

// ------------------------------------------------------------------ fixture

void TestOrderWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath("programa"));
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"),
                                            m_dir.filePath("documentos"), QStringLiteral("3"));
    addStandardProducts(*m_inst);
    // Fraction is added with frac "S" so that its quantities may have decimals.
    m_inst->addProduct({.code = Fraction, .frac = "S"});
}

void TestOrderWindow::init()
{
    // The theme, user type and prompts go back to the defaults every test starts from, because the
    // installation is shared and a test may change them.
    EditionTheme::setCurrent(Edition);
    session().TipoUsu = QStringLiteral("3");
    session().setPrompts(m_prompts);
    m_inst->clearOrders();
    session().setLojaPedido(QString());
    // The order objects are taken from the installation after clearOrders.
    m_vc = &m_inst->order(OrderKind::VC);
    m_pd = &m_inst->order(OrderKind::PD);
    m_prompts.clear();
    // Confirmations and summaries are answered yes unless a test says otherwise.
    m_prompts.confirmAnswer = true;
    m_prompts.summaryAnswer = true;
    m_policy = QStringLiteral("A VISTA");
    m_openPath.clear();
    m_savePath.clear();
}

void TestOrderWindow::cleanup()
{
    // The window goes first, so the undo steps never run under an open window. They run in
    // reverse, so a later change is undone before an earlier one.
    m_window.reset();
    while (!m_cleanups.isEmpty())
        m_cleanups.takeLast()();
    EditionTheme::setCurrent(Edition);
}

OrderWindowDialogs TestOrderWindow::recordingDialogs()
{
    OrderWindowDialogs d;
    // The lambdas capture this, so they read m_policy and the paths at the moment the window asks,
    // not when the dialogs are made.
    d.policy = [this](double, const QString &) { return m_policy; };
    d.openItemList = [this](const QString &) { return m_openPath; };
    d.saveItemList = [this](const QString &) { return m_savePath; };
    return d;
}

// The window of the kind, its dialogs recorded; the summary and policy windows real on request.
TfPedido &TestOrderWindow::window(OrderKind kind, bool realSummaryAndPolicy)
{
    // A new window replaces, and so destroys, any earlier window of the same test.
    m_window = std::make_unique<TfPedido>(order(kind), nullptr);
    OrderWindowDialogs d = recordingDialogs();
    // With the flag, the session's summary goes to the real window and the policy dialog is left
    // unset, so the test meets the real TfConsultaPolPrazos. Without it, prompts go to the
    // recorder alone.
    if (realSummaryAndPolicy) {
        m_realSummary = std::make_unique<RealSummary>(m_prompts);
        session().setPrompts(*m_realSummary);
        d.policy = nullptr;
    } else {
        session().setPrompts(m_prompts);
    }
    m_window->setDialogs(d);
    return *m_window;
}

template<class T>
T *TestOrderWindow::control(const char *name)
{
    T *found = m_window->findChild<T *>(QLatin1String(name));
    // A missing control name ends the whole run at once instead of leaving a null pointer to be
    // dereferenced later.
    if (!found)
        qFatal("no control %s", name);
    return found;
}

void TestOrderWindow::choose(const char *combo, const QString &entry)
{
    auto *list = control<QComboBox>(combo);
    const int index = list->findText(entry);
    // A failed QVERIFY2 returns only from this helper, so the calling test goes on with the list
    // unchanged.
    QVERIFY2(index >= 0, qPrintable(entry));
    list->setCurrentIndex(index);
}

void TestOrderWindow::chooseValidHeader()
{
    // Fills store, seller, customer and delivery type, in that order, from the installation's
    // valid choices. The term is left to the Image5 button.
    const OrderChoices c = m_inst->validChoices();
    choose("CbxLoja", c.loja);
    choose("CbxVendedor", c.vendedor);
    choose("CbxCliente", c.cliente);
    choose("CbxTipoEntrega", c.tipoEntrega);
}

// The add key on a product of the catalogue list.
void TestOrderWindow::addToOrder(const QString &code, OrderKind kind)
{
    QVERIFY(dm().TbProdutos->locate({"CODIGO"}, {code}));
    // The catalogue's current row is added, and opensWindow must report that the window opens on
    // it; tests then call showEditing.
    QVERIFY(addSelectedItem(order(kind), RowRef{dm().TbProdutos, dm().TbProdutos->currentRowId()}).opensWindow());
}

// Column 1 of the grid holds the code, and -1 means no row has it. The other columns used are 0
// for the description, 2 the unit price, 3 the quantity and 4 the value.
int TestOrderWindow::gridRowOf(const QString &code)
{
    auto *grid = control<QTableView>("DBGrid1");
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (gridCell(row, 1) == code)
            return row;
    return -1;
}

QString TestOrderWindow::gridCell(int row, int column)
{
    auto *grid = control<QTableView>("DBGrid1");
    return grid->model()->index(row, column).data().toString();
}

void TestOrderWindow::setConditionsFor(qint64 customer, const QVariantMap &plain)
{
    Table &cdvf = *dm().TbCDVF;
    QVariantMap before;
    // The current values are read deciphered with the edition's key, as empty strings when the
    // customer has no conditions row. An undo step restores them after the test.
    const int row = findCustomerConditions(cdvf, StoreCipher(Edition), customer).rowId;
    for (auto it = plain.begin(); it != plain.end(); ++it)
        before[it.key()] =
            row < 0 ? QString() : decipher(cdvf.text(row, cdvf.field(it.key())), Edition);
    m_inst->setConditions(customer, plain);
    m_cleanups << [this, customer, before] { m_inst->setConditions(customer, before); };
}

// Runs act on the modal window of type W as soon as it shows (inside its own event loop).
template<class W>
void TestOrderWindow::whenShown(std::function<void(W *)> act)
{
    // Polls every 10 ms, because the modal window runs its own event loop while the test code
    // waits inside that window's exec.
    auto *timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [timer, act] {
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget())) {
            // The timer is stopped and scheduled for deletion before act runs, so act runs only
            // once even while it drives the window's event loop.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
    // The QPointer is null once the timer has deleted itself, so this deletes only a timer whose
    // window never came.
    m_cleanups << [timer = QPointer<QTimer>(timer)] { delete timer.data(); };
}

// ------------------------------------------------------------------ the item

void TestOrderWindow::opensOnTheNewItem_data()
{
    QTest::addColumn<OrderKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("confirma");
    QTest::addColumn<QString>("retornar");
    QTest::addColumn<QString>("fechamento");
    QTest::addColumn<QString>("salvar"); // the button that saves
    // VC captions carry & mnemonics and PD captions do not. The save button is SpeedButton3 on VC
    // and SpeedButton1 on PD.
    QTest::newRow("VC") << OrderKind::VC << VcTitle << "&Confirma"
                        << "&Retornar"
                        << "&Fechamento do pedido"
                        << "SpeedButton3";
    QTest::newRow("PD") << OrderKind::PD << PdTitle << "Confirma"
                        << "Retornar"
                        << "Fechamento do pedido"
                        << "SpeedButton1";
}

void TestOrderWindow::opensOnTheNewItem()
{
    QFETCH(OrderKind, kind);
    QFETCH(QString, salvar);
    addToOrder(Plain, kind);
    TfPedido &w = window(kind);
    w.showEditing();
    QVERIFY(w.isVisible() && w.isModal());
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);

    QTEST(text("Label12"), "title");
    QTEST(button("BitBtn5")->text(), "confirma");
    QTEST(button("BitBtn6")->text(), "retornar");
    QTEST(button("SpeedButton2")->text(), "fechamento");
    // toLatin1 is needed because control takes its name as a C string.
    QCOMPARE(button(salvar.toLatin1().constData())->text(), "Salvar Pedido");

    // While editing, the quantity edit is open and has focus, and the grid and the buttons acting
    // on other rows are off.
    auto *quantity = control<QLineEdit>("DBEdit3");
    QVERIFY(quantity->isEnabled());
    QCOMPARE(w.focusWidget(), quantity);
    QCOMPARE(quantity->text(), QString());
    QVERIFY(!control<QTableView>("DBGrid1")->isEnabled());
    for (const char *off : {"BitBtn1", "BitBtn2", "BitBtn7", "BitBtn4", "SpeedButton2"})
        QVERIFY2(!button(off)->isEnabled(), off);
    for (const char *on : {"BitBtn3", "BitBtn5", "BitBtn6"})
        QVERIFY2(button(on)->isEnabled(), on);
    for (const char *never : {"DBEdit1", "edtPreco", "DBEdit4"})
        QVERIFY2(!control<QLineEdit>(never)->isEnabled(), never);
    QCOMPARE(control<QLineEdit>("DBEdit1")->text(), Plain);
    // Plain's price of 120, shown with two decimals.
    QCOMPARE(control<QLineEdit>("edtPreco")->text(), "120,00");
    // The seller of the settings and the default store are filled in.
    QCOMPARE(control<QComboBox>("CbxLoja")->currentText().left(2), "01");
    QCOMPARE(order(kind).choices().lojaCodigo(), "01");
}

void TestOrderWindow::quantityKeys_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("quantity");
    // Whole quantities keep digits only. Fractional ones turn a period into a comma, let a comma
    // through and drop letters. At most 7 characters are kept, so "123456789" keeps 1234567.
    QTest::newRow("whole: letters and separators dropped") << Plain << "1a2.5,"
                                                           << "125" << 125.0;
    QTest::newRow("fraction: period becomes comma") << Fraction << "2.5"
                                                    << "2,5" << 2.5;
    QTest::newRow("fraction: comma passes") << Fraction << "1,x25"
                                            << "1,25" << 1.25;
    QTest::newRow("at most 7 characters") << Plain << "123456789"
                                          << "1234567" << 1234567.0;
}

void TestOrderWindow::quantityKeys()
{
    QFETCH(QString, code);
    QFETCH(QString, typed);
    addToOrder(code, OrderKind::VC);
    window(OrderKind::VC).showEditing();
    auto *quantity = control<QLineEdit>("DBEdit3");
    QTest::keyClicks(quantity, typed);
    QTEST(quantity->text(), "shown");
    // Enter leaves the quantity for "&Confirma".
    QTest::keyClick(quantity, Qt::Key_Return);
    QCOMPARE(m_window->focusWidget(), button("BitBtn5"));
    // Enter has already written the quantity into the current item row before confirm, and has
    // moved focus to the confirm button.
    QTEST(items(OrderKind::VC).real("QUA"), "quantity");
    QTest::keyClick(button("BitBtn5"), Qt::Key_Return);
    QVERIFY(!m_vc->isEditing());
    // After confirm, the stored row, found again by its code, holds the same quantity.
    QTEST(items(OrderKind::VC).real(items(OrderKind::VC).findRow({"COD"}, {code}),
                                    items(OrderKind::VC).field("QUA")),
          "quantity");
}

void TestOrderWindow::confirmShowsTheTotals_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("shown");
    // Within the stock nothing is shown. 20 is above the stock of 10, so an information box warns,
    // and the item is still confirmed at 20 × 120 = 2.400,00.
    QTest::newRow("within the stock") << "3"
                                      << "360,00"
                                      << "3,00" << QStringList();
    QTest::newRow("above the stock: warned, still confirmed")
        << "20"
        << "2.400,00"
        << "20,00"
        << QStringList{"information: Atenção: Confirmar disponibilidade para quantidade "
                       "solicitada\n\nQuantidade Solicitada : 20,00\nDisponível na Loja: 10,00"};
}

void TestOrderWindow::confirmShowsTheTotals()
{
    QFETCH(QString, quantity);
    addToOrder(Plain, OrderKind::VC);
    TfPedido &w = window(OrderKind::VC);
    w.showEditing();
    QTest::keyClicks(control<QLineEdit>("DBEdit3"), quantity);
    QTest::mouseClick(button("BitBtn5"), Qt::LeftButton);

    // Label7 holds the value, Label14 the total quantity and Label16 the item count.
    QTEST(m_prompts.shown(), "shown");
    QTEST(text("Label7"), "value");
    QTEST(text("Label14"), "total");
    QCOMPARE(text("Label16"), "1,00");
    QCOMPARE(gridRowOf(Plain), 0);
    QTEST(gridCell(0, 4), "value");
    QCOMPARE(gridCell(0, 0), "PRODUTO DE TESTE " + Plain);
    // After confirm the window is back in browsing: grid on, quantity and confirm off, change and
    // closing on, and focus on Retornar.
    QVERIFY(control<QTableView>("DBGrid1")->isEnabled());
    QVERIFY(!control<QLineEdit>("DBEdit3")->isEnabled());
    QVERIFY(!button("BitBtn5")->isEnabled());
    QVERIFY(button("BitBtn1")->isEnabled());
    QVERIFY(button("SpeedButton2")->isEnabled());
    QCOMPARE(w.focusWidget(), button("BitBtn6"));
}

void TestOrderWindow::emptyQuantityIsRefused()
{
    addToOrder(Plain, OrderKind::VC);
    window(OrderKind::VC).showEditing();
    QTest::mouseClick(button("BitBtn5"), Qt::LeftButton);
    // An empty quantity is refused: the field is set to "0", editing goes on and no row is added.
    QCOMPARE(m_prompts.shown(), QStringList{"error: Quantidade inválido!"});
    QCOMPARE(control<QLineEdit>("DBEdit3")->text(), "0");
    QVERIFY(m_vc->isEditing());
    QVERIFY(control<QLineEdit>("DBEdit3")->isEnabled());
    QVERIFY(items(OrderKind::VC).isEmpty());
}

void TestOrderWindow::changeEditsTheSelectedItem()
{
    // Two stored items; the grid selection decides which of them Alterar edits.
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    m_inst->addItem(OrderKind::VC, Cheap, 60, 1);
    TfPedido &w = window(OrderKind::VC);
    w.showBrowsing();
    QVERIFY(!control<QLineEdit>("DBEdit3")->isEnabled());
    control<QTableView>("DBGrid1")->selectRow(gridRowOf(Cheap));
    QCOMPARE(control<QLineEdit>("DBEdit1")->text(), Cheap);

    QTest::mouseClick(button("BitBtn1"), Qt::LeftButton);
    auto *quantity = control<QLineEdit>("DBEdit3");
    QVERIFY(quantity->isEnabled());
    // Alterar opens the quantity edit with the stored value and enables BitBtn4, which editing a
    // new item keeps off.
    QCOMPARE(quantity->text(), "1");
    QVERIFY(button("BitBtn4")->isEnabled());
    QVERIFY(!control<QTableView>("DBGrid1")->isEnabled());
    quantity->selectAll();
    QTest::keyClicks(quantity, "4");
    QTest::mouseClick(button("BitBtn5"), Qt::LeftButton);
    QCOMPARE(text("Label7"), "480,00"); // 240 + 4 × 60
    // The total quantity is 2 + 4.
    QCOMPARE(text("Label14"), "6,00");
    QCOMPARE(text("Label16"), "2,00");
    QCOMPARE(gridCell(gridRowOf(Cheap), 3), "4");
}

void TestOrderWindow::escapeLeavesWithoutTheNewItem()
{
    m_inst->addItem(OrderKind::VC, Cheap, 60, 1);
    addToOrder(Plain, OrderKind::VC);
    TfPedido &w = window(OrderKind::VC);
    w.showEditing();
    // Escape while typing a new item's quantity closes the window and drops only that item. The
    // earlier item stays, and nothing is asked.
    QTest::keyClicks(control<QLineEdit>("DBEdit3"), "5");
    QTest::keyClick(control<QLineEdit>("DBEdit3"), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QVERIFY(!m_vc->isEditing());
    QCOMPARE(items(OrderKind::VC).rowCount(), 1);
    QVERIFY(m_prompts.shown().isEmpty());
}

void TestOrderWindow::customerChangeRepricesTheGrid()
{
    const Table &lojas = *dm().TbLojas;
    const QString storeUf = lojas.text(lojas.findRow({"CODLOJA"}, {"01"}), lojas.field("UF"));
    // ECL is set to the store's own UF. TPC "A" gives the wholesale price, with Plain at 100,
    // while TPC "V" with PC2 10 takes the retail price less 10 %.
    QVariantMap wholesale{
        {"ECL", storeUf}, {"PC2", "0"}, {"PC6", "0"}, {"PC6G", "0"}, {"PC8", "0"}, {"TPC", "A"}};
    QVariantMap special = wholesale;
    special["TPC"] = "V";
    special["PC2"] = "10";
    setConditionsFor(m_inst->customerCodeAt(1), wholesale);
    setConditionsFor(m_inst->customerCodeAt(2), special);
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    m_inst->addItem(OrderKind::VC, Cheap, 60, 1);

    QSignalSpy reorder(&window(OrderKind::VC), &TfPedido::catalogueReorderRequested);
    m_window->showBrowsing();
    const OrderChoices valid = m_inst->validChoices();
    choose("CbxLoja", valid.loja);
    choose("CbxVendedor", valid.vendedor);
    choose("CbxCliente", m_inst->customerEntryAt(1));
    QCOMPARE(m_prompts.shown(), QStringList());
    QCOMPARE(gridCell(gridRowOf(Plain), 2), "100,00"); // wholesale
    QCOMPARE(gridCell(gridRowOf(Plain), 4), "200,00");
    // 2 × 100 for Plain plus 50 for Cheap.
    QCOMPARE(text("Label7"), "250,00");

    choose("CbxCliente", m_inst->customerEntryAt(2));
    QCOMPARE(gridCell(gridRowOf(Plain), 2), "108,00"); // retail 120 less 10 %
    QCOMPARE(gridCell(gridRowOf(Cheap), 2), "54,00");
    // 2 × 108 + 54.
    QCOMPARE(text("Label7"), "270,00");
    // Two catalogue reorder requests in all by the end of the customer changes.
    QCOMPARE(reorder.count(), 2);
}

// The register window closed: the list offers the register as it is, showing what it showed.
void TestOrderWindow::customerListFollowsTheRegister()
{
    TfPedido &w = window(OrderKind::VC);
    w.showBrowsing();
    chooseValidHeader();
    auto *list = control<QComboBox>("CbxCliente");
    const QString shown = list->currentText();
    QVERIFY(!shown.isEmpty());
    Table &clientes = *dm().TbCliente;
    // The list entry for this row is the name, a hyphen and the code padded to six digits.
    const int row = addRow(clientes, {{"CODIGO", 123.0}, {"RAZAO", "AUTO PECAS SILVA"}});
    // A shared flag, so the undo step does not remove the row again once the test has already
    // removed it.
    auto removed = std::make_shared<bool>(false);
    m_cleanups << [&clientes, row, removed] {
        if (!*removed)
            clientes.removeRow(row);
    };
    // The list does not change until refreshCustomerList is called.
    QVERIFY(list->findText("AUTO PECAS SILVA-000123") < 0);

    w.refreshCustomerList();
    QVERIFY(list->findText("AUTO PECAS SILVA-000123") >= 0);
    // The refresh keeps the current choice, both in the combo and in the order.
    QCOMPARE(list->currentText(), shown);
    QCOMPARE(m_vc->choices().cliente, shown);

    // A customer deleted from the register: its text stays shown, no longer offered.
    choose("CbxCliente", "AUTO PECAS SILVA-000123");
    clientes.removeRow(row);
    *removed = true;
    w.refreshCustomerList();
    // Gone from the list, yet kept as the current text.
    QVERIFY(list->findText("AUTO PECAS SILVA-000123") < 0);
    QCOMPARE(list->currentText(), QStringLiteral("AUTO PECAS SILVA-000123"));
    QCOMPARE(m_prompts.shown(), QStringList());
}

void TestOrderWindow::deletingFollowsTheTotals_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("closable");
    // Each row gives the way to delete, the question asked, and then the value, the item count and
    // whether closing stays possible. Deleting Plain leaves Cheap at 60; deleting all leaves
    // nothing and turns closing off.
    QTest::newRow("Excluir") << "BitBtn2"
                             << "Confirma exclusão do item?"
                             << "60,00"
                             << "1,00" << true;
    QTest::newRow("Delete key") << "Delete"
                                << "Confirma exclusão do item?"
                                << "60,00"
                                << "1,00" << true;
    QTest::newRow("Excluir todos") << "BitBtn7"
                                   << "Confirma exclusão de TODOS os itens?"
                                   << "0,00"
                                   << "0,00" << false;
}

void TestOrderWindow::deletingFollowsTheTotals()
{
    QFETCH(QString, how);
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    m_inst->addItem(OrderKind::VC, Cheap, 60, 1);
    window(OrderKind::VC).showBrowsing();
    QCOMPARE(text("Label7"), "300,00");
    QVERIFY(button("SpeedButton2")->isEnabled());
    auto *grid = control<QTableView>("DBGrid1");
    grid->selectRow(gridRowOf(Plain));

    // The first attempt is answered No so the test sees the item stay; the second, answered Yes,
    // deletes it.
    m_prompts.confirmAnswer = false; // "&Não" keeps the item
    if (how == "Delete")
        QTest::keyClick(grid, Qt::Key_Delete);
    else
        QTest::mouseClick(button(how.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(items(OrderKind::VC).rowCount(), 2);

    m_prompts.confirmAnswer = true;
    if (how == "Delete")
        QTest::keyClick(grid, Qt::Key_Delete);
    else
        QTest::mouseClick(button(how.toLatin1().constData()), Qt::LeftButton);
    QFETCH(QString, question);
    // The same question is recorded twice, once for each attempt.
    QCOMPARE(m_prompts.questions, QStringList({question, question}));
    QTEST(text("Label7"), "value");
    QTEST(text("Label16"), "count");
    QTEST(button("SpeedButton2")->isEnabled(), "closable");
    QCOMPARE(gridRowOf(Plain), -1);
    QVERIFY(m_prompts.shown().isEmpty());
}

void TestOrderWindow::doubleClickTogglesPriority()
{
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    window(OrderKind::VC).showBrowsing();
    auto *grid = control<QTableView>("DBGrid1");
    const QModelIndex cell = grid->model()->index(0, 1);
    const auto background = [&] { return cell.data(Qt::BackgroundRole).value<QColor>(); };
    // A plain row is white. A double-click marks PRIORIDADE with "*" and paints the cell light
    // blue, and a second double-click clears both.
    QCOMPARE(background(), QColor(Qt::white));

    doubleClick(grid, cell);
    QCOMPARE(items(OrderKind::VC).text(0, items(OrderKind::VC).field("PRIORIDADE")), "*");
    QCOMPARE(background(), QColor(204, 238, 255));

    doubleClick(grid, cell);
    QCOMPARE(items(OrderKind::VC).text(0, items(OrderKind::VC).field("PRIORIDADE")), "");
    QCOMPARE(background(), QColor(Qt::white));
}

void TestOrderWindow::termNeedsACustomer()
{
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    window(OrderKind::VC).showBrowsing();
    // Image5 opens the term choice. Without a customer it shows an error and leaves the term
    // empty.
    control<QToolButton>("Image5")->click();
    QCOMPARE(m_prompts.shown(), QStringList{"error: Informe o cliente para prosseguir!"});
    QCOMPARE(control<QComboBox>("CbxPrazo")->currentText(), "");

    chooseValidHeader();
    m_prompts.clear();
    control<QToolButton>("Image5")->click();
    QCOMPARE(m_prompts.shown(), QStringList());
    // The stub answers "A VISTA". The term combo stays disabled, so the term changes only through
    // Image5.
    QCOMPARE(control<QComboBox>("CbxPrazo")->currentText(), "A VISTA");
    QVERIFY(!control<QComboBox>("CbxPrazo")->isEnabled());
}

// A split "A PRAZO" order shows its instalments beside the term until another term is chosen.
void TestOrderWindow::splitInstalmentsGoWithTheirTerm()
{
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    TfPedido &w = window(OrderKind::VC);
    w.showBrowsing();
    // Collects, in order, the texts of the instalment fields that are visible in the window.
    const auto shown = [&] {
        QStringList texts;
        for (const char *name : {"lblNumParc", "EdtNumParc", "EdtPre01", "EdtPre02", "EdtPre03"}) {
            QWidget *field = control<QWidget>(name);
            if (field->isVisibleTo(&w))
                texts << (qobject_cast<QLineEdit *>(field) ? qobject_cast<QLineEdit *>(field)->text()
                                                           : qobject_cast<QLabel *>(field)->text());
        }
        return texts;
    };
    QCOMPARE(shown(), QStringList());

    chooseValidHeader();
    OrderChoices c = m_vc->choices();
    c.prazo = QStringLiteral("30/60 DIAS");
    // Two instalments, at 30 and 60 days; the third price field shows 0.
    c.parcelas = OrderChoices::Instalments{2, {30, 60}};
    m_vc->setChoices(c);
    QCOMPARE(shown(), (QStringList{"Nº Parc.", "2", "30", "60", "0"}));

    // Choosing a term through Image5 replaces the split term and hides its fields.
    control<QToolButton>("Image5")->click();
    QCOMPARE(control<QComboBox>("CbxPrazo")->currentText(), "A VISTA");
    QCOMPARE(shown(), QStringList());
}

void TestOrderWindow::diagnosticTiming_data()
{
    QTest::addColumn<OrderKind>("kind");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("shown");
    // Only a VC order with the flag on shows timing; PD never does.
    QTest::newRow("VC, LOG") << OrderKind::VC << true << true;
    QTest::newRow("VC, no LOG") << OrderKind::VC << false << false;
    QTest::newRow("PD, LOG") << OrderKind::PD << true << false;
}

// With "LOG" the VC refresh lists each item's time, then the whole time.
void TestOrderWindow::diagnosticTiming()
{
    QFETCH(OrderKind, kind);
    QFETCH(bool, on);
    QFETCH(bool, shown);
    session().DiagnosticTiming = on;
    m_cleanups << [this] { session().DiagnosticTiming = false; };
    m_inst->addItem(kind, Plain, 120, 2);
    m_inst->addItem(kind, Cheap, 60, 1);
    window(kind).showBrowsing();
    // Choosing the header refreshes the order. With the flag on, this shows two plain messages:
    // one with a line per item as "code = number", then one with the whole time.
    chooseValidHeader();
    QCOMPARE(m_prompts.shown().size(), shown ? 2 : 0);
    if (shown) {
        const QStringList lines =
            m_prompts.shown()[0].mid(QStringLiteral("plain: ").size()).split(u'\n');
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY2(QRegularExpression("^9000[12]\\.0[12] = \\d+$").match(line).hasMatch(),
                     qPrintable(line));
        QVERIFY2(QRegularExpression("^plain: ATUALIZA_PEDIDO: \\d+$")
                     .match(m_prompts.shown()[1])
                     .hasMatch(),
                 qPrintable(m_prompts.shown()[1]));
    }
}

// ------------------------------------------------------------------ closing

void TestOrderWindow::closingCheckKeepsTheWindowOpen_data()
{
    QTest::addColumn<Mutation>("mutation");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("summaries");

    // Each row breaks the closing after a valid header and term. It gives the mutation, the
    // message expected, the widget that should get focus (empty skips the check) and how many
    // summaries were shown. Seller and term are checked before the summary; delivery type and
    // transporter are checked after it.
    QTest::newRow("no seller") << Mutation([](TestOrderWindow &t) {
        t.control<QComboBox>("CbxVendedor")->setCurrentIndex(0);
    }) << QStringList{"error: Selecione o Vendedor"}
                               << "CbxVendedor" << 0;
    QTest::newRow("a change of quantity clears the term")
        << Mutation([](TestOrderWindow &t) {
               // Changing an item's quantity clears the chosen term, so closing then asks for a
               // term.
               t.control<QTableView>("DBGrid1")->selectRow(0);
               t.button("BitBtn1")->click();
               QTest::keyClicks(t.control<QLineEdit>("DBEdit3"), "7");
               t.button("BitBtn5")->click();
           })
        << QStringList{"plain: Informe a condição de pagamento"} << "" << 0;
    QTest::newRow("no delivery type") << Mutation([](TestOrderWindow &t) {
        t.control<QComboBox>("CbxTipoEntrega")->setCurrentIndex(0);
    }) << QStringList{"plain: Informe o tipo de entrega."}
                                      << "CbxTipoEntrega" << 1;
    QTest::newRow("transporter needed") << Mutation([](TestOrderWindow &t) {
        t.choose("CbxTipoEntrega", "Transportadora");
        QVERIFY(t.control<QComboBox>("CbxTransportadora")->isEnabled());
    }) << QStringList{"plain: Selecione a transportadora"}
                                        << "CbxTransportadora" << 1;
    QTest::newRow("summary answered no")
        << Mutation([](TestOrderWindow &t) { t.m_prompts.summaryAnswer = false; }) << QStringList()
        << "" << 1;
}

void TestOrderWindow::closingCheckKeepsTheWindowOpen()
{
    QFETCH(Mutation, mutation);
    QFETCH(QString, focus);
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    m_inst->addItem(OrderKind::VC, Cheap, 60, 1);
    // The window must be active for the focus checks to see which widget got focus.
    TfPedido &w = window(OrderKind::VC);
    w.showBrowsing();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    chooseValidHeader();
    control<QToolButton>("Image5")->click();
    QCOMPARE(control<QComboBox>("CbxPrazo")->currentText(), "A VISTA");
    mutation(*this);
    // Cleared after the mutation so only the closing's own prompts count.
    m_prompts.clear();

    QTest::mouseClick(button("SpeedButton2"), Qt::LeftButton);
    QTEST(m_prompts.shown(), "shown");
    QTEST(int(m_prompts.summaries.size()), "summaries");
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(w.isVisible());
    QCOMPARE(items(OrderKind::VC).rowCount(), 2);
    // Whatever was refused, the items stay in the current order and no header is stored.
    QVERIFY(dm().TbPedVCG->isEmpty());
}

void TestOrderWindow::closingConcludesTheOrder_data()
{
    QTest::addColumn<OrderKind>("kind");
    QTest::newRow("VC") << OrderKind::VC;
    QTest::newRow("PD") << OrderKind::PD;
}

// Through the real policy and summary windows; printing does not exist yet, transmission is
// plugged in.
void TestOrderWindow::closingConcludesTheOrder()
{
    QFETCH(OrderKind, kind);
    m_inst->addItem(kind, Plain, 120, 2);
    m_inst->addItem(kind, Cheap, 60, 1);
    m_inst->addItem(kind, Promoted, 90, 3);
    TfPedido &w = window(kind, true);
    QStringList transmitted;
    // The transmitter stub records the number and policy, reports finished at once and returns an
    // empty handle.
    w.setTransmitter([&](const QString &numero, const PaymentPolicy &policy,
                         const TransmissionObserver &observer) {
        transmitted << numero + " " + policy.descricao;
        observer.finished();
        return TransferHandle();
    });
    QSignalSpy reorder(&w, &TfPedido::catalogueReorderRequested);
    w.showBrowsing();
    chooseValidHeader();
    const QString cliente = control<QComboBox>("CbxCliente")->currentText();

    QStringList policies;
    // Reads every listed policy, then double-clicks "A VISTA" to choose it. If that policy is
    // absent it rejects the window, so the test does not hang.
    whenShown<TfConsultaPolPrazos>([&](TfConsultaPolPrazos *policy) {
        QTableView *grid = policy->grid();
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            policies << grid->model()->index(r, 0).data().toString();
            if (policies.last() == "A VISTA")
                row = r;
        }
        if (row >= 0)
            doubleClick(grid, grid->model()->index(row, 0));
        else
            policy->reject();
    });
    control<QToolButton>("Image5")->click();
    QVERIFY(policies.contains("A VISTA"));
    QCOMPARE(control<QComboBox>("CbxPrazo")->currentText(), "A VISTA");
    const QString value = text("Label7");

    QString question, data;
    // Reads the summary texts, then answers Sim.
    whenShown<TfConfirmaPedido>([&](TfConfirmaPedido *summary) {
        question = summary->findChild<QLabel *>("Label1")->text();
        data = summary->findChild<QLabel *>("Label2")->text();
        summary->findChild<QPushButton *>("btnSim")->click();
    });
    QTest::mouseClick(button("SpeedButton2"), Qt::LeftButton);

    QCOMPARE(question, "Confirma fechamento do Pedido?");
    QVERIFY2(data.contains("CLIENTE: " + cliente + "\n"), qPrintable(data));
    QVERIFY2(data.endsWith("TOTAL DO PEDIDO: R$ " + value + "\n"), qPrintable(data));
    QCOMPARE(m_prompts.shown(), QStringList());
    // Once the order is closed the window asks whether to transmit. The default yes lets the stub
    // run with the first number, 000001.
    QCOMPARE(m_prompts.questions, QStringList{OrderQuestions::transmit()});
    QCOMPARE(transmitted, QStringList{"000001 A VISTA"});

    QVERIFY(!w.isVisible());
    // After closing, the current order is empty, one closed header is stored with its three item
    // rows, and the window's header and totals are blank.
    QVERIFY(items(kind).isEmpty());
    const OrderTables tables = orderTables(dm(), kind);
    QCOMPARE(tables.pedidos->rowCount(), 1);
    QCOMPARE(tables.pedidos->text(0, tables.pedidos->field("NUM")), "000001");
    QCOMPARE(tables.pedidos->text(0, tables.pedidos->field("FECHADO")), "S");
    QCOMPARE(tables.itensPedidos->physicalRowCount(), 3);
    QCOMPARE(text("Label7"), "0,00");
    QCOMPARE(control<QComboBox>("CbxCliente")->currentText(), "");
    QCOMPARE(control<QComboBox>("CbxPrazo")->currentText(), "");
    QVERIFY(reorder.count() >= 1);
}

void TestOrderWindow::transmissionAfterClosing_data()
{
    QTest::addColumn<QString>("end"); // how the transmission ends
    QTest::newRow("the outcome comes") << "outcome";
    QTest::newRow("Cancelar") << "cancel";
    QTest::newRow("Esc") << "escape";
}

// While the order just closed is transmitted the window shows it, takes nothing else and offers
// "Cancelar"; it closes after the outcome, or at once on a cancel, and then hears nothing more.
void TestOrderWindow::transmissionAfterClosing()
{
    QFETCH(QString, end);
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    TfPedido &w = window(OrderKind::VC);
    Transfers transfers;
    // Set by the test and polled by the transfer's work function.
    std::atomic_bool answer{false};
    int finished = 0;
    // A transfer that asks the primary and waits for its answer or a cancel.
    w.setTransmitter(
        [&](const QString &, const PaymentPolicy &, const TransmissionObserver &observer) {
            // The work reports that the primary is being tried, then waits in 5 ms steps until a
            // cancel or the answer comes. The done callback counts the call and reports finished
            // to the window.
            return transfers.run<int>(
                observer.receiver,
                [&answer](TransferControl &control) {
                    TransferProgress p;
                    p.status = QStringLiteral("Tentando o servidor primário (127.0.0.1:18081)…");
                    control.report(p);
                    while (!control.cancelled() && !answer)
                        QThread::msleep(5);
                    return 0;
                },
                [&finished, observer](int) {
                    ++finished;
                    observer.finished();
                },
                observer.progress);
        });
    w.showBrowsing();
    chooseValidHeader();
    control<QToolButton>("Image5")->click();
    // What the window shows of the order: its header, totals, item and grid.
    const auto shown = [this] {
        QStringList texts;
        for (const char *name :
             {"CbxLoja", "CbxCliente", "CbxVendedor", "CbxPrazo", "CbxTipoEntrega"})
            texts << control<QComboBox>(name)->currentText();
        for (const char *name : {"Label7", "Label14", "Label16"})
            texts << control<QLabel>(name)->text();
        for (const char *name : {"DBEdit1", "edtPreco", "DBEdit3", "DBEdit4"})
            texts << control<QLineEdit>(name)->text();
        const auto *grid = control<QTableView>("DBGrid1");
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                texts << grid->model()->index(r, c).data().toString();
        return texts;
    };
    const QStringList closing = shown();
    // The closing snapshot holds the order's value.
    QVERIFY(closing.contains("185,25"));
    QTest::mouseClick(button("SpeedButton2"), Qt::LeftButton);
    // Transmission is the only question asked.
    QCOMPARE(m_prompts.questions, QStringList{OrderQuestions::transmit()});

    QVERIFY(w.transmitting());
    // Behind the panel the order being transmitted, as it was closed: never blanks.
    QCOMPARE(shown(), closing);
    QVERIFY(w.isVisible());
    TransferPanel *panel = w.transferPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->headingText(), "Transmitindo o pedido 000001…");
    QTRY_COMPARE(panel->statusText(), "Tentando o servidor primário (127.0.0.1:18081)…");
    // While transmitting, closing, saving, Retornar, the grid and Image2 are all off; only
    // Cancelar works.
    for (const char *name : {"SpeedButton2", "SpeedButton3", "BitBtn6"})
        QVERIFY2(!button(name)->isEnabled(), name);
    QVERIFY(!control<QTableView>("DBGrid1")->isEnabled());
    QVERIFY(!control<QToolButton>("Image2")->isEnabled());
    QVERIFY(panel->cancelButton()->isEnabled());

    // The outcome ends the work normally. Cancelar and Esc cancel it, after which the done
    // callback is never run, so finished stays 0.
    if (end == QLatin1String("outcome"))
        answer = true;
    else if (end == QLatin1String("cancel"))
        panel->cancelButton()->click();
    else
        QTest::keyClick(&w, Qt::Key_Escape);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!w.transmitting());
    // The wait also keeps answer and finished alive while the work function may still be using
    // them.
    QTRY_VERIFY_WITH_TIMEOUT(!transfers.busy(), 20000);
    QCOMPARE(finished, end == QLatin1String("outcome") ? 1 : 0);
    QCOMPARE(m_prompts.shown(), QStringList());
    QCOMPARE(dm().TbPedVCG->rowCount(), 1); // concluded either way
    // Opened again, every action is back, over the current order, empty now.
    w.showBrowsing();
    QVERIFY(!panel->isVisible());
    QCOMPARE(control<QTableView>("DBGrid1")->model()->rowCount(), 0);
    QCOMPARE(control<QLabel>("Label7")->text(), "0,00");
    QCOMPARE(control<QComboBox>("CbxCliente")->currentText(), QString());
    QVERIFY(control<QTableView>("DBGrid1")->isEnabled());
    QVERIFY(control<QToolButton>("Image2")->isEnabled());
}

void TestOrderWindow::savingAsksFirst()
{
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    TfPedido &w = window(OrderKind::VC);
    // Fails the test if saving ever prints.
    w.setPrinter([](const QString &) { QFAIL("a saved order is not printed"); });
    w.showBrowsing();
    chooseValidHeader();
    control<QToolButton>("Image5")->click();

    m_prompts.confirmAnswer = false;
    // Saving asks first; a No shows no summary and keeps the window open.
    button("SpeedButton3")->click();
    QCOMPARE(m_prompts.questions, QStringList{OrderQuestions::save()});
    QVERIFY(m_prompts.summaries.isEmpty());
    QVERIFY(w.isVisible());

    m_prompts.confirmAnswer = true;
    button("SpeedButton3")->click();
    QCOMPARE(m_prompts.summaries.size(), 1);
    // The recorded summary starts with the save question and a newline.
    QVERIFY(m_prompts.summaries[0].startsWith("Confirma Salvamento do Pedido?\n"));
    QVERIFY(!w.isVisible());
    // Saving stores the header with FECHADO "N" and asks nothing about transmission.
    QCOMPARE(dm().TbPedVCG->text(0, dm().TbPedVCG->field("FECHADO")), "N");
    QCOMPARE(m_prompts.questions, QStringList(2, OrderQuestions::save()));
}

// ------------------------------------------------------------------ item lists

void TestOrderWindow::exportThenImport_data()
{
    QTest::addColumn<OrderKind>("kind");
    QTest::addColumn<QString>("importar");
    QTest::newRow("VC") << OrderKind::VC << "SpeedButton1";
    QTest::newRow("PD") << OrderKind::PD << "SpeedButton3";
}

void TestOrderWindow::exportThenImport()
{
    QFETCH(OrderKind, kind);
    QFETCH(QString, importar);
    // Three of Plain and 2.5 of Fraction.
    m_inst->addItem(kind, Plain, 120, 3);
    m_inst->addItem(kind, Fraction, 120, 2.5);
    TfPedido &w = window(kind);
    QSignalSpy reorder(&w, &TfPedido::catalogueReorderRequested);
    w.showBrowsing();

    const QString folder = m_dir.filePath("listas");
    QVERIFY(QDir().mkpath(folder));
    m_savePath = QDir(folder).filePath("lista.txt");
    QFile::remove(m_savePath);
    // SpeedButton4 exports to m_savePath. Each line holds the code and the quantity times 100, so
    // 3 becomes 300 and 2.5 becomes 250.
    button("SpeedButton4")->click();
    QCOMPARE(m_prompts.shown(),
             QStringList{"information: Exportação finalizada com sucesso!\nQtd. de "
                         "itens exportados : 2\nArquivo salvo em: " +
                         QDir::toNativeSeparators(folder)});
    QFile file(m_savePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY2(content.contains("90001.01 300") && content.contains("90005.05 250"),
             content.constData());
    file.close();

    // Delete all, answered yes by default, leaves the order empty and closing off.
    button("BitBtn7")->click();
    QVERIFY(items(kind).isEmpty());
    QVERIFY(!button("SpeedButton2")->isEnabled());
    m_prompts.clear();
    // Both the shown prompts and the questions are cleared, so only the import's prompts count.
    m_prompts.questions.clear();

    // "&Não" to the question: no file is asked for.
    m_prompts.confirmAnswer = false;
    // The path cannot be read, so a No that still asked for a file would end in an error being
    // shown.
    m_openPath = QStringLiteral("/nonexistent/never-read.txt");
    button(importar.toLatin1().constData())->click();
    QCOMPARE(m_prompts.questions, QStringList{OrderQuestions::import()});
    QVERIFY(m_prompts.shown().isEmpty());

    m_prompts.confirmAnswer = true;
    m_openPath = m_savePath;
    button(importar.toLatin1().constData())->click();
    // The import reports the list's two lines and two items processed. The fraction comes back as
    // 2,5, and the total quantity is 3 + 2.5.
    QCOMPARE(m_prompts.shown(),
             QStringList{"information: Qtd. de itens na lista         : 2\nQtd. de "
                         "Itens processados : 2"});
    QCOMPARE(items(kind).rowCount(), 2);
    QCOMPARE(gridCell(gridRowOf(Fraction), 3), "2,5");
    QCOMPARE(text("Label14"), "5,50");
    QCOMPARE(text("Label16"), "2,00");
    QVERIFY(button("SpeedButton2")->isEnabled());
    // One reorder request, from the import.
    QCOMPARE(reorder.count(), 1);
}

// ------------------------------------------------------------------ the policy window

void TestOrderWindow::policyWindowLists_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<double>("allowed");

    const QStringList cash{"A VISTA", "CONTRA APRESENTACAO"};
    // Each row gives the payment type, the order value, the search text, the descriptions listed
    // and the allowed average term wPzMd. A cash customer sees only the two cash policies, with 60
    // allowed. A credit order of 100 allows 14, so "14 DIAS" and "7 DIAS" come before the cash
    // policies.
    QTest::newRow("cash customer") << "A VISTA" << 5000.0 << "" << cash << 60.0;
    QTest::newRow("credit customer, small order")
        << "A PRAZO" << 100.0 << "" << QStringList{"14 DIAS", "7 DIAS"} + cash << 14.0;
    QTest::newRow("search typed, Enter") << "A PRAZO" << 100.0 << "dias"
                                         << QStringList{"14 DIAS", "7 DIAS"} << 14.0;
    // The apostrophe and the words after it are matched as plain text and list nothing.
    QTest::newRow("apostrophe is only text") << "A FATURAR" << 100.0 << "D' OR 1=1 --"
                                             << QStringList() << 14.0;
}

void TestOrderWindow::policyWindowLists()
{
    QFETCH(QString, tipo);
    QFETCH(double, valor);
    QFETCH(QString, search);
    TfConsultaPolPrazos policy(dm());
    policy.setValorPedido(valor);
    policy.setTipoPagamento(tipo);
    policy.show();
    QTEST(policy.wPzMd(), "allowed");
    // The search edit has focus when the window is shown.
    QCOMPARE(policy.focusWidget(), policy.searchEdit());
    if (!search.isEmpty()) {
        QTest::keyClicks(policy.searchEdit(), search);
        // The search edit turns typed text to upper case.
        QCOMPARE(policy.searchEdit()->text(), search.toUpper());
        QTest::keyClick(policy.searchEdit(), Qt::Key_Return);
    }
    QStringList listed;
    for (int r = 0; r < policy.grid()->model()->rowCount(); ++r)
        listed << policy.grid()->model()->index(r, 0).data().toString();
    QTEST(listed, "listed");
    policy.reject();
    QVERIFY(policy.chosen().isEmpty());
    // Rejecting leaves no choice and removes the filter from the shared policies table.
    QVERIFY(!dm().TbPolPrazos->isFiltered());
}

void TestOrderWindow::policyWindowChoosesAndRestores()
{
    TfConsultaPolPrazos policy(dm());
    policy.setValorPedido(600);
    policy.setTipoPagamento("A PRAZO");
    policy.show();
    QTableView *grid = policy.grid();
    // Column 1 holds the average term.
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), "Prazo médio");
    // A click on a title orders by that column.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 10, 5));
    // The list's own order: the policies table keeps its description order.
    QCOMPARE(dm().TbPolPrazos->activeIndex(), "DESCRICAO");
    QVERIFY(!dm().TbPolPrazos->isFiltered());
    const QString last =
        grid->model()->index(grid->model()->rowCount() - 1, 0).data().toString();
    // After sorting by that column, the last row has the longest term here, 42.
    QCOMPARE(grid->model()->index(grid->model()->rowCount() - 1, 1).data().toString(), "42");

    // Double-clicking a row accepts the window with that row's description.
    doubleClick(grid, grid->model()->index(grid->model()->rowCount() - 1, 0));
    QVERIFY(!policy.isVisible());
    QCOMPARE(policy.result(), int(QDialog::Accepted));
    QCOMPARE(policy.chosen(), last);
    QVERIFY(!dm().TbPolPrazos->isFiltered());
    QCOMPARE(dm().TbPolPrazos->activeIndex(), "DESCRICAO");
}

// ------------------------------------------------------------------ the summary window

void TestOrderWindow::summaryWindow_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QColor>("colour");
    // The colour of the data text follows the edition theme.
    QTest::newRow("VR yes") << "VR"
                            << "btnSim" << true << QColor(0, 102, 151);
    QTest::newRow("ZL no") << "ZL"
                           << "btnNao" << false << QColor(53, 53, 53);
}

void TestOrderWindow::summaryWindow()
{
    QFETCH(QString, edition);
    QFETCH(QString, button);
    QFETCH(bool, answer);
    // The theme is changed for this test only; cleanup sets it back.
    EditionTheme::setCurrent(edition);
    const OrderSummary s = orderSummary(m_inst->validChoices(), {300, 3, 2}, ClosingMode::Close);
    QString heading, question, data;
    QColor colour;
    bool escapeIgnored = false;
    whenShown<TfConfirmaPedido>([&](TfConfirmaPedido *w) {
        heading = w->findChild<QLabel *>("lblInformacoes")->text();
        question = w->findChild<QLabel *>("Label1")->text();
        data = w->findChild<QLabel *>("Label2")->text();
        colour = w->findChild<QLabel *>("Label2")->palette().color(QPalette::WindowText);
        // Esc is ignored: the window stays open until a button is pressed.
        QTest::keyClick(w, Qt::Key_Escape);
        escapeIgnored = w->isVisible();
        w->findChild<QPushButton *>(button)->click();
    });
    // ShowConfirma runs the modal window and returns true for Sim and false for Não.
    QCOMPARE(TfConfirmaPedido::ShowConfirma(s.data(), s.question), answer);
    QCOMPARE(heading, "Informações do Pedido:");
    QCOMPARE(question, "Confirma fechamento do Pedido?");
    QCOMPARE(data, s.data());
    QTEST(colour, "colour");
    QVERIFY(escapeIgnored);
}

// ------------------------------------------------------------------ pictures

void TestOrderWindow::renderWindows_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("VR") << "VR";
    QTest::newRow("ZL") << "ZL";
}

// Writes the windows as PNG files into $ORDERWINDOW_SHOTS, for a person to look at.
void TestOrderWindow::renderWindows()
{
    // Skipped unless the variable names a folder.
    const QString folder = qEnvironmentVariable("ORDERWINDOW_SHOTS");
    if (folder.isEmpty())
        QSKIP("ORDERWINDOW_SHOTS not set");
    QFETCH(QString, edition);
    m_inst->addItem(OrderKind::VC, Plain, 120, 2);
    m_inst->addItem(OrderKind::VC, Cheap, 60, 1);
    m_inst->addItem(OrderKind::VC, Promoted, 90, 3);
    TfPedido &w = window(OrderKind::VC);
    w.showBrowsing();
    chooseValidHeader();
    control<QToolButton>("Image5")->click();
    QTest::keyClicks(control<QLineEdit>("EdtObs"), "ENTREGAR PELA MANHÃ");
    // Marks the second row as priority and selects the first, so the picture shows both looks.
    doubleClick(control<QTableView>("DBGrid1"),
                control<QTableView>("DBGrid1")->model()->index(1, 0));
    control<QTableView>("DBGrid1")->selectRow(0);
    // Hidden and shown again so the window comes back up under the new theme.
    w.hide();
    EditionTheme::setCurrent(edition); // only the look: the data stays deciphered with its own key
    w.showBrowsing();
    QVERIFY(w.grab().save(QDir(folder).filePath("tfpedido-" + edition + ".png")));

    TfConsultaPolPrazos policy(dm());
    policy.setValorPedido(600);
    policy.setTipoPagamento("A PRAZO");
    policy.show();
    QVERIFY(policy.grab().save(QDir(folder).filePath("tfconsultapolprazos-" + edition + ".png")));
    policy.reject();

    // The summary window is filled from the current order's choices and totals and shown without
    // running its modal loop.
    TfConfirmaPedido summary;
    const OrderSummary s = orderSummary(m_vc->choices(), m_vc->totals(), ClosingMode::Close);
    summary.setTexts(s.data(), s.question);
    summary.show();
    QVERIFY(summary.grab().save(QDir(folder).filePath("tfconfirmapedido-" + edition + ".png")));
    summary.hide();
    // Back to the default theme.
    EditionTheme::setCurrent(Edition);
}

QTEST_MAIN(TestOrderWindow)
#include "tst_orderwindow.moc"
