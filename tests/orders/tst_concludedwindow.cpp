/*
 * Qt Test suite for the concluded-orders window TfPedidosAnt and the order-splitting window
 * TfDividirPedido, driven through real clicks and key presses. initTestCase builds one
 * installation in a temporary folder for the whole run. init wipes its orders and recreates four
 * VC orders before each test, and cleanup destroys the window afterwards. Each test calls open for
 * a fresh window whose hooks record print and transmit requests instead of performing them. Tests
 * then check the window's mode, its enabled controls, the messages captured by RecordingPrompts
 * and the stored order read back with readConcludedOrder.
 */
#include "concludedfixture.h"
#include "recordingprompts.h"

#include "orders/ui/tfdividirpedido.h"
#include "orders/ui/tfpedidosant.h"
#include "reports/orderreport.h"
#include "reports/ui/reportpreview.h"
#include "widgets/transferpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace vorpex;
using namespace concludedfixture;

// Test object. Its public members are shared by every test slot, and init and cleanup reset them
// between tests.
class TestConcludedWindow : public QObject
{
    Q_OBJECT

public:
    // Owns the "programa" and "documentos" folders, which are removed together with the test
    // object.
    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<TfPedidosAnt> m_window;
    // Order numbers passed to the print hook, in call order.
    QStringList m_printed;
    // One "numero/numParc" entry per call of the transmit hook.
    QStringList m_transmitted;
    // Observer from the last transmit call, kept so a test can call finished() and end the
    // transfer itself.
    TransmissionObserver m_observer;

    RecordingPrompts &prompts() { return m_inst->prompts; }
    // Looks a control up by object name anywhere under the current window. A missing control is
    // logged by name and comes back as null, which callers dereference without checking.
    template<class T> T *child(const char *name)
    {
        T *w = m_window->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning() << "no control" << name;
        return w;
    }
    QPushButton *button(const char *name) { return child<QPushButton>(name); }
    // Clicks the middle of the named button, so the button must be visible and enabled for the
    // click to reach its slot.
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // The enabled ones among the window's buttons, by object name, sorted.
    QStringList enabledButtons();
    // Replaces any open window, because assigning the unique_ptr deletes the old one. kind
    // defaults to VC, the kind every fixture order is created with.
    void open(OrderKind kind = OrderKind::VC, bool withHooks = true);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void captions();
    void modes_data();
    void modes();
    void refusedChanges_data();
    void refusedChanges();
    void termShownAndMissingTermTold();
    void itemChangeThroughTheKeys();
    void quantityShownAlike_data();
    void quantityShownAlike();
    void headerSaveNeedsATermAfterAnItemChange();
    void closeRefusedWhileChanging();
    void printAndTransmit();
    void quotationSeam();
    void splitWindow();
    void screenshots();
};

// Runs once. The generated program data and the products and payment terms outlive all tests; only
// orders are rebuilt per test.
void TestConcludedWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    orderfixture::generate(m_dir.filePath("programa"));
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"),
                                            m_dir.filePath("documentos"), QStringLiteral("3"));
    addProductsAndTerms(*m_inst);
}

void TestConcludedWindow::init()
{
    // Clearing first keeps order numbers and grid row counts the same in every test, whatever
    // earlier tests changed. Answers to confirmation questions default to yes.
    m_inst->clearOrders();
    prompts().clear();
    prompts().confirmAnswer = true;
    m_printed.clear();
    m_transmitted.clear();
    // Items read as {product, price, quantity}. The total is 90×2 + 45×4 + 70×1 = 430, the
    // "430,00" shown in the grid and the split window.
    addOrder(*m_inst, OrderKind::VC, "000001", {{Plain, 90, 2}, {Cheap, 45, 4}, {Promoted, 70, 1}});
    // Saved but not finished. Every change, split, print, transmit and quotation on it is refused
    // with "Pedido não finalizado".
    addOrder(*m_inst, OrderKind::VC, "000002", {{Plain, 95, 1}}, {.fechado = "N"});
    // Already transmitted, so changing it is refused with a different message.
    addOrder(*m_inst, OrderKind::VC, "000003", {{Cheap, 40, 3}},
             {.transmitted = QDate(2026, 3, 11)});
    // Its payment term cannot be found. Selecting it empties the term text and reports one error.
    addOrder(*m_inst, OrderKind::VC, "000004", {{Cheap, 40, 1}}, {.term = MissingTerm});
}

