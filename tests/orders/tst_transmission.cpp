#include "awaitresult.h"
#include "erporderbook.h"
#include "erpsimulator.h"
#include "orderfixture.h"
#include "testfiles.h"

#include "data/tablefile.h"
#include "data/tableschema.h"
#include "orders/concludedorder.h"
#include "orders/erpordertransmitter.h"
#include "orders/ordertransmission.h"
#include "orders/paymentterms.h"
#include "orders/reminderrequest.h"
#include "orders/transmissionmarks.h"
#include "services/transfers.h"
#include "services/twebquorel.h"

#include <QProcess>
#include <QTest>

#include <cstring>

using namespace vorpex;
using namespace orderfixture;

namespace {

// Injected through setToday, so the DTATRANSM that savedHeader reads can be compared exactly.
const QDate Today(2026, 3, 5);
// The expected messages are compared as whole strings, including their \r\r separators.
// AlreadyThere and MayBeThere name order 000001, which is the order every sentOnce row transmits.
const QString Incomplete = QStringLiteral("Informações do Responsável pelas Transmissões estão "
                                          "incompletas.\nFavor completar informações em CONFIGURAÇÕES");
const QString Completed = QStringLiteral("information: Transmissão do pedido completada!");
const QString AlreadyThere =
    QStringLiteral("information: Transmissão do pedido completada!\r\rO distribuidor já tinha "
                   "recebido o pedido 000001; ele não foi enviado de novo.");
const QString MayBeThere = QStringLiteral(
    "error: Não foi possível enviar o pedido.\r\rO pedido 000001 pode já ter chegado ao "
    "distribuidor, mas não foi possível confirmar; para não enviá-lo em duplicidade, ele não foi "
    "enviado de novo. Tente novamente mais tarde.");
// "--transmit-and-wait PROGRAM DOCUMENTS PRIMARY SECONDARY": transmits order 000001 in a
// process of its own and waits for the answer, for the test to kill it.
const char *const ChildArgument = "--transmit-and-wait";

// Writes the transmitter's name, phone and a fixed e-mail into the first row of TbMain, each
// passed through encipher with Edition, between edit and post. The child process and the tests
// both use it, and the incomplete-transmitter rows pass empty or digit-less values.
void setTransmitterOf(TDmDados &dm, const QString &nome, const QString &fone)
{
    Table &main = *dm.TbMain;
    main.first();
    main.edit();
    main.setField("NOMETRANSM", encipher(nome, Edition));
    main.setField("FONETRANSM", encipher(fone, Edition));
    main.setField("EMAILTRANS", encipher("compras@autoeletrica.com.br", Edition));
    main.post();
}

// As after a closing: 3 instalments, 28 days to the first, 14 between them.
PaymentPolicy closingPolicy()
{
    // With these numbers, the instalments fall on day 28, then 28 + 14 = 42, then 28 + 28 = 56,
    // which is the "28, 42, 56" that the payment-form text and the sent nomeforma show.
    PaymentPolicy policy;
    policy.numParc = 3;
    policy.diasPrimei = 28;
    policy.diasEntPar = 14;
    return policy;
}

// Runs in the child process. args holds the program folder, the documents folder and the primary
// and secondary base URLs, and the child sets the same globals and transmitter record that the
// tests use. Messages are discarded. A finished transmission exits the loop with 3, while the
// parent kills the child first and expects a crash exit.
int transmitAndWait(QCoreApplication &app, const QStringList &args)
{
    Installation inst(args.at(0), args.at(1));
    Sistema = Edition;
    TipoUsu = QStringLiteral("3");
    FirstBaseURL = args.at(2);
    SecondBaseURL = args.at(3);
    setTransmitterOf(*inst.dm, QStringLiteral("MARIA DAS GRAÇAS"),
                     QStringLiteral("(85)3224-1000"));
    Transfers transfers;
    // It waits for the answer as long as the test needs to kill it.
    TransferLimits patient;
    patient.timeoutMs = 120000;
    patient.stallSeconds = 0;
    ErpOrderTransmitter transmitter(
        *inst.dm,
        ErpOrderTransmitter::viaErp(transfers, ServerSettings::defaults().httpCredentials(),
                                    patient),
        [](const QString &) {}, [](const QString &) {});
    TransmissionObserver observer;
    observer.receiver = &app;
    observer.finished = [&app]() { app.exit(3); };
    transmitConcluded(transmitter, OrderKind::VC, QStringLiteral("000001"), closingPolicy(),
                      observer);
    return app.exec();
}

} // namespace

