/*
 * Tests the program's start-up steps against a generated sample catalogue copied into a temporary
 * folder, with no window. The clock, free space, self-update, content installer and daily data
 * update are replaced by lambdas in StartupEnvironment, and the two callbacks only count their
 * calls. Fixture::run calls the Startup steps in a fixed order and stops at the first that returns
 * false. The tests compare the recorded step names, the session fields, the end message, the
 * prompt log and those counters. A second Fixture pointed at the first one's folders stands for
 * the next start on the same computer.
 */
#include "recordingprompts.h"
#include "samplecatalogue.h"
#include "testfiles.h"

#include "data/datainstallation.h"
#include "data/dmdados.h"
#include "data/filejournal.h"
#include "data/session.h"
#include "data/table.h"
#include "data/utils.h"
#include "shell/startup.h"
#include "shell/startuprules.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;
using namespace testfiles;

namespace {

// An installation of a small catalogue and a stand-in for the clock, the disk and the
// later steps; no window anywhere.
struct Fixture
{
    // Holds the "programa" and "documentos" folders of this fixture only.
    QTemporaryDir dir;
    QString program;
    QString documents;
    StartupEnvironment env;
    RecordingPrompts prompts;
    // Declared after prompts so that prompts exists when the session is built on it; tests read
    // prompts.log to check that no step spoke to the user.
    Session session{prompts};
    QStringList steps;
    int contentInstalls = 0;
    int dailyUpdates = 0;

    explicit Fixture(const QString &catalogue)
    {
        program = dir.filePath("programa");
        documents = dir.filePath("documentos");
        // Each fixture works on its own copy, so faults written into it never reach m_catalogue or
        // the other tests.
        copyTree(catalogue, program);
        QDir().mkpath(documents);
        // The second argument is the edition: "VR" passes, while "vr" ends readEdition in
        // stepsThatEndTheProgram.
        env.arguments = {"Vorpex", "VR"};
        // Day first passes; "MM/dd/yyyy" ends checkDateFormat with dateFormatMessage.
        env.shortDateFormat = "dd/MM/yyyy";
        env.programFolder = program;
        env.documentsFolder = documents;
        // 100 GB passes, while 3 GB ends checkFreeSpace.
        env.freeGigabytes = []() { return qint64(100); };
        env.driveRoot = "C:\\";
        // A fixed clock keeps the stored update dates reproducible.
        env.now = []() { return QDateTime(QDate(2026, 3, 5), QTime(10, 0)); };
        env.primaryServer = false;
        env.installMissingContent = [this]() { ++contentInstalls; };
        env.dailyDataUpdate = [this]() { ++dailyUpdates; };
    }

