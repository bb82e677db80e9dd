/*
 * Exercises the ERP web client against two simulated services, a primary and a secondary, which
 * init builds afresh for each data row. Each test puts the simulators in a state (answering, down,
 * failing in a given way, or expecting other credentials). It then drives one client operation
 * through awaitResult, which waits for the asynchronous callback. Finally it checks the outcome,
 * the returned message, and what each simulator received or was asked. Status records are also run
 * through the status grid's table to check their descriptions, dates and times.
 */
#include "awaitresult.h"
#include "erpfixture.h"

#include "data/table.h"
#include "services/memtableconsulta.h"
#include "services/servicerequest.h"
#include "services/transfers.h"
#include "services/twebquorel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace vorpex;
using namespace erpfixture;
using testfiles::awaitResult;

namespace {

// A 30-character transmitter name; the documents carry only its first 20 characters.
const QString Nome30 = QStringLiteral("JOÃO BATISTA FERREIRA DA COSTA");
// An 80-character e-mail; the documents carry only its first 60 characters, cut inside the domain
// part.
const QString Email80 = QStringLiteral(
    "transmissao.pedidos.loja06@distribuidora-conceicao-autopecas-e-acessorios.net.br");
// The payment form text, sent whole as nomeforma.
const QString FormaPrazo = QStringLiteral("A PRAZO: Quantidade de parcelas 3 em 28, 42, 56 dias.");

// The order every sending test uses, as the ERP must receive it; "@..@" are filled in.
const char *const ExpectedPedido = R"({
    "empresa": "VR", "numped": "000123", "datatransm": "@DATA@", "horatransm": "@HORA@",
    "codcli": "4521", "cnpjcpf": "12.345.678/0001-90", "nomecli": "AUTO PEÇAS CONCEIÇÃO LTDA",
    "nometransm": "JOÃO BATISTA FERREIR", "fonetransm": "(85) 3333-4444",
    "emailtrans": "transmissao.pedidos.loja06@distribuidora-conceicao-autopecas",
    "tptransm": "R", "vend": "012", "codforma": 2,
    "nomeforma": "A PRAZO: Quantidade de parcelas 3 em 28, 42, 56 dias.",
    "codcondpg": "@COND@", "tpentrega": 3,
    "pra01": 28, "pra02": 42, "pra03": 56, "pra04": 0, "pra05": 0,
    "pra06": 0, "pra07": 0, "pra08": 0, "pra09": 0, "pra10": 0,
    "observacao": "ENTREGAR PELA MANHÃ", "tran": "0007", "nometran": "RAPIDO NORTE",
    "loja": 6, "chave": "CHAVE-42"
})";

// Order 000123 as the ERP client is handed it.
ErpOrder order123(const QVariant &codCondPg, bool withItems)
{
    // Fields are set the way the client receives them, with numbers as doubles and the store as a
    // padded string. ExpectedPedido shows the conversions: LOJA "06" becomes the integer 6, CODCLI
    // 4521.0 becomes the string "4521" and CODFORMA 2.0 becomes the integer 2. The three PRE terms
    // fill pra01 to pra03, while pra04 to pra10 go out as 0.
    ErpOrder o;
    o.NUM = "000123";
    o.LOJA = "06";
    o.CODCLI = 4521.0;
    o.NOME = "AUTO PEÇAS CONCEIÇÃO LTDA";
    o.CNPJ = "12.345.678/0001-90";
    o.VEND = "012";
    o.CODFORMA = 2.0;
    o.TPENTREGA = 3.0;
    o.PRE[0] = 28.0;
    o.PRE[1] = 42.0;
    o.PRE[2] = 56.0;
    o.OBS = "ENTREGAR PELA MANHÃ";
    o.TRAN = "0007";
    // A null QVariant leaves CODCONDPG unset, and the document then carries an empty codcondpg; 1
    // goes out as "01" and 12 as "12".
    if (!codCondPg.isNull())
        o.CODCONDPG = codCondPg.toDouble();
    if (withItems)
        o.itens = {{"10020.01", 2.0, 0.125}, {"10021.02", 1.5, 0.375}, {"10022.03", 10.0, 12.3}};
    return o;
}

// The operations, waited for; the message of the outcome ("no outcome" when none came).
bool send(TWebQuorel &web, const ErpOrder &order, QString &message)
{
    // awaitResult runs the lambda with a receiver and a completion callback and returns the
    // delivered result, or an empty optional when none came. The phone and name passed here are
    // longer than the document allows, so every send also tests truncation: the phone arrives as
    // its first 14 characters.
    const auto r = awaitResult<ErpResult>([&](QObject *receiver, auto done) {
        web.EnviarPedido(order, "CHAVE-42", FormaPrazo, "RAPIDO NORTE", "R", Email80,
                         "(85) 3333-4444 ramal 12", Nome30, receiver, done);
    });
    // Message is overwritten even when nothing came, so callers can preset it to "anterior" and
    // prove it is always replaced.
    message = r ? r->message : QStringLiteral("no outcome");
    return r && r->ok;
}

// Uses the same waiting pattern as send, for the reminder request. The store, licensee code, item
// and group given here reappear under the reminder document's own member names.
bool sendReminder(TWebQuorel &web, QString &message)
{
    const auto r = awaitResult<ErpResult>([&](QObject *receiver, auto done) {
        web.EnviarEmail("06", "1234", "CHAVE-42", "FREIOS", "010", "PASTILHA DE FREIO", "10020.01",
                        Email80, Nome30, "AUTO PEÇAS CONCEIÇÃO LTDA", "12345678000190", receiver,
                        done);
    });
    message = r ? r->message : QStringLiteral("no outcome");
    return r && r->ok;
}

// timeoutMs bounds only the wait in awaitResult, not the client's own time-outs or limits.
std::optional<CustomerResult> queryCustomer(TWebQuorel &web, const QString &id,
                                            int timeoutMs = 60000)
{
    return awaitResult<CustomerResult>(
        [&](QObject *receiver, auto done) { web.ConsultarCliente(id, receiver, done); }, timeoutMs);
}

