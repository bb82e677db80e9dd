/*
 * Runs the program's data, photo and header download operations end to end against two local FTP
 * servers. Both servers serve one package tree, built once from a generated sample catalogue.
 * initTestCase builds the sample and the signed packages and starts the servers. init gives each
 * test function an empty program folder, clears the servers' recorded events, replaces the
 * progress recorder and stamps the update archive with the current time. Each test runs one
 * operation of TDmInstalarFotosDados, TDmAtualizarFotosDados or TDmAtualizarCabecalhos through an
 * UpdateContext from context(). It then checks the UpdateResult, server events, progress steps,
 * update-control dates and byte-for-byte snapshots of the program folder.
 */
#include "ftpfixture.h"
#include "logcapture.h"
#include "packagebuilder.h"
#include "samplecatalogue.h"
#include "testfiles.h"
#include "testsession.h"
#include "testsigning.h"
#include "zipwriter.h"

#include "data/accounts.h"
#include "data/datevalue.h"
#include "data/dmdados.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "data/updatecontrol.h"
#include "updates/photoarchives.h"
#include "updates/remotefolders.h"
#include "updates/tdmatualizarcabecalhos.h"
#include "updates/tdmatualizarfotosdados.h"
#include "updates/tdminstalarfotosdados.h"
#include "updates/updateerrorlog.h"
#include "updates/ziparchive.h"

#include <QDirIterator>
#include <QHash>
#include <QTest>

#include <thread>

using namespace vorpex;
using namespace ftpfixture;
using namespace testfiles;

namespace {

// Start of every connection-failure message the operations return; each operation appends its own
// ending, such as the kind of update or the archive name.
const QString Falha = QStringLiteral(
    "Não foi possível estabelecer conexão com o servidor de FTP com nenhum dos usuários ");

// Maps each file under the folder, hidden ones and those in subfolders included, by its path
// relative to the folder to its digest. Two snapshots compare equal only when the same files hold
// the same bytes, and a folder with no files gives an empty map.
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

// Builds the message the operations are expected to return, for comparing whole lists of
// UserMessage; error below does the same for the error kind.
UserMessage info(const QString &text)
{
    return {UserMessage::Kind::Information, text};
}
UserMessage error(const QString &text)
{
    return {UserMessage::Kind::Error, text};
}

// Sets the file's modification time, which the operations take as the package's date; QVERIFY in a
// helper only returns from the helper, so the failure is recorded but the caller goes on.
void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Writes value least significant byte first into the four bytes starting at at, the byte order of
// ZIP header fields; for example 0x01020304 becomes 04 03 02 01. The caller must keep at + 3
// inside bytes.
void putLE32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// The archive's entry of that name says it unpacks to size bytes, in its local header and
// in the central directory alike, as a crafted archive would.
void declareSize(QByteArray &zip, const QByteArray &name, quint32 size)
{
    // Each tuple gives a header kind's signature, the offset of its uncompressed-size field and
    // the offset of its file name, so the same search serves the local header and the central
    // directory.
    for (const auto &[signature, sizeAt, nameAt] :
         {std::tuple{QByteArray("PK\x03\x04"), 22, 30}, std::tuple{QByteArray("PK\x01\x02"), 24, 46}}) {
        // at starts at -1 so the first search begins at 0; the loop stops at the first header of
        // that kind whose name bytes start with name, and only that header is changed.
        qsizetype at = -1;
        while ((at = zip.indexOf(signature, at + 1)) >= 0)
            if (zip.mid(at + nameAt, name.size()) == name)
                break;
        // When no header of this kind carries the name, the check fails and returns before any
        // write at an offset from -1.
        QVERIFY2(at >= 0, name.constData());
        // Only the declared size changes; the stored bytes stay as written, so the entry is small
        // on disk yet claims a large unpacked size.
        putLE32(zip, at + sizeAt, size);
    }
}

// An archive of the entries, each holding a few bytes, in the order given.
QByteArray archiveOf(const QString &path, const QStringList &entries)
{
    {
        // Scoped so the writer is closed and destroyed before the finished file is read back
        // below.
        ZipWriter zip(path);
        for (const QString &entry : entries)
            zip.addData(entry, "escaped " + entry.toUtf8());
        zip.close();
    }
    // The caller gets the bytes to spoil or publish, and the file at path stays as well.
    return readFile(path);
}

} // namespace

// QTest runs the private slots in declaration order and calls init before each one. The sample,
// the FTP tree and the servers live for the whole run, while the program folder and progress
// recorder are renewed per test.
class TestPackages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void installsTheDataPackageOnce();
    // Each _data slot adds rows; QTest runs the test of the same name once per row, fetching
    // columns with QFETCH.
    void attemptsFollowTheServerOrder_data();
    void attemptsFollowTheServerOrder();
    void firstAccountRefusedSecondAccepted();
    void bothServersDown();
    void updateDatedYesterdayIsFetchedAgain();
    void faultyUpdateLeavesTheCatalogue_data();
    void faultyUpdateLeavesTheCatalogue();
    void truncatedDownloadLeavesTheCatalogue();
    void photoArchivesChosenByDate_data();
    void photoArchivesChosenByDate();
    void failedPhotoArchiveIsFetchedAgain();
    void emptyUpdateFolder();
    void photosAlreadyUpToDate();
    void photoInstallation();
    void photoInstallationDeclined();
    void twoAccountsTwoHeaders();
    void workerThreadAndCancel();
    void refusedArchivesChangeNothing_data();
    void refusedArchivesChangeNothing();
    void drippingHostsFailTheUpdate();
    void serverNamesStayAsTheyAre();

