/*
 * Exercises the ERP simulator over real HTTP. Each test starts an ErpSimulator on its own base URL
 * and talks to it through HttpClient, TWebM or TWebQuorel. Malformed paths, bodies and credentials
 * must get a definite status, and error statuses must carry a JSON object. The service must still
 * answer a ping afterwards. Two simulators can share one order book: that is how a second copy of
 * an order is refused through either service, and how a status query finds an order taken by a
 * hanging peer. Other tests cover failure-rule parsing, the generated status history, customers
 * loaded from files and from a sample catalogue, and the built executable run as an erp server.
 */
#include "awaitresult.h"
#include "erpfixture.h"
#include "testfiles.h"

#include "erpcustomers.h"
#include "erporderbook.h"
#include "erpstatushistory.h"
#include "samplecatalogue.h"

#include "data/error.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "services/httpclient.h"
#include "services/servicerequest.h"
#include "services/transfers.h"
#include "services/twebm.h"
#include "services/twebquorel.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;
using namespace erpfixture;
using namespace testfiles;

namespace {

// Sends one request straight to the simulator and returns its reply as received. The 5 s timeout
// makes a hung service fail the test instead of blocking it.
HttpReply request(const ErpSimulator &sim, const QByteArray &method, const QByteArray &path,
                  const QByteArray &body, const HttpCredentials &credentials)
{
    HttpRequest r;
    r.method = method;
    // Raw path bytes: what a careless or hostile client may send.
    r.url = sim.baseUrl().chopped(1) + QString::fromLatin1(path);
    r.headers = {{"Content-Type", "application/json"}};
    r.body = body;
    r.user = credentials.user;
    r.password = credentials.password;
    HttpClient client;
    client.setTimeout(5000);
    return client.perform(r);
}

} // namespace

class TestErpSimulator : public QObject
{
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
    void failureRules_data();
    void failureRules();
    void secondCopyRefused_data();
    void secondCopyRefused();
    void takeAndHang();
    void statusHistory_data();
    void statusHistory();
    void customersFromFiles();
    void customersFromCatalogue();
    void commandLine();
};