// With no outcome, dados is reset to a default TCliente, so a value preset by the caller cannot
// survive; customerQuery relies on this.
bool customer(TWebQuorel &web, const QString &id, TCliente &dados, QString &message)
{
    const auto r = queryCustomer(web, id);
    dados = r ? r->cliente : TCliente();
    message = r ? r->message : QStringLiteral("no outcome");
    return r && r->ok;
}

// records is optional. When given, it is overwritten with the result's records, or emptied when no
// outcome came.
bool orderStatus(TWebQuorel &web, int loja, qint64 pedido, QString &message,
                 std::vector<OrderStatusRecord> *records = nullptr)
{
    const auto r = awaitResult<OrderStatusResult>(
        [&](QObject *receiver, auto done) { web.ConsultarPedido(loja, pedido, receiver, done); });
    message = r ? r->message : QStringLiteral("no outcome");
    if (records)
        *records = r ? r->records : std::vector<OrderStatusRecord>();
    return r && r->ok;
}

// A customer record as the simulator serves it. CEP, fone and fax are JSON numbers, so
// customerFieldsCopied can check that they reach TCliente as text. This overload shares its name
// with the query helper above; the argument types pick which one is called.
OrderedJson customer(qint64 code, const QString &razao)
{
    OrderedJson c = OrderedJson::object();
    c["codigo"] = code;
    c["razaoSocial"] = razao.toStdString();
    c["nomeFantasia"] = "CONCEIÇÃO PEÇAS";
    c["CNPJ"] = "12.345.678/0001-90";
    c["CGF"] = "06.123.456-7";
    c["endereco"] = "AV. BEZERRA DE MENEZES, 1200";
    c["bairro"] = "SÃO GERARDO";
    c["CEP"] = 60325002;
    c["cidade"] = "FORTALEZA";
    c["UF"] = "CE";
    c["fone"] = 8532234455LL;
    c["fax"] = 0;
    c["email"] = "compras@conceicao.com.br";
    c["STSFT"] = "S";
    return c;
}

// One entry of an order's status history. time is OrderedJson so tests can give it as a string, a
// number or empty, and the date is a yyyyMMdd string or empty.
OrderedJson statusRecord(const char *status, const char *date, const OrderedJson &time)
{
    OrderedJson r = OrderedJson::object();
    r["CD_EMP"] = "VR";
    r["NR_PED"] = "123";
    r["CD_LOJA"] = "06";
    r["STATUS_PED"] = status;
    r["DT_STATUS"] = date;
    r["HR_STATUS"] = time;
    r["NM_USU"] = "MARIA APARECIDA";
    return r;
}

// Puts a simulated service in a state: "ok", "down", "wrongauth" (it expects other
// credentials), or a failure mode of the simulator.
void setState(Services &s, bool primary, const QString &state)
{
    // A reference to the chosen simulator's pointer, so the wrongauth branch replaces the
    // simulator held by Services itself.
    std::unique_ptr<ErpSimulator> &sim = primary ? s.primary : s.secondary;
    if (state == QLatin1String("down")) {
        primary ? s.primaryDown() : s.secondaryDown();
    } else if (state == QLatin1String("wrongauth")) {
        // The old simulator stops before its replacement starts. The base URL global for that side
        // is then repointed, because the new simulator listens at its own address; without that
        // the client would still call the stopped one.
        sim->stop();
        ErpSimulatorOptions options;
        options.credentials = {QStringLiteral("outro"), QStringLiteral("outra-senha")};
        sim = std::make_unique<ErpSimulator>(options);
        sim->start();
        (primary ? FirstBaseURL : SecondBaseURL) = sim->baseUrl();
    } else if (state != QLatin1String("ok")) {
        // Any other word is handed to parseErpFailureRule, such as "500", "refuse", "notok" or
        // "hang", or a form with a resource after a colon, as in "500:clientes".
        sim->setFailures({parseErpFailureRule(state)});
    }
}

// Every message logged while one is kept, as the log file would hold it.
QStringList logged;
// The handler that was active before keepLogged was installed; wrongCredentials restores it
// through a scope guard.
QtMessageHandler previousHandler = nullptr;
void keepLogged(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Each line is prefixed with its category, so checks see the category and the text together.
    logged << QString::fromUtf8(context.category) + u' ' + message;
    // Chaining to the previous handler keeps the messages visible in the test output as well.
    if (previousHandler)
        previousHandler(type, context, message);
}

bool mentionsCredentials(const QString &message)
{
    // Looks for both the password and the user name of the test credentials, as a substring
    // anywhere in the text.
    return message.contains(testCredentials().password) || message.contains(testCredentials().user);
}

// The members of actual in the order and with the values of expected.
void compareMembers(const OrderedJson &actual, const OrderedJson &expected)
{
    // A non-object fails here, with the dump of what was received as the failure message.
    QVERIFY2(actual.is_object(), actual.dump().c_str());
    QStringList actualNames, expectedNames;
    for (const auto &[name, value] : actual.items())
        actualNames << QString::fromStdString(name);
    for (const auto &[name, value] : expected.items())
        expectedNames << QString::fromStdString(name);
    // Comparing the name lists checks both which members exist and their order, since OrderedJson
    // keeps insertion order.
    QCOMPARE(actualNames, expectedNames);
    for (const auto &[name, value] : expected.items()) {
        const OrderedJson &got = actual.at(name);
        // The type check is needed because JSON numbers compare equal across kinds. 2 and 2.0 are
        // ==, yet codforma must arrive as an integer and quant as a floating-point value.
        QVERIFY2(
            got == value && got.type() == value.type(),
            qPrintable(QStringLiteral("%1: got %2, expected %3")
                           .arg(QString::fromStdString(name), QString::fromStdString(got.dump()),
                                QString::fromStdString(value.dump()))));
    }
}

