// The self-update end to end: a stand-in program (the program's own self-update step on a
// tiny executable) in a program folder whose path has a blank, two FTP hosts and two version
// services on 127.0.0.1. The old build finds the newer one published, downloads and checks
// it, starts the real replacement script and ends; the script replaces it and restarts it
// with the edition. When anything goes wrong the old executable stays and starts; a new
// version that ends before it has shown its window gives way to the old one.

#include "updatefixture.h"

#include "versionpublisher.h"

#include "data/error.h"
#include "updates/startmark.h"

#include <QProcess>
#include <QRegularExpression>

using namespace vorpex;
using namespace updatefixture;

namespace {

QStringList lines(const QString &path)
{
    return QString::fromUtf8(readAll(path)).split(u'\n', Qt::SkipEmptyParts);
}

QString versionOf(const QString &program)
{
    QProcess probe;
    probe.start(program, {QStringLiteral("--version")});
    probe.waitForFinished(10000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

// Runs the program folder's executable with the edition until it ends.
bool runProgram(const World &world)
{
    QProcess program;
    program.setWorkingDirectory(world.programFolder);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(world.program(), {QStringLiteral("VR")});
    return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit &&
           program.exitCode() == 0;
}

// The world with the old build installed, everything up and a build published with the
// distributor's tool (vorpex-dist publish): uploaded to both hosts, its version recorded on
// both services.
bool setUp(World &world, const QString &published)
{
    if (!copyProgram(QStringLiteral(STANDIN_OLD_PATH), world.program()))
        return false;
    if (!world.primary.start() || !world.secondary.start())
        return false;
    world.startServices(OldVersion);
    world.writeSettings();
    PublishOptions options;
    options.executable = published;
    options.name = QStringLiteral("Vorpex");
    options.hosts = {world.primary.address(), world.secondary.address()};
    options.services = {world.service1->baseUrl(), world.service2->baseUrl()};
    options.credentials = credentials();
    options.signingKey = testsigning::secretKey();
    try {
        return publishVersion(options) == NewVersion;
    } catch (const Error &e) {
        qWarning() << e.message();
        return false;
    }
}

} // namespace

class TestReplacement : public QObject
{
    Q_OBJECT

private slots:
    void replacedAndRestarted();
    void oldProgramStays_data();
    void oldProgramStays();
    void newVersionThatDoesNotStartIsRolledBack_data();
    void newVersionThatDoesNotStartIsRolledBack();
};

void TestReplacement::replacedAndRestarted()
{
    World world;
    QVERIFY(setUp(world, QStringLiteral(STANDIN_NEW_PATH)));
    const QByteArray oldDigest = digest(world.program());
    const QString started = world.file(QStringLiteral("started.log"));

    QVERIFY(runProgram(world));
    // The script restarts the new version once the old one has ended.
    QVERIFY2(QTest::qWaitFor([&]() { return lines(started).size() >= 4; }, 30000),
             qPrintable(lines(started).join(u'|') + " / " +
                        lines(world.file(QStringLiteral("BAT_LOG.log"))).join(u'|')));
    QCOMPARE(lines(started), (QStringList{"start VR 1.0.0.1", "stop 1.0.0.1", "start VR 1.0.0.2",
                                          "run VR 1.0.0.2"}));
    QCOMPARE(versionOf(world.program()), NewVersion);
    QCOMPARE(digest(world.program()), digest(QStringLiteral(STANDIN_NEW_PATH)));
    QVERIFY(QFileInfo(world.program()).isExecutable());
    // The previous executable is kept for a rollback.
    QCOMPARE(digest(world.file(QStringLiteral("Vorpex.bak"))), oldDigest);
    QVERIFY(!QFile::exists(world.file(QStringLiteral("Vorpex.tmp"))));
    QVERIFY(!QFile::exists(world.file(QStringLiteral("Vorpex.recusada"))));
    QVERIFY(lines(world.file(QStringLiteral("prompts.log")))
                .contains(QStringLiteral("information: A sua versão 1.0.0.1 do Vorpex está "
                                         "desatualizada!\r")));
    // One download, from host 1 (the stand-in starts with host 1 first).
    QCOMPARE(world.primary.retrievals(), 1);
    QCOMPARE(world.secondary.retrievals(), 0);

    // The script's own run, appended to BAT_LOG.log in the program folder.
    const QString batLog = world.file(QStringLiteral("BAT_LOG.log"));
    QVERIFY(QTest::qWaitFor(
        [&]() { return readAll(batLog).contains("NOVA VERSAO EXECUTADA: 1.0.0.2"); }, 15000));
    const QString log = QString::fromUtf8(readAll(batLog));
    for (const char *expected : {"-----------------------------------------",
                                 "INICIANDO EXECUCAO: ", "USUARIO QUE RODOU A BAT: ",
                                 "PROCESSO ANTERIOR TERMINADO: ", "SUBSTITUIDO: ", "INICIADO: "})
        QVERIFY2(log.contains(QLatin1String(expected)), expected);
    QVERIFY(log.contains(world.program() + QStringLiteral(" VR")));
    // The new version's window was up: the mark holds the process the script started.
    const QRegularExpressionMatch child =
        QRegularExpression(QStringLiteral("INICIADO: .* \\(processo (\\d+)\\)")).match(log);
    QVERIFY2(child.hasMatch(), qPrintable(log));
    QCOMPARE(readStartMark(world.file(QStringLiteral("Vorpex.iniciada"))),
             child.captured(1).toLongLong());
    QVERIFY(!QFile::exists(world.file(QStringLiteral("BAT_WINEXEC_ERRO.log"))));
    QVERIFY(!QFile::exists(world.file(QStringLiteral("BAT_EXCEPTION_ERRO.log"))));

    // The script removes itself once done.
    const QString programLog =
        QString::fromUtf8(readAll(world.file(QStringLiteral("Log/vorpex.log"))));
    const QRegularExpressionMatch script =
        QRegularExpression(QStringLiteral("replacement script (\\S+EZC\\S+\\.sh) started"))
            .match(programLog);
    QVERIFY2(script.hasMatch(), qPrintable(programLog));
    QVERIFY(QTest::qWaitFor([&]() { return !QFile::exists(script.captured(1)); }, 10000));
    for (const QString &secret : {account1().password, account2().password, credentials().password})
        QVERIFY(!programLog.contains(secret));
}

void TestReplacement::oldProgramStays_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("truncated download")
        << "truncated"
        << "Não foi possivel atualizar:Erro ao baixar a nova versão do aplicativo.";
    QTest::newRow("a file that is not a program")
        << "junk"
        << "Não foi possivel atualizar:O arquivo baixado não é a versão 1.0.0.2 do aplicativo.";
    QTest::newRow("a program that does not answer the published version")
        << "old"
        << "Não foi possivel atualizar:O arquivo baixado não é a versão 1.0.0.2 do aplicativo.";
    QTest::newRow("both hosts down")
        << "down"
        << "Não foi possivel atualizar:Erro na conexão com o servidor de FTP";
    QTest::newRow("published without the distributor's signature")
        << "none"
        << "Não foi possivel atualizar:O arquivo baixado não tem a assinatura do distribuidor.";
    QTest::newRow("signed by another key")
        << "other key"
        << "Não foi possivel atualizar:A assinatura do arquivo baixado é inválida.";
}

void TestReplacement::oldProgramStays()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    World world;
    QVERIFY(setUp(world, QStringLiteral(STANDIN_NEW_PATH)));
    if (fault == QLatin1String("truncated")) {
        // The server ends the transfer early as if it were complete.
        world.primary.server.setFault(QStringLiteral("Vorpex"), QStringLiteral("truncate"), 10000);
        world.secondary.server.setFault(QStringLiteral("Vorpex"), QStringLiteral("truncate"),
                                        10000);
    } else if (fault == QLatin1String("junk")) {
        QVERIFY(world.primary.publishBytes("MZ\x90 not a program at all"));
        QVERIFY(world.secondary.publishBytes("MZ\x90 not a program at all"));
    } else if (fault == QLatin1String("old")) {
        QVERIFY(world.primary.publish(QStringLiteral(STANDIN_OLD_PATH)));
        QVERIFY(world.secondary.publish(QStringLiteral(STANDIN_OLD_PATH)));
    } else if (fault == QLatin1String("down")) {
        world.primary.server.stop();
        world.secondary.server.stop();
        world.writeSettings();
    } else {
        for (const Host *host : {&world.primary, &world.secondary})
            testsigning::applyFault(fault, QDir(host->executables()).filePath("Vorpex"), QString());
    }
    const QByteArray before = digest(world.program());