// Concluded orders sent to two simulated ERP services, primary and secondary, on 127.0.0.1.
class TestTransmission : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paymentFormText_data();
    void paymentFormText();
    void incompleteTransmitterStopsFirst_data();
    void incompleteTransmitterStopsFirst();
    void transmittedOrderSendsNothing();
    void refusedOrderStaysUntransmitted();
    void acceptedOrderIsMarked();
    void reminderRequest_data();
    void reminderRequest();
    void concludedOrderReadByNumber();
    void transmissionWorksFromTheNumber();
    void silentPrimaryIsLeftAfterTheStallLimit();
    void cancelledTransmissionShowsAndWritesNothing();
    void sentOnceWhateverEndedTheTryBefore_data();
    void sentOnceWhateverEndedTheTryBefore();

private:
    void setTransmitter(const QString &nome, const QString &fone);
    // Order 000001 of the VC kind: three items, a header whose VBRU is stale.
    void addConcludedOrder(const QVariant &dtaTransm = {}, const QString &numero = "000001");
    // Transmits and waits until the window would be told it ended; false when it did not.
    bool transmit(const QString &numero = "000001", const TransferLimits &limits = {});
    // The header of order 000001 as its file holds it: VBRU and DTATRANSM.
    QPair<double, QDate> savedHeader() const;
    // Order 000001 is in transmission.
    bool marked() const;
    // Order 000001 transmitted by a process of its own, killed once the primary took the order
    // and before any answer came; then the program started again.
    void killTransmissionAfterThePrimaryTookIt();

    // m_dir holds the program and documents folders for the whole run. m_inst is replaced when a
    // killed transmission is restarted. m_shown collects the displayed texts. m_transfers is
    // shared by every transmitter, and its busy() is what the cancel test waits on.
    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<ErpSimulator> m_primary;
    std::unique_ptr<ErpSimulator> m_secondary;
    QStringList m_shown;
    Transfers m_transfers;
};

// The program folder is generated once, and one Installation opened on it serves every test unless
// a restart replaces it.
void TestTransmission::initTestCase()
{
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath("programa"));
    TipoUsu = QStringLiteral("3");
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"), m_dir.filePath("documentos"));
}

// Sistema and TipoUsu are reset because the restart path sets them again. The order tables are
// cleared and saved so their files are empty too. The marks file is removed so that a mark left by
// one row never reaches the next.
void TestTransmission::init()
{
    Sistema = Edition;
    TipoUsu = QStringLiteral("3");
    m_inst->clearOrders();
    for (Table *t : {m_inst->dm->TbPedVCG, m_inst->dm->TbItensVCG}) {
        t->clear();
        m_inst->dm->saveUserTable(t);
    }
    QFile::remove(m_inst->userFile(TransmissionMarks::fileName()));
    setTransmitter(QStringLiteral("MARIA DAS GRAÇAS"), QStringLiteral("(85)3224-1000"));
    // Two services in front of one ERP.
    m_primary = std::make_unique<ErpSimulator>();
    ErpSimulatorOptions secondary;
    // The secondary gets the primary's order book, so an order posted to either service lands in
    // one book. That shared book is how orderBook()->size() counts copies across both services.
    secondary.orderBook = m_primary->orderBook();
    m_secondary = std::make_unique<ErpSimulator>(secondary);
    m_primary->start();
    m_secondary->start();
    FirstBaseURL = m_primary->baseUrl();
    SecondBaseURL = m_secondary->baseUrl();
    m_shown.clear();
}

void TestTransmission::cleanup()
{
    // Destroying both simulators after each test means init always starts with new ones, with no
    // failures or request counts carried over.
    m_primary.reset();
    m_secondary.reset();
}

void TestTransmission::setTransmitter(const QString &nome, const QString &fone)
{
    setTransmitterOf(*m_inst->dm, nome, fone);
}