// A service on 127.0.0.1 that answers every request with 200 and a JSON string of a given
// size, without announcing the size (the reply ends when the connection closes).
class UnsizedReplyServer : public QObject
{
public:
    // Listens on port 0 so the system picks a free port; baseUrl reads that port back.
    explicit UnsizedReplyServer(qint64 bytes)
        : m_bytes(bytes)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            // Each pending connection gets its own readyRead handler with the socket as context,
            // so the handler goes away with the socket.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                    // Bytes are collected until the blank line that ends the request headers, so a
                    // request split over several reads is answered only once complete.
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    // The headers carry no Content-Length and ask to close, so the client can only
                    // learn the size while reading. The body is m_bytes 'x' characters inside
                    // quotes, which makes m_bytes + 2 bytes of a valid JSON string.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: "
                                  "application/json\r\nConnection: close\r\n\r\n\"");
                    socket->write(QByteArray(m_bytes, 'x'));
                    socket->write("\"");
                    // Closing the connection is what marks the end of the reply.
                    socket->disconnectFromHost();
                });
        });
    }
    QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
    }

private:
    QTcpServer m_server;
    // Length of the string's content, without the two quotes.
    qint64 m_bytes;
    // Request bytes received so far, appended to by every connection of this server.
    QByteArray m_request;
};

} // namespace

// The Qt Test suite: each private slot is a test or its _data table, and init and cleanup run
// around every data row.
class TestWebQuorel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void orderDocument_data();
    void orderDocument();
    void reminderDocument();
    void sendFailover_data();
    void sendFailover();
    void sendAskingFirst_data();
    void sendAskingFirst();
    void customerQuery_data();
    void customerQuery();
    void customerFieldsCopied();
    void orderStatusFailover_data();
    void orderStatusFailover();
    void orderStatusRows();
    void orderStatusOfSentOrder();
    void wrongCredentials_data();
    void wrongCredentials();
    void hangFailsOverWithinTimeout();
    void stallMovesToSecondary();
    void largeReplyMovesToSecondary_data();
    void largeReplyMovesToSecondary();
    void cancelOrGoneReceiverEndsTheRequest_data();
    void cancelOrGoneReceiverEndsTheRequest();

private:
    // Recreated for each data row, so the simulators start with no received documents, failures or
    // stored records.
    std::unique_ptr<Services> m_services;
    // Lives for the whole suite. Every client and the direct transfer in
    // largeReplyMovesToSecondary run through it, and cancelOrGoneReceiverEndsTheRequest watches
    // its busy state.
    Transfers m_transfers;
};

void TestWebQuorel::init()
{
    // The company code that the client sends as empresa in every document.
    Sistema = QStringLiteral("VR");
    m_services = std::make_unique<Services>();
}

void TestWebQuorel::cleanup()
{
    // Destroying Services here stops the simulators before the next row builds new ones.
    m_services.reset();
}

void TestWebQuorel::orderDocument_data()
{
    // Each row varies the payment condition and the items; the rest of the order stays as order123
    // builds it.
    QTest::addColumn<QVariant>("codCondPg");
    QTest::addColumn<bool>("withItems");
    QTest::addColumn<QString>("expectedCondPg");
    QTest::addColumn<QByteArray>("expectedItens");
    const QByteArray items = R"([{"codigo": "10020.01", "quant": 2.0, "preco": 0.12},
                                 {"codigo": "10021.02", "quant": 1.5, "preco": 0.38},
                                 {"codigo": "10022.03", "quant": 10.0, "preco": 12.3}])";
    QTest::newRow("condition 1 is sent as 01") << QVariant(1.0) << true << "01" << items;
    QTest::newRow("condition 12 as it is") << QVariant(12.0) << true << "12" << items;
    // With no condition, CODCONDPG stays unset and codcondpg goes out as an empty string.
    QTest::newRow("no condition") << QVariant() << true << "" << items;
    // Without items, the itens member is still sent, as an empty array.
    QTest::newRow("no items") << QVariant(1.0) << false << "01" << QByteArray("[]");
}