private:
    // Builds a new context for the current program folder and the servers' settings; tests change
    // ports, timeouts or the cancel flag on their copy. The progress pointer belongs to
    // m_progress, which init replaces, so a context must not outlive its test function.
    UpdateContext context(bool primaryFirst = true) const
    {
        UpdateContext c;
        c.programFolder = m_program;
        c.edition = "VR";
        c.ftp = m_servers.settings();
        c.primaryFirst = primaryFirst;
        c.progress = m_progress.get();
        return c;
    }
    // The program folder as a finished installation has it.
    void installedProgramFolder()
    {
        // Copies the whole sample and then drops its photos, so the program has a catalogue but no
        // installed photos. The update-control table is then written as a finished installation
        // leaves it.
        copyTree(m_sample.path(), m_program);
        QDir(m_program + "/Fotos").removeRecursively();
        UpdateControl(m_program, "VR").GerarTabelaAtualizacao();
    }
    QString remote(const QString &folder, const QString &name = {}) const
    {
        // Remote folder names are server paths starting with a slash, as the retr events show;
        // mid(1) drops that first character so the path is joined under the local tree.
        return QDir(m_tree.filePath(folder.mid(1))).filePath(name);
    }
    QString updateArchive() const
    {
        // The published data update archive that every data update retrieves and several tests
        // redate, spoil and restore.
        return remote(RemoteFolders::dados(), RemoteFolders::atualizacaoZip());
    }
    // Every table loads from the program folder, as at start-up.
    QString loadError() const
    {
        // Loads every table in a fresh session over the program folder, with a throwaway documents
        // folder. It returns the Error message, or an empty string when all tables load, so tests
        // compare it with QString().
        QTemporaryDir documents;
        TestSession session;
        TDmDados &dm = session.dm;
        dm.setProgramFolder(m_program);
        dm.setDocumentsFolder(documents.path());
        try {
            dm.CarregarDados();
        } catch (const Error &e) {
            return e.message();
        }
        return {};
    }
    QStringList photoUpdateFolderWith(const QStringList &dates)
    {
        // Replaces the edition's remote photo update folder with one signed archive per date, each
        // holding one photo named after its date. It returns the archive names in the order given;
        // an empty list leaves an empty folder.
        const QString folder = remote(RemoteFolders::fotosAtualizacao(), "VR");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QStringList names;
        for (const QString &date : dates) {
            const QString name = "FOTOS_VR_" + date + ".zip";
            ZipWriter zip(QDir(folder).filePath(name));
            zip.addData("F" + date + ".ms", "photo of " + date.toUtf8());
            zip.close();
            // Signed after close, so the signature covers the finished archive.
            testsigning::sign(zip.path());
            names << name;
        }
        return names;
    }

    QTemporaryDir m_sample; // a program folder as "vorpex-dist sample" writes it
    QTemporaryDir m_tree;   // the distributor's FTP tree
    // Parent of every program folder; it lives for the whole run, so folders of earlier tests stay
    // beside the current one.
    QTemporaryDir m_dir;
    QString m_program;
    FtpServers m_servers;
    // Recreated by init before each test, so each test reads only its own progress steps.
    std::unique_ptr<ftpfixture::RecordedProgress> m_progress;
    // Counter that gives each test function its own program folder name.
    int m_run = 0;
};

void TestPackages::initTestCase()
{
    // Runs once for all tests: a sample catalogue of 40 products and 2 stores, packages built from
    // it and signed with the test key, then both servers on that tree.
    SampleOptions options;
    options.products = 40;
    options.stores = 2;
    options.outDir = m_sample.path();
    generateSampleCatalogue(options);
    PackageOptions package;
    package.inputDir = m_sample.path();
    package.outDir = m_tree.path();
    package.photoArchiveBytes = 200 * 1024; // several installation archives
    package.signingKey = testsigning::secretKey();
    // Writes the signed packages into the tree the servers serve; tests that alter a package must
    // put it back for the tests after them.
    buildPackages(package);
    // If the servers cannot start, the whole test case stops here.
    QVERIFY(m_servers.start(m_tree.path()));
}

void TestPackages::init()
{
    // ++m_run gives programa1, programa2 and so on, so each test starts in an empty, unused
    // folder.
    m_program = m_dir.filePath(QString("programa%1").arg(++m_run));
    QDir().mkpath(m_program);
    // Drops events of earlier tests, since many checks compare a server's whole event list.
    m_servers.clear();
    m_progress = std::make_unique<RecordedProgress>();
    // Stamps the published update archive with the current time; tests that need another date set
    // it after this.
    setModified(updateArchive(), QDateTime::currentDateTime());
}

void TestPackages::installsTheDataPackageOnce()
{
    // Only the update-control table exists, with no Dados folder, so InstalarDados must download
    // and unpack the installation package.
    UpdateControl control(m_program, "VR");
    control.GerarTabelaAtualizacao();
    const QDateTime published(QDate(2024, 3, 4), QTime(12, 0));
    const QString installation = remote(RemoteFolders::dados(), RemoteFolders::instalacaoZip());
    // This time becomes both the catalogue's generation date and its last data update date, as
    // checked below.
    setModified(installation, published);

    TDmInstalarFotosDados installer(context());
    const UpdateResult result = installer.InstalarDados();
    QVERIFY(result.ok);
    QCOMPARE(result.messages, QList<UserMessage>());
    QVERIFY(QFileInfo(m_program + "/Cabecalhos").isDir());
    // The downloaded archive does not stay in the program folder after unpacking.
    QVERIFY(!QFile::exists(m_program + "/Instalacao.zip"));
    // Every catalogue file and advertisement of the package, as the distributor made it.
    const auto sample = snapshot(m_sample.filePath("Dados"));
    auto installed = snapshot(m_program + "/Dados");
    // The installer adds a completion mark to Dados; remove returns 1 only when it is there, and
    // the rest must equal the sample exactly.
    QCOMPARE(installed.remove(".instalacao-completa"), 1); // the completion mark
    QCOMPARE(installed, sample);
    QCOMPARE(snapshot(m_program + "/Anuncios"), snapshot(m_sample.filePath("Anuncios")));
    QCOMPARE(control.DataConfiguracao("DT_GERACAO_DADOS"), published.date());
    QCOMPARE(control.DataUltimaAtualizacaoDados(), published.date());
    QCOMPARE(loadError(), QString());

    // The progress window: the download by bytes, then the unpack by percent.
    const auto steps = m_progress->steps();
    // Exactly two steps: the download, counted in bytes up to the archive's size, and the unpack,
    // on a scale of 0 to 100 whose positions never go back.
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps[0].message, QString("Baixando dados de instalação"));
    QCOMPARE(steps[0].maximum, QFileInfo(installation).size());
    QCOMPARE(steps[0].positions.last(), steps[0].maximum);
    QCOMPARE(steps[1].message, QString("Descompactando dados de instalação"));
    QCOMPARE(steps[1].maximum, qint64(100));
    QCOMPARE(steps[1].positions.last(), qint64(100));
    QVERIFY(std::is_sorted(steps[1].positions.begin(), steps[1].positions.end()));
    // The progress window is hidden once the installation ends.
    QVERIFY(!m_progress->visible());

    // With "Dados" there, nothing is fetched again.
    m_servers.clear();
    QVERIFY(installer.InstalarDados().ok);
    QCOMPARE(m_servers.primary.events(), QStringList());
    QCOMPARE(m_servers.secondary.events(), QStringList());
}

