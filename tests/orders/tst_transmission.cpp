#include "orderfixture.h"
#include "erpsimulator.h"
#include "testfiles.h"

#include "data/tablefile.h"
#include "data/tableschema.h"
#include "orders/erpordertransmitter.h"
#include "orders/ordertransmission.h"
#include "orders/paymentterms.h"
#include "orders/reminderrequest.h"

#include <QTest>

using namespace vorpex;
using namespace orderfixture;

namespace {

const QDate Today(2026, 3, 5);
const QString Incomplete = QStringLiteral("Informações do Responsável pelas Transmissões estão "
                                          "incompletas.\nFavor completar informações em CONFIGURAÇÕES");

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

private:
    void setTransmitter(const QString &nome, const QString &fone);
    // Order 000001 of the VC kind: three items, a header whose VBRU is stale.
    void addConcludedOrder(const QVariant &dtaTransm = {});
    void transmit();
    // The header of order 000001 as its file holds it: VBRU and DTATRANSM.
    QPair<double, QDate> savedHeader() const;

    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<ErpSimulator> m_primary;
    std::unique_ptr<ErpSimulator> m_secondary;
    QStringList m_shown;
};

void TestTransmission::initTestCase()
{
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath("programa"));
    TipoUsu = QStringLiteral("3");
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"), m_dir.filePath("documentos"));
}

void TestTransmission::init()
{
    Sistema = Edition;
    TipoUsu = QStringLiteral("3");
    m_inst->clearOrders();
    for (Table *t : {m_inst->dm->TbPedVCG, m_inst->dm->TbItensVCG}) {
        t->clear();
        m_inst->dm->saveUserTable(t);
    }
    setTransmitter(QStringLiteral("MARIA DAS GRAÇAS"), QStringLiteral("(85)3224-1000"));
    m_primary = std::make_unique<ErpSimulator>();
    m_secondary = std::make_unique<ErpSimulator>();
    m_primary->start();
    m_secondary->start();
    FirstBaseURL = m_primary->baseUrl();
    SecondBaseURL = m_secondary->baseUrl();
    m_shown.clear();
}

void TestTransmission::cleanup()
{
    m_primary.reset();
    m_secondary.reset();
}

void TestTransmission::setTransmitter(const QString &nome, const QString &fone)
{
    Table &main = *m_inst->dm->TbMain;
    main.first();
    main.edit();
    main.setField("NOMETRANSM", encipher(nome, Edition));
    main.setField("FONETRANSM", encipher(fone, Edition));
    main.setField("EMAILTRANS", encipher("compras@autoeletrica.com.br", Edition));
    main.post();
}

void TestTransmission::addConcludedOrder(const QVariant &dtaTransm)
{
    TDmDados &dm = *m_inst->dm;
    addRow(*dm.TbPedVCG, {{"NUM", "000001"}, {"LOJA", "01"}, {"CODCLI", 1218.0},
                          {"NOME", "AUTO ELÉTRICA SANTA LUZIA LTDA"}, {"CODFORMA", 2.0},
                          {"CODCONDPG", 5.0}, {"VBRU", 1.0}, {"FECHADO", "S"},
                          {"DTATRANSM", dtaTransm}});
    addRow(*dm.TbItensVCG, {{"NUM", "000001"}, {"COD", "90001.01"}, {"PRE", 120.0}, {"QUA", 2.0}});
    addRow(*dm.TbItensVCG, {{"NUM", "000001"}, {"COD", "90002.02"}, {"PRE", 60.0}, {"QUA", 1.0}});
    addRow(*dm.TbItensVCG, {{"NUM", "000001"}, {"COD", "90003.03"}, {"PRE", 0.5}, {"QUA", 3.0}});
    dm.saveUserTable(dm.TbPedVCG);
    dm.saveUserTable(dm.TbItensVCG);
}

// As after a closing: 3 instalments, 28 days to the first, 14 between them.
void TestTransmission::transmit()
{
    const auto show = [this](const char *kind) {
        return [this, kind](const QString &text) { m_shown << QLatin1String(kind) + text; };
    };
    ErpOrderTransmitter transmitter(*m_inst->dm,
                                    ErpOrderTransmitter::viaErp(ServerSettings::defaults().httpCredentials()),
                                    show("error: "), show("information: "));
    transmitter.setToday([] { return Today; });
    PaymentPolicy policy;
    policy.numParc = 3;
    policy.diasPrimei = 28;
    policy.diasEntPar = 14;
    transmitConcluded(transmitter, *m_inst->dm, OrderKind::VC, "000001", policy);
}