void TestConcludedWindow::cleanup()
{
    // Destroys the window even if a test ended in the middle of a change, so the next open starts
    // fresh.
    m_window.reset();
}

void TestConcludedWindow::open(OrderKind kind, bool withHooks)
{
    m_window = std::make_unique<TfPedidosAnt>(*m_inst->session, kind);
    ConcludedWindowHooks hooks;
    // The term picker always answers "A VISTA", with or without the other hooks.
    hooks.policy = [](double, const QString &) { return std::optional<QString>("A VISTA"); };
    if (withHooks) {
        hooks.print = [this](const QString &numero) { m_printed << numero; };
        hooks.transmit = [this](const QString &numero, const PaymentPolicy &policy,
                                const TransmissionObserver &observer) {
            m_transmitted << numero + "/" + QString::number(policy.numParc);
            m_observer = observer;
            // A default-constructed handle. The transfer ends only when a test calls
            // m_observer.finished().
            return TransferHandle();
        };
    }
    // With withHooks false, print and transmit stay unset, which the window shows by disabling
    // those two buttons.
    m_window->setHooks(hooks);
    m_window->show();
    // Waits until the window is on screen, because clicks and focus checks need a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Push buttons count only when both enabled and visible, and the btnNavItens item-navigation
// buttons are left out. The four other controls count on isEnabled alone. Sorting is
// case-sensitive, so "Btn…" names come before "btn…", the order the lists in modes_data are
// written in.
QStringList TestConcludedWindow::enabledButtons()
{
    QStringList names;
    for (QPushButton *b : m_window->findChildren<QPushButton *>())
        if (b->isEnabled() && b->isVisible() && !b->objectName().startsWith("btnNavItens"))
            names << b->objectName();
    for (QWidget *w : {static_cast<QWidget *>(child<QTableView>("DBGridPedidos")),
                       static_cast<QWidget *>(child<QLineEdit>("DBEdit4")),
                       static_cast<QWidget *>(child<QComboBox>("DBLookupComboBox1")),
                       static_cast<QWidget *>(child<QToolButton>("Image5"))})
        if (w->isEnabled())
            names << w->objectName();
    names.sort();
    return names;
}

void TestConcludedWindow::captions()
{
    // The PD kind gives the window its own object name, caption and transmit-button text.
    open(OrderKind::PD);
    QCOMPARE(m_window->objectName(), "TfPedidosAntPao");
    QCOMPARE(child<QLabel>("Label1")->text(),
             QStringLiteral("::: PEDIDOS CONCLUIDOS - PÃO DIÁRIO :::"));
    QCOMPARE(button("btnTransmitir")->text(), "Transmitir Ped.");
    open(OrderKind::VC);
    QCOMPARE(child<QLabel>("Label1")->text(), "::: PEDIDOS CONCLUIDOS - VENDA CASADA :::");
    QCOMPARE(button("btnTransmitir")->text(), "Transmitir Pedido");
    QTableView *grid = child<QTableView>("DBGridPedidos");
    // The four orders made by init, in number order. Row 1 is therefore 000002, the saved one.
    QCOMPARE(grid->model()->rowCount(), 4);
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Pedido", "Nome", "Data", "Valor Total", "Transmissão",
                                  "Vendedor", "Observação", "Forma Pg."}));
    // A saved order is drawn in red.
    QCOMPARE(grid->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!grid->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
    QCOMPARE(grid->model()->index(0, 3).data().toString(), "430,00");
}