// Each row is one request and the one status the service must answer. Rows whose status is not 200
// also require a JSON object in the body.
void TestErpSimulator::requests_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("credentials");
    QTest::addColumn<int>("status");
    const QByteArray order =
        R"({"pedido": {"empresa": "VR", "numped": "000123", "loja": 6}, "itens": []})";
    QTest::newRow("order") << QByteArray("POST") << QByteArray("/pedidos") << order << true << 200;
    // Doubled and trailing slashes are collapsed, so //pedidos/ is handled like /pedidos.
    QTest::newRow("order, doubled and trailing slashes")
        << QByteArray("POST") << QByteArray("//pedidos/") << order << true << 200;
    QTest::newRow("ping without its slash")
        << QByteArray("GET") << QByteArray("/ping") << QByteArray() << true << 200;
    QTest::newRow("customer, doubled slashes")
        << QByteArray("GET") << QByteArray("//clientes//12/") << QByteArray() << true << 200;
    // Default-constructed credentials are answered with 401.
    QTest::newRow("no credentials")
        << QByteArray("GET") << QByteArray("/ping/") << QByteArray() << false << 401;
    QTest::newRow("order that is no JSON") << QByteArray("POST") << QByteArray("/pedidos")
                                           << QByteArray("{\"pedido\":") << true << 400;
    // A million opening brackets must be refused with 400, and the service must keep running,
    // which the ping after each row checks.
    QTest::newRow("order nested a million deep")
        << QByteArray("POST") << QByteArray("/pedidos") << QByteArray(1000000, '[') << true << 400;
    QTest::newRow("order without pedido") << QByteArray("POST") << QByteArray("/pedidos")
                                          << QByteArray(R"({"itens": []})") << true << 400;
    QTest::newRow("order with a store that is no number")
        << QByteArray("POST") << QByteArray("/pedidos")
        << QByteArray(
               R"({"pedido": {"empresa": "VR", "numped": "1", "loja": "seis"}, "itens": []})")
        << true << 400;
    // A numped too large for 64 bits is refused with 400.
    QTest::newRow("order number beyond 64 bits")
        << QByteArray("POST") << QByteArray("/pedidos")
        << QByteArray(
               R"({"pedido": {"empresa": "VR", "numped": 123456789012345678901234567890, "loja": 6}, "itens": []})")
        << true << 400;
    QTest::newRow("invalid UTF-8")
        << QByteArray("POST") << QByteArray("/enviarEmail")
        << QByteArray("{\"lembrete\": {\"item\": \"\xff\xfe\"}}") << true << 400;
    QTest::newRow("reminder that is an array")
        << QByteArray("POST") << QByteArray("/enviarEmail") << QByteArray("[1]") << true << 400;
    QTest::newRow("customer code with letters")
        << QByteArray("GET") << QByteArray("/clientes/12a") << QByteArray() << true << 400;
    QTest::newRow("customer code with a null byte")
        << QByteArray("GET") << QByteArray("/clientes/1%002") << QByteArray() << true << 400;
    QTest::newRow("customer code of 30 digits")
        << QByteArray("GET") << QByteArray("/clientes/" + QByteArray(30, '9')) << QByteArray()
        << true << 400;
    QTest::newRow("status of a store that is no number")
        << QByteArray("GET") << QByteArray("/consultapedido/x/1") << QByteArray() << true << 400;
    // The store and number are well formed, but a fresh simulator has never received that order,
    // so the answer is 404.
    QTest::newRow("status of an unknown order")
        << QByteArray("GET") << QByteArray("/consultapedido/6/1") << QByteArray() << true << 404;
    QTest::newRow("application id with a blank")
        << QByteArray("GET") << QByteArray("/aplicativos/a%20b") << QByteArray() << true << 400;
    QTest::newRow("version that is no text") << QByteArray("PUT") << QByteArray("/aplicativos/1")
                                             << QByteArray(R"({"versao": 5})") << true << 400;
    // Dot segments name no resource and get the same 404 with a JSON body as any unknown path.
    QTest::newRow("unknown resource")
        << QByteArray("GET") << QByteArray("/../../etc/passwd") << QByteArray() << true << 404;
    // 7000 digits make a very long path. The service still has to answer 400, since the test
    // requires reply.completed.
    QTest::newRow("very long path")
        << QByteArray("GET") << QByteArray("/clientes/" + QByteArray(7000, '1')) << QByteArray()
        << true << 400;
}

void TestErpSimulator::requests()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, credentials);
    QFETCH(int, status);
    // Each row gets a fresh simulator, so no order left by an earlier row can change the status.
    ErpSimulator sim;
    sim.start();
    // The default server settings hold the credentials that a simulator started without options
    // accepts.
    const HttpCredentials good = ServerSettings::defaults().httpCredentials();
    const HttpReply reply =
        request(sim, method, path, body, credentials ? good : HttpCredentials());
    // A request that never completed fails here, with the client's error text as the message.
    QVERIFY2(reply.completed, qPrintable(reply.error));
    QCOMPARE(reply.status, status);
    // Only error statuses must carry a JSON object; a 200 body is not checked here.
    QVERIFY2(status == 200 || parseJson(reply.body).is_object(), reply.body.constData());
    // Whatever came before, the service still answers.
    const HttpReply ping = request(sim, "GET", "/ping/", {}, good);
    QCOMPARE(ping.status, 200);
    // The ping answer is the JSON string "Pong", quotes included.
    QCOMPARE(ping.body, QByteArray("\"Pong\""));
}

void TestErpSimulator::failureRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("resource");
    // Rule text is a mode, optionally followed by ':' and a resource. Without a resource the rule
    // covers every resource, and its resource is an empty string.
    QTest::newRow("every resource") << "hang" << true << int(ErpFailure::Hang) << "";
    QTest::newRow("one resource") << "500:clientes" << true << int(ErpFailure::ServerError)
                                  << "clientes";
    QTest::newRow("takes the order, never answers")
        << "takehang:pedidos" << true << int(ErpFailure::TakeAndHang) << "pedidos";
    // For invalid rows the failure column is never compared, because parsing throws and control
    // goes to the catch.
    QTest::newRow("unknown mode") << "slow" << false << 0 << "";
    QTest::newRow("unknown resource") << "notok:produtos" << false << 0 << "";
}