void TestTransmission::addConcludedOrder(const QVariant &dtaTransm, const QString &numero)
{
    TDmDados &dm = *m_inst->dm;
    // VBRU is stored as 1.0 on purpose. The items total 120 × 2 + 60 × 1 + 0.5 × 3 = 301.5, and
    // transmission writes that recomputed value back, which savedHeader checks. A null dtaTransm
    // marks the order as untransmitted.
    addRow(*dm.TbPedVCG, {{"NUM", numero},
                          {"LOJA", "01"},
                          {"CODCLI", 1218.0},
                          {"NOME", "AUTO ELÉTRICA SANTA LUZIA LTDA"},
                          {"CODFORMA", 2.0},
                          {"CODCONDPG", 5.0},
                          {"VBRU", 1.0},
                          {"FECHADO", "S"},
                          {"DTATRANSM", dtaTransm}});
    addRow(*dm.TbItensVCG, {{"NUM", numero}, {"COD", "90001.01"}, {"PRE", 120.0}, {"QUA", 2.0}});
    addRow(*dm.TbItensVCG, {{"NUM", numero}, {"COD", "90002.02"}, {"PRE", 60.0}, {"QUA", 1.0}});
    addRow(*dm.TbItensVCG, {{"NUM", numero}, {"COD", "90003.03"}, {"PRE", 0.5}, {"QUA", 3.0}});
    // Both tables are saved because savedHeader reads the header file, and the restarted
    // Installation loads its tables from the files.
    dm.saveUserTable(dm.TbPedVCG);
    dm.saveUserTable(dm.TbItensVCG);
}

// As after a closing: 3 instalments, 28 days to the first, 14 between them.
bool TestTransmission::transmit(const QString &numero, const TransferLimits &limits)
{
    // Each callback prefixes its channel's name, so the expected strings show whether a text came
    // through the error callback or the information callback.
    const auto show = [this](const char *kind) {
        return [this, kind](const QString &text) { m_shown << QLatin1String(kind) + text; };
    };
    ErpOrderTransmitter transmitter(
        *m_inst->dm,
        ErpOrderTransmitter::viaErp(m_transfers, ServerSettings::defaults().httpCredentials(),
                                    limits),
        show("error: "), show("information: "));
    transmitter.setToday([] { return Today; });
    // finished is the only path to done, so a run that ends without telling the window leaves
    // ended empty and transmit returns false.
    const auto ended = testfiles::awaitResult<bool>([&](QObject *receiver, auto done) {
        TransmissionObserver observer;
        observer.receiver = receiver;
        observer.finished = [done]() { done(true); };
        transmitConcluded(transmitter, OrderKind::VC, numero, closingPolicy(), observer);
    });
    return ended.has_value();
}

bool TestTransmission::marked() const
{
    const std::optional<ConcludedOrder> order =
        readConcludedOrder(*m_inst->dm, OrderKind::VC, QStringLiteral("000001"));
    // Returns false when the order cannot be read, as well as when no mark is found for it in the
    // user folder.
    return order && TransmissionMarks(m_inst->dm->folders().user()).find(*order).has_value();
}

void TestTransmission::killTransmissionAfterThePrimaryTookIt()
{
    // This failure rule makes the primary record the order and then never answer, so the child is
    // still waiting on its request when it is killed.
    m_primary->setFailures({parseErpFailureRule(QStringLiteral("takehang:pedidos"))});
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(ChildArgument), m_inst->program, m_inst->documents, FirstBaseURL,
                 SecondBaseURL});
    QVERIFY(child.waitForStarted(10000));
    // The wait stops when the primary's book holds the order, or when the child has ended on its
    // own; the checks that follow then tell these two cases apart.
    QTRY_VERIFY_WITH_TIMEOUT(m_primary->orderBook()->size() == 1 ||
                                 child.state() == QProcess::NotRunning,
                             60000);
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(m_primary->orderBook()->size(), std::size_t(1));
    // Failures are cleared so the next try in this row meets services that answer.
    m_primary->setFailures({});

    // Started again: the tables as their files hold them.
    const QString program = m_inst->program;
    const QString documents = m_inst->documents;
    // reset comes before make_unique, so the old Installation is gone before a new one opens the
    // same folders and reads only what the files hold.
    m_inst.reset();
    m_inst = std::make_unique<Installation>(program, documents);
    Sistema = Edition;
    TipoUsu = QStringLiteral("3");
    FirstBaseURL = m_primary->baseUrl();
    SecondBaseURL = m_secondary->baseUrl();
    setTransmitter(QStringLiteral("MARIA DAS GRAÇAS"), QStringLiteral("(85)3224-1000"));
    // After the restart, the order carries a mark and the value 301.5 but no DTATRANSM, because
    // the killed child wrote both before sending.
    QVERIFY(marked());
    QCOMPARE(savedHeader(), qMakePair(301.5, QDate()));
}