void TestWebQuorel::orderDocument()
{
    QFETCH(QVariant, codCondPg);
    QFETCH(bool, withItems);
    QFETCH(QString, expectedCondPg);
    QFETCH(QByteArray, expectedItens);
    const ErpOrder order = order123(codCondPg, withItems);

    // Each test builds its own client, bound to the shared Transfers and the test credentials.
    TWebQuorel web(m_transfers, testCredentials());
    QString message = QStringLiteral("anterior");
    // Taken before sending, so the transmission time can be bounded from both sides.
    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(send(web, order, message));
    QCOMPARE(message, QString());

    // When the primary accepts, only the primary must have been asked, and only once.
    const std::vector<OrderedJson> received = m_services->primary->received();
    QCOMPARE(received.size(), std::size_t(1));
    QCOMPARE(m_services->secondary->requestCount(), 0);
    const OrderedJson &document = received.front().at("document");
    const OrderedJson &pedido = document.at("pedido");

    // Date and time of the transmission: today's, as the ERP reads them.
    const QString data = QString::fromStdString(pedido.value("datatransm", ""));
    const QString hora = QString::fromStdString(pedido.value("horatransm", ""));
    // The shapes yyyy-MM-dd and HH:mm:ss are checked before parsing, so a wrong format fails here
    // with the text shown.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(data).hasMatch(), qPrintable(data));
    QVERIFY2(QRegularExpression("^\\d{2}:\\d{2}:\\d{2}$").match(hora).hasMatch(), qPrintable(hora));
    const QDateTime sent = QDateTime::fromString(data + u'T' + hora, Qt::ISODate);
    // The 1 s margin on each side covers the fraction of a second dropped by HH:mm:ss and a second
    // turning during the send.
    QVERIFY(sent >= before.addSecs(-1) && sent <= QDateTime::currentDateTime().addSecs(1));

    // The placeholders take the values read back, so the full comparison then checks every other
    // member exactly, by order, value and type.
    const QString expectedText = QString::fromUtf8(ExpectedPedido)
                                     .replace("@DATA@", data)
                                     .replace("@HORA@", hora)
                                     .replace("@COND@", expectedCondPg);
    QStringList members;
    for (const auto &[name, value] : document.items())
        members << QString::fromStdString(name);
    // The document holds exactly pedido and then itens, in that order.
    QCOMPARE(members, QStringList({"pedido", "itens"}));
    compareMembers(pedido, OrderedJson::parse(expectedText.toStdString()));
    const OrderedJson expected = OrderedJson::parse(expectedItens.toStdString());
    const OrderedJson &itens = document.at("itens");
    QVERIFY(itens.is_array());
    // Counts are compared first, so indexing both arrays below stays in range.
    QCOMPARE(itens.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        compareMembers(itens[i], expected[i]);
}

void TestWebQuorel::reminderDocument()
{
    TWebQuorel web(m_transfers, testCredentials());
    QString message = QStringLiteral("anterior");
    QVERIFY(sendReminder(web, message));
    QCOMPARE(message, QString());
    const std::vector<OrderedJson> received = m_services->primary->received();
    QCOMPARE(received.size(), std::size_t(1));
    // The reminder goes to the enviarEmail resource, and its document has the single member
    // lembrete.
    QVERIFY(received.front().at("resource") == "enviarEmail");
    const OrderedJson &document = received.front().at("document");
    QVERIFY(document.is_object() && document.size() == 1);
    // The mapping is shown here: the name and e-mail are cut to 20 and 60 characters as in orders,
    // and the group and item arguments become Grupo, codGrupo, item and codItem. empresa comes
    // from the value set in init.
    compareMembers(document.at("lembrete"), OrderedJson::parse(R"({
        "empresa": "VR", "codLoja": "06", "codLicenciado": "1234", "cnpjCpfLicenciado": "12345678000190",
        "razaoLicenciado": "AUTO PEÇAS CONCEIÇÃO LTDA", "nomeTransmissor": "JOÃO BATISTA FERREIR",
        "emailTransmissor": "transmissao.pedidos.loja06@distribuidora-conceicao-autopecas",
        "codItem": "10020.01", "item": "PASTILHA DE FREIO", "codGrupo": "010", "Grupo": "FREIOS",
        "chave": "CHAVE-42"})"));
}

void TestWebQuorel::sendFailover_data()
{
    // Each row sets how the primary and the secondary behave and what the operation must return;
    // secondaryDocuments counts the documents that reached the secondary.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("secondaryDocuments");
    // The message given when no server took the request; a success returns an empty message.
    const QString none = TWebQuorel::noServerMessage();
    QTest::newRow("order: primary not OK, secondary accepts") << "pedido"
                                                              << "notok"
                                                              << "ok" << true << "" << 1;
    QTest::newRow("order: primary 500, secondary accepts") << "pedido"
                                                           << "500"
                                                           << "ok" << true << "" << 1;
    QTest::newRow("order: primary drops, secondary accepts") << "pedido"
                                                             << "refuse"
                                                             << "ok" << true << "" << 1;
    QTest::newRow("order: primary down, secondary accepts") << "pedido"
                                                            << "down"
                                                            << "ok" << true << "" << 1;
    // Both simulators receive the order here, so the secondary counts 1 document even though the
    // send fails.
    QTest::newRow("order: both refuse it") << "pedido"
                                           << "notok"
                                           << "notok" << false << none << 1;
    // Down simulators receive nothing, so the count is 0.
    QTest::newRow("order: both down") << "pedido"
                                      << "down"
                                      << "down" << false << none << 0;
    // The secondary is set to refuse, but once the primary accepts it is never asked.
    QTest::newRow("order: primary accepts") << "pedido"
                                            << "ok"
                                            << "notok" << true << "" << 0;
    QTest::newRow("reminder: primary not OK, secondary accepts") << "email"
                                                                 << "notok"
                                                                 << "ok" << true << "" << 1;
    QTest::newRow("reminder: primary down, secondary refuses") << "email"
                                                               << "down"
                                                               << "notok" << false << none << 1;
}

void TestWebQuorel::sendFailover()
{
    QFETCH(QString, operation);
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(int, secondaryDocuments);
    // Both states are set before any request, since wrongauth may replace a simulator and repoint
    // its base URL.
    setState(*m_services, true, primary);
    setState(*m_services, false, secondary);
    const ErpOrder order = order123(1.0, true);

    TWebQuorel web(m_transfers, testCredentials());
    QString returned = QStringLiteral("anterior");
    QCOMPARE(operation == QLatin1String("pedido") ? send(web, order, returned)
                                                  : sendReminder(web, returned),
             result);
    QCOMPARE(returned, message);
    // Whatever failed, the returned message must not reveal the user or the password.
    QVERIFY(!mentionsCredentials(returned));
    const std::vector<OrderedJson> atSecondary = m_services->secondary->received();
    QCOMPARE(int(atSecondary.size()), secondaryDocuments);
    // The secondary service gets the very same order.
    if (secondaryDocuments > 0 && operation == QLatin1String("pedido"))
        QVERIFY(atSecondary.front().at("document").at("pedido").at("numped") == "000123");
}

void TestWebQuorel::sendAskingFirst_data()
{
    QTest::addColumn<QString>("listed"); // what the services list for order 123 of store 6:
                                          // "none", "empty", a status day "yyyyMMdd", "undated"
    QTest::addColumn<QString>("primary"); // how the primary fails, if it does
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("alreadyReceived");
    QTest::addColumn<bool>("mayHaveArrived");
    QTest::addColumn<int>("posts");
    // Days are built from the current date, so the rows hold whenever the suite runs.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    QTest::newRow("listed from today: not sent again") << today << "" << true << true << false << 0;
    QTest::newRow("listed from yesterday: a clock a day behind")
        << yesterday << "" << true << true << false << 0;
    QTest::newRow("listed without a day") << "undated" << "" << true << true << false << 0;
    // A status day long past is taken as an older order that shares the number, so this one is
    // posted.
    QTest::newRow("an order of that number from long ago: sent")
        << "20240315" << "" << true << false << false << 1;
    QTest::newRow("not found: sent") << "none" << "" << true << false << false << 1;
    QTest::newRow("no status: sent") << "empty" << "" << true << false << false << 1;
    QTest::newRow("the primary cannot tell, the secondary can")
        << today << "500:consultapedido" << true << true << false << 0;
    // When no service can say whether the order arrived, nothing is posted, and the result reports
    // that it may have arrived instead of ok.
    QTest::newRow("no service can tell: not sent")
        << "none" << "refuse:consultapedido" << false << false << true << 0;
}

// An order an earlier request may have brought to the ERP: each service is asked for it first.
void TestWebQuorel::sendAskingFirst()
{
    QFETCH(QString, listed);
    QFETCH(QString, primary);
    QFETCH(int, posts);
    // Both simulators get the same history, so the answer does not depend on which one is asked.
    for (ErpSimulator *sim : {m_services->primary.get(), m_services->secondary.get()}) {
        if (listed == QLatin1String("empty"))
            sim->setStatusHistory(6, 123, OrderedJson::array());
        else if (listed == QLatin1String("undated"))
            sim->setStatusHistory(6, 123, OrderedJson::array({statusRecord("PIN", "", "93015")}));
        else if (listed != QLatin1String("none"))
            sim->setStatusHistory(
                6, 123,
                OrderedJson::array({statusRecord("PIN", listed.toLatin1().constData(), "93015")}));
    }
    if (!primary.isEmpty())
        m_services->primary->setFailures({parseErpFailureRule(primary)});
    // Without it the secondary cannot tell either.
    if (primary.startsWith(QLatin1String("refuse")))
        m_services->secondary->setFailures({parseErpFailureRule(primary)});

    TWebQuorel web(m_transfers, testCredentials());
    // askFirst makes the client query the order's status on the services before it posts the
    // order.
    OrderSendCheck check;
    check.askFirst = true;
    const auto result = awaitResult<OrderSendResult>([&](QObject *receiver, auto done) {
        web.EnviarPedido(order123(1.0, true), "CHAVE-42", FormaPrazo, "RAPIDO NORTE", "R",
                         Email80, "(85) 3333-4444 ramal 12", Nome30, receiver, done, {}, check);
    });
    QVERIFY(result);
    QTEST(result->ok, "ok");
    QTEST(result->alreadyReceived, "alreadyReceived");
    QTEST(result->mayHaveArrived, "mayHaveArrived");
    // posts sums the pedidos requests over both simulators, since either may be the one that
    // receives the order.
    QCOMPARE(m_services->primary->requestCount(QStringLiteral("pedidos")) +
                 m_services->secondary->requestCount(QStringLiteral("pedidos")),
             posts);
}

void TestWebQuorel::customerQuery_data()
{
    // razao is the RazaoSocial expected afterwards. The secondary's name differs from the
    // primary's, so each row shows which service answered.
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<QString>("razao");
    QTest::addColumn<QString>("message");
    const QString none = TWebQuorel::noServerMessage();
    QTest::newRow("known on the primary") << "ok"
                                          << "ok"
                                          << "4521" << true << true << "AUTO PEÇAS CONCEIÇÃO LTDA"
                                          << "";
    QTest::newRow("primary 500, secondary answers")
        << "500:clientes"
        << "ok"
        << "4521" << true << true << "AUTO PEÇAS CONCEIÇÃO LTDA (SECUNDÁRIO)"
        << "";
    QTest::newRow("primary drops, secondary answers")
        << "refuse"
        << "ok"
        << "4521" << true << true << "AUTO PEÇAS CONCEIÇÃO LTDA (SECUNDÁRIO)"
        << "";
    // An unknown id counts as an answer, not a failure: the call succeeds with resposta false and
    // an empty RazaoSocial.
    QTest::newRow("unknown customer") << "ok"
                                      << "ok"
                                      << "777" << true << false << ""
                                      << "";
    // Both services reject a non-numeric id with 400, which counts as a failure, so the call ends
    // with the no-server message.
    QTest::newRow("id that is no number: 400 from both") << "ok"
                                                         << "ok"
                                                         << "abc" << false << false << "" << none;
    QTest::newRow("both down") << "down"
                               << "down"
                               << "4521" << false << false << "" << none;
}

void TestWebQuorel::customerQuery()
{
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(QString, id);
    QFETCH(bool, result);
    QFETCH(bool, resposta);
    QFETCH(QString, razao);
    QFETCH(QString, message);
    // Quotes inside a name are dropped on the way in.
    m_services->primary->setCustomers(
        {customer(4521, QStringLiteral("AUTO PEÇAS \"CONCEIÇÃO\" LTDA"))});
    // The primary stores the name with quotes, so the rows it answers also show the quotes being
    // dropped; the secondary's name carries a suffix.
    m_services->secondary->setCustomers(
        {customer(4521, QStringLiteral("AUTO PEÇAS CONCEIÇÃO LTDA (SECUNDÁRIO)"))});
    setState(*m_services, true, primary);
    setState(*m_services, false, secondary);

    TWebQuorel web(m_transfers, testCredentials());
    TCliente dados;
    // Preset, so the test proves that a query always replaces it, with an empty name when there is
    // no answer.
    dados.RazaoSocial = QStringLiteral("de outra consulta");
    QString returned = QStringLiteral("anterior");
    QCOMPARE(customer(web, id, dados, returned), result);
    QCOMPARE(dados.resposta, resposta);
    QCOMPARE(dados.RazaoSocial, razao);
    QCOMPARE(returned, message);
    // When there is no answer, codigo must be empty as well.
    if (!resposta)
        QCOMPARE(dados.codigo, QString());
}

void TestWebQuorel::customerFieldsCopied()
{
    OrderedJson c = customer(4521, QStringLiteral("AUTO PEÇAS CONCEIÇÃO LTDA"));
    // A string value with a backslash and double quotes: after the copy the backslash stays and
    // the quotes are gone, as with names.
    c["email"] = "compras@conceicao.com.br \\ \"vendas\"";
    m_services->primary->setCustomers({c});
    TWebQuorel web(m_transfers, testCredentials());
    TCliente d;
    QString message;
    QVERIFY(customer(web, QStringLiteral("4521"), d, message));
    QVERIFY(d.resposta);
    // Every field is read as text, so numeric members such as CEP, fone and fax come back as their
    // digits, with fax 0 as "0".
    const QStringList got = {d.codigo,   d.RazaoSocial, d.NomeFantasia, d.CNPJ,   d.CGF,
                             d.Endereco, d.Bairro,      d.Cep,          d.Cidade, d.UF,
                             d.Fone,     d.Fax,         d.Email,        d.STSFT};
    const QStringList expected = {"4521",
                                  "AUTO PEÇAS CONCEIÇÃO LTDA",
                                  "CONCEIÇÃO PEÇAS",
                                  "12.345.678/0001-90",
                                  "06.123.456-7",
                                  "AV. BEZERRA DE MENEZES, 1200",
                                  "SÃO GERARDO",
                                  "60325002",
                                  "FORTALEZA",
                                  "CE",
                                  "8532234455",
                                  "0",
                                  "compras@conceicao.com.br \\ vendas",
                                  "S"};
    QCOMPARE(got, expected);

    // A reply that lacks a member is no answer: the secondary is asked.
    c.erase("STSFT");
    m_services->primary->setCustomers({c});
    m_services->secondary->setCustomers({customer(4521, QStringLiteral("DO SECUNDÁRIO"))});
    QVERIFY(customer(web, QStringLiteral("4521"), d, message));
    // The same TCliente is reused, and the secondary's answer overwrites its fields.
    QCOMPARE(d.RazaoSocial, QStringLiteral("DO SECUNDÁRIO"));
}

void TestWebQuorel::orderStatusFailover_data()
{
    // primaryKnowsOrder decides whether the primary has a history for order 123 of store 6. rows
    // counts the records returned: 2 from the primary, 1 from the secondary.
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<bool>("primaryKnowsOrder");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("secondaryRequests");
    QTest::addColumn<int>("rows");
    const QString none = TWebQuorel::noServerMessage();
    // A 404 from the primary is taken as the answer: the call returns false with an empty message
    // and does not fail over.
    QTest::newRow("primary 404: false, secondary not asked")
        << "ok"
        << "ok" << false << false << "" << 0 << 0;
    // A 500 likewise ends the query at the primary, without trying the secondary.
    QTest::newRow("primary 500: false, secondary not asked")
        << "500"
        << "ok" << true << false << "" << 0 << 0;
    QTest::newRow("primary answers") << "ok"
                                     << "ok" << true << true << "" << 0 << 2;
    QTest::newRow("primary down, secondary answers") << "down"
                                                     << "ok" << true << true << "" << 1 << 1;
    QTest::newRow("primary drops, secondary answers") << "refuse"
                                                      << "ok" << true << true << "" << 1 << 1;
    // Only when neither service can be reached does the no-server message come back.
    QTest::newRow("both down") << "down"
                               << "down" << true << false << none << 0 << 0;
}

void TestWebQuorel::orderStatusFailover()
{
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(bool, primaryKnowsOrder);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(int, secondaryRequests);
    QFETCH(int, rows);
    const OrderedJson record = statusRecord("PIN", "20240315", "93015");
    // The primary's history holds the record twice, so 2 rows tell its answer apart from the
    // secondary's 1.
    if (primaryKnowsOrder)
        m_services->primary->setStatusHistory(6, 123, OrderedJson::array({record, record}));
    m_services->secondary->setStatusHistory(6, 123, OrderedJson::array({record}));
    setState(*m_services, true, primary);
    setState(*m_services, false, secondary);

    TWebQuorel web(m_transfers, testCredentials());
    QString returned = QStringLiteral("anterior");
    std::vector<OrderStatusRecord> records;
    QCOMPARE(orderStatus(web, 6, 123, returned, &records), result);
    QCOMPARE(returned, message);
    if (secondary != QLatin1String("down"))
        QCOMPARE(m_services->secondary->requestCount(), secondaryRequests);
    QCOMPARE(int(records.size()), rows);
}

void TestWebQuorel::orderStatusRows()
{
    // Four records with different status codes and time shapes: HR_STATUS as a five-digit string,
    // a number, an eight-digit string and an empty string.
    m_services->primary->setStatusHistory(
        6, 123,
        OrderedJson::array(
            {statusRecord("PIN", "20240315", "93015"), statusRecord("MRE", "20240316", 5),
             statusRecord("XYZ", "20240317", "13450012"), statusRecord("PFA", "20240318", "")}));
    TWebQuorel web(m_transfers, testCredentials());
    QString message;
    std::vector<OrderStatusRecord> records;
    QVERIFY(orderStatus(web, 6, 123, message, &records));
    // The status grid's table: descriptions, dates and times.
    Table t(QStringLiteral("MemTableConsulta"));
    // defineMemTableConsulta sets up the columns, and fillMemTableConsulta turns the records into
    // rows.
    defineMemTableConsulta(t);
    fillMemTableConsulta(t, records);
    QCOMPARE(t.rowCount(), 4);
    // Looks up a field by row position, going through rowIdAt because rows are addressed by id.
    const auto cell = [&t](int position, const char *field) {
        return t.text(t.rowIdAt(position), t.field(field));
    };
    // Known codes get their descriptions and the unknown one an empty text, and yyyyMMdd days show
    // as dd/MM/yyyy. Through statusTime, "93015" becomes 09:30:15, the number 5 becomes 00:00:05,
    // the eight-digit value keeps its first six digits as 13:45:00, and an empty time stays empty.
    const QStringList expected[] = {{"Pedido Iniciado", "15/03/2024", "09:30:15"},
                                    {"Merc. Receb. Exped. ", "16/03/2024", "00:00:05"},
                                    {"", "17/03/2024", "13:45:00"},
                                    {"Faturado", "18/03/2024", ""}};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(QStringList({cell(i, "Descricao"), cell(i, "DataFormatada"),
                              statusTime(cell(i, "HR_STATUS"))}),
                 expected[i]);
    // Record fields such as the order number and user are copied through unchanged.
    QCOMPARE(cell(0, "NR_PED"), QStringLiteral("123"));
    QCOMPARE(cell(0, "NM_USU"), QStringLiteral("MARIA APARECIDA"));

    // A reply that is no list of records counts as no answer: the secondary is asked.
    m_services->primary->setStatusHistory(6, 124, OrderedJson::object());
    m_services->secondary->setStatusHistory(
        6, 124, OrderedJson::array({statusRecord("ESE", "20240320", "80000")}));
    QVERIFY(orderStatus(web, 6, 124, message, &records));
    fillMemTableConsulta(t, records);
    // The same Table was refilled, and it now holds only the new record: 1 row where there were 4.
    QCOMPARE(t.rowCount(), 1);
    // The description comes from the secondary's record for order 124, which proves the secondary
    // was the one asked.
    QCOMPARE(cell(0, "Descricao"), QStringLiteral("Em separação"));

    // A refused query has no records (the window keeps the rows of the last one).
    QVERIFY(!orderStatus(web, 6, 999, message, &records));
    // records was filled by the previous query, so this shows that a refused query leaves it
    // empty.
    QVERIFY(records.empty());
}

void TestWebQuorel::orderStatusOfSentOrder()
{
    const ErpOrder order = order123(1.0, true);
    TWebQuorel web(m_transfers, testCredentials());
    QString message;
    // The simulator keeps an accepted order with status PIN, dated the day it arrived, so the
    // query right after the send finds one record.
    QVERIFY(send(web, order, message));
    std::vector<OrderStatusRecord> records;
    QVERIFY(orderStatus(web, 6, 123, message, &records));
    Table t(QStringLiteral("MemTableConsulta"));
    defineMemTableConsulta(t);
    fillMemTableConsulta(t, records);
    QCOMPARE(t.rowCount(), 1);
    const int row = t.rowIdAt(0);
    QCOMPARE(t.text(row, t.field("STATUS_PED")), QStringLiteral("PIN"));
    QCOMPARE(t.text(row, t.field("Descricao")), QStringLiteral("Pedido Iniciado"));
    QCOMPARE(t.text(row, t.field("CD_LOJA")), QStringLiteral("06"));
    // Compared with today in dd/MM/yyyy, the format the grid shows.
    QCOMPARE(t.text(row, t.field("DataFormatada")),
             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void TestWebQuorel::wrongCredentials_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message");
    const QString none = TWebQuorel::noServerMessage();
    // Each of the three operations gets two rows: one where both services refuse the credentials,
    // and one where only the primary does.
    for (const char *operation : {"pedido", "email", "cliente"}) {
        QTest::addRow("%s: both refuse the credentials", operation)
            << operation << "wrongauth" << false << none;
        QTest::addRow("%s: primary refuses them, secondary accepts", operation)
            << operation << "ok" << true << "";
    }
    // A status query takes any reply other than 200 as its answer.
    QTest::newRow("status query: 401 is the answer") << "consulta"
                                                     << "wrongauth" << false << QString();
}

void TestWebQuorel::wrongCredentials()
{
    QFETCH(QString, operation);
    QFETCH(QString, secondary);
    QFETCH(bool, result);
    QFETCH(QString, message);
    // The primary always expects other credentials; only the secondary varies.
    setState(*m_services, true, "wrongauth");
    setState(*m_services, false, secondary);
    // The secondary holds customer 4521 and a history for order 123, so whatever it is asked it
    // can give a real answer.
    m_services->secondary->setCustomers(
        {customer(4521, QStringLiteral("AUTO PEÇAS CONCEIÇÃO LTDA"))});
    m_services->secondary->setStatusHistory(
        6, 123, OrderedJson::array({statusRecord("PIN", "20240315", "93015")}));
    const ErpOrder order = order123(1.0, true);

    TWebQuorel web(m_transfers, testCredentials());
    QString returned;
    bool ok = false;
    logged.clear();
    // The handler goes in just before the request. The scope guard puts the previous one back even
    // when a check below returns early.
    previousHandler = qInstallMessageHandler(keepLogged);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });
    if (operation == QLatin1String("pedido")) {
        ok = send(web, order, returned);
    } else if (operation == QLatin1String("email")) {
        ok = sendReminder(web, returned);
    } else if (operation == QLatin1String("cliente")) {
        TCliente dados;
        ok = customer(web, QStringLiteral("4521"), dados, returned);
    } else {
        ok = orderStatus(web, 6, 123, returned);
        // The status query stops at the primary's 401, so the secondary is never asked.
        QCOMPARE(m_services->secondary->requestCount(), 0);
    }
    QCOMPARE(ok, result);
    QCOMPARE(returned, message);
    QVERIFY(!mentionsCredentials(returned));
    // Every attempt is in the log, the refusal's status with it; never a credential.
    QVERIFY(!logged.isEmpty());
    // The first logged line is the primary's attempt, and it names the 401 status.
    QVERIFY2(logged.first().contains("via primário") && logged.first().contains("HTTP 401"),
             qPrintable(logged.first()));
    // Every logged line is checked, not only the failures, for the user, the password and any
    // Authorization header.
    for (const QString &line : logged)
        QVERIFY2(!mentionsCredentials(line) && !line.contains("Authorization"), qPrintable(line));
}