void TestPackages::attemptsFollowTheServerOrder_data()
{
    // Columns: the host tried first, whether that host's port is dead, and the host and account
    // expected to serve. As the rows show, with the first host down the other host serves with the
    // second account.
    QTest::addColumn<bool>("primaryFirst");
    QTest::addColumn<bool>("firstDown");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::newRow("even second") << true << false << "primario"
                                 << "vorpex";
    QTest::newRow("odd second") << false << false << "secundario"
                                << "vorpex";
    QTest::newRow("even second, primary down") << true << true << "secundario"
                                               << "ruvane";
    QTest::newRow("odd second, secondary down") << false << true << "primario"
                                                << "ruvane";
}

void TestPackages::attemptsFollowTheServerOrder()
{
    QFETCH(bool, primaryFirst);
    QFETCH(bool, firstDown);
    QFETCH(QString, server);
    QFETCH(QString, user);
    installedProgramFolder();
    UpdateContext c = context(primaryFirst);
    if (firstDown)
        (primaryFirst ? c.ftp.primary : c.ftp.secondary).port = deadPort();

    const UpdateResult result = TDmAtualizarFotosDados(c).AtualizarDados();
    QVERIFY(result.ok);
    QCOMPARE(result.messages, QList<UserMessage>());
    // used and other name the two servers by role, so one set of checks covers every row.
    FtpServer &used = server == "primario" ? m_servers.primary : m_servers.secondary;
    FtpServer &other = server == "primario" ? m_servers.secondary : m_servers.primary;
    // The serving host first records the login with the expected account and then retrieves the
    // update archive.
    QCOMPARE(used.events().first(), "login " + user);
    QVERIFY(used.events().contains("retr /catalogo/newVorpex/Desktop/FDSs/Atualizacao.zip"));
    QCOMPARE(other.events(), QStringList());
}

void TestPackages::firstAccountRefusedSecondAccepted()
{
    installedProgramFolder();
    // The primary refuses the first account, so its only event is the refusal and the secondary
    // serves with the second account.
    m_servers.primary.refuse(account1().user);
    const UpdateResult result = TDmAtualizarFotosDados(context(true)).AtualizarDados();
    QVERIFY(result.ok);
    QCOMPARE(m_servers.primary.events(), QStringList({"refused vorpex"}));
    QCOMPARE(result.messages, QList<UserMessage>());
    QCOMPARE(m_servers.secondary.events().first(), QString("login ruvane"));
    // A successful update records today as the last data update, the archive having been stamped
    // with the current time in init.
    QCOMPARE(UpdateControl(m_program, "VR").DataUltimaAtualizacaoDados(), QDate::currentDate());
}

void TestPackages::bothServersDown()
{
    // Captures the log so the end of the test can check what each failed attempt wrote.
    LogCapture log;
    installedProgramFolder();
    UpdateContext c = context();
    c.ftp.primary.port = deadPort();
    c.ftp.secondary.port = deadPort();
    // Taken after setup, so any file the failed update writes, moves or dates would show as a
    // difference.
    const auto before = snapshot(m_program);

    const UpdateResult update = TDmAtualizarFotosDados(c).AtualizarDados();
    QVERIFY(!update.ok);
    QCOMPARE(update.messages, QList<UserMessage>({error(Falha + "para atualizar dados.")}));
    QCOMPARE(snapshot(m_program), before); // no date, no archive, the catalogue as it was

    // With Dados gone, the installation runs instead; its message names the installation archive,
    // and it too must leave the folder as it was.
    QDir(m_program + "/Dados").removeRecursively();
    const auto withoutData = snapshot(m_program);
    const UpdateResult install = TDmInstalarFotosDados(c).InstalarDados();
    QCOMPARE(install.messages,
             QList<UserMessage>({error(Falha + "para baixar o arquivo: Instalacao.zip")}));
    QCOMPARE(snapshot(m_program), withoutData);

    // Each attempt is in the log with its reason, and no host, port or account is.
    const QString text = log.text();
    QVERIFY2(text.contains("attempt 1 (primary host, account 1) failed") &&
                 text.contains("attempt 2 (secondary host, account 2) failed"),
             qPrintable(text));
    // Neither the first account's name, either password, the host address nor the dead port may
    // appear anywhere in the log text.
    for (const QString &secret : {account1().user, account1().password, account2().password,
                                  QString("127.0.0.1"), QString::number(c.ftp.primary.port)})
        QVERIFY2(!text.contains(secret), qPrintable(text));
}

void TestPackages::updateDatedYesterdayIsFetchedAgain()
{
    // A hand-made change to a catalogue file and a stale advertisement of the other edition must
    // both be replaced by the update.
    installedProgramFolder();
    UpdateControl control(m_program, "VR");
    const QDate today = QDate::currentDate();
    const QString product = m_program + "/Dados/VR/PRODUTO.FDS";
    QVERIFY(writeFile(product, "changed by hand"));
    QDir().mkpath(m_program + "/Anuncios/ZL");
    QVERIFY(writeFile(m_program + "/Anuncios/ZL/VELHO.ms", "stale ad"));

    // Dated a day back, the archive is still fetched, and the last data update date takes the
    // archive's date rather than today.
    setModified(updateArchive(), QDateTime(today.addDays(-1), QTime(12, 0)));
    TDmAtualizarFotosDados updater(context());
    QVERIFY(updater.AtualizarDados().ok);
    QCOMPARE(readFile(product), readFile(m_sample.filePath("Dados/VR/PRODUTO.FDS")));
    // The update clears advertisements of every edition, not only VR, and then writes the ones the
    // package brings.
    QVERIFY(!QFile::exists(m_program + "/Anuncios/ZL/VELHO.ms")); // both editions cleared
    QVERIFY(QFile::exists(m_program + "/Anuncios/VR/ANUNCIO.ms"));
    QVERIFY(!QFile::exists(m_program + "/Atualizacao.zip"));
    QCOMPARE(control.DataUltimaAtualizacaoDados(), today.addDays(-1));

    // The next start: still behind, so it is fetched again; dated today, it stops.
    QVERIFY(
        TDmAtualizarFotosDados::DadosDesatualizados(control.DataUltimaAtualizacaoDados(), today));
    // A last date before today counts as outdated, so the next start fetches again; redated today,
    // the second fetch records today and the check turns false.
    setModified(updateArchive(), QDateTime(today, QTime(0, 5)));
    QVERIFY(updater.AtualizarDados().ok);
    // One retrieval per AtualizarDados call, both from the primary, which is tried first.
    QCOMPARE(
        m_servers.primary.events().count("retr /catalogo/newVorpex/Desktop/FDSs/Atualizacao.zip"),
        2);
    QCOMPARE(control.DataUltimaAtualizacaoDados(), today);
    QVERIFY(
        !TDmAtualizarFotosDados::DadosDesatualizados(control.DataUltimaAtualizacaoDados(), today));
}