QPair<double, QDate> TestTransmission::savedHeader() const
{
    // A new table with the schema applied is loaded from PEDVCG.FDS instead of reading the
    // in-memory table, so this shows what reached the file. An unknown number gives a default pair
    // with a zero value and a null date.
    Table t("TbPedVCG");
    applySchema(t, *findSchema("TbPedVCG"));
    TableFile::load(t, m_inst->userFile("PEDVCG.FDS"));
    if (!t.locate({"NUM"}, {"000001"}))
        return {};
    return {t.real("VBRU"), t.value(t.currentRowId(), t.field("DTATRANSM")).toDate()};
}

void TestTransmission::paymentFormText_data()
{
    // Called with 3 instalments at 28/14. Only code 2 lists the days; code 1 gives the same text
    // whatever the instalments, and an unknown code gives an empty text.
    QTest::addColumn<int>("codForma");
    QTest::addColumn<QString>("text");
    QTest::newRow("1: whatever the instalments") << 1 << "A VISTA";
    QTest::newRow("2: the days") << 2 << "A PRAZO: Quantidade de parcelas 3 em 28, 42, 56 dias.";
    QTest::newRow("3") << 3 << "A FATURAR";
    QTest::newRow("4") << 4 << "CONTRA APRESENTACAO";
    QTest::newRow("unknown") << 7 << "";
}

void TestTransmission::paymentFormText()
{
    QFETCH(int, codForma);
    QTEST(nomeFormaPagamento(codForma, 3, 28, 14), "text");
}

void TestTransmission::incompleteTransmitterStopsFirst_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("fone");
    // A phone whose digits stop at the area code counts as incomplete, even though it is not
    // empty.
    QTest::newRow("no name") << "" << "(85)3224-1000";
    QTest::newRow("no digits after the area code") << "MARIA" << "(85)    -1000";
    QTest::newRow("area code only") << "MARIA" << "(85)";
}

// Nothing is sent and nothing is written, not even the recomputed value.
void TestTransmission::incompleteTransmitterStopsFirst()
{
    QFETCH(QString, nome);
    QFETCH(QString, fone);
    setTransmitter(nome, fone);
    addConcludedOrder();
    // The file's bytes are taken before the call, so the comparison afterwards also shows that the
    // corrected VBRU was not written.
    const QByteArray before = testfiles::readFile(m_inst->userFile("PEDVCG.FDS"));
    // transmit still returns true, because the window is told the transmission ended even when it
    // stops at the first check.
    QVERIFY(transmit());
    QCOMPARE(m_shown, QStringList{"error: " + Incomplete});
    QCOMPARE(m_primary->requestCount() + m_secondary->requestCount(), 0);
    QCOMPARE(testfiles::readFile(m_inst->userFile("PEDVCG.FDS")), before);
}

void TestTransmission::transmittedOrderSendsNothing()
{
    // An order that already has DTATRANSM is refused before any request; the message shows that
    // date as day/month/year.
    addConcludedOrder(QDate(2026, 3, 2));
    QVERIFY(transmit());
    QCOMPARE(m_shown, QStringList{"error: Pedido 000001 já transmitido em: 02/03/2026"});
    QCOMPARE(m_primary->requestCount() + m_secondary->requestCount(), 0);
}

// Both services refuse: the order can be sent again, its value already corrected.
void TestTransmission::refusedOrderStaysUntransmitted()
{
    // The primary answers not-ok and the secondary fails with a server error, so each receives
    // exactly one pedidos request before the combined error is shown.
    m_primary->setFailures({{ErpFailure::NotOk, {}}});
    m_secondary->setFailures({{ErpFailure::ServerError, {}}});
    addConcludedOrder();
    QVERIFY(transmit());
    QCOMPARE(m_shown, QStringList{"error: Não foi possível enviar o pedido.\r\rDETALHE: Não foi possível "
                                  "estabelecer conexão com nenhum dos servidores de integração com o ERP."});
    QCOMPARE(m_primary->requestCount("pedidos"), 1);
    QCOMPARE(m_secondary->requestCount("pedidos"), 1);
    QCOMPARE(savedHeader(), qMakePair(301.5, QDate()));
}

