#include "erpfixture.h"

#include "data/error.h"
#include "services/twebm.h"

#include <QElapsedTimer>
#include <QTest>

using namespace vorpex;
using namespace erpfixture;

namespace {

const QString PrimaryFailure =
    QStringLiteral("Não foi possivel realizar a atualização da versão no serviço primário.");
const QString SecondaryFailure =
    QStringLiteral("Não foi possivel realizar a atualização da versão no serviço secundário.");

// The error thrown by call, or a null text when it threw nothing.
template<class Call> QString errorOf(Call call)
{
    try {
        call();
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

// Starts one simulator publishing version (none when empty), or leaves a dead address.
std::unique_ptr<ErpSimulator> service(const QString &state, QString &baseUrl)
{
    if (state == QLatin1String("down")) {
        baseUrl = deadBaseUrl();
        return nullptr;
    }
    ErpSimulatorOptions options;
    options.credentials = testCredentials();
    if (state == QLatin1String("500"))
        options.failures = {parseErpFailureRule(state)};
    else
        options.version = state;
    auto sim = std::make_unique<ErpSimulator>(options);
    sim->start();
    baseUrl = sim->baseUrl();
    return sim;
}

} // namespace

class TestWebM : public QObject
{
    Q_OBJECT

private slots:
    void baseUrlsFromGlobals();
    void versionQuery_data();
    void versionQuery();
    void recordVersion_data();
    void recordVersion();
    void recordVersionHangingPrimary();
    void ping();
};

void TestWebM::baseUrlsFromGlobals()
{
    FirstBaseURL = QStringLiteral("http://um");
    SecondBaseURL = QStringLiteral("http://dois");
    const TWebM webm(testCredentials());
    QCOMPARE(webm.firstBaseURL(), QStringLiteral("http://um"));
    QCOMPARE(webm.secondBaseURL(), QStringLiteral("http://dois"));
}

void TestWebM::versionQuery_data()
{
    QTest::addColumn<QString>("primary"); // published version, "" for none (404), "500" or "down"
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("secondaryRequests");
    QTest::newRow("primary answers") << "1.0.3.12"
                                     << "1.0.4.0"
                                     << "1.0.3.12" << 0;
    QTest::newRow("primary down, secondary answers") << "down"
                                                     << "1.0.4.0"
                                                     << "1.0.4.0" << 1;
    QTest::newRow("both down: the local version") << "down"
                                                  << "down"
                                                  << "1.0.0.7" << -1;
    QTest::newRow("primary 404: its error text, unquoted")
        << ""
        << "1.0.4.0"
        << "{erro:Aplicativo não encontrado}" << 0;
    QTest::newRow("primary 500: its error text") << "500"
                                                 << "1.0.4.0"
                                                 << "{erro:Erro interno do servidor}" << 0;
}

void TestWebM::versionQuery()
{
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(QString, expected);
    QFETCH(int, secondaryRequests);
    QString first, second;
    const auto primaryService = service(primary, first);
    const auto secondaryService = service(secondary, second);
    TWebM webm(testCredentials());
    webm.setFirstBaseURL(first);
    webm.setSecondBaseURL(second);
    QCOMPARE(webm.ConsultarVersaoNoServidor(QStringLiteral("1"), QStringLiteral("1.0.0.7")),
             expected);
    if (secondaryService)
        QCOMPARE(secondaryService->requestCount(), secondaryRequests);
}

void TestWebM::recordVersion_data()
{
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("secondaryDocuments");
    QTest::newRow("both written") << "1.0.0.0"
                                  << "1.0.0.0" << QString() << 1;
    QTest::newRow("primary down: names the primary, secondary untouched")
        << "down"
        << "1.0.0.0" << PrimaryFailure << 0;
    QTest::newRow("secondary down: names the secondary") << "1.0.0.0"
                                                         << "down" << SecondaryFailure << -1;
    QTest::newRow("an error status counts as done") << "500"
                                                    << "1.0.0.0" << QString() << 1;
}

void TestWebM::recordVersion()
{
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(QString, error);
    QFETCH(int, secondaryDocuments);
    QString first, second;
    const auto primaryService = service(primary, first);
    const auto secondaryService = service(secondary, second);
    TWebM webm(testCredentials());
    webm.setFirstBaseURL(first);
    webm.setSecondBaseURL(second);
    const QString thrown = errorOf(
        [&]() { webm.AtualizarVersaoNoServidor(QStringLiteral("1"), QStringLiteral("1.0.5.2")); });
    QCOMPARE(thrown, error);
    QVERIFY(!thrown.contains(testCredentials().password));
    if (secondaryService)
        QCOMPARE(int(secondaryService->received().size()), secondaryDocuments);
    // What was written is what the service publishes from then on.
    if (primaryService && primary != QLatin1String("500")) {
        QVERIFY(primaryService->received().back().at("document") ==
                OrderedJson::parse(R"({"versao": "1.0.5.2"})"));
        QCOMPARE(webm.ConsultarVersaoNoServidor(QStringLiteral("1"), QString()),
                 QStringLiteral("1.0.5.2"));
    }
}

void TestWebM::recordVersionHangingPrimary()
{
    QString first, second;
    const auto primaryService = service(QStringLiteral("1.0.0.0"), first);
    const auto secondaryService = service(QStringLiteral("1.0.0.0"), second);
    primaryService->setFailures({parseErpFailureRule(QStringLiteral("hang:aplicativos"))});
    TWebM webm(testCredentials());
    webm.setFirstBaseURL(first);
    webm.setSecondBaseURL(second);
    webm.setTimeouts(1000, 1000, 1000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(errorOf([&]() {
                 webm.AtualizarVersaoNoServidor(QStringLiteral("1"), QStringLiteral("1.0.5.2"));
             }),
             PrimaryFailure);
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(secondaryService->requestCount(), 0);
}

void TestWebM::ping()
{
    QString first, second;
    const auto primaryService = service(QStringLiteral("1.0.0.0"), first);
    const auto secondaryService = service(QStringLiteral("1.0.0.0"), second);
    TWebM webm(testCredentials());
    webm.setFirstBaseURL(first);
    webm.setSecondBaseURL(second);
    QCOMPARE(webm.Ping(), QStringLiteral("Pong"));

    // Only the primary is asked, and its being down reaches the caller.
    webm.setFirstBaseURL(deadBaseUrl());
    const QString thrown = errorOf([&]() { webm.Ping(); });
    QVERIFY(!thrown.isEmpty());
    QVERIFY(!thrown.contains(testCredentials().password) &&
            !thrown.contains(testCredentials().user));
    QCOMPARE(secondaryService->requestCount(), 0);
}

QTEST_GUILESS_MAIN(TestWebM)
#include "tst_webm.moc"
