/*
 * Runs the network status window and the downloads window against two local FTP servers and an ERP
 * simulator. The FTP servers serve packages built once from a generated sample catalogue, and the
 * simulator answers the API ping. initTestCase builds the catalogue, packages and servers once for
 * every test. init then gives each test a new program folder and empties the server event logs,
 * API failures, prompt log and progress record. Each test drives a window through its buttons and
 * waits for finished or runFinished. It then compares the recorded prompts, server events, files
 * and update-control dates.
 */
#include "erpsimulator.h"
#include "ftpfixture.h"
#include "packagebuilder.h"
#include "recordingprompts.h"
#include "samplecatalogue.h"
#include "testfiles.h"
#include "testsigning.h"

#include "data/datevalue.h"
#include "data/updatecontrol.h"
#include "services/transfers.h"
#include "services/twebm.h"
#include "updates/contentlock.h"
#include "updates/photoarchives.h"
#include "updates/remotefolders.h"
#include "updates/ui/tfdownloads.h"
#include "updates/ui/tfstatusredehttp.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace vorpex;
using namespace ftpfixture;
using namespace testfiles;

namespace {

using Row = TfStatusRedeHTTP::Row;
using Mark = TfStatusRedeHTTP::Mark;
using State = NetworkCheck::ConnectionState;

const QString Falha = QStringLiteral(
    "Não foi possível estabelecer conexão com o servidor de FTP com nenhum dos usuários ");

// Points the first API address at the port deadPort() gives instead of the simulator, for the
// "down" row of networkChecks.
QString deadBaseUrl()
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(deadPort());
}

} // namespace

// QTest::addColumn and QFETCH carry values through QVariant, so the state and mark types must be
// registered here for the data rows to hold them.
Q_DECLARE_METATYPE(vorpex::NetworkCheck::ConnectionState)
Q_DECLARE_METATYPE(vorpex::TfStatusRedeHTTP::Mark)

class TestContentWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void networkChecks_data();
    void networkChecks();
    void testarRunsEveryCheckAgain();
    void closingStopsTheChecks();
    void photoButtonFollowsTheFolder();
    void photosAlreadyUpToDate();
    void photoInstallationAlwaysAsks();
    void cancelStopsTheInstallation();
    void headersOfEveryAccount();
    void updateLeftToTheProgramDoingIt();

private:
    // A fresh context for each call, bound to this test's program folder and to the progress
    // record made in init; TfDownloads built before init would hold a stale progress pointer.
    UpdateContext context() const
    {
        UpdateContext c;
        c.programFolder = m_program;
        c.edition = "VR";
        c.ftp = m_servers.settings();
        c.progress = m_progress.get();
        return c;
    }
    // The company provider returns the captured list on every call; headersOfEveryAccount passes
    // the account numbers whose headers it expects fetched, other tests pass none or one.
    std::unique_ptr<TfDownloads> downloads(const QStringList &companies = {})
    {
        return std::make_unique<TfDownloads>(m_transfers, m_prompts, context(),
                                             [companies]() { return companies; });
    }
    // Maps a remote folder to the place in m_tree the servers serve it from by dropping the
    // folder's first character. For example, a folder "/X" and name "f" give m_tree/X/f. Tests
    // read or size the served file there.
    QString remote(const QString &folder, const QString &name = {}) const
    {
        return QDir(m_tree.filePath(folder.mid(1))).filePath(name);
    }

    // m_sample holds the generated catalogue, m_tree the built packages the servers serve, and
    // m_dir one program folder per test.
    QTemporaryDir m_sample;
    QTemporaryDir m_tree;
    QTemporaryDir m_dir;
    QString m_program;
    FtpServers m_servers;
    std::unique_ptr<ErpSimulator> m_api;
    Transfers m_transfers;
    RecordingPrompts m_prompts;
    std::unique_ptr<RecordedProgress> m_progress;
    // Increased by init so each test gets its own "programaN" folder and never sees files left by
    // an earlier one.
    int m_run = 0;
};