void TestTransmission::acceptedOrderIsMarked()
{
    // The primary fails only the pedidos request, so the secondary takes the order, and the header
    // gets both the corrected value and Today.
    m_primary->setFailures({{ErpFailure::ServerError, "pedidos"}});
    addConcludedOrder();
    QVERIFY(transmit());
    QCOMPARE(m_shown, QStringList{"information: Transmissão do pedido completada!"});
    QCOMPARE(savedHeader(), qMakePair(301.5, Today));

    // The secondary took it, with the values handed to the client.
    const std::vector<OrderedJson> received = m_secondary->received();
    QCOMPARE(received.size(), std::size_t(1));
    const OrderedJson &document = received.front().at("document");
    const OrderedJson &pedido = document.at("pedido");
    QCOMPARE(QString::fromStdString(pedido.at("numped")), "000001");
    // The order's CODFORMA is 2 and it is sent with closingPolicy, so nomeforma is the same text
    // that paymentFormText expects for code 2.
    QCOMPARE(QString::fromStdString(pedido.at("nomeforma")),
             "A PRAZO: Quantidade de parcelas 3 em 28, 42, 56 dias.");
    QCOMPARE(QString::fromStdString(pedido.at("nometransm")), "MARIA DAS GRAÇAS");
    QCOMPARE(QString::fromStdString(pedido.at("tptransm")), "C");
    QCOMPARE(QString::fromStdString(pedido.at("chave")), m_inst->dm->principalAccount()->chave);
    QCOMPARE(document.at("itens").size(), std::size_t(3));
}

void TestTransmission::reminderRequest_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("accepted: nothing shown") << true << QStringList();
    // The reminder's message callback appends the text with no prefix, so this expected line has
    // no "error: ".
    QTest::newRow("both down") << false
                               << QStringList{"Não foi possível enviar o email para Zelkor.\r\rDETALHE: Não foi "
                                              "possível estabelecer conexão com nenhum dos servidores de "
                                              "integração com o ERP."};
}

void TestTransmission::reminderRequest()
{
    QFETCH(bool, up);
    if (!up) {
        // The primary refuses and the secondary answers not-ok, so the reminder reaches neither
        // service.
        m_primary->setFailures({{ErpFailure::Refuse, {}}});
        m_secondary->setFailures({{ErpFailure::NotOk, {}}});
    }
    const auto ended = testfiles::awaitResult<bool>([&](QObject *receiver, auto done) {
        TransmissionObserver observer;
        observer.receiver = receiver;
        observer.finished = [done]() { done(true); };
        TransmiteEmailLembrete(
            *m_inst->dm, m_transfers, ServerSettings::defaults().httpCredentials(),
            [this](const QString &text) { m_shown << text; }, observer, "01", "90001.01",
            "PRODUTO DE TESTE", "FREIOS", "010");
    });
    QVERIFY(ended);
    QTEST(m_shown, "shown");
    if (up) {
        // When both services are up, the primary is the one that receives the reminder. The fields
        // come from the principal account, the item code that was passed, and the transmitter name
        // set in init.
        const OrderedJson lembrete = m_primary->received().at(0).at("document").at("lembrete");
        const AccountRecord account = *m_inst->dm->principalAccount();
        QCOMPARE(QString::fromStdString(lembrete.at("codLicenciado")), account.codigo);
        QCOMPARE(QString::fromStdString(lembrete.at("razaoLicenciado")), account.razao);
        QCOMPARE(QString::fromStdString(lembrete.at("codItem")), "90001.01");
        QCOMPARE(QString::fromStdString(lembrete.at("nomeTransmissor")), "MARIA DAS GRAÇAS");
    }
}

