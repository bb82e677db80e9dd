#include "ftpfixture.h"
#include "packagebuilder.h"
#include "recordingprompts.h"
#include "samplecatalogue.h"
#include "testfiles.h"
#include "testsigning.h"

#include "data/datainstallation.h"
#include "data/filejournal.h"
#include "data/journaledfolders.h"
#include "data/platform.h"
#include "data/updatecontrol.h"
#include "services/transfers.h"
#include "updates/contentlock.h"
#include "updates/contentstartup.h"
#include "updates/photoarchives.h"
#include "updates/remotefolders.h"
#include "updates/tdmatualizarfotosdados.h"
#include "updates/tdminstalarfotosdados.h"

#include <QDirIterator>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace vorpex;
using namespace ftpfixture;
using namespace testfiles;

namespace {

const QString Falha = QStringLiteral(
    "Não foi possível estabelecer conexão com o servidor de FTP com nenhum dos usuários ");

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), digest(path));
    }
    return files;
}

// What the data package places: the catalogue and the advertisements, without the completion
// mark (its text is the time it was written).
QMap<QString, QByteArray> placed(const QString &program)
{
    QMap<QString, QByteArray> files;
    for (const QString &folder : {QStringLiteral("Dados"), QStringLiteral("Anuncios")}) {
        const auto below = snapshot(QDir(program).filePath(folder));
        for (auto it = below.begin(); it != below.end(); ++it)
            files.insert(folder + u'/' + it.key(), it.value());
    }
    files.remove("Dados/.instalacao-completa");
    return files;
}

const QString ChildArgument = QStringLiteral("--content-child");

// "--content-child install|update PROGRAM PORT1 PORT2 RENAMES": the start-up's data
// installation or data update in a process of its own, which ends abruptly (as killed) right
// after its RENAMES-th rename (0: never); 42 when it ended well first.
[[noreturn]] void childMain(const QStringList &arguments)
{
    UpdateContext context;
    context.programFolder = arguments.at(3);
    context.edition = "VR";
    context.ftp = ServerSettings::defaults().ftp();
    context.ftp.primary = {"127.0.0.1", arguments.at(4).toInt()};
    context.ftp.secondary = {"127.0.0.1", arguments.at(5).toInt()};
    context.ftp.connectTimeoutSeconds = 5;
    context.ftp.stallTimeoutSeconds = 5;
    platform::stopAfterRenames(arguments.at(6).toInt());
    const UpdateResult result = arguments.at(2) == "install"
                                    ? TDmInstalarFotosDados(context).InstalarDados()
                                    : TDmAtualizarFotosDados(context).AtualizarDados();
    std::_Exit(result.ok ? 42 : 1);
}

void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Counts the turns of the calling thread's event loop while a step runs: a step that
// blocked the thread would leave it at zero.
class LoopProbe
{
public:
    LoopProbe()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { ++m_ticks; });
        m_timer.start(5);
    }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace

class TestContentStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void freshFolderInstallsCatalogueAndPhotos();
    void declinedPhotosAreNotAskedAgain();
    void installationWhileAnotherProgramInstalls_data();
    void installationWhileAnotherProgramInstalls();
    void dailyUpdate_data();
    void dailyUpdate();
    void cancelLeavesTheFolderAsItWas_data();
    void cancelLeavesTheFolderAsItWas();
    void dataInstallationMadeAgainWhenNotWhole_data();
    void dataInstallationMadeAgainWhenNotWhole();
    void killedAtMovesOfThePackageEndsWhole_data();
    void killedAtMovesOfThePackageEndsWhole();