void TestContentWindows::initTestCase()
{
    SampleOptions options;
    options.products = 30;
    options.stores = 2;
    options.outDir = m_sample.path();
    generateSampleCatalogue(options);
    PackageOptions package;
    package.inputDir = m_sample.path();
    package.outDir = m_tree.path();
    package.signingKey = testsigning::secretKey();
    buildPackages(package);
    // The status window's FTP check retrieves this file (closingStopsTheChecks stalls it), so the
    // package build must have produced it.
    QVERIFY(QFile::exists(remote(RemoteFolders::dados(), RemoteFolders::arquivoTeste())));
    QVERIFY(m_servers.start(m_tree.path()));
    ErpSimulatorOptions api;
    m_api = std::make_unique<ErpSimulator>(api);
    m_api->start();
}

void TestContentWindows::init()
{
    m_program = m_dir.filePath(QString("programa%1").arg(++m_run));
    QDir().mkpath(m_program);
    // The update-control record exists before any window step, as start-up would leave it.
    UpdateControl(m_program, "VR").GerarTabelaAtualizacao();
    m_servers.clear();
    // Clears failure rules such as the "500:ping" of networkChecks so they reach no later test.
    m_api->setFailures({});
    m_prompts = RecordingPrompts();
    m_progress = std::make_unique<RecordedProgress>();
}

void TestContentWindows::networkChecks_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("ftpUp");
    QTest::addColumn<QString>("api"); // "up", "down", "500"
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QList<Mark>>("marks");
    QTest::addColumn<QStringList>("dialogs");
    // Each State is set member by member in declaration order; the three rows differ only in their
    // leading members and expect the texts LAN, Desconectado and Não avaliado.
    const State lan{true, true, true, false, false};
    const State offline{true, false, false, false, false};
    const State unknown{false, false, false, false, false};
    // Marks follow the order of rows in networkChecks: address, internet, products (the FTP check)
    // and orders (the API check).
    QTest::newRow("everything reachable")
        << "10.1.2.3" << lan << true << "up"
        << "LAN" << QList<Mark>{Mark::Ok, Mark::Ok, Mark::Ok, Mark::Ok} << QStringList();
    QTest::newRow("a machine without network")
        << "0.0.0.0" << offline << false << "down"
        << "Desconectado" << QList<Mark>{Mark::Error, Mark::Error, Mark::Error, Mark::Error}
        << QStringList({"error: Você não está conectado à Internet."});
    QTest::newRow("connection not evaluated, API answering an error")
        << "10.1.2.3" << unknown << true << "500"
        << "Não avaliado" << QList<Mark>{Mark::Ok, Mark::Ok, Mark::Ok, Mark::Error}
        << QStringList({"error: Tipo de conexão com internet não pode ser avaliado"});
}

// The four checks one after the other: values, marks, the hints of the failed ones (naming
// the primary FTP host and both API addresses) and the dialogs, once each.
void TestContentWindows::networkChecks()
{
    QFETCH(QString, ip);
    QFETCH(State, state);
    QFETCH(bool, ftpUp);
    QFETCH(QString, api);
    QFETCH(QString, connection);
    QFETCH(QList<Mark>, marks);
    QFETCH(QStringList, dialogs);
    TfStatusRedeHTTP::Checks checks;
    checks.ftp = m_servers.settings();
    if (!ftpUp)
        checks.ftp.primary.port = deadPort();
    checks.ip = [ip]() { return ip; };
    checks.connectionState = [state]() { return state; };
    // One millisecond between steps lets all four checks finish well inside the 15-second wait.
    checks.stepIntervalMs = 1;
    TWebM webm(m_transfers, ErpSimulatorOptions().credentials);
    webm.setFirstBaseURL(api == "down" ? deadBaseUrl() : m_api->baseUrl());
    // The second address appears, with the first, in the orders hint, so it is set even where the
    // first API address answers.
    webm.setSecondBaseURL("http://127.0.0.1:9/segundo/");
    if (api == "500")
        m_api->setFailures({parseErpFailureRule("500:ping")});

    TfStatusRedeHTTP window(m_transfers, webm, m_prompts, checks);
    QSignalSpy finished(&window, &TfStatusRedeHTTP::finished);
    window.show();
    // Checked right after show: the checks have not finished yet, so the value is still the
    // placeholder, the button is off and the animation is on.
    QCOMPARE(window.value(Row::Address), QString("..."));
    QVERIFY(!window.findChild<QPushButton *>("btnTestar")->isEnabled());
    QVERIFY(window.findChild<QProgressBar *>("Animate1")->isVisible());
    QVERIFY(finished.wait(15000));

    QCOMPARE(window.value(Row::Address), ip);
    QCOMPARE(window.value(Row::Internet), connection);
    // Indexed like rows below; a row's hint must equal its entry exactly when its mark is Error
    // and be empty otherwise.
    const QStringList hints{
        "Rede não configurada", "Verifique sua conexão de internet",
        "Solicitar ao administrador da rede para liberar acesso ao endereço: 127.0.0.1",
        "Solicitar do administrados da rede para liberar os endereços: " + webm.firstBaseURL() +
            " e http://127.0.0.1:9/segundo/"};
    const Row rows[] = {Row::Address, Row::Internet, Row::Products, Row::Orders};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(window.mark(rows[i]), marks[i]);
        QCOMPARE(window.hint(rows[i]), marks[i] == Mark::Error ? hints[i] : QString());
    }
    QCOMPARE(m_prompts.log, dialogs);
    QVERIFY(window.findChild<QPushButton *>("btnTestar")->isEnabled());
    QVERIFY(!window.findChild<QProgressBar *>("Animate1")->isVisible());
    // After the fourth check the step counter stands at 4, the number of rows.
    QCOMPARE(window.step(), 4);
    // VORPEX_SHOT_DIR=DIR keeps a picture of each case, to look at the window as a user would.
    if (const QString shots = qEnvironmentVariable("VORPEX_SHOT_DIR"); !shots.isEmpty())
        window.grab().save(QDir(shots).filePath(
            QString("status-%1.png").arg(QTest::currentDataTag()).replace(' ', '-')));
}