// Each row gives the buttons clicked in order, the mode the window must reach and the exact sorted
// set of controls then enabled. Cancelling an item returns to the header set, and cancelling the
// header returns to the browsing set.
void TestConcludedWindow::modes_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("enabled");

    const QStringList browsing{"DBGridPedidos", "btnAltPed",     "btnDividir",   "btnExcPed",
                               "btnImprimir",   "btnNavPed1",    "btnNavPed2",   "btnNavPed3",
                               "btnNavPed4",    "btnSalvarComo", "btnTransmitir"};
    const QStringList header{"BtnAltItem", "BtnExcItem", "DBLookupComboBox1",
                             "Image5",     "btnCanPed",  "btnGraPed"};
    const QStringList item{"BtnCanItem", "BtnGraItem", "DBEdit4"};
    QTest::newRow("browsing") << QStringList{} << int(TfPedidosAnt::Mode::Browsing) << browsing;
    QTest::newRow("changing the header")
        << QStringList{"btnAltPed"} << int(TfPedidosAnt::Mode::Header) << header;
    QTest::newRow("changing an item")
        << QStringList{"btnAltPed", "BtnAltItem"} << int(TfPedidosAnt::Mode::Item) << item;
    QTest::newRow("item cancelled") << QStringList{"btnAltPed", "BtnAltItem", "BtnCanItem"}
                                    << int(TfPedidosAnt::Mode::Header) << header;
    QTest::newRow("header cancelled")
        << QStringList{"btnAltPed", "btnCanPed"} << int(TfPedidosAnt::Mode::Browsing) << browsing;
}

// Uses 000001 because changes to the saved and transmitted orders are refused.
void TestConcludedWindow::modes()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, mode);
    open();
    QVERIFY(m_window->selectOrder("000001"));
    for (const QString &name : clicks)
        click(name.toLatin1().constData());
    QCOMPARE(int(m_window->mode()), mode);
    QTEST(enabledButtons(), "enabled");
}

void TestConcludedWindow::refusedChanges_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("message");
    QTest::newRow("saved") << "000002"
                           << "Pedido não finalizado. Operação não permitida";
    QTest::newRow("transmitted") << "000003"
                                 << "Pedido já enviado. Alteração não permitida.";
}

// Changing either order leaves the window browsing with exactly one error. prompts is cleared
// after selecting, so messages from selection are not counted.
void TestConcludedWindow::refusedChanges()
{
    QFETCH(QString, numero);
    QFETCH(QString, message);
    open();
    QVERIFY(m_window->selectOrder(numero));
    prompts().clear();
    click("btnAltPed");
    QCOMPARE(prompts().errors, QStringList{message});
    QCOMPARE(m_window->mode(), TfPedidosAnt::Mode::Browsing);
    // Split, print and transmit refuse a saved order the same way.
    if (numero == u"000002") {
        // Each refusal is checked on its own, with prompts cleared before each click.
        for (const char *action : {"btnDividir", "btnImprimir", "btnTransmitir"}) {
            prompts().clear();
            click(action);
            QCOMPARE(prompts().errors, QStringList{message});
        }
        // Refused actions must not reach the print or transmit hooks.
        QVERIFY(m_printed.isEmpty());
        QVERIFY(m_transmitted.isEmpty());
    }
}

// The term follows the selected order. Moving to an order with an unknown term empties the text
// and reports the code, and moving back restores the term.
void TestConcludedWindow::termShownAndMissingTermTold()
{
    open();
    QVERIFY(m_window->selectOrder("000001"));
    QCOMPARE(m_window->termText(), TermName);
    QCOMPARE(child<QLineEdit>("DBEdit1")->text(), "OBSERVAÇÃO DO PEDIDO");
    prompts().clear();
    click("btnNavPed4"); // the last order: its policy is gone
    QCOMPARE(m_window->selectedNumber(), "000004");
    QCOMPARE(m_window->termText(), QString());
    QCOMPARE(prompts().errors, QStringList{"Política de Pagamento de código 999 não localizada."});
    click("btnNavPed1");
    QCOMPARE(m_window->selectedNumber(), "000001");
    QCOMPARE(m_window->termText(), TermName);
}