private:
    ContentStartup startup()
    {
        ContentStartup s;
        s.update.programFolder = m_program;
        s.update.edition = "VR";
        s.update.ftp = m_servers.settings();
        s.update.primaryFirst = true;
        s.update.progress = m_progress.get();
        s.transfers = &m_transfers;
        s.prompts = &m_prompts;
        return s;
    }
    QString remote(const QString &folder, const QString &name = {}) const
    {
        return QDir(m_tree.filePath(folder.mid(1))).filePath(name);
    }
    // A program folder as an installation of an earlier day left it: the sample's catalogue
    // and advertisement, each file with other bytes than the packages bring.
    void earlierInstallation(const QString &program) const
    {
        copyTree(m_sample.path(), program);
        QDir(QDir(program).filePath("Fotos")).removeRecursively();
        const auto files = placed(program);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = QDir(program).filePath(it.key());
            QVERIFY(writeFile(path, readFile(path) + "anterior"));
        }
        UpdateControl(program, "VR").GerarTabelaAtualizacao();
    }

    QTemporaryDir m_sample;
    QTemporaryDir m_tree;
    QTemporaryDir m_dir;
    QString m_program;
    FtpServers m_servers;
    Transfers m_transfers;
    RecordingPrompts m_prompts;
    std::unique_ptr<RecordedProgress> m_progress;
    int m_run = 0;
};

void TestContentStartup::initTestCase()
{
    SampleOptions options;
    options.products = 40;
    options.stores = 2;
    options.outDir = m_sample.path();
    generateSampleCatalogue(options);
    PackageOptions package;
    package.inputDir = m_sample.path();
    package.outDir = m_tree.path();
    package.photoArchiveBytes = 200 * 1024;
    package.signingKey = testsigning::secretKey();
    buildPackages(package);
    QVERIFY(m_servers.start(m_tree.path()));
}

void TestContentStartup::init()
{
    m_program = m_dir.filePath(QString("programa%1").arg(++m_run));
    QDir().mkpath(m_program);
    m_servers.clear();
    m_prompts = RecordingPrompts();
    m_progress = std::make_unique<RecordedProgress>();
    // Start-up has made the update-control record before these steps.
    UpdateControl(m_program, "VR").GerarTabelaAtualizacao();
}

// The first start of an empty program folder: the catalogue, then (on yes) the photos, the
// progress window showing each step with its bytes, and the thread free all along. The next
// start finds everything and asks nothing.
void TestContentStartup::freshFolderInstallsCatalogueAndPhotos()
{
    const QDateTime published(QDate::currentDate().addDays(-2), QTime(9, 30));
    const QString installation = remote(RemoteFolders::dados(), RemoteFolders::instalacaoZip());
    setModified(installation, published);
    m_prompts.confirmAnswer = true;
    LoopProbe loop;
    // Another program looking at the program folder's content lock meanwhile finds it held.
    bool heldMeanwhile = false;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&]() {
        heldMeanwhile = heldMeanwhile ||
                        ContentLock(m_program).tryTake() == ContentLock::Outcome::Busy;
    });
    other.start(5);

    installMissingContent(startup());

    QVERIFY(loop.ticks() > 0);
    other.stop();
    QVERIFY(heldMeanwhile);
    QCOMPARE(ContentLock(m_program).tryTake(), ContentLock::Outcome::Taken);
    QCOMPARE(placed(m_program), placed(m_sample.path()));
    QVERIFY(QFileInfo(DataInstallation(m_program, "VR").markPath()).isFile());
    QCOMPARE(snapshot(m_program + "/Fotos/VR"), snapshot(m_sample.filePath("Fotos/VR")));
    QVERIFY(!QFileInfo::exists(m_program + "/Fotos/ZL"));
    QVERIFY(!QFile::exists(m_program + "/Instalacao.zip"));
    QCOMPARE(m_prompts.log, QStringList({"confirm: " + photoEdition("VR").pergunta,
                                         "information: As fotos foram instaladas com sucesso."}));
    UpdateControl control(m_program, "VR");
    QCOMPARE(control.DataUltimaAtualizacaoDados(), published.date());
    QCOMPARE(control.DataInstalacaoFotos(), QDate::currentDate());

    const auto steps = m_progress->steps();
    QVERIFY(steps.size() >= 4);
    QCOMPARE(steps[0].message, QString("Baixando dados de instalação"));
    QCOMPARE(steps[0].maximum, QFileInfo(installation).size());
    QCOMPARE(steps[0].positions.last(), steps[0].maximum);
    QCOMPARE(steps[1].message, QString("Descompactando dados de instalação"));
    QCOMPARE(steps[1].positions.last(), 100);
    QVERIFY2(steps[2].message.startsWith("Baixando fotos de Tumbra. (1/"),
             qPrintable(steps[2].message));
    QVERIFY(!m_progress->visible());

    m_servers.clear();
    m_prompts = RecordingPrompts();
    installMissingContent(startup());
    QCOMPARE(m_prompts.log, QStringList());
    QCOMPARE(m_servers.primary.events(), QStringList());
    QCOMPARE(m_servers.secondary.events(), QStringList());
}

