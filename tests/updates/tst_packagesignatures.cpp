// The distributor's signature on every content package: a download whose signature is
// missing or does not hold is deleted and nothing of it is installed, the user is told why,
// ATUALIZACAO_ERRO.log and the log name the file and the host.

#include "ftpfixture.h"
#include "logcapture.h"
#include "packagebuilder.h"
#include "samplecatalogue.h"
#include "testfiles.h"
#include "testsigning.h"
#include "zipwriter.h"

#include "data/accounts.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "data/updatecontrol.h"
#include "updates/packagetransfer.h"
#include "updates/photoarchives.h"
#include "updates/remotefolders.h"
#include "updates/tdmatualizarcabecalhos.h"
#include "updates/tdmatualizarfotosdados.h"
#include "updates/tdminstalarfotosdados.h"
#include "updates/updateerrorlog.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QTest>

using namespace vorpex;
using namespace ftpfixture;
using namespace testfiles;

namespace {

// Maps each file under folder, hidden ones and those in subfolders included, by its path relative
// to folder to the digest of its bytes. Comparing two snapshots therefore catches any file that
// was added, removed or changed in between.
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

// Must match the text of the user message exactly: the data rows use it for the expected refusal,
// and the error log is searched for "Motivo = " followed by it.
QString missingText(const QString &name)
{
    return "Arquivo " + name +
           " sem assinatura do distribuidor: ele foi descartado e nada dele foi instalado.";
}

// Used by the tests for every kind of download in which the signature is present but does not
// hold, with the file name and no folder.
QString invalidText(const QString &name)
{
    return "Assinatura inválida do arquivo " + name +
           ": ele foi descartado e nada dele foi instalado.";
}

// Files of the tree put back as they were when the test ends.
class TreeRestore
{
public:
    // Only the first call for a path records anything, so a later keep cannot save bytes that a
    // fault has already changed. A path that did not exist is saved as nullopt, so the destructor
    // deletes whatever the test created there.
    void keep(const QString &path)
    {
        if (!m_saved.contains(path))
            m_saved.insert(path,
                           QFile::exists(path) ? std::optional(readFile(path)) : std::nullopt);
    }
    // Runs when the test function returns, including the early return of a failed QVERIFY. This
    // keeps the shared published tree, which the FTP servers serve to every later row, as it was
    // built in initTestCase.
    ~TreeRestore()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                writeFile(it.key(), *it.value());
            else
                QFile::remove(it.key());
        }
    }

private:
    // Ordered by path, and holds at most one entry per path. A value of nullopt means the file was
    // absent when it was first kept.
    QMap<QString, std::optional<QByteArray>> m_saved;
};

// The file is opened first because setFileTime needs an open file. The update tests give the
// published package the current time just before the download.
void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// What a refused download may leave in the program folder: nothing but the error log.
QStringList leftovers(const QString &folder)
{
    // Only names ending in .sig, .baixado or .zip count, so the error log and the catalogue files
    // are ignored. Each test expects the list to be empty.
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".sig") || path.endsWith(".baixado") || path.endsWith(".zip"))
            names << QDir(folder).relativeFilePath(path);
    }
    return names;
}

} // namespace

// Every test function gets its own fresh program folder from init, while they all share the tree
// that initTestCase builds and serves.
class TestPackageSignatures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void updatePackage_data();
    void updatePackage();
    void everyKindOfPackage_data();
    void everyKindOfPackage();
    void hostWithoutSignatureLeavesItToTheOther();
    void signaturesAreNeverListedAsPackages_data();
    void signaturesAreNeverListedAsPackages();

private:
    // Uses the servers' own settings with the primary host tried first. Only the update rows pass
    // acceptUnsigned as true.
    UpdateContext context(bool acceptUnsigned = false) const
    {
        UpdateContext c;
        c.programFolder = m_program;
        c.edition = "VR";
        c.ftp = m_servers.settings();
        c.ftp.acceptUnsigned = acceptUnsigned;
        c.primaryFirst = true;
        return c;
    }
    // Turns a remote folder such as "/x/y/" into the matching folder of the local tree the servers
    // serve, by dropping its leading slash. With no name it gives the folder itself.
    QString remote(const QString &folder, const QString &name = {}) const
    {
        return QDir(m_tree.filePath(folder.mid(1))).filePath(name);
    }
    // The copied sample lacks its Fotos folder. GerarTabelaAtualizacao is called on the copied
    // folder, so the folder counts as an installed program.
    void installedProgramFolder()
    {
        copyTree(m_sample.path(), m_program);
        QDir(m_program + "/Fotos").removeRecursively();
        UpdateControl(m_program, "VR").GerarTabelaAtualizacao();
    }
    // The schema is applied before loading, so CONTAS.FDS is read with the TbContas columns. The
    // companies are taken from the sample, never from the program folder.
    QStringList companies() const
    {
        Table accounts("TbContas");
        applySchema(accounts, *findSchema("TbContas"));
        TableFile::load(accounts, m_sample.filePath("Dados/VR/CONTAS.FDS"));
        return Accounts::companies(accounts);
    }

    // The generated catalogue that is packaged. Successful installs are compared with it.
    QTemporaryDir m_sample;
    // The published tree, signed with the test key and served by both FTP hosts.
    QTemporaryDir m_tree;
    QTemporaryDir m_dir;
    QString m_program;
    FtpServers m_servers;
    // Counts the runs, so each row gets its own folder, programa1, programa2, and so on.
    int m_run = 0;
};