void TestContentWindows::testarRunsEveryCheckAgain()
{
    TfStatusRedeHTTP::Checks checks;
    checks.ftp = m_servers.settings();
    int asked = 0;
    checks.ip = [&asked]() { return QString("10.0.0.%1").arg(++asked); };
    checks.connectionState = []() { return State{true, true, true, false, false}; };
    checks.stepIntervalMs = 1;
    TWebM webm(m_transfers, ErpSimulatorOptions().credentials);
    webm.setFirstBaseURL(m_api->baseUrl());
    TfStatusRedeHTTP window(m_transfers, webm, m_prompts, checks);
    QSignalSpy finished(&window, &TfStatusRedeHTTP::finished);
    window.show();
    QVERIFY(finished.wait(15000));
    QCOMPARE(window.value(Row::Address), QString("10.0.0.1"));
    // The simulator is shared by every test, so only the change in ping count from here says
    // whether Testar pinged again.
    const int pings = m_api->requestCount("ping");

    // The click resets at once: step 0, marks cleared and values back to "...", checked before the
    // second run ends.
    window.findChild<QPushButton *>("btnTestar")->click();
    QCOMPARE(window.step(), 0);
    QCOMPARE(window.mark(Row::Orders), Mark::None);
    QCOMPARE(window.value(Row::Internet), QString("..."));
    QVERIFY(finished.wait(15000));
    QCOMPARE(window.value(Row::Address), QString("10.0.0.2"));
    QCOMPARE(window.mark(Row::Orders), Mark::Ok);
    QCOMPARE(m_api->requestCount("ping"), pings + 1);
}

// Closing while the FTP check waits on a host that never answers: the sequence stops and
// nothing comes afterwards.
void TestContentWindows::closingStopsTheChecks()
{
    // The primary host holds the test file back, so the FTP check (step 2) stays running until the
    // window is closed.
    m_servers.primary.setFault(RemoteFolders::arquivoTeste(), "stall", 1);
    TfStatusRedeHTTP::Checks checks;
    checks.ftp = m_servers.settings();
    checks.ip = []() { return QString("10.0.0.9"); };
    checks.connectionState = []() { return State{true, true, true, false, false}; };
    checks.stepIntervalMs = 1;
    TWebM webm(m_transfers, ErpSimulatorOptions().credentials);
    webm.setFirstBaseURL(m_api->baseUrl());
    const int pings = m_api->requestCount("ping");
    TfStatusRedeHTTP window(m_transfers, webm, m_prompts, checks);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.step() == 2 && window.running(), 10000);
    // Waiting for the login and retrieve events makes the close land while a transfer is open, not
    // before it starts.
    QTRY_VERIFY_WITH_TIMEOUT(m_servers.primary.events().size() >= 2, 10000); // login, retr
    window.findChild<QToolButton *>("imgFechar")->click();
    QVERIFY(!window.isVisible());
    QVERIFY(!window.running());
    // Closing must also end the transfer; the extra 50 ms then gives any late step a chance to
    // show before the checks below.
    QTRY_VERIFY_WITH_TIMEOUT(!m_transfers.busy(), 10000);
    QTest::qWait(50);
    QCOMPARE(window.step(), 2);
    QCOMPARE(window.mark(Row::Products), Mark::None);
    QCOMPARE(m_api->requestCount("ping"), pings);
}