void TestPackages::faultyUpdateLeavesTheCatalogue_data()
{
    // fault chooses how the archive is spoiled: a name with a slash becomes an extra entry, "link"
    // adds a symbolic link over a catalogue file, "corrupt" cuts the archive and "crc" changes one
    // stored byte. motivo is a piece of the reason the error log must give.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("corrupt") << "corrupt"
                             << "Arquivo compactado corrompido";
    QTest::newRow("zip slip") << "../../x"
                              << "sai da pasta de destino com \"..\"): ../../x";
    QTest::newRow("absolute path") << "/tmp/vorpex-x"
                                   << "caminho absoluto): /tmp/vorpex-x";
    QTest::newRow("symbolic link") << "link"
                                   << "link simbólico): Dados/VR/PRODUTO.FDS";
    QTest::newRow("bad CRC") << "crc"
                             << "CRC";
}

// A package that cannot be unpacked: the catalogue byte for byte as before, the archive
// kept, the reason in the error log, no date, and the program starts on the old files.
void TestPackages::faultyUpdateLeavesTheCatalogue()
{
    QFETCH(QString, fault);
    QFETCH(QString, motivo);
    installedProgramFolder();
    const QString path = m_dir.filePath("faulty.zip");
    {
        ZipWriter zip(path);
        // Stored without compression, so the 40000 'L' bytes appear as they are in the archive and
        // one can be changed without touching any header.
        zip.setStoreOnly(true);
        zip.addData("Dados/VR/LOJAS.FDS", QByteArray(40000, 'L'));
        if (fault == "link")
            zip.addSymlink("Dados/VR/PRODUTO.FDS", "/etc/passwd");
        else if (fault.contains('/'))
            zip.addData(fault, "escaped");
        zip.close();
    }
    QByteArray bytes = readFile(path);
    if (fault == "corrupt")
        bytes = bytes.mid(bytes.size() / 3);
    if (fault == "crc")
        bytes[bytes.indexOf(QByteArray(100, 'L')) + 50] = 'M';
    // The published bytes are kept to be written back after the call, because later tests fetch
    // the same archive.
    const QByteArray published = readFile(updateArchive());
    QVERIFY(writeFile(updateArchive(), bytes));
    testsigning::sign(updateArchive()); // the distributor signed what it could not unpack
    setModified(updateArchive(), QDateTime::currentDateTime());
    const auto before = snapshot(m_program);

    const UpdateResult result = TDmAtualizarFotosDados(context()).AtualizarDados();
    // Put back straight after the call, before any check that could end the test early.
    QVERIFY(writeFile(updateArchive(), published));
    testsigning::sign(updateArchive());
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QList<UserMessage>()); // the update shows nothing
    auto after = snapshot(m_program);
    // The downloaded archive stays in the program folder; take removes it from the map, and its
    // digest must be the SHA-256 of the spoiled bytes.
    QCOMPARE(after.take("Atualizacao.zip"),
             QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    const QStringList log =
        QString::fromUtf8(readFile(updateErrorLogPath(m_program))).split('\n', Qt::SkipEmptyParts);
    // Once the error log and the archive are out of the map, every other file must be exactly as
    // before.
    after.remove("ATUALIZACAO_ERRO.log");
    QCOMPARE(after, before);
    // The error log has four lines, and the fourth gives the reason.
    QCOMPARE(log.size(), 4);
    QVERIFY2(log[3].startsWith("Motivo = ") && log[3].contains(motivo), qPrintable(log[3]));
    // Neither entry aimed outside the destination was written at the places checked.
    QVERIFY(!QFile::exists(m_dir.filePath("x")) && !QFile::exists("/tmp/vorpex-x"));
    // The program still loads every table from the old catalogue.
    QCOMPARE(loadError(), QString());

    // The installation says so as well.
    QDir(m_program + "/Dados").removeRecursively();
    const QString installation = remote(RemoteFolders::dados(), RemoteFolders::instalacaoZip());
    const QByteArray installer = readFile(installation);
    QVERIFY(writeFile(installation, bytes));
    testsigning::sign(installation);
    const UpdateResult install = TDmInstalarFotosDados(context()).InstalarDados();
    QVERIFY(writeFile(installation, installer));
    testsigning::sign(installation);
    QCOMPARE(
        install.messages,
        QList<UserMessage>({{UserMessage::Kind::Plain,
                             "ATENÇÃO !!!\rNão foi possível atualizar os dados do Vorpex. Veja "
                             "mais detalhes no arquivo ATUALIZACAO_ERRO.log existente na pasta "
                             "do Vorpex"}}));
    // No partial Dados folder stays, and the generation date remains the zero date.
    QVERIFY(!QFileInfo::exists(m_program + "/Dados"));
    QCOMPARE(UpdateControl(m_program, "VR").DataConfiguracao("DT_GERACAO_DADOS"), zeroDate());
}

void TestPackages::truncatedDownloadLeavesTheCatalogue()
{
    LogCapture log;
    installedProgramFolder();
    // Both hosts cut the update download short, so both attempts fail during the transfer.
    m_servers.primary.setFault("Atualizacao.zip", "truncate", 5000);
    m_servers.secondary.setFault("Atualizacao.zip", "truncate", 5000);
    const auto before = snapshot(m_program);
    const UpdateResult result = TDmAtualizarFotosDados(context()).AtualizarDados();
    QCOMPARE(result.messages, QList<UserMessage>({error(Falha + "para atualizar dados.")}));
    QCOMPARE(snapshot(m_program), before); // not even a part of the archive
    // The secondary's attempt is logged as the second one, with the cause under "download:".
    QVERIFY2(log.text().contains("download of Atualizacao.zip attempt 2 (secondary host, account "
                                 "2) failed: download:"),
             qPrintable(log.text()));
    QCOMPARE(loadError(), QString());
}