// Changing an item's quantity through the keyboard. Non-digits are dropped as typed, and Enter
// saves the item and goes back to header mode.
void TestConcludedWindow::itemChangeThroughTheKeys()
{
    open();
    QVERIFY(m_window->selectOrder("000001"));
    click("btnAltPed");
    QVERIFY(m_window->selectItem(1)); // Cheap, 4 at 45
    click("BtnAltItem");
    QLineEdit *qua = child<QLineEdit>("DBEdit4");
    QVERIFY(qua->hasFocus());
    qua->clear();
    QTest::keyClicks(qua, "1a2-,");
    QCOMPARE(qua->text(), "12"); // only digits
    QTest::keyClick(qua, Qt::Key_Return);
    QCOMPARE(m_window->mode(), TfPedidosAnt::Mode::Header);
    const ConcludedOrder o = readConcludedOrder(*m_inst->dm, OrderKind::VC, "000001").value();
    QCOMPARE(o.itens[1].QUA.value(), 12.0);
    // 2×90 + 12×45 + 70 = 790. The stored total is recalculated at once.
    QCOMPARE(o.VBRU.value(), 180.0 + 45 * 12 + 70);
    // A changed item clears the payment term, which is stored as 0, so the term must be chosen
    // again before the header can be saved.
    QCOMPARE(o.CODCONDPG.value(), 0.0);
    QCOMPARE(m_window->termText(), QString()); // to be chosen again
    // The item total, 12×45 = 540, in the decimal-comma format.
    QCOMPARE(child<QLineEdit>("DBEdit5")->text(), "540,00");

    // A quantity of 0 is refused and the item stays in its edit.
    click("BtnAltItem");
    qua->clear();
    QTest::keyClick(qua, Qt::Key_Return);
    // An empty edit counts as quantity 0. It is refused, and the window stays in item mode until
    // Escape cancels back to the header.
    QCOMPARE(prompts().errors.last(), "Quantidade inválida");
    QCOMPARE(m_window->mode(), TfPedidosAnt::Mode::Item);
    QTest::keyClick(qua, Qt::Key_Escape);
    QCOMPARE(m_window->mode(), TfPedidosAnt::Mode::Header);
}

// Whole numbers show no decimals and no thousands separator, and fractions use a decimal comma.
void TestConcludedWindow::quantityShownAlike_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("thousands") << 99999.0 << "99999";
    QTest::newRow("fractional") << 2.5 << "2,5";
}

// The grid and the item's quantity edit show a quantity alike, and what the edit shows is
// what it saves: Enter on an unchanged quantity keeps it.
void TestConcludedWindow::quantityShownAlike()
{
    QFETCH(double, quantity);
    QFETCH(QString, shown);
    // Added after init's four orders, so it exists only in this test.
    addOrder(*m_inst, OrderKind::VC, "000005", {{Plain, 10, quantity}});
    open();
    QVERIFY(m_window->selectOrder("000005"));
    QVERIFY(m_window->selectItem(0));
    const QTableView *grid = child<QTableView>("DBGridItens");
    QCOMPARE(grid->model()->index(0, 3).data().toString(), shown);
    QCOMPARE(child<QLineEdit>("DBEdit4")->text(), shown);

    click("btnAltPed");
    click("BtnAltItem");
    // Enter without editing must save the same value, so the shown text has to parse back to the
    // stored quantity, 2.5 included.
    QTest::keyClick(child<QLineEdit>("DBEdit4"), Qt::Key_Return);
    QCOMPARE(prompts().errors, QStringList());
    QCOMPARE(m_window->mode(), TfPedidosAnt::Mode::Header);
    const ConcludedOrder o = readConcludedOrder(*m_inst->dm, OrderKind::VC, "000005").value();
    QCOMPARE(o.itens[0].QUA.value(), quantity);
    QCOMPARE(grid->model()->index(0, 3).data().toString(), shown);
    QCOMPARE(child<QLineEdit>("DBEdit4")->text(), shown);
    // Leaves header mode before the window is destroyed.
    click("btnCanPed");
}