    // The steps in the main window's order; the name of the one that ended start-up, empty
    // when every step ran.
    QString run(Startup &startup)
    {
        // Each step reports its name here, which builds the list compared in
        // everyStepOnACatalogue.
        startup.setRecorder([this](const QString &step) { steps << step; });
        startup.useSeparators();
        if (!startup.checkDateFormat())
            return "checkDateFormat";
        if (!startup.readEdition())
            return "readEdition";
        if (!startup.checkFreeSpace())
            return "checkFreeSpace";
        // readBaseAddresses and createUserFolder return nothing, so they can never end start-up
        // here.
        startup.readBaseAddresses();
        if (!startup.selfUpdate())
            return "selfUpdate";
        if (!startup.markInstallation())
            return "markInstallation";
        if (!startup.updateContent())
            return "updateContent";
        startup.createUserFolder();
        if (!startup.loadTables())
            return "loadTables";
        if (!startup.readIdentity())
            return "readIdentity";
        return {};
    }
};

// The warnings of the start-up's log category ("vorpex.startup") while it lives.
class StartupWarnings
{
public:
    StartupWarnings()
    {
        // lines() is static and shared, so it is cleared here to drop the warnings of an earlier
        // instance.
        lines().clear();
        m_previous = qInstallMessageHandler(&StartupWarnings::handle);
    }
    // Restores the handler that was active before this one was installed.
    ~StartupWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        // A function-local static, because the handler is a plain function pointer with no object
        // to keep lines in.
        static QStringList kept;
        return kept;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Only warnings of this category are kept; other messages are not passed on to the
        // previous handler while this one is installed.
        if (type == QtWarningMsg && context.category &&
            QByteArray(context.category) == "vorpex.startup")
            lines() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyStepOnACatalogue();
    void dailyUpdateOnlyWhenTheDataIsOld_data();
    void dailyUpdateOnlyWhenTheDataIsOld();
    void stepsThatEndTheProgram_data();
    void stepsThatEndTheProgram();
    void unfinishedChangesAreFinishedFirst_data();
    void unfinishedChangesAreFinishedFirst();
    void unsignedFilesAcceptedSaySoAtEveryStart_data();
    void unsignedFilesAcceptedSaySoAtEveryStart();

private:
    // Generated once in initTestCase and then only copied by each Fixture.
    QTemporaryDir m_catalogue;
};

void TestStartup::initTestCase()
{
    SampleOptions options;
    // 20 products and 2 stores keep the catalogue small and fast to copy.
    options.products = 20;
    options.stores = 2;
    options.outDir = m_catalogue.path();
    generateSampleCatalogue(options);
}

void TestStartup::everyStepOnACatalogue()
{
    Fixture f(m_catalogue.path());
    // Two loopback addresses that readBaseAddresses must copy into FirstBaseURL and SecondBaseURL.
    writeFile(QDir(f.program).filePath("Servidores.ini"),
              "[Servidores]\nPrimeiroEndereco=http://127.0.0.1:1/a/\n"
              "SegundoEndereco=http://127.0.0.1:2/b/\n");
    Startup startup(f.session, f.env);
    QCOMPARE(f.run(startup), QString());
    QCOMPARE(f.steps, (QStringList{"separadores", "edição", "espaço livre", "endereços",
                                   "controle de atualização", "conteúdo", "pasta do usuário",
                                   "tabelas", "identidade"}));
    QCOMPARE(startup.endMessage(), QString());
    // Nothing has marked this copy yet; markInstallation marks it during this run, and the second
    // start below sees that mark.
    QVERIFY(!startup.installed()); // a first start on this computer
    Session &s = f.session;
    QCOMPARE(s.Sistema, QString("VR"));
    QCOMPARE(s.ServidorFTPPrimario, false);
    // useSeparators changed the default locale, so a comma is now the decimal point.
    QCOMPARE(QLocale().decimalPoint(), QString(","));
    QCOMPARE(s.FirstBaseURL, QString("http://127.0.0.1:1/a/"));
    QCOMPARE(s.SecondBaseURL, QString("http://127.0.0.1:2/b/"));
    QVERIFY(!s.TipoUsu.isEmpty());
    QVERIFY(s.dm().TbProdutos->physicalRowCount() > 0);
    QVERIFY(s.dm().updateControl("VR").exists());
    QVERIFY(QDir(s.dm().folders("VR").user()).exists());
    // The installer is called even when the catalogue is complete.
    QCOMPARE(f.contentInstalls, 1);
    QVERIFY(f.prompts.log.isEmpty());

    // The next start finds the installation.
    Fixture again(m_catalogue.path());
    // The second fixture reuses the first one's folders, so it finds what the first start wrote.
    again.program = f.program;
    again.env.programFolder = f.program;
    again.env.documentsFolder = f.documents;
    Startup next(again.session, again.env);
    QCOMPARE(again.run(next), QString());
    QVERIFY(next.installed());
}

void TestStartup::dailyUpdateOnlyWhenTheDataIsOld_data()
{
    QTest::addColumn<int>("daysAfterInstallation");
    QTest::addColumn<int>("updates");
    // A last update on the same day gives 0 daily updates; one day later gives 1.
    QTest::newRow("the same day") << 0 << 0;
    QTest::newRow("the next day") << 1 << 1;
}

void TestStartup::dailyUpdateOnlyWhenTheDataIsOld()
{
    QFETCH(int, daysAfterInstallation);
    Fixture f(m_catalogue.path());
    Startup first(f.session, f.env);
    QCOMPARE(f.run(first), QString());
    // The date the first start recorded as the last data update, which is the base for the second
    // start's clock.
    const QDate lastUpdate = f.session.dm().updateControl("VR").DataUltimaAtualizacaoDados();

    Fixture again(m_catalogue.path());
    again.env.programFolder = f.program;
    again.env.documentsFolder = f.documents;
    // Captures by reference, which is valid because the lambda is only called inside this
    // function.
    again.env.now = [&]() {
        return QDateTime(lastUpdate.addDays(daysAfterInstallation), QTime(9, 0));
    };
    Startup next(again.session, again.env);
    QCOMPARE(again.run(next), QString());
    QTEST(again.dailyUpdates, "updates");
    // The installer runs on every start, not only on the first.
    QCOMPARE(again.contentInstalls, 1);
}

void TestStartup::stepsThatEndTheProgram_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("endedAt");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("tablesLoaded");