void TestErpSimulator::failureRules()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, failure);
    QFETCH(QString, resource);
    // A valid row must not throw. For an invalid row, reaching QVERIFY(valid) fails the test, so
    // only the throw of Error lets it pass.
    try {
        const ErpFailureRule rule = parseErpFailureRule(text);
        QVERIFY(valid);
        QCOMPARE(int(rule.failure), failure);
        QCOMPARE(rule.resource, resource);
    } catch (const Error &) {
        QVERIFY(!valid);
    }
}

namespace {

// Builds an order body with one item. numped is quoted text and loja a bare number, the form the
// service accepts.
QByteArray orderDocument(const char *empresa, int loja, const char *numped, const char *chave)
{
    return QStringLiteral(R"({"pedido": {"empresa": "%1", "numped": "%2", "loja": %3, "chave": "%4"}, "itens": [{"codigo": "90001.01", "quant": 2, "preco": 120}]})")
        .arg(QLatin1String(empresa), QLatin1String(numped), QString::number(loja),
             QLatin1String(chave))
        .toUtf8();
}

} // namespace

// Every row's second copy is compared against the first order VR, store 1, 000001, CHAVE-A.
// Changing the store, the chave or the empresa makes it a new order. numped "1" and "000001" count
// as the same number.
void TestErpSimulator::secondCopyRefused_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("sameErp");  // the second copy goes to a simulator sharing the book
    QTest::addColumn<bool>("accepted"); // answered "OK"
    const QByteArray first = orderDocument("VR", 1, "000001", "CHAVE-A");
    QTest::newRow("the same order again") << first << true << false;
    QTest::newRow("the same number written otherwise")
        << orderDocument("VR", 1, "1", "CHAVE-A") << true << false;
    // sameErp false sends the identical document to the second simulator, which shares the
    // primary's order book.
    QTest::newRow("through the other service of the same ERP") << first << false << false;
    QTest::newRow("another store") << orderDocument("VR", 2, "000001", "CHAVE-A") << true << true;
    QTest::newRow("another account") << orderDocument("VR", 1, "000001", "CHAVE-B") << true << true;
    QTest::newRow("another edition") << orderDocument("ZL", 1, "000001", "CHAVE-A") << true << true;
}

// An ERP takes an order once: a second copy, through either service in front of it, is refused
// as the service refuses an order (200 with another text than "OK") and is still recorded.
void TestErpSimulator::secondCopyRefused()
{
    QFETCH(QByteArray, second);
    QFETCH(bool, sameErp);
    QFETCH(bool, accepted);
    ErpSimulator primary;
    primary.start();
    ErpSimulatorOptions options;
    // Both simulators hold the same order book, so they act as one ERP: an order taken by either
    // is seen by both.
    options.orderBook = primary.orderBook();
    ErpSimulator secondary(options);
    secondary.start();
    const HttpCredentials good = ServerSettings::defaults().httpCredentials();
    const HttpReply first =
        request(primary, "POST", "/pedidos", orderDocument("VR", 1, "000001", "CHAVE-A"), good);
    QCOMPARE(first.status, 200);
    // The first copy must be accepted with the JSON string "OK".
    QCOMPARE(first.body, QByteArray("\"OK\""));

    ErpSimulator &target = sameErp ? primary : secondary;
    const HttpReply again = request(target, "POST", "/pedidos", second, good);
    QVERIFY2(again.completed, qPrintable(again.error));
    QCOMPARE(again.status, 200);
    if (accepted) {
        QCOMPARE(again.body, QByteArray("\"OK\""));
    } else {
        // A refusal is still a 200, but its body is a JSON string other than "OK" that mentions
        // "recebido".
        QVERIFY2(parseJson(again.body).is_string() && again.body.contains("recebido"),
                 again.body.constData());
    }
    // Only accepted orders enter the book: one after a refusal, two when the second copy is a new
    // order.
    QCOMPARE(primary.orderBook()->size(), std::size_t(accepted ? 2 : 1));
    // Recorded either way, the refusal with its reason.
    const OrderedJson line = target.received().back();
    QVERIFY(line.at("document") == parseJson(second));
    QCOMPARE(line.contains("refused"), !accepted);
    // Either service answers the status of the order taken through the other.
    QCOMPARE(request(secondary, "GET", "/consultapedido/1/1", {}, good).status, 200);
}