    QVERIFY(runProgram(world));
    // It went on with the old program, which is untouched.
    QCOMPARE(lines(world.file(QStringLiteral("started.log"))),
             (QStringList{"start VR 1.0.0.1", "run VR 1.0.0.1"}));
    QCOMPARE(digest(world.program()), before);
    QCOMPARE(versionOf(world.program()), OldVersion);
    QVERIFY(lines(world.file(QStringLiteral("prompts.log"))).contains("plain: " + message));
    for (const char *name :
         {"Vorpex.tmp", "Vorpex.tmp.sig", "Vorpex.bak", "BAT_LOG.log", "Vorpex.recusada"})
        QVERIFY2(!QFile::exists(world.file(QLatin1String(name))), name);
    // The log says why.
    const QString programLog =
        QString::fromUtf8(readAll(world.file(QStringLiteral("Log/vorpex.log"))));
    QVERIFY2(programLog.contains(QStringLiteral("update from host 1 failed")),
             qPrintable(programLog));
    QVERIFY(programLog.contains(QStringLiteral("update from host 2 failed")));
}

void TestReplacement::newVersionThatDoesNotStartIsRolledBack_data()
{
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("logged");
    QTest::newRow("ends with an error before its window")
        << STANDIN_BROKEN_PATH << "ERRO: a versao 1.0.0.2 terminou com o codigo 3 antes de abrir a janela";
    QTest::newRow("ends at once without an error, before its window")
        << STANDIN_WINDOWLESS_PATH
        << "ERRO: a versao 1.0.0.2 terminou com o codigo 0 antes de abrir a janela";
    QTest::newRow("ends with an error just after its window")
        << STANDIN_FAILING_PATH << "ERRO: a versao 1.0.0.2 terminou com o codigo 3 ao iniciar";
}