void TestContentStartup::declinedPhotosAreNotAskedAgain()
{
    m_prompts.confirmAnswer = false;
    installMissingContent(startup());
    QVERIFY(QFileInfo(m_program + "/Dados/VR").isDir());
    QVERIFY(!QFileInfo::exists(m_program + "/Fotos/VR"));
    QCOMPARE(m_prompts.questions.size(), 1);
    QCOMPARE(m_servers.primary.events().filter("FOTOS"), QStringList());

    m_prompts = RecordingPrompts();
    installMissingContent(startup());
    QCOMPARE(m_prompts.log, QStringList());
}

void TestContentStartup::installationWhileAnotherProgramInstalls_data()
{
    QTest::addColumn<bool>("endsInTime");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("the other ends in time") << true << QStringList();
    QTest::newRow("the other is still at it")
        << false
        << QStringList({"error: Outro programa do Vorpex está instalando o conteúdo nesta pasta "
                        "e ainda não terminou.\nA instalação será feita no próximo início do "
                        "Vorpex."});
}

// A first start while another program (another user's, sharing the program folder)
// installs there: this one waits, painting, and finds the catalogue in place when the other
// lets go; past the bound it leaves the installation with a message. Either way it never
// downloads over the other's work.
void TestContentStartup::installationWhileAnotherProgramInstalls()
{
    QFETCH(bool, endsInTime);
    QFETCH(QStringList, told);
    ContentLock installing(m_program);
    QCOMPARE(installing.tryTake(), ContentLock::Outcome::Taken);
    QTimer::singleShot(300, [&]() {
        if (!endsInTime)
            return;
        copyTree(m_sample.filePath("Dados"), m_program + "/Dados");
        installing.release();
    });
    ContentStartup s = startup();
    s.installationWait = std::chrono::milliseconds(endsInTime ? 30000 : 600);
    m_prompts.confirmAnswer = false;
    LoopProbe loop;

    installMissingContent(s);

    QVERIFY(loop.ticks() > 0);
    QCOMPARE(m_servers.primary.events().filter(RemoteFolders::instalacaoZip()), QStringList());
    QCOMPARE(m_servers.secondary.events().filter(RemoteFolders::instalacaoZip()), QStringList());
    QCOMPARE(QFileInfo(m_program + "/Dados/VR").isDir(), endsInTime);
    // The photos wait for a whole catalogue.
    QCOMPARE(m_prompts.log, endsInTime ? told + QStringList({"confirm: " + photoEdition("VR").pergunta})
                                       : told);
    QCOMPARE(m_progress->steps().first().message,
             QString("Aguardando a instalação feita por outro programa"));
    QVERIFY(!m_progress->visible());
    QCOMPARE(installing.held(), !endsInTime);
}

void TestContentStartup::dailyUpdate_data()
{
    QTest::addColumn<QString>("servers");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<bool>("dated");
    QTest::newRow("published") << "up" << QStringList() << true;
    QTest::newRow("both down") << "down"
                               << QStringList({"error: " + Falha + "para atualizar dados."})
                               << false;
    // Another program updates the same program folder: left for the next start, unasked.
    QTest::newRow("another program updating") << "held" << QStringList() << false;
}