// Runs once: 30 products in 2 stores are packaged, signed with the test secret key into m_tree,
// and then served.
void TestPackageSignatures::initTestCase()
{
    SampleOptions options;
    options.products = 30;
    options.stores = 2;
    options.outDir = m_sample.path();
    generateSampleCatalogue(options);
    PackageOptions package;
    package.inputDir = m_sample.path();
    package.outDir = m_tree.path();
    package.photoArchiveBytes = 200 * 1024; // several installation archives
    package.photoDate = QDate(2024, 3, 6);
    package.signingKey = testsigning::secretKey();
    buildPackages(package);
    QVERIFY(m_servers.start(m_tree.path()));
}

void TestPackageSignatures::init()
{
    // A new folder for each row means no row sees what an earlier row installed or refused.
    m_program = m_dir.filePath(QString("programa%1").arg(++m_run));
    QDir().mkpath(m_program);
    m_servers.clear();
}

void TestPackageSignatures::updatePackage_data()
{
    // The fault names are passed as they are to testsigning::applyFault.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("acceptUnsigned");
    QTest::addColumn<QString>("refusal"); // empty: installed
    const QString name = RemoteFolders::atualizacaoZip();
    QTest::newRow("signed") << "signed" << false << QString();
    QTest::newRow("no signature") << "none" << false << missingText(name);
    QTest::newRow("signature of another file") << "other file" << false << invalidText(name);
    QTest::newRow("signed by another key") << "other key" << false << invalidText(name);
    QTest::newRow("truncated signature") << "truncated" << false << invalidText(name);
    QTest::newRow("changed after signing") << "changed" << false << invalidText(name);
    // The installation package would put first copies over the user's files.
    QTest::newRow("another package under its name") << "renamed" << false << invalidText(name);
    // Accepting unsigned packages only lets a missing signature through. The next two rows show
    // that a signature that is present but wrong is still refused.
    QTest::newRow("no signature, unsigned accepted") << "none" << true << QString();
    QTest::newRow("another key, unsigned accepted") << "other key" << true << invalidText(name);
    QTest::newRow("changed, unsigned accepted") << "changed" << true << invalidText(name);
}

void TestPackageSignatures::updatePackage()
{
    QFETCH(QString, fault);
    QFETCH(bool, acceptUnsigned);
    QFETCH(QString, refusal);
    installedProgramFolder();
    const QString product = m_program + "/Dados/VR/PRODUTO.FDS";
    // After a successful install, this hand edit has to be replaced by the sample's bytes, which
    // proves the package was really installed.
    QVERIFY(writeFile(product, "changed by hand"));
    const QString published = remote(RemoteFolders::dados(), RemoteFolders::atualizacaoZip());
    TreeRestore restore;
    // Both the package and its signature are kept before the fault can change either one.
    restore.keep(published);
    restore.keep(testsigning::signatureOf(published));
    // The installation package is passed as well, for the fault that publishes another package
    // under this name.
    testsigning::applyFault(fault, published,
                            remote(RemoteFolders::dados(), RemoteFolders::instalacaoZip()));
    setModified(published, QDateTime::currentDateTime());
    // Taken after the fault is set up and before the update, so it is the state the refusal must
    // leave unchanged.
    const auto before = snapshot(m_program);
    const QDate lastUpdate = UpdateControl(m_program, "VR").DataUltimaAtualizacaoDados();
    LogCapture log;

    const UpdateResult result = TDmAtualizarFotosDados(context(acceptUnsigned)).AtualizarDados();
    // Checked in both outcomes: neither an install nor a refusal may leave a downloaded package, a
    // partial download or a signature behind.
    QCOMPARE(leftovers(m_program), QStringList());
    if (refusal.isEmpty()) {
        QVERIFY(result.ok);
        QCOMPARE(result.messages, QList<UserMessage>());
        QCOMPARE(readFile(product), readFile(m_sample.filePath("Dados/VR/PRODUTO.FDS")));
        QCOMPARE(UpdateControl(m_program, "VR").DataUltimaAtualizacaoDados(), QDate::currentDate());
        // The accepted-unsigned line is expected only when the signature was missing. A valid
        // signature must not log it.
        QCOMPARE(log.text().contains("accepted unsigned (AceitarSemAssinatura=true)"),
                 fault == "none");
        return;
    }
    QVERIFY(!result.ok);
    QCOMPARE(result.messages, QList<UserMessage>({{UserMessage::Kind::Error, refusal}}));
    // The catalogue byte for byte as it was, the date too; the reason in the error log.
    auto after = snapshot(m_program);
    // remove returns how many entries it dropped, so this also checks that the error log was
    // written.
    QVERIFY(after.remove("ATUALIZACAO_ERRO.log"));
    QCOMPARE(after, before);
    QCOMPARE(UpdateControl(m_program, "VR").DataUltimaAtualizacaoDados(), lastUpdate);
    const QString errorLog = QString::fromUtf8(readFile(updateErrorLogPath(m_program)));
    QVERIFY2(errorLog.contains("Motivo = " + refusal), qPrintable(errorLog));
    // Both hosts were tried, and each refusal names the file and the host.
    const QString text = log.text();
    // With primaryFirst, attempt 1 uses the primary host and account 1, and attempt 2 falls back
    // to the secondary host and account 2.
    for (const QString &attempt :
         {QString("attempt 1 (primary host, account 1) refused, deleted"),
          QString("attempt 2 (secondary host, account 2) refused, deleted")})
        QVERIFY2(text.contains("download of Atualizacao.zip " + attempt), qPrintable(text));
    // The log names the hosts by role only: it must not contain the server address or the account
    // password.
    QVERIFY(!text.contains("127.0.0.1") && !text.contains(account1().password));
}