    // "*" in the message column means any non-empty message other than the unfinished-installation
    // one.
    QTest::newRow("month first") << "date"
                                 << "checkDateFormat"
                                 << StartupRules::dateFormatMessage("MM/dd/yyyy") << false;
    QTest::newRow("no edition") << "edition"
                                << "readEdition" << QString() << false;
    QTest::newRow("too little space")
        << "space"
        << "checkFreeSpace" << StartupRules::freeSpaceMessage(3, false, "C:\\") << false;
    QTest::newRow("a new version takes over") << "update"
                                              << "selfUpdate" << QString() << false;
    QTest::newRow("damaged catalogue") << "table"
                                       << "loadTables"
                                       << "*" << false;
    // Offline (the installer does nothing here): said instead of a file found missing.
    QTest::newRow("data never installed")
        << "no data"
        << "updateContent" << StartupRules::unfinishedInstallationMessage() << false;
    QTest::newRow("data installation cut short")
        << "cut short"
        << "updateContent" << StartupRules::unfinishedInstallationMessage() << false;
    // A whole installation that lost a file later is a missing file, as ever.
    QTest::newRow("installed catalogue missing a file")
        << "marked, file gone"
        << "loadTables" << "*" << false;
}

void TestStartup::stepsThatEndTheProgram()
{
    QFETCH(QString, fault);
    QFETCH(QString, endedAt);
    QFETCH(QString, message);
    Fixture f(m_catalogue.path());
    if (fault == "date")
        f.env.shortDateFormat = "MM/dd/yyyy";
    else if (fault == "edition")
        f.env.arguments = {"Vorpex", "vr"};
    else if (fault == "space")
        f.env.freeGigabytes = []() { return qint64(3); };
    else if (fault == "update")
        f.env.selfUpdate = []() { return true; };
    else if (fault == "table")
        QVERIFY(writeFile(QDir(f.program).filePath("Dados/VR/PRODUTO.FDS"), "not a table"));
    else if (fault == "no data")
        QVERIFY(QDir(QDir(f.program).filePath("Dados")).removeRecursively());
    else if (fault == "cut short")
        QVERIFY(QFile::remove(QDir(f.program).filePath("Dados/VR/FRASES.FDS")));
    else if (fault == "marked, file gone")
        QVERIFY(DataInstallation(f.program, "VR").markComplete().isEmpty() &&
                QFile::remove(QDir(f.program).filePath("Dados/VR/FRASES.FDS")));

    Startup startup(f.session, f.env);
    QCOMPARE(f.run(startup), endedAt);
    if (message == "*")
        QVERIFY2(!startup.endMessage().isEmpty() &&
                     startup.endMessage() != StartupRules::unfinishedInstallationMessage(),
                 qPrintable(startup.endMessage()));
    else
        QCOMPARE(startup.endMessage(), message);
    // The steps never tell the user themselves: the caller shows the message and ends.
    QVERIFY(f.prompts.log.isEmpty());
    // The installer is reached only from updateContent on, so it counts 1 for the rows that end at
    // updateContent or loadTables.
    const bool contentStep = endedAt == "updateContent" || endedAt == "loadTables";
    QCOMPARE(f.contentInstalls, contentStep ? 1 : 0);
    // The daily update runs only once updateContent has succeeded, so only the loadTables rows
    // count it.
    QCOMPARE(f.dailyUpdates, endedAt == "loadTables" ? 1 : 0); // none without a catalogue
    // createUserFolder runs just before loadTables, so every earlier end must leave the documents
    // folder empty.
    if (endedAt != "loadTables") // nothing of the user's is written before the steps that end
        QVERIFY(QDir(f.documents).isEmpty());
}