// The daily update: the package's date on success; with both servers down the message and
// no date, and the catalogue as it was; while another program holds the content lock,
// nothing at all.
void TestContentStartup::dailyUpdate()
{
    QFETCH(QString, servers);
    QFETCH(QStringList, told);
    QFETCH(bool, dated);
    copyTree(m_sample.path(), m_program);
    QDir(m_program + "/Fotos").removeRecursively();
    const QDateTime published(QDate::currentDate().addDays(-1), QTime(7, 0));
    setModified(remote(RemoteFolders::dados(), RemoteFolders::atualizacaoZip()), published);
    ContentStartup s = startup();
    if (servers == "down") {
        s.update.ftp.primary.port = deadPort();
        s.update.ftp.secondary.port = deadPort();
    }
    ContentLock other(m_program);
    if (servers == "held")
        QCOMPARE(other.tryTake(), ContentLock::Outcome::Taken);
    const auto before = snapshot(m_program + "/Dados");
    UpdateControl control(m_program, "VR");
    const QDate last = control.DataUltimaAtualizacaoDados();

    dailyDataUpdate(s);

    QCOMPARE(m_prompts.log, told);
    if (servers == "held") {
        QCOMPARE(m_servers.primary.events(), QStringList());
        QCOMPARE(m_servers.secondary.events(), QStringList());
        QVERIFY(other.held());
    }
    QCOMPARE(control.DataUltimaAtualizacaoDados(), dated ? published.date() : last);
    if (!dated)
        QCOMPARE(snapshot(m_program + "/Dados"), before);
    QVERIFY(!QFile::exists(m_program + "/Atualizacao.zip"));
}

void TestContentStartup::cancelLeavesTheFolderAsItWas_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("first installation") << "installation";
    QTest::newRow("daily update") << "update";
}

// "Cancelar" of the progress window while the primary host holds the package back: the
// transfer stops at once, the other host is not tried, nothing of the package stays, no
// date moves and nothing is told; start-up goes on to its next step.
void TestContentStartup::cancelLeavesTheFolderAsItWas()
{
    QFETCH(QString, step);
    const bool installation = step == "installation";
    if (!installation) {
        copyTree(m_sample.path(), m_program);
        QDir(m_program + "/Fotos").removeRecursively();
    }
    const QString package =
        installation ? RemoteFolders::instalacaoZip() : RemoteFolders::atualizacaoZip();
    m_servers.primary.setFault(package, "stall", 20000);
    m_prompts.confirmAnswer = false;
    UpdateControl control(m_program, "VR");
    const QDate last = control.DataUltimaAtualizacaoDados();
    auto before = snapshot(m_program);

    bool pressed = false;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&]() {
        const auto steps = m_progress->steps();
        if (!pressed && !steps.isEmpty() && !steps.first().positions.isEmpty() &&
            steps.first().positions.last() >= 20000)
            pressed = m_progress->pressCancel();
    });
    user.start(10);
    if (installation)
        installMissingContent(startup());
    else
        dailyDataUpdate(startup());
    user.stop();

    QVERIFY(pressed);
    QVERIFY(!m_progress->cancelable()); // the button goes with the transfer
    QCOMPARE(m_servers.secondary.events(), QStringList());
    // Nothing is told; without a whole catalogue the photos are not offered (start-up then
    // says the installation is incomplete, as when both hosts fail).
    QCOMPARE(m_prompts.log, QStringList());
    QCOMPARE(control.DataUltimaAtualizacaoDados(), last);
    auto after = snapshot(m_program);
    after.remove("atualizacao.fds");
    before.remove("atualizacao.fds");
    QCOMPARE(after, before);
    QVERIFY(QDir(m_program).entryList({".vorpex-unpack-*", "*.zip"}, QDir::AllEntries | QDir::Hidden)
                .isEmpty());
}

void TestContentStartup::dataInstallationMadeAgainWhenNotWhole_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("installed");
    // A crash of an earlier version while it moved the files in: one file of the catalogue.
    QTest::newRow("one file of a killed installation") << "MAIN.FDS" << true;
    QTest::newRow("an empty Dados") << "" << true;
    // Installed before the completion mark existed: nothing is fetched again.
    QTest::newRow("whole catalogue without the mark") << "*" << false;
}