void TestReplacement::newVersionThatDoesNotStartIsRolledBack()
{
    QFETCH(QString, build);
    QFETCH(QString, logged);
    World world;
    QVERIFY(setUp(world, build));
    const QByteArray oldDigest = digest(world.program());
    const QString started = world.file(QStringLiteral("started.log"));

    QVERIFY(runProgram(world));
    // The new build ends at once: the previous one comes back and starts, and does not
    // fetch the refused version again.
    QVERIFY2(QTest::qWaitFor([&]() { return lines(started).size() >= 5; }, 30000),
             qPrintable(lines(started).join(u'|')));
    QCOMPARE(lines(started), (QStringList{"start VR 1.0.0.1", "stop 1.0.0.1", "start VR 1.0.0.2",
                                          "start VR 1.0.0.1", "run VR 1.0.0.1"}));
    QCOMPARE(digest(world.program()), oldDigest);
    QCOMPARE(QString::fromUtf8(readAll(world.file(QStringLiteral("Vorpex.recusada")))).trimmed(),
             NewVersion);
    QCOMPARE(world.primary.retrievals() + world.secondary.retrievals(), 1);
    const QString batLog = QString::fromUtf8(readAll(world.file(QStringLiteral("BAT_LOG.log"))));
    QVERIFY2(batLog.contains(logged), qPrintable(batLog));
    QVERIFY(batLog.contains(QStringLiteral("VERSAO ANTERIOR RESTAURADA: ") + world.program()));
    QVERIFY(!batLog.contains(QStringLiteral("NOVA VERSAO")));
}

QTEST_GUILESS_MAIN(TestReplacement)
#include "tst_replacement.moc"