void TestPackages::photoArchivesChosenByDate_data()
{
    // last is the VR photo date stored before the call, and fetched lists the dates whose archives
    // must be installed. Only archives dated after last are taken: a zero date takes all three,
    // and a date equal to the newest archive takes none.
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("fetched");
    QTest::newRow("5 March") << QDate(2024, 3, 5) << QStringList({"20240306", "20240410"});
    QTest::newRow("never") << zeroDate() << QStringList({"20240305", "20240306", "20240410"});
    QTest::newRow("10 April") << QDate(2024, 4, 10) << QStringList();
}

void TestPackages::photoArchivesChosenByDate()
{
    QFETCH(QDate, last);
    QFETCH(QStringList, fetched);
    UpdateControl control(m_program, "VR");
    control.GerarTabelaAtualizacao();
    // The stored last photo date of edition VR decides which archives count as newer.
    control.AtualizaCampoTabelaAtualizacoes("DT_ULT_ATUALIZACAO_FOTOS_VR", last);
    photoUpdateFolderWith({"20240305", "20240306", "20240410"});
    // An advertisement placed beforehand, to show that photo updates do not touch advertisements.
    QDir().mkpath(m_program + "/Anuncios/VR");
    QVERIFY(writeFile(m_program + "/Anuncios/VR/ANUNCIO.ms", "ad"));

    const UpdateResult result = TDmAtualizarFotosDados(context()).AtualizarFotos();
    QVERIFY(result.ok);
    QVERIFY(QFile::exists(m_program + "/Anuncios/VR/ANUNCIO.ms")); // only data updates replace them
    QCOMPARE(result.messages,
             QList<UserMessage>({info("As fotos foram atualizadas com sucesso.")}));
    // Each archive holds one photo named after its date, so the photo folder's listing names
    // exactly the archives installed.
    QStringList photos = QDir(m_program + "/Fotos/VR").entryList(QDir::Files);
    QStringList expected;
    for (const QString &date : fetched)
        expected << "F" + date + ".ms";
    QCOMPARE(photos, expected);
    // The photo date becomes today even when no archive was newer, and the other edition's photo
    // date stays at zero.
    QCOMPARE(control.DataUltimaAtualizacaoFotos(), QDate::currentDate());
    QCOMPARE(control.DataConfiguracao("DT_ULT_ATUALIZACAO_FOTOS_ZL"), zeroDate());
    // "(i/n)" over the fetched archives, in the server's listing order.
    QStringList shown;
    // Only the download steps count, each numbered i/n, n being the number of archives fetched.
    for (const auto &step : m_progress->steps())
        if (step.message.startsWith("Baixando"))
            shown << step.message;
    QCOMPARE(shown.size(), fetched.size());
    for (int i = 0; i < shown.size(); ++i) {
        const QString start = QString("Baixando fotos de Tumbra. (%1/%2).\r\nArquivo: FOTOS_VR_")
                                  .arg(i + 1)
                                  .arg(fetched.size());
        QVERIFY2(shown[i].startsWith(start), qPrintable(shown[i]));
        // The eight characters after the prefix are the archive's date, which must be one of those
        // fetched.
        QVERIFY(fetched.contains(shown[i].mid(start.size(), 8)));
    }
}

// An archive that does not arrive is not skipped for good: the date stops before it.
void TestPackages::failedPhotoArchiveIsFetchedAgain()
{
    // Three newer archives are published, and the middle one is then replaced by bytes that are
    // not an archive. It is signed again, so only unpacking fails.
    UpdateControl control(m_program, "VR");
    control.GerarTabelaAtualizacao();
    control.AtualizaCampoTabelaAtualizacoes("DT_ULT_ATUALIZACAO_FOTOS_VR", QDate(2024, 3, 5));
    photoUpdateFolderWith({"20240306", "20240410", "20240412"});
    QVERIFY(
        writeFile(remote(RemoteFolders::fotosAtualizacao(), "VR/FOTOS_VR_20240410.zip"), "bad"));
    testsigning::sign(remote(RemoteFolders::fotosAtualizacao(), "VR/FOTOS_VR_20240410.zip"));

    const UpdateResult result = TDmAtualizarFotosDados(context()).AtualizarFotos();
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QList<UserMessage>());
    // The two good archives are unpacked, and the bad one stays in the photo folder as downloaded;
    // no message is shown.
    QCOMPARE(QDir(m_program + "/Fotos/VR").entryList(QDir::Files),
             QStringList({"F20240306.ms", "F20240412.ms", "FOTOS_VR_20240410.zip"}));
    // The stored date stops on the day before the failed archive's date, so the next update
    // fetches that archive and every later one again.
    QCOMPARE(control.DataUltimaAtualizacaoFotos(), QDate(2024, 4, 9));
}

void TestPackages::emptyUpdateFolder()
{
    UpdateControl control(m_program, "VR");
    control.GerarTabelaAtualizacao();
    // An empty remote folder counts as success: today is recorded and nothing is retrieved.
    photoUpdateFolderWith({});
    const UpdateResult result = TDmAtualizarFotosDados(context()).AtualizarFotos();
    QVERIFY(result.ok);
    QCOMPARE(result.messages,
             QList<UserMessage>({info("As fotos foram atualizadas com sucesso.")}));
    QCOMPARE(control.DataUltimaAtualizacaoFotos(), QDate::currentDate());
    QCOMPARE(m_servers.primary.events().filter("retr"), QStringList());
}

void TestPackages::photosAlreadyUpToDate()
{
    UpdateControl control(m_program, "VR");
    control.GerarTabelaAtualizacao();
    // Records a photo update, after which AtualizarFotosSeDesatualizadas reports the photos as
    // current without contacting either host.
    control.AtualizaDataAtualizacaoFotos();
    const UpdateResult result = TDmAtualizarFotosDados(context()).AtualizarFotosSeDesatualizadas();
    QCOMPARE(result.messages, QList<UserMessage>({info("As fotos já estão atualizadas.")}));
    QCOMPARE(m_servers.primary.events(), QStringList());
    QCOMPARE(m_servers.secondary.events(), QStringList());
}