// "Dados" without the completion mark: installed again unless every table file is there.
void TestContentStartup::dataInstallationMadeAgainWhenNotWhole()
{
    QFETCH(QString, left);
    QFETCH(bool, installed);
    QDir().mkpath(m_program + "/Dados/VR");
    if (left == "*") {
        copyTree(m_sample.filePath("Dados"), m_program + "/Dados");
    } else if (!left.isEmpty()) {
        QVERIFY(QFile::copy(m_sample.filePath("Dados/VR/" + left), m_program + "/Dados/VR/" + left));
    }
    QCOMPARE(DataInstallation(m_program, "VR").isComplete(), !installed);
    m_prompts.confirmAnswer = false;

    installMissingContent(startup());

    QStringList fetched = m_servers.primary.events().filter("Instalacao.zip");
    fetched.removeIf([](const QString &event) { return event.contains(".sig"); });
    QCOMPARE(fetched.size(), installed ? 1 : 0);
    QCOMPARE(snapshot(m_program + "/Dados").contains(".instalacao-completa"), installed);
    QVERIFY(DataInstallation(m_program, "VR").isComplete());
    QCOMPARE(snapshot(m_program + "/Dados/VR"), snapshot(m_sample.filePath("Dados/VR")));
    // The photo question follows a whole catalogue.
    QCOMPARE(m_prompts.questions, QStringList({photoEdition("VR").pergunta}));
}

void TestContentStartup::killedAtMovesOfThePackageEndsWhole_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("first installation") << "install";
    QTest::newRow("data update") << "update";
}

// The real installation or update from the servers ends abruptly (as killed) right after the
// journal is written, the first move, half the moves, the last move and the first rename after
// them (the update-control record); the next start's recovery then finds the catalogue and the
// advertisements wholly as before or wholly new, byte for byte, and the installation complete
// exactly when they are new. tst_unpacker goes through every rename of a smaller archive.
void TestContentStartup::killedAtMovesOfThePackageEndsWhole()
{
    QFETCH(QString, operation);
    const bool install = operation == "install";
    const auto prepare = [&](const QString &program) {
        QDir().mkpath(program);
        if (install)
            UpdateControl(program, "VR").GerarTabelaAtualizacao();
        else
            earlierInstallation(program);
    };
    const QString before = m_dir.filePath(operation + "-antes");
    prepare(before);
    const auto old = placed(before);
    const QString after = m_dir.filePath(operation + "-depois");
    prepare(after);
    UpdateContext context = startup().update;
    context.programFolder = after;
    context.progress = nullptr;
    const UpdateResult reference = install ? TDmInstalarFotosDados(context).InstalarDados()
                                           : TDmAtualizarFotosDados(context).AtualizarDados();
    QVERIFY(reference.ok);
    const auto whole = placed(after);
    QVERIFY(whole != old);
    // The journal, then a file that replaces another is two renames (the old one set aside),
    // a new one or a removal one.
    int moves = 1;
    for (auto it = whole.cbegin(); it != whole.cend(); ++it)
        if (old.value(it.key()) != it.value())
            moves += old.contains(it.key()) ? 2 : 1;
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        moves += whole.contains(it.key()) ? 0 : 1;

    for (const int renames : {1, 2, moves / 2, moves, moves + 1, 0}) {
        const QString program = m_dir.filePath(QString("%1-%2").arg(operation).arg(renames));
        prepare(program);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {ChildArgument, operation, program,
                     QString::number(m_servers.primary.port()),
                     QString::number(m_servers.secondary.port()), QString::number(renames)});
        QVERIFY(child.waitForFinished(60000));
        const QString where = QString("%1 stopped after rename %2").arg(operation).arg(renames);
        QVERIFY2(child.exitCode() == (renames > 0 ? 137 : 42),
                 qPrintable(where + ": " + QString::fromUtf8(child.readAll())));

        const Folders folders(program, m_dir.filePath("documentos"), "VR");
        for (const QString &folder : journaledFolders(folders))
            QCOMPARE(FileJournal::recover(folder), QString());
        QVERIFY(!QFileInfo::exists(FileJournal::journalPath(program)));
        const auto found = placed(program);
        QVERIFY2(found == whole || found == old, qPrintable(where));
        QVERIFY2(DataInstallation(program, "VR").isComplete() == (found == whole || !install),
                 qPrintable(where));
        QDir(program).removeRecursively();
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 7 && app.arguments().at(1) == ChildArgument)
        childMain(app.arguments());
    TestContentStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_contentstartup.moc"