// Saving the header after deleting an item is refused until a term is chosen. Choosing one through
// Image5 lets the save through, storing the new note and the reduced total.
void TestConcludedWindow::headerSaveNeedsATermAfterAnItemChange()
{
    open();
    QVERIFY(m_window->selectOrder("000001"));
    click("btnAltPed");
    child<QLineEdit>("DBEdit1")->setText("OUTRA OBSERVAÇÃO");
    // The confirmation is answered yes, the default set in init.
    click("BtnExcItem"); // deletes the first item after the question
    QCOMPARE(prompts().questions.last(), "Confirma exclusão do items ?");
    prompts().clear();
    click("btnGraPed");
    // The program's own error dialog, not the system's message box.
    QCOMPARE(prompts().errors, QStringList{"Informe a condição de pagamento"});
    QCOMPARE(prompts().plainMessages, QStringList());
    QCOMPARE(m_window->mode(), TfPedidosAnt::Mode::Header);
    QTest::mouseClick(child<QToolButton>("Image5"), Qt::LeftButton); // the policy window: A VISTA
    QCOMPARE(m_window->termText(), "A VISTA");
    click("btnGraPed");
    QCOMPARE(m_window->mode(), TfPedidosAnt::Mode::Browsing);
    const ConcludedOrder o = readConcludedOrder(*m_inst->dm, OrderKind::VC, "000001").value();
    QCOMPARE(o.OBS, "OUTRA OBSERVAÇÃO");
    QCOMPARE(o.itens.size(), std::size_t(2));
    // 000001 without its first item: 45×4 + 70 = 250.
    QCOMPARE(o.VBRU.value(), 45.0 * 4 + 70);
    QVERIFY(o.CODCONDPG.value() > 0);
}

// While the header is being changed, both Escape and the close button Image2 are refused, hence
// two identical messages. After btnCanPed the same close button hides the window.
void TestConcludedWindow::closeRefusedWhileChanging()
{
    open();
    QVERIFY(m_window->selectOrder("000001"));
    click("btnAltPed");
    prompts().clear();
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTest::mouseClick(child<QToolButton>("Image2"), Qt::LeftButton);
    QCOMPARE(prompts().errors, (QStringList{"Operação pendente. Finalize anter de sair.",
                                            "Operação pendente. Finalize anter de sair."}));
    QVERIFY(m_window->isVisible());
    click("btnCanPed");
    QTest::mouseClick(child<QToolButton>("Image2"), Qt::LeftButton);
    QVERIFY(!m_window->isVisible());
}

// Both actions ask first and are accepted. The transmit hook gets the order number and the parcel
// count, here 2.
void TestConcludedWindow::printAndTransmit()
{
    open();
    QVERIFY(m_window->selectOrder("000001"));
    click("btnImprimir");
    QCOMPARE(prompts().questions.last(), "Confirma impressão do Pedido ?");
    QCOMPARE(m_printed, QStringList{"000001"});

    click("btnTransmitir");
    QCOMPARE(prompts().questions.last(), "Confirma Transmissão do Pedido?");
    QCOMPARE(m_transmitted, QStringList{"000001/2"});
    // While it runs the window takes no other action, and its panel shows.
    QVERIFY(m_window->transmitting());
    QVERIFY(!button("btnAltPed")->isEnabled());
    QVERIFY(m_window->findChild<TransferPanel *>()->isVisible());
    m_observer.finished();
    QVERIFY(!m_window->transmitting());
    QVERIFY(button("btnAltPed")->isEnabled());

    // No printer or transmitter connected: the buttons stay disabled.
    open(OrderKind::VC, false);
    QVERIFY(!button("btnImprimir")->isEnabled());
    QVERIFY(!button("btnTransmitir")->isEnabled());
}