void TestPackageSignatures::everyKindOfPackage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("installation package") << "installation";
    QTest::newRow("update package") << "update";
    QTest::newRow("photo installation archives") << "photo installation";
    QTest::newRow("photo update archive") << "photo update";
    QTest::newRow("header") << "header";
}

// Every download is checked: each file of its kind signed by another key is refused, and the
// program folder stays as it was (a header in place keeps its old bytes).
void TestPackageSignatures::everyKindOfPackage()
{
    QFETCH(QString, kind);
    // Each kind gets the list of published files that the fault below applies to.
    QStringList files; // published, all of them signed by another key
    if (kind == "installation") {
        files << remote(RemoteFolders::dados(), RemoteFolders::instalacaoZip());
    } else if (kind == "update") {
        installedProgramFolder();
        files << remote(RemoteFolders::dados(), RemoteFolders::atualizacaoZip());
    } else if (kind == "photo installation" || kind == "photo update") {
        // The photo kinds only build the update table; the catalogue itself is not installed.
        UpdateControl(m_program, "VR").GerarTabelaAtualizacao();
        const QString folder = kind == "photo installation"
                                   ? remote(RemoteFolders::fotosInstalacao(), "VR")
                                   : remote(RemoteFolders::fotosAtualizacao(), "VR");
        for (const QString &name : QDir(folder).entryList({"*.zip"}, QDir::Files))
            files << QDir(folder).filePath(name);
        QVERIFY(!files.isEmpty());
    } else {
        // This old header must keep its bytes after the refused download.
        QDir().mkpath(m_program + "/Cabecalhos");
        QVERIFY(writeFile(m_program + "/Cabecalhos/" + companies().first() + ".ms", "old header"));
        files << remote(RemoteFolders::cabecalhos(), companies().first() + ".ms");
    }
    TreeRestore restore;
    for (const QString &file : files) {
        // Only the signature file is kept for restoring, so the package itself is never touched.
        restore.keep(testsigning::signatureOf(file));
        testsigning::applyFault("other key", file, QString());
    }
    const auto before = snapshot(m_program);

    UpdateResult result;
    if (kind == "installation")
        result = TDmInstalarFotosDados(context()).InstalarDados();
    else if (kind == "update")
        result = TDmAtualizarFotosDados(context()).AtualizarDados();
    else if (kind == "photo installation")
        result = TDmInstalarFotosDados(context()).InstalarFotos("VR", true);
    else if (kind == "photo update")
        result = TDmAtualizarFotosDados(context()).AtualizarFotos();
    else
        result = TDmAtualizarCabecalhos(context()).AtualizarCabecalho(companies().first());

    QVERIFY(!result.ok);
    QStringList refused;
    // Every message has to be an error, but only the invalid-signature messages are gathered. Each
    // photo archive gives one of them.
    for (const UserMessage &message : std::as_const(result.messages)) {
        QCOMPARE(message.kind, UserMessage::Kind::Error);
        if (message.text.startsWith("Assinatura inválida do arquivo "))
            refused << message.text;
    }
    QStringList expected;
    for (const QString &file : files)
        expected << invalidText(QFileInfo(file).fileName());
    expected.sort();
    refused.sort(); // the server's listing order
    QCOMPARE(refused, expected);
    auto after = snapshot(m_program);
    after.remove("ATUALIZACAO_ERRO.log");
    after.remove("atualizacao.fds"); // the photo installation notes the question was asked
    auto beforeFiles = before;
    // The same name is also dropped from the earlier snapshot, so the two are compared on the same
    // set of files.
    beforeFiles.remove("atualizacao.fds");
    QCOMPARE(after, beforeFiles);
    // Only the update row installed a Dados folder beforehand. For every other kind, a refusal
    // must not create one.
    QVERIFY(!QFileInfo::exists(m_program + "/Dados") || kind == "update");
    QVERIFY(!QFileInfo::exists(m_program + "/Fotos/VR") || QDir(m_program + "/Fotos/VR").isEmpty());
}