void TestWebQuorel::hangFailsOverWithinTimeout()
{
    m_services->primary->setFailures({parseErpFailureRule(QStringLiteral("hang"))});
    m_services->secondary->setCustomers({customer(4521, QStringLiteral("DO SECUNDÁRIO"))});
    TWebQuorel web(m_transfers, testCredentials());
    // Short client time-outs let the hanging primary be abandoned after about a second.
    web.setTimeouts(1000, 1000);
    // The caller's timers keep running while it waits (windows keep painting).
    int ticks = 0;
    // A 20 ms timer counts ticks during the wait.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks]() { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    TCliente dados;
    QString message;
    QVERIFY(customer(web, QStringLiteral("4521"), dados, message));
    QCOMPARE(dados.RazaoSocial, QStringLiteral("DO SECUNDÁRIO"));
    // Staying under 4 s shows that the 1 s limits, not some longer default, ended the primary's
    // attempt.
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    // At least 10 ticks of 20 ms, about 200 ms of timer events, show that the event loop kept
    // running during the wait.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    // Exactly one clientes request: the hanging primary is not retried before the client moves on.
    QCOMPARE(m_services->primary->requestCount(QStringLiteral("clientes")), 1);
}

// A primary that takes the connection and never sends a byte is left after the stall limit, long
// before the whole-request time-out.
void TestWebQuorel::stallMovesToSecondary()
{
    m_services->primary->setFailures({parseErpFailureRule(QStringLiteral("hang"))});
    m_services->secondary->setCustomers({customer(4521, QStringLiteral("DO SECUNDÁRIO"))});
    TWebQuorel web(m_transfers, testCredentials());
    TransferLimits limits;
    // The whole-request time-out is far above the 60 s wait, so only the 1 s stall limit can end
    // the primary's attempt in time.
    limits.timeoutMs = 120000;
    limits.stallSeconds = 1;
    web.setLimits(limits);
    const auto result = queryCustomer(web, QStringLiteral("4521"), 60000);
    QVERIFY(result);
    QVERIFY(result->ok);
    QCOMPARE(result->cliente.RazaoSocial, QStringLiteral("DO SECUNDÁRIO"));
    // failures lists each failed attempt; the single entry is the primary's stall, named with its
    // limit.
    QCOMPARE(result->failures.size(), 1);
    QVERIFY2(result->failures[0].startsWith("no data for 1 s"), qPrintable(result->failures[0]));
    QCOMPARE(m_services->primary->requestCount(QStringLiteral("clientes")), 1);
}