QPair<double, QDate> TestTransmission::savedHeader() const
{
    Table t("TbPedVCG");
    applySchema(t, *findSchema("TbPedVCG"));
    TableFile::load(t, m_inst->userFile("PEDVCG.FDS"));
    if (!t.locate({"NUM"}, {"000001"}))
        return {};
    return {t.real("VBRU"), t.value(t.currentRowId(), t.field("DTATRANSM")).toDate()};
}

void TestTransmission::paymentFormText_data()
{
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
    const QByteArray before = testfiles::readFile(m_inst->userFile("PEDVCG.FDS"));
    transmit();
    QCOMPARE(m_shown, QStringList{"error: " + Incomplete});
    QCOMPARE(m_primary->requestCount() + m_secondary->requestCount(), 0);
    QCOMPARE(testfiles::readFile(m_inst->userFile("PEDVCG.FDS")), before);
}

void TestTransmission::transmittedOrderSendsNothing()
{
    addConcludedOrder(QDate(2026, 3, 2));
    transmit();
    QCOMPARE(m_shown, QStringList{"error: Pedido 000001 já transmitido em: 02/03/2026"});
    QCOMPARE(m_primary->requestCount() + m_secondary->requestCount(), 0);
}

// Both services refuse: the order can be sent again, its value already corrected.
void TestTransmission::refusedOrderStaysUntransmitted()
{
    m_primary->setFailures({{ErpFailure::NotOk, {}}});
    m_secondary->setFailures({{ErpFailure::ServerError, {}}});
    addConcludedOrder();
    transmit();
    QCOMPARE(m_shown, QStringList{"error: Não foi possível enviar o pedido.\r\rDETALHE: Não foi possível "
                                  "estabelecer conexão com nenhum dos servidores de integração com o ERP."});
    QCOMPARE(m_primary->requestCount("pedidos"), 1);
    QCOMPARE(m_secondary->requestCount("pedidos"), 1);
    QCOMPARE(savedHeader(), qMakePair(301.5, QDate()));
}

void TestTransmission::acceptedOrderIsMarked()
{
    m_primary->setFailures({{ErpFailure::ServerError, "pedidos"}});
    addConcludedOrder();
    transmit();
    QCOMPARE(m_shown, QStringList{"information: Transmissão do pedido completada!"});
    QCOMPARE(savedHeader(), qMakePair(301.5, Today));

    // The secondary took it, with the values handed to the client.
    const std::vector<OrderedJson> received = m_secondary->received();
    QCOMPARE(received.size(), std::size_t(1));
    const OrderedJson &document = received.front().at("document");
    const OrderedJson &pedido = document.at("pedido");
    QCOMPARE(QString::fromStdString(pedido.at("numped")), "000001");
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
    QTest::newRow("both down") << false
                               << QStringList{"Não foi possível enviar o email para Zelkor.\r\rDETALHE: Não foi "
                                              "possível estabelecer conexão com nenhum dos servidores de "
                                              "integração com o ERP."};
}

void TestTransmission::reminderRequest()
{
    QFETCH(bool, up);
    if (!up) {
        m_primary->setFailures({{ErpFailure::Refuse, {}}});
        m_secondary->setFailures({{ErpFailure::NotOk, {}}});
    }
    TransmiteEmailLembrete(*m_inst->dm, ServerSettings::defaults().httpCredentials(),
                           [this](const QString &text) { m_shown << text; }, "01", "90001.01",
                           "PRODUTO DE TESTE", "FREIOS", "010");
    QTEST(m_shown, "shown");
    if (up) {
        const OrderedJson lembrete = m_primary->received().at(0).at("document").at("lembrete");
        const AccountRecord account = *m_inst->dm->principalAccount();
        QCOMPARE(QString::fromStdString(lembrete.at("codLicenciado")), account.codigo);
        QCOMPARE(QString::fromStdString(lembrete.at("razaoLicenciado")), account.razao);
        QCOMPARE(QString::fromStdString(lembrete.at("codItem")), "90001.01");
        QCOMPARE(QString::fromStdString(lembrete.at("nomeTransmissor")), "MARIA DAS GRAÇAS");
    }
}

QTEST_MAIN(TestTransmission)
#include "tst_transmission.moc"