// Every field of the header and of the order's own items, whatever the tables' cursors.
void TestTransmission::concludedOrderReadByNumber()
{
    TDmDados &dm = *m_inst->dm;
    addConcludedOrder({}, "000001");
    // The second order is added without saving, and only the in-memory tables are read here. Its
    // CODCLI and its PRE fields other than PRE01 and PRE10 are left null.
    addRow(*dm.TbPedVCG, {{"NUM", "000002"},
                          {"LOJA", "02"},
                          {"OBS", "OUTRO"},
                          {"PRE01", 30.0},
                          {"PRE10", 90.0},
                          {"DTE", QDate(2026, 3, 1)},
                          {"HORA", "10:15"},
                          {"TRAN", "0007"},
                          {"FECHADO", "N"}});
    addRow(*dm.TbItensVCG, {{"NUM", "000002"},
                            {"COD", "90009.09"},
                            {"PRE", 7.0},
                            {"QUA", 4.0},
                            {"ESPECIF", "ITEM DO OUTRO"},
                            {"DAT", QDate(2026, 3, 1)},
                            {"PRIORIDADE", "S"}});
    QVERIFY(dm.TbPedVCG->locate({"NUM"}, {"000001"})); // the cursor on the other order

    const std::optional<ConcludedOrder> other = readConcludedOrder(dm, OrderKind::VC, "000002");
    QVERIFY(other);
    QCOMPARE(other->NUM, "000002");
    QCOMPARE(other->LOJA, "02");
    QCOMPARE(other->OBS, "OUTRO");
    // PRE01 maps to PRE[0] and PRE10 to PRE[9]. Fields left null come back as empty optionals
    // rather than zeros.
    QCOMPARE(other->PRE[0], std::optional<double>(30.0));
    QCOMPARE(other->PRE[9], std::optional<double>(90.0));
    QCOMPARE(other->PRE[1], std::optional<double>());
    QCOMPARE(other->CODCLI, std::optional<double>());
    QCOMPARE(other->DTE, QDate(2026, 3, 1));
    QCOMPARE(other->HORA, "10:15");
    QCOMPARE(other->FECHADO, "N");
    QVERIFY(!other->transmitted());
    QCOMPARE(other->itens.size(), std::size_t(1));
    QCOMPARE(other->itens[0].COD, "90009.09");
    QCOMPARE(other->itens[0].ESPECIF, "ITEM DO OUTRO");
    QCOMPARE(other->itens[0].DAT, QDate(2026, 3, 1));
    QCOMPARE(other->itens[0].PRIORIDADE, "S");
    // The value comes from the order's own item only: 7 × 4 = 28. The items of order 000001 are
    // not included.
    QCOMPARE(other->itemsValue(), 28.0);
    QCOMPARE(dm.TbPedVCG->text("NUM"), "000001"); // left where it stood

    const std::optional<ConcludedOrder> first = readConcludedOrder(dm, OrderKind::VC, "000001");
    QVERIFY(first);
    QCOMPARE(first->NOME, "AUTO ELÉTRICA SANTA LUZIA LTDA");
    QCOMPARE(first->CODCLI, std::optional<double>(1218.0));
    QStringList codes;
    for (const ConcludedOrderItem &item : first->itens)
        codes << item.COD;
    // Items come back in the order they were added to the items table.
    QCOMPARE(codes, QStringList({"90001.01", "90002.02", "90003.03"}));
    QCOMPARE(first->itemsValue(), 301.5);

    // An unknown number, or the right number under another kind, gives no order.
    QVERIFY(!readConcludedOrder(dm, OrderKind::VC, "000003"));
    QVERIFY(!readConcludedOrder(dm, OrderKind::PD, "000001"));
}

// The order sent and marked is the one named, wherever the header table's cursor stands.
void TestTransmission::transmissionWorksFromTheNumber()
{
    addConcludedOrder({}, "000001");
    addConcludedOrder({}, "000002");
    Table &headers = *m_inst->dm->TbPedVCG;
    // The cursor is put on the other order first, so the run must find 000001 by its number and
    // then leave the cursor where it stood.
    QVERIFY(headers.locate({"NUM"}, {"000002"}));
    QVERIFY(transmit("000001"));
    QCOMPARE(m_shown, QStringList{"information: Transmissão do pedido completada!"});
    QCOMPARE(headers.text("NUM"), "000002");
    QCOMPARE(savedHeader(), qMakePair(301.5, Today));
    const int second = headers.findRow({"NUM"}, {"000002"});
    // Only the order that was sent gets a DTATRANSM; the row of 000002 keeps its null.
    QVERIFY(headers.isNull(second, headers.field("DTATRANSM")));
    const OrderedJson document = m_primary->received().at(0).at("document");
    QCOMPARE(QString::fromStdString(document.at("pedido").at("numped")), "000001");
    QCOMPARE(document.at("itens").size(), std::size_t(3));
}