// "takehang" takes the order in and never answers: the status query of the other service of the
// same ERP finds it.
void TestErpSimulator::takeAndHang()
{
    ErpSimulator primary;
    // The rule is set before start(), so the POST to pedidos is stored but never answered.
    primary.setFailures({parseErpFailureRule(QStringLiteral("takehang:pedidos"))});
    primary.start();
    ErpSimulatorOptions options;
    options.orderBook = primary.orderBook();
    ErpSimulator secondary(options);
    secondary.start();
    const HttpCredentials good = ServerSettings::defaults().httpCredentials();
    HttpRequest r;
    r.method = "POST";
    r.url = primary.baseUrl() + QStringLiteral("pedidos");
    r.headers = {{"Content-Type", "application/json"}};
    r.body = orderDocument("VR", 3, "000042", "CHAVE-A");
    r.user = good.user;
    r.password = good.password;
    HttpClient client;
    client.setTimeout(1500);
    // The 1.5 s client timeout ends the hung request, so completed stays false.
    QVERIFY(!client.perform(r).completed);
    // The order still reached the shared book even though no reply came.
    QCOMPARE(primary.orderBook()->size(), std::size_t(1));
    const HttpReply status = request(secondary, "GET", "/consultapedido/3/42", {}, good);
    QCOMPARE(status.status, 200);
    // The status gives the number without leading zeros: 000042 appears as "42" in NR_PED.
    QVERIFY2(parseJson(status.body).at(0).at("NR_PED") == "42", status.body.constData());
}

void TestErpSimulator::statusHistory_data()
{
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("times");
    // At reception only the first status exists, stamped with the reception time, which is stored
    // as 93015.
    QTest::newRow("at reception") << 0 << QStringList{"PIN"} << QStringList{"93015"};
    // With a 60 s interval, 150 s later three statuses have come, at 0, 60 and 120 s; the fourth
    // would be due at 180 s.
    QTest::newRow("two and a half intervals later")
        << 150 << QStringList{"PIN", "PLI", "ESE"} << QStringList{"93015", "93115", "93215"};
    // A day covers the whole sequence. Times are not compared for this row, because an empty list
    // skips that check.
    QTest::newRow("a day later: the whole way") << 86400 << erpStatusSequence() << QStringList();
}

void TestErpSimulator::statusHistory()
{
    QFETCH(int, secondsLater);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, times);
    ReceivedOrder order;
    order.empresa = QStringLiteral("VR");
    order.loja = 6;
    order.numero = 123;
    order.received = QDateTime(QDate(2024, 3, 15), QTime(9, 30, 15));
    // The third argument is the interval in seconds between successive statuses, as the 60 s steps
    // in the expected times show.
    const OrderedJson records = erpStatusHistory(order, order.received.addSecs(secondsLater), 60);
    QStringList gotCodes, gotTimes;
    for (const OrderedJson &r : records) {
        gotCodes << QString::fromStdString(r.at("STATUS_PED"));
        gotTimes << QString::fromStdString(r.at("HR_STATUS"));
        // Every record repeats the order's keys. The store is padded to two digits (6 gives "06"),
        // the number is not padded, and a user name is always present.
        QVERIFY(r.at("DT_STATUS") == "20240315" && r.at("NR_PED") == "123" &&
                r.at("CD_LOJA") == "06" && r.at("CD_EMP") == "VR" &&
                !r.at("NM_USU").get<std::string>().empty());
    }
    QCOMPARE(gotCodes, codes);
    if (!times.isEmpty())
        QCOMPARE(gotTimes, times);
}