void TestPackages::photoInstallation()
{
    UpdateControl control(m_program, "VR");
    control.GerarTabelaAtualizacao();
    // No photos are installed yet, so the installer offers them; the question text is the one
    // photoEdition gives for VR.
    TDmInstalarFotosDados installer(context());
    QVERIFY(installer.OferecerInstalacaoFotos("VR", false));
    QCOMPARE(photoEdition("VR").pergunta,
             QString("O Vorpex precisará instalar as fotos. Este processo pode demorar até 1 "
                     "hora.\r\nDeseja instalar as fotos agora?"));

    // With true the installation runs; with false, as in the next test, it returns no message and
    // no photos appear.
    const UpdateResult result = installer.InstalarFotos("VR", true);
    QVERIFY(result.ok);
    QCOMPARE(result.messages, QList<UserMessage>({info("As fotos foram instaladas com sucesso.")}));
    QCOMPARE(snapshot(m_program + "/Fotos/VR"), snapshot(m_sample.filePath("Fotos/VR")));
    QCOMPARE(control.DataInstalacaoFotos(), QDate::currentDate());
    // Once installed, the program stops asking, and OferecerInstalacaoFotos offers the photos
    // again only when its second argument is true.
    QVERIFY(!control.PerguntarPorInstalacaoDeFotos());
    QVERIFY(!installer.OferecerInstalacaoFotos("VR", false));
    QVERIFY(installer.OferecerInstalacaoFotos("VR", true));

    // One download and one unpack per archive, numbered.
    const QStringList archives = QDir(remote(RemoteFolders::fotosInstalacao(), "VR"))
                                     .entryList({"*.zip"}, QDir::Files, QDir::Name);
    // The package was built with small photo archives, so there are several and the numbering is
    // tested.
    QVERIFY(archives.size() > 1);
    const auto steps = m_progress->steps();
    // Two steps per archive, the download first and then its unpack.
    QCOMPARE(steps.size(), 2 * archives.size());
    QStringList seen;
    for (int i = 0; i < archives.size(); ++i) {
        const QString text =
            QString("fotos de Tumbra. (%1/%2).\r\nArquivo: ").arg(i + 1).arg(archives.size());
        QVERIFY2(steps[2 * i].message.startsWith("Baixando " + text),
                 qPrintable(steps[2 * i].message));
        // 9 is the length of "Baixando ", so mid takes the archive name that follows the shared
        // text; the unpack step must name the same archive.
        const QString archive = steps[2 * i].message.mid(9 + text.size());
        QCOMPARE(steps[2 * i + 1].message, "Descompactando " + text + archive);
        seen << archive;
    }
    // The archives may be fetched in any order, but sorted they must be exactly the server's
    // archives, each one once.
    seen.sort();
    QCOMPARE(seen, archives);
}

void TestPackages::photoInstallationDeclined()
{
    // Edition ZL has no photo archives on the server, so only declining and a failed installation
    // can be tested with it.
    UpdateControl control(m_program, "ZL");
    control.GerarTabelaAtualizacao();
    TDmInstalarFotosDados installer(context());
    QVERIFY(installer.OferecerInstalacaoFotos("ZL", false));
    // Declining returns no message and records the question as asked for ZL only; VR still asks.
    const UpdateResult result = installer.InstalarFotos("ZL", false);
    QCOMPARE(result.messages, QList<UserMessage>());
    QVERIFY(!installer.OferecerInstalacaoFotos("ZL", false)); // asked once
    QVERIFY(installer.OferecerInstalacaoFotos("ZL", true));   // the downloads window asks
    QVERIFY(UpdateControl(m_program, "VR").PerguntarPorInstalacaoDeFotos());
    QVERIFY(!QFileInfo::exists(m_program + "/Fotos/ZL"));

    // Nothing to install for ZL on the server: the folder made for it goes again.
    const UpdateResult failed = installer.InstalarFotos("ZL", true);
    // Accepting later fails with the connection message and the installation message; the folder
    // made for ZL is removed, and no installation date is written.
    QCOMPARE(failed.messages, QList<UserMessage>({error(Falha + "para atualizar fotos."),
                                                  error("Não foi possível instalar as fotos.")}));
    QVERIFY(!QFileInfo::exists(m_program + "/Fotos/ZL"));
    QCOMPARE(control.DataInstalacaoFotos(), zeroDate());
}

void TestPackages::twoAccountsTwoHeaders()
{
    // Reads the sample's account table to get the companies whose headers are published; the
    // sample has two.
    Table accounts("TbContas");
    applySchema(accounts, *findSchema("TbContas"));
    TableFile::load(accounts, m_sample.filePath("Dados/VR/CONTAS.FDS"));
    const QStringList companies = Accounts::companies(accounts);
    QCOMPARE(companies.size(), 2);

    // A third number with no published header fails on its own, after the two successes, and each
    // number gives one message in order.
    const UpdateResult result = TDmAtualizarCabecalhos(context()).AtualizarCabecalhos(
        companies + QStringList{"00000000000191"});
    const UserMessage done = info("Os cabeçalhos foram atualizados com sucesso.");
    QCOMPARE(result.messages,
             QList<UserMessage>({done, done, error(Falha + "para atualizar cabeçalho.")}));
    for (const QString &cnpj : companies)
        QCOMPARE(readFile(m_program + "/Cabecalhos/" + cnpj + ".ms"),
                 readFile(remote(RemoteFolders::cabecalhos(), cnpj + ".ms")));
    // The first progress step names the first company's number.
    QCOMPARE(m_progress->steps().first().message, "Baixando cabeçalho de " + companies.first());

    // A number that is not one never becomes a path.
    const UpdateResult odd = TDmAtualizarCabecalhos(context()).AtualizarCabecalho("../../x");
    // A value with path parts fails with the same connection message and does not become a file
    // path.
    QCOMPARE(odd.messages, QList<UserMessage>({error(Falha + "para atualizar cabeçalho.")}));
}

