#include "quotationfixture.h"
#include "testhost.h"

#include "orders/concludedorder.h"
#include "quotations/concludedquotations.h"
#include "quotations/simulation.h"
#include "quotations/ui/orderactions.h"
#include "quotations/ui/quotationwindows.h"
#include "quotations/ui/tforcamento.h"
#include "quotations/ui/tforcamentosg.h"
#include "quotations/ui/tfsimulacao.h"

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

class TestQuotationWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<Installation> m_inst;
    QTemporaryDir m_dir;

    TDmDados &dm() { return *m_inst->dm; }
    Session &session() { return *m_inst->session; }
    CurrentQuotation &quotation() { return currentQuotation(session()); }
    RecordingPrompts &prompts() { return m_inst->prompts; }
    int productRow(const QString &code) { return dm().TbProdutos->findRow({"CODIGO"}, {code}); }
    template<class T> T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qWarning() << "no child" << name;
        return c;
    }
    void clickButton(QWidget *w, const char *name) { child<QPushButton>(w, name)->click(); }

private slots:
    void initTestCase();
    void init();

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
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath("programa"));
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"),
                                            m_dir.filePath("documentos"), QStringLiteral("3"));
    addQuotationProducts(*m_inst);
}

void TestQuotationWindows::init()
{
    for (Table *t : {dm().TbItensOrc, dm().TbOrcGeral}) {
        t->cancel();
        t->clear();
        dm().saveUserTable(t);
    }
    quotation().cancelReopen();
    quotation().setCustomer(QuotationCustomer{});
    setSetting(dm(), "MARGEM", 0.0);
    prompts().clear();
    prompts().confirmAnswer = true;
    simulation(session()).close();
}

void TestQuotationWindows::keyThenConfirmNumbersAndTotals()
{
    addStored(dm(), 41, Cheap, 1, 1);
    TfOrcamento w(quotation());
    QCOMPARE(quotation().addItem(RowRef{dm().TbProdutos, productRow(Plain)}), QuoteAddOutcome::Added);
    w.showEditing();
    auto *qty = child<QLineEdit>(&w, "DBEdit3");
    QVERIFY(qty->isEnabled());
    QVERIFY(!child<QTableView>(&w, "DBGrid1")->isEnabled());
    QVERIFY(!child<QPushButton>(&w, "btnAlterar")->isEnabled());
    QVERIFY(!child<QPushButton>(&w, "btnFecharOrcamento")->isEnabled());
    qty->clear();
    QTest::keyClicks(qty, "3x.5"); // letters are kept out; the item is not fractional
    QCOMPARE(qty->text(), QStringLiteral("35"));
    qty->setText("3");
    clickButton(&w, "btnConfirma");
    QVERIFY2(prompts().shown().isEmpty(), qPrintable(prompts().shown().join('\n')));
    QCOMPARE(quotation().wNumPedOR(), 42.0);
    QCOMPARE(child<QLabel>(&w, "lblTotal")->text(), QStringLiteral("300,00"));
    QCOMPARE(child<QLabel>(&w, "lblItens")->text(), QStringLiteral("1,00"));
    QVERIFY(child<QPushButton>(&w, "btnFecharOrcamento")->isEnabled());
    QVERIFY(child<QPushButton>(&w, "btnAlterar")->isEnabled());
    QVERIFY(!child<QLabel>(&w, "lblNumOrcamento")->isVisible()); // not reopened
    QVERIFY(!child<QPushButton>(&w, "btnCancelarReabertura")->isVisible());

    // The Delete key on the grid asks, then removes the item.
    QTest::keyClick(child<QTableView>(&w, "DBGrid1"), Qt::Key_Delete);
    QCOMPARE(prompts().questions, QStringList{"Confirma exclusão do item?"});
    QCOMPARE(child<QLabel>(&w, "lblTotal")->text(), QStringLiteral("0,00"));
    QVERIFY(!child<QPushButton>(&w, "btnFecharOrcamento")->isEnabled());
    w.close();
}