void TestContentWindows::photoButtonFollowsTheFolder()
{
    auto window = downloads();
    window->show();
    QCOMPARE(window->photoButton()->text(), QString("Instalar &Fotos"));
    QCOMPARE(window->headerButton()->text(), QString("Atualizar &Cabeçalhos"));
    window->hide();
    QDir().mkpath(m_program + "/fotos/vr"); // names compared without regard to case
    window->show();
    QCOMPARE(window->photoButton()->text(), QString("Atualizar &Fotos"));
}

void TestContentWindows::photosAlreadyUpToDate()
{
    // A photo folder plus today's photo update date make the photo button report the photos
    // current without touching either FTP host.
    QDir().mkpath(m_program + "/Fotos/VR");
    UpdateControl(m_program, "VR").AtualizaDataAtualizacaoFotos();
    auto window = downloads();
    window->show();
    QSignalSpy ended(window.get(), &TfDownloads::runFinished);
    window->photoButton()->click();
    QVERIFY(ended.wait(10000));
    QCOMPARE(m_prompts.log, QStringList({"information: As fotos já estão atualizadas."}));
    QCOMPARE(m_servers.primary.events(), QStringList());
    QCOMPARE(m_servers.secondary.events(), QStringList());
}

// Without a photo folder the question comes even when start-up asked it already; while the
// installation runs the window takes no action and does not close.
void TestContentWindows::photoInstallationAlwaysAsks()
{
    // As after a declined start-up question; the button must ask anyway.
    UpdateControl(m_program, "VR").AtualizarPerguntarPorInstalacaoDeFotos(false);
    m_prompts.confirmAnswer = true;
    auto window = downloads();
    window->show();
    QSignalSpy ended(window.get(), &TfDownloads::runFinished);
    window->photoButton()->click();
    // Right after the click the window is busy, both buttons are off and the content lock is held
    // for the whole run.
    QVERIFY(window->busy());
    QVERIFY(!window->photoButton()->isEnabled());
    QVERIFY(!window->headerButton()->isEnabled());
    // Another program finds the program folder taken while the installation runs.
    QCOMPARE(ContentLock(m_program).tryTake(), ContentLock::Outcome::Busy);
    // Rejecting while busy must not close the window; only the reject after runFinished hides it.
    window->reject();
    QVERIFY(window->isVisible());
    QVERIFY(ended.wait(20000));
    QCOMPARE(ContentLock(m_program).tryTake(), ContentLock::Outcome::Taken);

    QCOMPARE(m_prompts.log, QStringList({"confirm: " + photoEdition("VR").pergunta,
                                         "information: As fotos foram instaladas com sucesso."}));
    QVERIFY(!QDir(m_program + "/Fotos/VR").isEmpty());
    QCOMPARE(window->photoButton()->text(), QString("Atualizar &Fotos"));
    QVERIFY(window->photoButton()->isEnabled());
    QVERIFY(m_progress->steps().first().message.startsWith("Baixando fotos de Tumbra. (1/"));
    window->reject();
    QVERIFY(!window->isVisible());
}