void TestErpSimulator::customersFromFiles()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("clientes.csv"));
    // Semicolon-separated with a header row whose column names become the JSON keys.
    QVERIFY(writeFile(csv, "codigo;razaoSocial;CEP;fone;UF\n"
                           "4521;AUTO PEÇAS CONCEIÇÃO LTDA;60.325-002;(85) 3223-4455;CE\n"));
    const std::vector<OrderedJson> fromCsv = loadErpCustomers(csv);
    QCOMPARE(fromCsv.size(), std::size_t(1));
    // Columns that are all digits once their punctuation is dropped become numbers, as CEP and
    // fone here; razaoSocial and UF stay text.
    QVERIFY(fromCsv[0] ==
            OrderedJson::parse(R"({"codigo": 4521, "razaoSocial": "AUTO PEÇAS CONCEIÇÃO LTDA",
                                                 "CEP": 60325002, "fone": 8532234455, "UF": "CE"})"));

    const QString json = dir.filePath(QStringLiteral("clientes.json"));
    // A JSON file is read as an array of customer objects.
    QVERIFY(writeFile(json, R"([{"codigo": 7, "razaoSocial": "X"}])"));
    QVERIFY(loadErpCustomers(json).front().at("codigo") == 7);
    QVERIFY(writeFile(json, R"([{"razaoSocial": "sem código"}])"));
    // A customer without codigo makes loading throw Error.
    QVERIFY_THROWS_EXCEPTION(Error, loadErpCustomers(json));
}

void TestErpSimulator::customersFromCatalogue()
{
    QTemporaryDir dir;
    SampleOptions options;
    options.products = 20;
    options.stores = 2;
    options.outDir = dir.path();
    // The generated catalogue writes table files under Dados/<empresa>, and catalogueErpCustomers
    // reads them back for VR.
    generateSampleCatalogue(options);
    const std::vector<OrderedJson> customers =
        catalogueErpCustomers(dir.path(), QStringLiteral("VR"));

    // The CLIENTE table is loaded directly with its schema, so the conversion can be checked
    // against the stored rows: one customer per physical row.
    Table reg(QStringLiteral("TbCliente"));
    applySchema(reg, *findSchema(reg.name()));
    TableFile::load(reg, dir.filePath(QStringLiteral("Dados/VR/CLIENTE.FDS")));
    QCOMPARE(int(customers.size()), reg.physicalRowCount());
    QVERIFY(!customers.empty());
    const OrderedJson &first = customers.front();
    QCOMPARE(first.at("codigo").get<qint64>(), qint64(reg.real(0, reg.field("CODIGO"))));
    QCOMPARE(QString::fromStdString(first.at("razaoSocial")), reg.text(0, reg.field("RAZAO")));
    // The stored CEP text, reduced to its digits, must equal the number in the customer.
    QCOMPARE(first.at("CEP").get<qint64>(), digitsNumber(reg.text(0, reg.field("CEP"))));
    QVERIFY(first.at("STSFT") == "S" || first.at("STSFT") == "N");

    // And the service answers for them.
    ErpSimulator sim;
    sim.setCustomers(customers);
    sim.start();
    // The globals are set before TWebQuorel is built. The first points at the simulator, the
    // second at a dead address, so only the simulator can answer.
    FirstBaseURL = sim.baseUrl();
    SecondBaseURL = deadBaseUrl();
    Transfers transfers;
    TWebQuorel web(transfers, ServerSettings::defaults().httpCredentials());
    const auto result = testfiles::awaitResult<CustomerResult>([&](QObject *receiver, auto done) {
        web.ConsultarCliente(QString::number(first.at("codigo").get<qint64>()), receiver, done);
    });
    QVERIFY(result && result->ok);
    QVERIFY(result->cliente.resposta);
    // The company name sent by the simulator comes back unchanged in the client's result.
    QCOMPARE(result->cliente.RazaoSocial, reg.text(0, reg.field("RAZAO")));
}