void TestWebQuorel::largeReplyMovesToSecondary_data()
{
    QTest::addColumn<bool>("sizeAnnounced");
    QTest::newRow("size announced") << true;
    QTest::newRow("size not announced") << false;
}

// A reply above the limit is dropped, not kept, and counts as a failed attempt.
void TestWebQuorel::largeReplyMovesToSecondary()
{
    QFETCH(bool, sizeAnnounced);
    // 9 MiB, which is above the 8 MB limit that the failure text names.
    const qint64 large = 9 * 1024 * 1024;
    // Built in both rows, but used as the primary only when the size is not announced.
    UnsizedReplyServer unsized(large);
    if (sizeAnnounced)
        m_services->primary->setCustomers({customer(4521, QString(large, u'A'))});
    else
        FirstBaseURL = unsized.baseUrl();
    m_services->secondary->setCustomers({customer(4521, QStringLiteral("DO SECUNDÁRIO"))});
    TWebQuorel web(m_transfers, testCredentials());
    const auto result = queryCustomer(web, QStringLiteral("4521"));
    QVERIFY(result);
    QVERIFY(result->ok);
    QCOMPARE(result->cliente.RazaoSocial, QStringLiteral("DO SECUNDÁRIO"));
    // Exactly one failure, the primary's oversize; that reply is not tried again.
    QCOMPARE(result->failures, QStringList{"reply larger than 8 MB"});

    // The client itself: no body at all rather than a part of one.
    HttpRequest request =
        serviceRequest("GET", FirstBaseURL, QStringLiteral("clientes/4521"), testCredentials());
    const auto reply = awaitResult<HttpReply>([&](QObject *receiver, auto done) {
        m_transfers.run<HttpReply>(
            receiver,
            [request](TransferControl &control) { return HttpClient().perform(request, &control); },
            done);
    });
    QVERIFY(reply);
    // completed stays false and the body is empty: no part of the oversized reply is handed back.
    QVERIFY(!reply->completed);
    QCOMPARE(reply->failure, TransferFailure::TooLarge);
    QVERIFY(reply->body.isEmpty());
}