// A primary that takes the connection and never answers: the secondary takes the order after the
// stall limit, long before the whole-request time-out.
void TestTransmission::silentPrimaryIsLeftAfterTheStallLimit()
{
    m_primary->setFailures({{ErpFailure::Hang, {}}});
    addConcludedOrder();
    TransferLimits limits;
    // The whole-request time-out is 120 s, but the 1 s stall limit lets the secondary take over
    // long before that; one pedidos request at the primary shows it was tried first.
    limits.timeoutMs = 120000;
    limits.stallSeconds = 1;
    QVERIFY(transmit("000001", limits));
    QCOMPARE(m_shown, QStringList{"information: Transmissão do pedido completada!"});
    QCOMPARE(m_primary->requestCount("pedidos"), 1);
    QCOMPARE(m_secondary->received().size(), std::size_t(1));
    QCOMPARE(savedHeader(), qMakePair(301.5, Today));
}

// Cancelled while the primary keeps silent: nothing is shown or marked, the secondary is never
// asked, and the window is not told it ended (it closed itself).
void TestTransmission::cancelledTransmissionShowsAndWritesNothing()
{
    m_primary->setFailures({{ErpFailure::Hang, {}}});
    addConcludedOrder();
    ErpOrderTransmitter transmitter(
        *m_inst->dm,
        ErpOrderTransmitter::viaErp(m_transfers, ServerSettings::defaults().httpCredentials()),
        [this](const QString &text) { m_shown << text; },
        [this](const QString &text) { m_shown << text; });
    QObject window;
    bool finished = false;
    QStringList progress;
    TransmissionObserver observer;
    observer.receiver = &window;
    observer.finished = [&finished]() { finished = true; };
    observer.progress = [&progress](const TransferProgress &p) { progress << p.status; };
    PaymentPolicy policy;
    TransferHandle handle =
        transmitConcluded(transmitter, OrderKind::VC, "000001", policy, observer);
    // The handle is active as soon as transmitConcluded returns, before any answer.
    QVERIFY(handle.active());
    // Cancelling only after the primary has the pedidos request and the first progress status has
    // arrived makes this the case where the primary may already hold the order.
    QTRY_COMPARE(m_primary->requestCount("pedidos"), 1);
    QTRY_VERIFY(!progress.isEmpty());
    QVERIFY2(progress[0].startsWith("Tentando o servidor primário (127.0.0.1:"),
             qPrintable(progress[0]));
    handle.cancel();
    // Waiting until m_transfers is idle gives any late callback the chance to run before the
    // checks that nothing was shown or finished.
    QTRY_VERIFY_WITH_TIMEOUT(!m_transfers.busy(), 20000);
    QVERIFY(!finished);
    QCOMPARE(m_shown, QStringList());
    QCOMPARE(m_secondary->requestCount(), 0);
    QCOMPARE(savedHeader(), qMakePair(301.5, QDate())); // the value was written before sending
    QVERIFY(marked()); // the primary may have it: the next try asks first
}

void TestTransmission::sentOnceWhateverEndedTheTryBefore_data()
{
    // How the try before ended: "" there was none; "killed" the program was killed once the
    // primary took the order; "marked" it ended before its request reached the ERP; "another"
    // a mark is left by an earlier order that had the number.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("primary"); // how each service fails in this try, if it does
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("posts"); // orders that reached a service, the try before's included
    QTest::addColumn<int>("asked"); // status queries
    QTest::addColumn<bool>("transmitted");
    QTest::addColumn<bool>("stillMarked");
    QTest::newRow("killed after the ERP took it: recorded, not sent again")
        << "killed" << "" << "" << AlreadyThere << 1 << 1 << true << false;
    QTest::newRow("killed; now the primary drops, the secondary knows it")
        << "killed" << "refuse" << "" << AlreadyThere << 1 << 2 << true << false;
    QTest::newRow("the primary takes it and keeps silent: the secondary knows it")
        << "" << "takehang:pedidos" << "" << AlreadyThere << 1 << 1 << true << false;
    QTest::newRow("the primary takes it and keeps silent, the secondary cannot tell: not sent")
        << "" << "takehang:pedidos" << "500:consultapedido" << MayBeThere << 1 << 1 << false
        << true;
    QTest::newRow("marked, not at the ERP: sent once")
        << "marked" << "" << "" << Completed << 1 << 1 << true << false;
    QTest::newRow("marked, no service can tell: not sent")
        << "marked" << "refuse" << "500" << MayBeThere << 0 << 2 << false << true;
    QTest::newRow("a mark of an earlier order of that number: sent without asking")
        << "another" << "" << "" << Completed << 1 << 0 << true << false;
}