void TestQuotationWindows::reopenedQuotationShowsItsNumber()
{
    addStored(dm(), 17, Plain, 130, 1, {{"CLIENTE", "OFICINA"}, {"PLACA", "ABC1D23"}});
    quotation().reopen(17);
    TfOrcamento w(quotation());
    w.showBrowsing();
    QVERIFY(child<QLabel>(&w, "lblNumOrcamento")->isVisible());
    QCOMPARE(child<QLabel>(&w, "lblNumero")->text(), QStringLiteral("17"));
    QCOMPARE(child<QLineEdit>(&w, "edtCliente")->text(), QStringLiteral("OFICINA"));
    QCOMPARE(child<QLineEdit>(&w, "edtPlaca")->text(), QStringLiteral("ABC1D23"));
    QVERIFY(!child<QPushButton>(&w, "btnConfirma")->isEnabled());
    clickButton(&w, "btnCancelarReabertura");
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
    child<QLineEdit>(&w, "DBEdit3")->setText("1");
    clickButton(&w, "btnConfirma");
    child<QLineEdit>(&w, "edtCliente")->setText("JOÃO");
    auto *validade = child<QLineEdit>(&w, "edtValidade");
    validade->setText("31/02/24");
    child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(1);
    clickButton(&w, "btnFecharOrcamento");
    QCOMPARE(prompts().errors, QStringList{invalidValidityMessage()});
    QCOMPARE(child<QTabWidget>(&w, "PageControl1")->currentIndex(), 0);
    QCOMPARE(dm().TbOrcGeral->physicalRowCount(), 0);
    QCOMPARE(printed, 0.0);

    validade->setText("30/06/24");
    clickButton(&w, "btnFecharOrcamento");
    QCOMPARE(dm().TbOrcGeral->physicalRowCount(), 1);
    QCOMPARE(printed, 1.0);
    QVERIFY(!w.isVisible());
    QVERIFY(child<QLineEdit>(&w, "edtCliente")->text().isEmpty());
}

void TestQuotationWindows::concludedWindowSearchesAndReopens()
{
    addStored(dm(), 3, Plain, 130, 1, {{"PLACA", "XYZ0001"}, {"CLIENTE", "ANA"}});
    addStored(dm(), 4, Cheap, 65, 2, {{"PLACA", "ABC0001"}, {"CLIENTE", "BIA"}});
    addStored(dm(), 4, Plain, 130, 1, {{"PLACA", "ABC0001"}, {"CLIENTE", "BIA"}});
    TfOrcamentosG w(session());
    w.show();
    QCOMPARE(w.lineCount(), 2);
    QCOMPARE(w.selectedNumber(), 3.0);
    QCOMPARE(child<QTableView>(&w, "DBGrid2")->model()->rowCount(), 1);

    auto *campo = w.findChild<QComboBox *>("cbxCampo");
    campo->setCurrentText("Placa");
    auto *buscar = child<QLineEdit>(&w, "edtBuscar");
    QTest::keyClicks(buscar, "abc");
    QTest::keyClick(buscar, Qt::Key_Return);
    QCOMPARE(w.selectedNumber(), 4.0);
    QCOMPARE(child<QTableView>(&w, "DBGrid2")->model()->rowCount(), 2);
    buscar->setText("QQQ");
    QTest::keyClick(buscar, Qt::Key_Return);
    QCOMPARE(prompts().informations.last(), notFoundMessage());

    clickButton(&w, "btnReabrir");
    QCOMPARE(prompts().questions.last(), reopenQuestion(4));
    QCOMPARE(prompts().informations.last(), QStringLiteral("Orçamento 4 reaberto com sucesso."));
    QVERIFY(!w.isVisible());
    QCOMPARE(quotation().wNumPedOR(), 4.0);
    QCOMPARE(dm().TbItensOrc->physicalRowCount(), 2);
}

