#include "ftpfixture.h"
#include "packagebuilder.h"
#include "recordingprompts.h"
#include "samplecatalogue.h"
#include "testfiles.h"

#include "data/updatecontrol.h"
#include "services/transfers.h"
#include "updates/contentlock.h"
#include "updates/contentstartup.h"
#include "updates/photoarchives.h"
#include "updates/remotefolders.h"

#include <QDirIterator>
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
    QCOMPARE(snapshot(m_program + "/Dados"), snapshot(m_sample.filePath("Dados")));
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
    QCOMPARE(m_prompts.log, told + QStringList({"confirm: " + photoEdition("VR").pergunta}));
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

QTEST_GUILESS_MAIN(TestContentStartup)
#include "tst_contentstartup.moc"