void TestErpSimulator::commandLine()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("recebidos.jsonl"));
    const QString output = dir.filePath(QStringLiteral("saida.txt"));
    const HttpCredentials credentials = testCredentials();
    QProcess process;
    // A server left with the test's output would keep the test runner waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(output);
    process.setStandardErrorFile(dir.filePath(QStringLiteral("erros.txt")));
    // Port 0 makes the server pick a free port, which it then prints. The version given here is
    // the one the server publishes.
    process.start(QStringLiteral(VORPEX_DIST),
                  {"erp", "--address", "127.0.0.1", "--port", "0", "--record", record, "--version",
                   "2.1.0.0", "--user", credentials.user, "--password", credentials.password});
    QVERIFY(process.waitForStarted(5000));
    const auto stopProcess = qScopeGuard([&process]() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    });

    // The one line it prints names the address it listens on.
    QString baseUrl;
    // Polls the output file for up to 10 s and stops early if the process dies. A line counts only
    // once its newline has been written, so a half-written address is never taken.
    QDeadlineTimer deadline(10000);
    while (baseUrl.isEmpty() && !deadline.hasExpired() && process.state() == QProcess::Running) {
        const QString text = QString::fromUtf8(readFile(output));
        const qsizetype at = text.indexOf(QStringLiteral("listening on "));
        if (at >= 0 && text.indexOf(u'\n', at) > at)
            baseUrl = text.mid(at + 13).section(u'\n', 0, 0).trimmed();
        else
            QTest::qWait(50);
    }
    QVERIFY2(!baseUrl.isEmpty(), readFile(dir.filePath(QStringLiteral("erros.txt"))).constData());

    Transfers transfers;
    TWebM webm(transfers, credentials);
    webm.setFirstBaseURL(baseUrl);
    webm.setSecondBaseURL(deadBaseUrl());
    const auto pong = testfiles::awaitResult<WebMResult>(
        [&](QObject *receiver, auto done) { webm.Ping(receiver, done); });
    QVERIFY(pong && pong->ok);
    QCOMPARE(pong->value, QStringLiteral("Pong"));
    const auto version = testfiles::awaitResult<WebMResult>([&](QObject *receiver, auto done) {
        webm.ConsultarVersaoNoServidor(QStringLiteral("1"), QStringLiteral("1.0.0.0"), receiver,
                                       done);
    });
    QVERIFY(version);
    // The version answered is the one passed with --version.
    QCOMPARE(version->value, QStringLiteral("2.1.0.0"));

    Sistema = QStringLiteral("VR");
    FirstBaseURL = baseUrl;
    SecondBaseURL = deadBaseUrl();
    ErpOrder order;
    order.NUM = "000321";
    order.LOJA = "02";
    order.CODCLI = 1001.0;
    order.CODCONDPG = 1.0;
    order.itens = {{"10020.01", 3.0, 7.5}};
    TWebQuorel web(transfers, credentials);
    const auto sent = testfiles::awaitResult<ErpResult>([&](QObject *receiver, auto done) {
        // The order goes out through the same running server, and the check below reads what the
        // server recorded of it.
        web.EnviarPedido(order, "CHAVE", "A VISTA", "", "C", "a@b.c", "8533334444", "FULANO",
                         receiver, done);
    });
    QVERIFY(sent);
    QVERIFY2(sent->ok, qPrintable(sent->message));

    // The record file holds JSON lines, one object per request with its time, resource and
    // document.
    const QList<QByteArray> lines = readFile(record).split('\n');
    bool found = false;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const OrderedJson entry = parseJson(line);
        QVERIFY2(entry.is_object() && entry.contains("time"), line.constData());
        if (entry.at("resource") == "pedidos") {
            const OrderedJson &pedido = entry.at("document").at("pedido");
            // The store goes out as a number ("02" gives 2) and the payment condition as two-digit
            // text (1.0 gives "01").
            found = pedido.at("numped") == "000321" && pedido.at("loja") == 2 &&
                    pedido.at("codcondpg") == "01" &&
                    entry.at("document").at("itens").at(0).at("preco") == 7.5;
        }
    }
    QVERIFY2(found, readFile(record).constData());
    // Neither the record nor the printed output may contain the password.
    QVERIFY(!readFile(record).contains(credentials.password.toUtf8()));
    QVERIFY(!readFile(output).contains(credentials.password.toUtf8()));

    // terminate() asks for a clean stop, after which the exit must be normal with code 0. The
    // scope guard kills the process only if it is still running.
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestErpSimulator)
#include "tst_erpsimulator.moc"