void TestQuotationWindows::simulatorModes()
{
    setSetting(dm(), "ICMSENTRA", 12.0);
    setSetting(dm(), "PISENTRA", 1.65);
    setSetting(dm(), "COFINSENTR", 0.0);
    for (const char *rate : {"ICMSSAI", "PISCONFSAI", "COMISSAO", "DESPFINANC", "DESCONTO"})
        setSetting(dm(), rate, 0.0);
    Simulation &sim = simulation(session());
    QString error;
    QVERIFY(sim.openForProduct(*dm().TbProdutos, productRow(Plain), &error));
    TfSimulacao w(sim);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(!child<QTableView>(&w, "DBGrid1")->isVisible()); // single form
    QVERIFY(!w.findChild<QWidget *>("gbTotais")->isVisible());
    QCOMPARE(w.mode(), CalcMode::MarginFromPrice);
    QCOMPARE(child<QLabel>(&w, "lblCustoFinal")->text(), QStringLiteral("86,35"));
    QCOMPARE(child<QLabel>(&w, "lblResultado1")->text(), QStringLiteral("Margem de contribuição"));

    w.findChild<QButtonGroup *>()->button(2)->click();
    QCOMPARE(child<QLabel>(&w, "lblResultado1")->text(), QStringLiteral("Preço de venda sugerido"));
    QVERIFY(child<QLineEdit>(&w, "edtPreVenda")->isReadOnly());
    auto *margem = child<QLineEdit>(&w, "edtMargem");
    QVERIFY(!margem->isReadOnly());
    margem->setFocus();
    margem->setText("50");
    child<QLineEdit>(&w, "edtDesconto")->setFocus(); // leaving the field recomputes
    QCOMPARE(child<QLabel>(&w, "lblValor1")->text(), QStringLiteral("129,53"));
    QVERIFY(child<QLabel>(&w, "lblValor1")->styleSheet().contains("navy"));
    w.close();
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
    generateQuotationFromOrder(session(), order, nullptr);
    QCOMPARE(prompts().errors, (QStringList{"Pedido não finalizado. Operação não permitida",
                                            "Pedido não finalizado. Operação não permitida"}));
    QVERIFY(prompts().questions.isEmpty());
    QVERIFY(!simulation(session()).isOpen());
    QCOMPARE(dm().TbOrcGeral->physicalRowCount(), 0);

    // A closed order becomes quotation 1; the printout is declined.
    order.FECHADO = "S";
    prompts().answers = {true, false};
    generateQuotationFromOrder(session(), order, nullptr);
    QCOMPARE(prompts().questions.mid(0, 2),
             (QStringList{"Confirma fechamento do Orçamento?",
                          "Exportação concluida. Imprimir orçamento?"}));
    QCOMPARE(quotationItems(*dm().TbOrcGeral, 1).size(), std::size_t(1));

    // A simulation already open refuses another one.
    QString error;
    QVERIFY(simulation(session()).openForProduct(*dm().TbProdutos, productRow(Cheap), &error));
    openOrderSimulation(session(), order, nullptr);
    QCOMPARE(prompts().errors.last(), QStringLiteral("ATENÇÃO: Tabela de simulação ocupada."));
}

// Screenshots for a person to look at, into $QUOTATIONWINDOWS_SHOTS.
// The part takes its controls and the selected item from whatever window hosts it: O puts the
// host's item into the quotation, and the host's summary labels follow the totals.
void TestQuotationWindows::hostedByTheMainWindow()
{
    TestHost host(session(), {"btnOrcamento", "btnOrcamentos"}, {"lblTotalOrc", "lblItensOrc"});
    QuotationWindows part(host);
    for (const char *name : {"btnOrcamento", "btnOrcamentos"})
        QVERIFY2(host.button(name)->isEnabled(), name);

    part.addSelected(); // nothing selected: nothing added, no window
    QCOMPARE(dm().TbItensOrc->physicalRowCount(), 0);

    host.item = RowRef{dm().TbProdutos, productRow(Plain)};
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
    QCOMPARE(host.label("lblTotalOrc")->text(), QStringLiteral("R$ 200,00"));
    QCOMPARE(host.label("lblItensOrc")->text(), QStringLiteral("1 Itens")); // quantity 2

    // A host without the controls still hosts the part.
    TestHost bare(session(), {}, {});
    QuotationWindows barePart(bare);
    barePart.addSelected();
    QCOMPARE(dm().TbItensOrc->physicalRowCount(), 1);
}

void TestQuotationWindows::pictures()
{
    const QString folder = qEnvironmentVariable("QUOTATIONWINDOWS_SHOTS");
    if (folder.isEmpty())
        QSKIP("QUOTATIONWINDOWS_SHOTS not set");
    addStored(dm(), 8, Plain, 130, 2,
              {{"CLIENTE", "OFICINA MECÂNICA SÃO JOSÉ"}, {"PLACA", "ABC1D23"}, {"MODELO", "GOL"}});
    addStored(dm(), 8, Cheap, 65, 1,
              {{"CLIENTE", "OFICINA MECÂNICA SÃO JOSÉ"}, {"PLACA", "ABC1D23"}, {"MODELO", "GOL"}});
    quotation().reopen(8);
    {
        TfOrcamento w(quotation());
        w.showBrowsing();
        QTest::qWait(300);
        QVERIFY(w.grab().save(QDir(folder).filePath("orcamento.png")));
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
    QVERIFY(simulation(session()).openForOrder(order, &errors));
    {
        TfSimulacao w(simulation(session()));
        w.show();
        QTest::qWait(300);
        QVERIFY(w.grab().save(QDir(folder).filePath("simulador.png")));
        w.close();
    }
}

QTEST_MAIN(TestQuotationWindows)
#include "tst_quotationwindows.moc"