// As a window runs it: on a worker thread, progress arriving meanwhile, cancelled by the
// user during the download, nothing written.
void TestPackages::workerThreadAndCancel()
{
    installedProgramFolder();
    // The primary stalls the update download after some bytes; the test waits until progress shows
    // them and then cancels.
    m_servers.primary.setFault("Atualizacao.zip", "stall", 20000);
    const auto before = snapshot(m_program);
    // Shared with the worker through the context; the operation polls it while it downloads.
    std::atomic_bool cancel{false};
    UpdateContext c = context();
    c.cancel = &cancel;
    UpdateResult result;
    // The context is copied into the thread; result is written only by the worker and read only
    // after join.
    std::jthread worker([c, &result]() { result = TDmAtualizarFotosDados(c).AtualizarDados(); });
    auto stop = qScopeGuard([&cancel]() { cancel = true; }); // a failed check still ends it
    // Waits up to ten seconds for the first step to reach the byte count given to the stall fault,
    // so the cancel lands during the download.
    QTRY_VERIFY_WITH_TIMEOUT(!m_progress->steps().isEmpty() &&
                                 !m_progress->steps().first().positions.isEmpty() &&
                                 m_progress->steps().first().positions.last() >= 20000,
                             10000);
    cancel = true;
    // Joining before reading result keeps the worker's write finished before the checks.
    worker.join();
    QVERIFY(result.cancelled);
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QList<UserMessage>());
    QCOMPARE(snapshot(m_program), before);
    QCOMPARE(m_servers.secondary.events(), QStringList()); // no second attempt after a cancel
}

void TestPackages::refusedArchivesChangeNothing_data()
{
    // Entries after a good one; "*" stands for one entry more than the kind takes, ">" for
    // an entry that unpacks to more bytes than it takes. named: what the error log and the
    // log file say, the refused entry as "): NAME" when empty.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("named");
    // Each fault gives its bad entries for data packages and for photo archives, whose entries are
    // relative to the photo folder, hence the extra "../" steps. An empty named means the refused
    // entry itself must be reported.
    struct Fault
    {
        const char *tag;
        QStringList data;
        QStringList photos;
        QString named;
    };
    const QList<Fault> faults = {
        {"the executable", {"Vorpex"}, {"../../Vorpex"}, {}},
        {"its backup", {"Vorpex.bak"}, {"../../Vorpex.bak"}, {}},
        {"the servers' settings", {"Servidores.ini"}, {"../../Servidores.ini"}, {}},
        {"the update-control file", {"atualizacao.fds"}, {"../../atualizacao.fds"}, {}},
        {"a log", {"BAT_LOG.log"}, {"../../BAT_LOG.log"}, {}},
        {"the executable behind dots", {"Dados/VR/../../Vorpex"}, {"x/../../../Vorpex"}, {}},
        {"outside the kind's folders", {"Fotos/VR/P1.ms"}, {"VR/P1.ms"}, {}},
        {"names equal without case", {"Dados/VR/PRODUTO.FDS", "dados/vr/produto.fds"},
         {"P1.MS", "p1.ms"}, {}},
        {"too many entries", {"*"}, {"*"}, "entradas"},
        {"too large unpacked", {">"}, {">"}, "o máximo, na entrada "},
    };
    // Every fault runs for all four operations: 4 × 10 = 40 rows, each tagged with the operation
    // and the fault.
    for (const char *kind :
         {"data installation", "data update", "photo installation", "photo update"})
        for (const Fault &fault : faults) {
            const bool photos = QByteArray(kind).startsWith("photo");
            QTest::addRow("%s: %s", kind, fault.tag)
                << QString(kind) << (photos ? fault.photos : fault.data) << fault.named;
        }
}

// An archive with an entry where its kind of package may not write, two names the program
// takes for one, or more than a catalogue ever holds is refused whole: nothing of it is
// written, no date moves, and the error log and the log file name what was refused.
void TestPackages::refusedArchivesChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, entries);
    QFETCH(QString, named);
    // An empty named means the last entry is the refused one, to be reported as "): NAME".
    if (named.isEmpty())
        named = "): " + entries.last();
    LogCapture log;
    const bool photos = kind.startsWith("photo");
    // The limits of the rules this kind is checked with size the oversize archives below.
    const ZipRules rules = photos ? photoArchiveRules() : dataPackageRules();
    // Every archive begins with one entry its kind accepts, so the refusal must come from the
    // entries after it.
    QStringList all{photos ? "NOVA.ms" : "Dados/VR/LOJAS.FDS"};
    const QString made = m_dir.filePath("recusado.zip");
    QByteArray bytes;
    // Static, so the archive with tens of thousands of entries is written once per kind and reused
    // by the other rows; the key is whether the kind is photos.
    static QHash<bool, QByteArray> tooMany; // tens of thousands of entries: made once a kind
    if (entries == QStringList{"*"} && tooMany.contains(photos)) {
        bytes = tooMany.value(photos);
    } else if (entries == QStringList{"*"}) {
        // maxEntries entries plus the first make one more than the rules allow; with a limit of 3,
        // for example, the archive holds 4.
        for (qint64 i = 0; i < rules.maxEntries; ++i)
            all << QString(photos ? "P%1.ms" : "Dados/VR/P%1.FDS").arg(i);
        bytes = archiveOf(made, all);
        tooMany.insert(photos, bytes);
    } else if (entries == QStringList{">"}) {
        const QString big = photos ? "GRANDE.ms" : "Dados/VR/GRANDE.FDS";
        // For the oversize row the reason must name the big entry after the shared text.
        named += big;
        bytes = archiveOf(made, all << big);
        // The new entry is tiny but declares maxTotalSize + 1 unpacked bytes, more than the total
        // allowed by itself.
        declareSize(bytes, big.toUtf8(), quint32(rules.maxTotalSize + 1));
    } else {
        bytes = archiveOf(made, all + entries);
    }

    // The archive where the operation fetches it; what was published there comes back.
    QString published;
    QString folder;
    // Each kind fetches from its own place; the photo kinds get a folder holding only this
    // archive.
    if (kind == "data installation" || kind == "data update") {
        published = kind == "data update" ? updateArchive()
                                          : remote(RemoteFolders::dados(),
                                                   RemoteFolders::instalacaoZip());
    } else if (kind == "photo installation") {
        folder = remote(RemoteFolders::fotosInstalacao(), "VR");
        // The published installation folder is set aside whole, and the guard puts it back.
        QVERIFY(QDir().rename(folder, folder + ".publicado"));
        QDir().mkpath(folder);
        published = QDir(folder).filePath("FOTOS_VR_INSTALACAO_01.zip");
    } else {
        folder = remote(RemoteFolders::fotosAtualizacao(), "VR");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Named with today's date so the photo update takes it.
        published = QDir(folder).filePath(
            "FOTOS_VR_" + QDate::currentDate().toString("yyyyMMdd") + ".zip");
    }
    // When original is empty, the guard writes nothing back to this path.
    const QByteArray original = readFile(published);
    // Runs even when a check fails, so later tests always find the published packages as they
    // were.
    auto restore = qScopeGuard([&]() {
        if (kind == "photo installation") {
            QDir(folder).removeRecursively();
            QDir().rename(folder + ".publicado", folder);
        } else if (!original.isEmpty()) {
            writeFile(published, original);
            testsigning::sign(published);
        }
    });
    // Signed as the distributor would: the rules, not the signature, refuse it.
    QVERIFY(writeFile(published, bytes));
    testsigning::sign(published);

    // The program folder as each operation finds it (the photo operations need no catalogue).
    if (kind == "data update")
        installedProgramFolder();
    else
        UpdateControl(m_program, "VR").GerarTabelaAtualizacao();
    // An old photo is placed beforehand, so a refused update must leave it as it was.
    if (kind == "photo update") {
        QDir().mkpath(m_program + "/Fotos/VR");
        QVERIFY(writeFile(m_program + "/Fotos/VR/VELHA.ms", "old photo"));
    }
    UpdateControl control(m_program, "VR");
    // Both dates are read before the call, to show that a refused archive moves neither.
    const QDate lastData = control.DataUltimaAtualizacaoDados();
    const QDate photosInstalled = control.DataInstalacaoFotos();
    const auto before = snapshot(m_program);

    UpdateResult result;
    if (kind == "data installation")
        result = TDmInstalarFotosDados(context()).InstalarDados();
    else if (kind == "data update")
        result = TDmAtualizarFotosDados(context()).AtualizarDados();
    else if (kind == "photo installation")
        result = TDmInstalarFotosDados(context()).InstalarFotos("VR", true);
    else
        result = TDmAtualizarFotosDados(context()).AtualizarFotos();

    QVERIFY(!result.ok);
    // What the folder has more: the error log and the archive, kept to be looked at; the
    // update-control file may note that the photo question was asked (its dates below).
    auto after = snapshot(m_program);
    // The error log must exist; remove returns the number removed, zero failing the check.
    QVERIFY(after.remove("ATUALIZACAO_ERRO.log"));
    // keys() returns a copy, so removing downloaded archives inside the loop leaves the iteration
    // intact.
    for (const QString &file : after.keys())
        if (file.endsWith(".zip"))
            after.remove(file);
    auto expected = before;
    // The update-control file is left out of both maps, since asking the photo question may write
    // to it; its dates are compared below.
    after.remove("atualizacao.fds");
    expected.remove("atualizacao.fds");
    QCOMPARE(after, expected);
    QCOMPARE(control.DataUltimaAtualizacaoDados(), lastData);
    QCOMPARE(control.DataInstalacaoFotos(), photosInstalled);
    const QString motivo =
        QString::fromUtf8(readFile(updateErrorLogPath(m_program))).section('\n', 3, 3);
    QVERIFY2(motivo.startsWith("Motivo = ") && motivo.contains(named), qPrintable(motivo));
    // The log file names the same refused entry as the error log.
    QVERIFY2(log.text().contains(named), qPrintable(log.text()));
}