void TestStartup::unfinishedChangesAreFinishedFirst_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("user folder") << "documentos/VR";
    QTest::newRow("program folder") << "programa";
    QTest::newRow("photos of the edition") << "programa/Fotos/VR";
    QTest::newRow("photos of the other edition") << "programa/Fotos/ZL";
}

// A killed run left a change of files half made there (its journal names a new file still
// staged): start-up finishes it before anything is read.
void TestStartup::unfinishedChangesAreFinishedFirst()
{
    QFETCH(QString, folder);
    Fixture f(m_catalogue.path());
    // The rows cover the user folder, the program folder and the photo folders of both editions,
    // including the edition that is not running.
    const QString path = f.dir.filePath(folder);
    QVERIFY(QDir().mkpath(path + "/.novos"));
    QVERIFY(writeFile(path + "/X.FDS", "old"));
    QVERIFY(writeFile(path + "/.novos/X.FDS", "new"));
    // A journal in the "forward" state naming the staged file, its target and the name for the old
    // file set aside.
    QVERIFY(writeFile(FileJournal::journalPath(path),
                      R"({"state": "forward", "steps": [
                          {"staged": ".novos/X.FDS", "target": "X.FDS", "aside": ".X.anterior"}]})"));
    Startup startup(f.session, f.env);
    // Only readEdition runs, so the change must be finished by the end of that step.
    QVERIFY(startup.readEdition());
    QCOMPARE(readFile(path + "/X.FDS"), QByteArray("new"));
    // Once the change is finished, the journal is removed.
    QVERIFY(!QFileInfo::exists(FileJournal::journalPath(path)));
}

void TestStartup::unsignedFilesAcceptedSaySoAtEveryStart_data()
{
    QTest::addColumn<QString>("setting"); // the line in Servidores.ini
    QTest::addColumn<bool>("warned");
    QTest::newRow("not set") << "" << false;
    QTest::newRow("off") << "AceitarSemAssinatura=false\n" << false;
    QTest::newRow("on") << "AceitarSemAssinatura=true\n" << true;
}

void TestStartup::unsignedFilesAcceptedSaySoAtEveryStart()
{
    QFETCH(QString, setting);
    QFETCH(bool, warned);
    Fixture f(m_catalogue.path());
    writeFile(QDir(f.program).filePath("Servidores.ini"), ("[Servidores]\n" + setting).toUtf8());
    // Two starts on the same folders check that the warning is repeated, not given only the first
    // time.
    for (int start = 0; start < 2; ++start) {
        // Created before the start so it catches that start's warnings; its lines are cleared each
        // time.
        StartupWarnings warnings;
        Fixture again(m_catalogue.path());
        again.env.programFolder = f.program;
        again.env.documentsFolder = f.documents;
        Startup startup(again.session, again.env);
        QCOMPARE(again.run(startup), QString());
        // Picks out only the warning that quotes the setting; exactly one is expected when it is
        // on, and none otherwise.
        const QStringList said = warnings.lines().filter("AceitarSemAssinatura=true");
        QCOMPARE(said.size(), warned ? 1 : 0);
        if (warned)
            QVERIFY(said.first().contains("without the distributor's signature are accepted"));
    }
}

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