// Primary and secondary front one ERP, which refuses a second copy of an order: whatever ended
// the try before, or a service that takes the order and keeps silent, the ERP gets the order
// once. When no service can tell whether it arrived, it is not sent and stays marked.
void TestTransmission::sentOnceWhateverEndedTheTryBefore()
{
    QFETCH(QString, before);
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(int, posts);
    QFETCH(int, asked);
    QFETCH(bool, transmitted);
    QFETCH(bool, stillMarked);
    addConcludedOrder();
    const QString folder = m_inst->dm->folders().user();
    // In the killed row, order 000001 is already in the primary's book, marked, and valued before
    // this try begins.
    if (before == QLatin1String("killed")) {
        killTransmissionAfterThePrimaryTookIt();
        // A failed QVERIFY inside the helper only returns from the helper, so the row has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
    } else if (before == QLatin1String("marked")) {
        // This mark stands for a try that ended before its request reached the ERP, and the row
        // expects a status query before sending.
        const std::optional<ConcludedOrder> order =
            readConcludedOrder(*m_inst->dm, OrderKind::VC, QStringLiteral("000001"));
        QVERIFY(TransmissionMarks(folder)
                    .add(TransmissionMarks::markOf(*order, QDateTime::currentDateTime()))
                    .isEmpty());
    } else if (before == QLatin1String("another")) {
        // This mark is built by hand with this order's kind, store and number instead of through
        // markOf, and the row expects it to be taken as an earlier order's mark, with no status
        // query made.
        QVERIFY(TransmissionMarks(folder)
                    .add({OrderKind::VC, QStringLiteral("01"), QStringLiteral("000001"),
                          QStringLiteral("2025-11-03 08:40"), QDateTime::currentDateTime()})
                    .isEmpty());
    }
    // Rules come as text: "takehang:pedidos" affects only order posts, "500:consultapedido" only
    // status queries, and "refuse" or "500" alone every request.
    if (!primary.isEmpty())
        m_primary->setFailures({parseErpFailureRule(primary)});
    if (!secondary.isEmpty())
        m_secondary->setFailures({parseErpFailureRule(secondary)});

    TransferLimits limits;
    limits.timeoutMs = 60000;
    // The 1 s stall limit abandons a primary that took the order and keeps silent, so the
    // secondary is asked quickly.
    limits.stallSeconds = 1;
    QVERIFY(transmit(QStringLiteral("000001"), limits));
    // Joining with '|' lets one expected string cover the whole list, which holds a single message
    // when the run behaves.
    QTEST(m_shown.join(u'|'), "shown");
    QCOMPARE(m_primary->requestCount("pedidos") + m_secondary->requestCount("pedidos"), posts);
    QCOMPARE(m_primary->requestCount("consultapedido") +
                 m_secondary->requestCount("consultapedido"),
             asked);
    // The book is shared and the ERP refuses a second copy, so it holds one order when any post
    // got through and none otherwise.
    QCOMPARE(m_primary->orderBook()->size(), std::size_t(posts > 0 ? 1 : 0));
    QCOMPARE(savedHeader(), qMakePair(301.5, transmitted ? Today : QDate()));
    QCOMPARE(marked(), stillMarked);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Six arguments are the program path, ChildArgument, and the four values that
    // killTransmissionAfterThePrimaryTookIt passes; mid(2) drops the first two.
    if (argc == 6 && std::strcmp(argv[1], ChildArgument) == 0)
        return transmitAndWait(app, app.arguments().mid(2));
    TestTransmission test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transmission.moc"
