#include "ftpfixture.h"
#include "packagebuilder.h"
#include "recordingprompts.h"
#include "samplecatalogue.h"
#include "testfiles.h"

#include "data/updatecontrol.h"
#include "services/transfers.h"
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
    void dailyUpdate_data();
    void dailyUpdate();
    void cancelLeavesTheFolderAsItWas_data();
    void cancelLeavesTheFolderAsItWas();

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

    installMissingContent(startup());

    QVERIFY(loop.ticks() > 0);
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

void TestContentStartup::dailyUpdate_data()
{
    QTest::addColumn<QString>("servers");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<bool>("dated");
    QTest::newRow("published") << "up" << QStringList() << true;
    QTest::newRow("both down") << "down"
                               << QStringList({"error: " + Falha + "para atualizar dados."})
                               << false;
}

// The daily update: the package's date on success; with both servers down the message and
// no date, and the catalogue as it was.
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
    const auto before = snapshot(m_program + "/Dados");
    UpdateControl control(m_program, "VR");
    const QDate last = control.DataUltimaAtualizacaoDados();

    dailyDataUpdate(s);

    QCOMPARE(m_prompts.log, told);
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
    // The photo question comes next, as when both hosts fail; its answer is all it notes.
    QCOMPARE(m_prompts.log,
             installation ? QStringList({"confirm: " + photoEdition("VR").pergunta}) : QStringList());
    QCOMPARE(control.DataUltimaAtualizacaoDados(), last);
    auto after = snapshot(m_program);
    after.remove("atualizacao.fds");
    before.remove("atualizacao.fds");
    QCOMPARE(after, before);
    QVERIFY(QDir(m_program).entryList({".vorpex-unpack-*", "*.zip"}, QDir::AllEntries | QDir::Hidden)
                .isEmpty());
}

QTEST_GUILESS_MAIN(TestContentStartup)
#include "tst_contentstartup.moc"