// A host without the signature fails its attempt like any failure; the other host's signed
// package is installed.
void TestPackageSignatures::hostWithoutSignatureLeavesItToTheOther()
{
    installedProgramFolder();
    // Inside m_dir but outside the program folders, so it is served apart from m_tree.
    const QString unsignedTree = m_dir.filePath("sem-assinatura");
    copyTree(m_tree.path(), unsignedTree);
    // The remote folder's leading slash is dropped and ".sig" is added to the package name. This
    // removes the update package's signature from the copy only.
    QVERIFY(QFile::remove(
        QDir(unsignedTree)
            .filePath(RemoteFolders::dados().mid(1) + RemoteFolders::atualizacaoZip() + ".sig")));
    FtpServers hosts;
    // The primary host serves the copy without a signature and the secondary serves the signed
    // tree, so attempt 1 must fail and attempt 2 must succeed.
    QVERIFY(hosts.primary.start(unsignedTree, {account1(), account2()}));
    QVERIFY(hosts.secondary.start(m_tree.path(), {account1(), account2()}));
    setModified(remote(RemoteFolders::dados(), RemoteFolders::atualizacaoZip()),
                QDateTime::currentDateTime());
    LogCapture log;
    UpdateContext c = context();
    c.ftp = hosts.settings();

    const UpdateResult result = TDmAtualizarFotosDados(c).AtualizarDados();
    QVERIFY(result.ok);
    QCOMPARE(result.messages, QList<UserMessage>());
    QCOMPARE(snapshot(m_program + "/Dados"), snapshot(m_sample.filePath("Dados")));
    QCOMPARE(leftovers(m_program), QStringList());
    // No error log is written because the second attempt installed the package.
    QVERIFY(!QFile::exists(updateErrorLogPath(m_program)));
    QVERIFY2(log.text().contains("download of Atualizacao.zip attempt 1 (primary host, account 1) "
                                 "refused, deleted: no Atualizacao.zip.sig on the host"),
             qPrintable(log.text()));
    // Shows that the secondary host was asked for the signature before its package was accepted.
    QVERIFY(hosts.secondary.events().contains(
        "retr /catalogo/newVorpex/Desktop/FDSs/Atualizacao.zip.sig"));
}

void TestPackageSignatures::signaturesAreNeverListedAsPackages_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("mask");
    // The masks "*" and "*.zip*" would also match signature names such as a.zip.sig. The listing
    // must still return only the packages.
    QTest::newRow("photo installation, every name") << RemoteFolders::fotosInstalacao() + "VR/"
                                                    << "*";
    QTest::newRow("photo installation, archives") << RemoteFolders::fotosInstalacao() + "VR/"
                                                  << "*.zip*";
    QTest::newRow("photo update, by prefix") << RemoteFolders::fotosAtualizacao() + "VR/"
                                             << "FOTOS_VR_*";
}

void TestPackageSignatures::signaturesAreNeverListedAsPackages()
{
    QFETCH(QString, folder);
    QFETCH(QString, mask);
    // Sorted by name, which matches the sort applied to the listing below.
    const QStringList packages = QDir(remote(folder)).entryList({"*.zip"}, QDir::Files, QDir::Name);
    QVERIFY(!packages.isEmpty());
    // Each package in the folder has a signature beside it, so a listing that let signatures
    // through would differ.
    QCOMPARE(QDir(remote(folder)).entryList({"*.sig"}, QDir::Files).size(), packages.size());
    PackageTransfer transfer(context(), PackageModule::Atualizacao);
    std::optional<QStringList> listed = transfer.listarArquivos(folder, mask);
    QVERIFY(listed);
    // Sorted because the server gives its own listing order.
    listed->sort();
    QCOMPARE(*listed, packages);
}

QTEST_GUILESS_MAIN(TestPackageSignatures)
#include "tst_packagesignatures.moc"