// Both hosts send the update a byte a second: each attempt ends at the low speed, and the
// update fails as with both hosts down, the catalogue as it was.
void TestPackages::drippingHostsFailTheUpdate()
{
    LogCapture log;
    installedProgramFolder();
    m_servers.primary.setFault("Atualizacao.zip", "drip", 1000);
    m_servers.secondary.setFault("Atualizacao.zip", "drip", 1000);
    const auto before = snapshot(m_program);
    std::atomic_bool cancel{false};
    std::atomic_bool done{false};
    UpdateContext c = context();
    // A short low-speed window with a long stall timeout, so the low-speed rule must end each
    // attempt.
    c.ftp.lowSpeedSeconds = 2;
    c.ftp.stallTimeoutSeconds = 60; // as shipped: a byte a second never stalls
    c.cancel = &cancel;
    UpdateResult result;
    // done is set only after result is written, so the wait below also shows that result is ready.
    std::jthread worker([c, &result, &done]() {
        result = TDmAtualizarFotosDados(c).AtualizarDados();
        done = true;
    });
    auto stop = qScopeGuard([&cancel]() { cancel = true; }); // a failed check still ends it
    // Waits up to 45 seconds for both slow attempts to end.
    QTRY_VERIFY_WITH_TIMEOUT(done, 45000);
    QCOMPARE(result.messages, QList<UserMessage>({error(Falha + "para atualizar dados.")}));
    QCOMPARE(snapshot(m_program), before);
    // One "too slow" line per host, so each attempt ended on the speed rule.
    QCOMPARE(log.text().count("too slow"), 2);
}

// Names the server gives reach the log, the error log and the progress window as they
// are, "%1" and "%2f" included.
void TestPackages::serverNamesStayAsTheyAre()
{
    LogCapture log;
    UpdateControl(m_program, "VR").GerarTabelaAtualizacao();
    const QString folder = remote(RemoteFolders::fotosAtualizacao(), "VR");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // The name has percent signs and URL-encoded slashes, and it must be neither decoded nor used
    // as a format string anywhere.
    const QString name = "FOTOS_VR_20990101_..%2f..%2f%1enc.zip";
    // Two entries whose names differ only in case, so the archive downloads but is refused before
    // unpacking.
    archiveOf(QDir(folder).filePath(name), {"F%2f%3.ms", "f%2F%3.MS"});
    testsigning::sign(QDir(folder).filePath(name));

    const UpdateResult result = TDmAtualizarFotosDados(context()).AtualizarFotos();
    QVERIFY(!result.ok);
    const QStringList mentions = log.lines().filter("FOTOS_VR_20990101_");
    QVERIFY2(mentions.size() >= 2, qPrintable(log.text())); // downloaded, not unpacked
    for (const QString &line : mentions)
        QVERIFY2(line.contains(name), qPrintable(line));
    // The refused entry is the second, reported with its percent signs intact.
    QVERIFY2(log.text().contains("): f%2F%3.MS"), qPrintable(log.text()));
    QVERIFY(readFile(updateErrorLogPath(m_program)).contains("mesmo nome que F%2f%3.ms"));
    // The progress window shows the name exactly as the server listed it.
    QCOMPARE(m_progress->steps().first().message,
             "Baixando fotos de Tumbra. (1/1).\r\nArquivo: " + name);
}

// Runs the tests with a non-GUI application object; the moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPackages)
#include "tst_packages.moc"