void TestWebQuorel::cancelOrGoneReceiverEndsTheRequest_data()
{
    QTest::addColumn<bool>("cancel"); // else the receiver is destroyed
    QTest::newRow("cancelled") << true;
    QTest::newRow("receiver gone") << false;
}

// The transfer stops at once, no callback comes, and the secondary is never asked.
void TestWebQuorel::cancelOrGoneReceiverEndsTheRequest()
{
    QFETCH(bool, cancel);
    // The primary takes the request and never answers it.
    m_services->primary->setFailures({parseErpFailureRule(QStringLiteral("hang"))});
    TWebQuorel web(m_transfers, testCredentials());
    TransferLimits limits;
    limits.timeoutMs = 120000;
    // These limits leave the hanging request open until the test ends it, either by cancelling or
    // by destroying the receiver.
    limits.stallSeconds = 0;
    web.setLimits(limits);
    // Spies on busyChanged to count the switch to busy and back to idle.
    QSignalSpy busy(&m_transfers, &Transfers::busyChanged);
    auto receiver = std::make_unique<QObject>();
    bool called = false;
    QStringList shown;
    // The fourth argument is a progress callback, whose status texts are collected in shown.
    TransferHandle handle = web.ConsultarCliente(
        QStringLiteral("4521"), receiver.get(),
        [&called](const CustomerResult &) { called = true; },
        [&shown](const TransferProgress &p) { shown << p.status; });
    QVERIFY(handle.active());
    QVERIFY(m_transfers.busy());
    // QTRY waits, with the event loop running, until the primary has the request and the first
    // progress status has arrived.
    QTRY_COMPARE(m_services->primary->requestCount(QStringLiteral("clientes")), 1);
    QTRY_VERIFY(!shown.isEmpty());
    // The first status names the primary together with the host of its base URL.
    QCOMPARE(shown[0], "Tentando o servidor primário (" +
                           endpointHost(m_services->primary->baseUrl()) + ")…");
    if (cancel)
        handle.cancel();
    else
        receiver.reset();
    // The handle is inactive right after the cancel or the receiver's destruction, with no
    // waiting.
    QVERIFY(!handle.active());
    // Idle is awaited with the event loop running, bounded at 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(!m_transfers.busy(), 20000);
    // Exactly two changes: busy when the query started, and idle after it ended.
    QCOMPARE(busy.count(), 2); // busy, then idle
    QVERIFY(!called);
    // Neither a cancellation nor a gone receiver is followed by a failover.
    QCOMPARE(m_services->secondary->requestCount(), 0);
}

// Runs the suite under a QCoreApplication, with no GUI; the moc include supplies the meta-object
// code the private slots need.
QTEST_GUILESS_MAIN(TestWebQuorel)
#include "tst_webquorel.moc"