// "Cancelar" of the progress window while the host holds the photos back: the run stops
// without a word, the photo folder it made goes, the installation stays on offer as before,
// and the window is free again once the worker has ended.
void TestContentWindows::cancelStopsTheInstallation()
{
    const QString archive = "FOTOS_VR_INSTALACAO_01.zip";
    // The archive must exceed the 20000 bytes the stall lets through, so cancel happens
    // mid-transfer.
    QVERIFY(QFileInfo(remote(RemoteFolders::fotosInstalacao(), "VR/" + archive)).size() > 20000);
    m_servers.primary.setFault(archive, "stall", 20000);
    m_prompts.confirmAnswer = true;
    UpdateControl control(m_program, "VR");
    // Kept to show that cancelling leaves the stored ask-for-photos setting as it was.
    const bool asked = control.PerguntarPorInstalacaoDeFotos();
    auto window = downloads();
    window->show();
    QSignalSpy ended(window.get(), &TfDownloads::runFinished);
    window->photoButton()->click();
    // Cancel is pressed only once the first step's progress has reached the 20000 bytes the host
    // releases.
    QTRY_VERIFY_WITH_TIMEOUT(!m_progress->steps().isEmpty() &&
                                 !m_progress->steps().first().positions.isEmpty() &&
                                 m_progress->steps().first().positions.last() >= 20000,
                             10000);
    QVERIFY(m_progress->pressCancel());
    QVERIFY(window->busy()); // until its worker has ended
    window->reject();
    QVERIFY(window->isVisible());
    QVERIFY(ended.wait(10000));

    QVERIFY(!window->busy());
    QVERIFY(window->photoButton()->isEnabled());
    // The cancel button goes with the ended transfer.
    QVERIFY(!m_progress->cancelable());
    QCOMPARE(m_prompts.log, QStringList({"confirm: " + photoEdition("VR").pergunta}));
    QVERIFY(!QFileInfo::exists(m_program + "/Fotos/VR"));
    QCOMPARE(window->photoButton()->text(), QString("Instalar &Fotos"));
    QCOMPARE(control.PerguntarPorInstalacaoDeFotos(), asked);
    // The photo installation date stays at the zero date because no installation completed.
    QCOMPARE(control.DataInstalacaoFotos(), zeroDate());
    QCOMPARE(m_servers.secondary.events(), QStringList());
    window->reject();
    QVERIFY(!window->isVisible());
}

void TestContentWindows::headersOfEveryAccount()
{
    // One company per ".ms" file on the server, by name order; its base name is the number the
    // provider hands the window.
    const QStringList companies =
        QDir(remote(RemoteFolders::cabecalhos())).entryList({"*.ms"}, QDir::Files, QDir::Name);
    QVERIFY(companies.size() >= 2);
    QStringList numbers;
    for (const QString &file : companies)
        numbers << QFileInfo(file).completeBaseName();
    auto window = downloads(numbers);
    window->show();
    QSignalSpy ended(window.get(), &TfDownloads::runFinished);
    window->headerButton()->click();
    QVERIFY(ended.wait(10000));
    QStringList told;
    for (int i = 0; i < numbers.size(); ++i)
        told << "information: Os cabeçalhos foram atualizados com sucesso.";
    QCOMPARE(m_prompts.log, told);
    // Each header lands under Cabecalhos byte for byte as served.
    for (const QString &file : companies)
        QCOMPARE(readFile(m_program + "/Cabecalhos/" + file),
                 readFile(remote(RemoteFolders::cabecalhos(), file)));
}

// While another program installs or updates content in the program folder, both buttons
// say so and leave it: no question, no transfer, the window free.
void TestContentWindows::updateLeftToTheProgramDoingIt()
{
    // Stands for another program working in the same folder; it must still hold the lock at the
    // end.
    ContentLock other(m_program);
    QCOMPARE(other.tryTake(), ContentLock::Outcome::Taken);
    auto window = downloads({"12345678000199"});
    window->show();
    const QString told = "information: A atualização já está sendo feita por outro programa do "
                         "Vorpex nesta pasta.\nTente novamente quando ela terminar.";
    window->photoButton()->click();
    window->headerButton()->click();
    QVERIFY(!window->busy());
    QCOMPARE(m_prompts.log, QStringList({told, told}));
    QVERIFY(window->photoButton()->isEnabled());
    // Gives any transfer started in the background time to reach the servers before their logs are
    // checked empty.
    QTest::qWait(100);
    QCOMPARE(m_servers.primary.events(), QStringList());
    QCOMPARE(m_servers.secondary.events(), QStringList());
    QVERIFY(!QFileInfo::exists(m_program + "/Fotos"));
    QVERIFY(other.held());
}

// Generates main, which runs every private slot in order and feeds each one from its _data rows
// first.
QTEST_MAIN(TestContentWindows)
#include "tst_contentwindows.moc"