// The simulation and quotation buttons stay disabled until hooks for them are set. Setting them on
// an open window enables the buttons at once, and a saved order is still refused.
void TestConcludedWindow::quotationSeam()
{
    open();
    QVERIFY(!button("btnSimulacao")->isEnabled());
    QVERIFY(!button("btnGerarOrcamento")->isEnabled());
    QStringList sent;
    ConcludedWindowHooks hooks;
    hooks.print = [](const QString &) {};
    // The hooks capture the local list by reference; it is read before the test returns.
    hooks.simulation = [&sent](const ConcludedOrder &o) { sent << "simulação " + o.NUM; };
    hooks.quotation = [&sent](const ConcludedOrder &o) { sent << "orçamento " + o.NUM; };
    m_window->setHooks(hooks);
    QVERIFY(button("btnSimulacao")->isEnabled());
    QVERIFY(m_window->selectOrder("000001"));
    click("btnSimulacao");
    click("btnGerarOrcamento");
    QVERIFY(m_window->selectOrder("000002"));
    click("btnGerarOrcamento"); // a saved order is refused
    QCOMPARE(sent, (QStringList{"simulação 000001", "orçamento 000001"}));
    QCOMPARE(prompts().errors.last(), "Pedido não finalizado. Operação não permitida");
}

// The split window works on the current VC order for 000001, which starts with 3 items totalling
// 430. Double-clicking row 0 (90×2 = 180) takes that item out of the counts, leaving 2 items and
// 250. BitBtn1 confirms the split, hides the window and leaves two rows in the current order,
// while the stored 000001 keeps one item.
void TestConcludedWindow::splitWindow()
{
    CurrentOrder &current = m_inst->order(OrderKind::VC);
    TfDividirPedido window(current, "000001");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.itemsLabel()->text(), "Nº Itens:  3");
    QCOMPARE(window.totalLabel()->text(), "Total Bruto:  430,00");
    QTableView *grid = window.findChild<QTableView *>("DBGrid1");
    // A user's double-click: the first click presses the cell, the second is the double one.
    const QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(window.itemsLabel()->text(), "Nº Itens:  2");
    QCOMPARE(window.totalLabel()->text(), "Total Bruto: 250,00");
    // The double-clicked row's column 4 becomes empty.
    QCOMPARE(grid->model()->index(0, 4).data().toString(), QString());
    QTest::mouseClick(window.findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
    QVERIFY(window.split());
    QVERIFY(!window.isVisible());
    QCOMPARE(current.items().rowCount(), 2);
    QCOMPARE(readConcludedOrder(*m_inst->dm, OrderKind::VC, "000001")->itens.size(),
             std::size_t(1));
}

// Pictures for a person to look at, into $CONCLUDED_SHOTS: the window browsing, changing an
// item, and the splitting window.
void TestConcludedWindow::screenshots()
{
    // Runs only when the variable names a folder, so normal runs skip it.
    const QString folder = qEnvironmentVariable("CONCLUDED_SHOTS");
    if (folder.isEmpty())
        QSKIP("CONCLUDED_SHOTS not set");
    // Creates the folder, including missing parents, when it does not exist.
    QDir().mkpath(folder);
    open();
    QVERIFY(m_window->selectOrder("000001"));
    QVERIFY(m_window->grab().save(QDir(folder).filePath("concluidos-vc.png")));
    click("btnAltPed");
    click("BtnAltItem");
    QVERIFY(m_window->grab().save(QDir(folder).filePath("concluidos-vc-item.png")));
    // Cancels the item and then the header, so the window is browsing again before the split
    // window opens.
    click("BtnCanItem");
    click("btnCanPed");
    TfDividirPedido split(m_inst->order(OrderKind::VC), "000001");
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    QVERIFY(split.grab().save(QDir(folder).filePath("dividir.png")));
    // Replaces the VC window with a PD one for the last window shot.
    open(OrderKind::PD);
    QVERIFY(m_window->grab().save(QDir(folder).filePath("concluidos-pd.png")));
    // The print preview of an order, maximised.
    report::ReportPreview preview(
        *report::orderPrintout(*m_inst->session, OrderKind::VC, "000001"));
    preview.showMaximized();
    preview.resize(1366, 768); // no window manager under Xvfb to maximise it
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Lets events run for 300 ms so the preview has painted before the grab.
    QTest::qWait(300);
    QVERIFY(preview.grab().save(QDir(folder).filePath("previa-pedido.png")));
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestConcludedWindow)
#include "tst_concludedwindow.moc"
