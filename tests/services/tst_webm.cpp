/*
 * Checks TWebM against simulators acting as its primary and secondary services. The service()
 * helper turns a short state text into a running simulator or a dead address, so each data row
 * states both services and the expected text, error or request count. Version queries move to the
 * secondary only when the primary cannot be reached, and fall back to the local version when
 * neither can. An HTTP error status from the primary ends the query with its text. Recording
 * writes the primary, then the secondary, and names the one that was unreachable; ping asks only
 * the primary.
 */
#include "awaitresult.h"
#include "erpfixture.h"

#include "data/error.h"
#include "services/transfers.h"
#include "services/twebm.h"

#include <QElapsedTimer>
#include <QTest>

using namespace vorpex;
using namespace erpfixture;

namespace {

// Expected recording errors, compared as whole texts: one names the primary, the other the
// secondary.
const QString PrimaryFailure =
    QStringLiteral("Não foi possivel realizar a atualização da versão no serviço primário.");
const QString SecondaryFailure =
    QStringLiteral("Não foi possivel realizar a atualização da versão no serviço secundário.");

// The outcome of a call, waited for.
template<class Call> WebMResult outcomeOf(Call call)
{
    const auto r = testfiles::awaitResult<WebMResult>(call);
    // A call that never delivers becomes a failed result, so comparisons fail instead of reading
    // an empty optional.
    return r.value_or(WebMResult{false, QStringLiteral("no outcome"), {}});
}

QString versionOf(const TWebM &webm, const QString &local)
{
    return outcomeOf([&](QObject *receiver, auto done) {
               webm.ConsultarVersaoNoServidor(QStringLiteral("1"), local, receiver, done);
           })
        .value;
}

// The error of recording a version, or a null text when it was recorded.
QString recordError(const TWebM &webm, const QString &version)
{
    const WebMResult r = outcomeOf([&](QObject *receiver, auto done) {
        webm.AtualizarVersaoNoServidor(QStringLiteral("1"), version, receiver, done);
    });
    // A successful record gives a null QString, which compares equal to the QString() in the data
    // rows.
    return r.ok ? QString() : r.message;
}

WebMResult pingOf(const TWebM &webm)
{
    return outcomeOf([&](QObject *receiver, auto done) { webm.Ping(receiver, done); });
}

// Starts one simulator publishing version (none when empty), or leaves a dead address.
std::unique_ptr<ErpSimulator> service(const QString &state, QString &baseUrl)
{
    // "down" starts nothing, and "500" starts a simulator failing every resource with a server
    // error. Any other text becomes the published version.
    if (state == QLatin1String("down")) {
        baseUrl = deadBaseUrl();
        return nullptr;
    }
    ErpSimulatorOptions options;
    // The simulator accepts the same test credentials that each TWebM here is built with.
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
    void serverTextIsCut();

private:
    // One runner shared by the clients of every test, living as long as the test object.
    Transfers m_transfers;
};

void TestWebM::baseUrlsFromGlobals()
{
    FirstBaseURL = QStringLiteral("http://um");
    SecondBaseURL = QStringLiteral("http://dois");
    const TWebM webm(m_transfers, testCredentials());
    // A TWebM built after the globals are set starts with their values.
    QCOMPARE(webm.firstBaseURL(), QStringLiteral("http://um"));
    QCOMPARE(webm.secondBaseURL(), QStringLiteral("http://dois"));
}

void TestWebM::versionQuery_data()
{
    QTest::addColumn<QString>("primary"); // published version, "" for none (404), "500" or "down"
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("expected");
    // -1 marks rows without a secondary simulator, where no count is checked.
    QTest::addColumn<int>("secondaryRequests");
    QTest::newRow("primary answers") << "1.0.3.12"
                                     << "1.0.4.0"
                                     << "1.0.3.12" << 0;
    QTest::newRow("primary down, secondary answers") << "down"
                                                     << "1.0.4.0"
                                                     << "1.0.4.0" << 1;
    // When neither service answers, the query returns the local version the caller passed,
    // 1.0.0.7.
    QTest::newRow("both down: the local version") << "down"
                                                  << "down"
                                                  << "1.0.0.7" << -1;
    // A 404 is an answer, not an outage: the error body comes back as text with its quotes
    // dropped, and the secondary is never asked.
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
    TWebM webm(m_transfers, testCredentials());
    webm.setFirstBaseURL(first);
    webm.setSecondBaseURL(second);
    QCOMPARE(versionOf(webm, QStringLiteral("1.0.0.7")), expected);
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
    // A primary answering 500 still counts as written, and the secondary is written after it.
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
    TWebM webm(m_transfers, testCredentials());
    webm.setFirstBaseURL(first);
    webm.setSecondBaseURL(second);
    const QString thrown = recordError(webm, QStringLiteral("1.0.5.2"));
    QCOMPARE(thrown, error);
    // Error texts must never carry the password.
    QVERIFY(!thrown.contains(testCredentials().password));
    if (secondaryService)
        QCOMPARE(int(secondaryService->received().size()), secondaryDocuments);
    // What was written is what the service publishes from then on.
    if (primaryService && primary != QLatin1String("500")) {
        QVERIFY(primaryService->received().back().at("document") ==
                OrderedJson::parse(R"({"versao": "1.0.5.2"})"));
        QCOMPARE(versionOf(webm, QString()), QStringLiteral("1.0.5.2"));
    }
}

void TestWebM::recordVersionHangingPrimary()
{
    QString first, second;
    const auto primaryService = service(QStringLiteral("1.0.0.0"), first);
    const auto secondaryService = service(QStringLiteral("1.0.0.0"), second);
    // The rule is set on a started simulator: aplicativos requests are taken in and never
    // answered.
    primaryService->setFailures({parseErpFailureRule(QStringLiteral("hang:aplicativos"))});
    TWebM webm(m_transfers, testCredentials());
    webm.setFirstBaseURL(first);
    webm.setSecondBaseURL(second);
    // With 1 s timeouts, the hung primary must fail the recording within 4 s, and the secondary is
    // never tried.
    webm.setTimeouts(1000, 1000, 1000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(recordError(webm, QStringLiteral("1.0.5.2")), PrimaryFailure);
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(secondaryService->requestCount(), 0);
}

void TestWebM::ping()
{
    QString first, second;
    const auto primaryService = service(QStringLiteral("1.0.0.0"), first);
    const auto secondaryService = service(QStringLiteral("1.0.0.0"), second);
    TWebM webm(m_transfers, testCredentials());
    webm.setFirstBaseURL(first);
    webm.setSecondBaseURL(second);
    const WebMResult pong = pingOf(webm);
    QVERIFY(pong.ok);
    QCOMPARE(pong.value, QStringLiteral("Pong"));

    // Only the primary is asked, and its being down reaches the caller.
    webm.setFirstBaseURL(deadBaseUrl());
    const WebMResult down = pingOf(webm);
    QVERIFY(!down.ok);
    const QString thrown = down.message;
    QVERIFY(!thrown.isEmpty());
    // The error text carries neither the user nor the password.
    QVERIFY(!thrown.contains(testCredentials().password) &&
            !thrown.contains(testCredentials().user));
    QCOMPARE(secondaryService->requestCount(), 0);
}

// What a server says reaches the user with a few hundred characters at most.
void TestWebM::serverTextIsCut()
{
    QString first, second;
    const QString published = QString(5000, u'9');
    const auto primaryService = service(published, first);
    TWebM webm(m_transfers, testCredentials());
    webm.setFirstBaseURL(first);
    webm.setSecondBaseURL(deadBaseUrl());
    // A 5000-character version comes back as its first 300 characters followed by an ellipsis.
    QCOMPARE(versionOf(webm, QStringLiteral("1.0.0.0")), QString(300, u'9') + u'…');
}

QTEST_GUILESS_MAIN(TestWebM)
#include "tst_webm.moc"
