// The program folder a shop receives: the install target and the archive of cpack hold the
// program (answering its version), its icon, the shortcut maker and the folders it expects;
// the shortcut maker writes one menu entry per edition pointing at wherever the folder is.

#include "data/programversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifndef VORPEX_BUILD_DIR
#error "VORPEX_BUILD_DIR, VORPEX_CMAKE and VORPEX_CPACK must be defined"
#endif

namespace {

// Runs a command; its output, or a null text when it failed.
QString run(const QString &program, const QStringList &arguments,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(u' ') << "failed:" << process.readAll();
        return {};
    }
    const QString output = QString::fromUtf8(process.readAll());
    return output.isNull() ? QStringLiteral("") : output;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestBundle : public QObject
{
    Q_OBJECT

private slots:
    void installedFolder();
    void archive();
    void shortcuts();

private:
    QTemporaryDir m_work;
};

void TestBundle::installedFolder()
{
    const QString prefix = QDir(m_work.path()).filePath(QStringLiteral("instalado"));
    QVERIFY(!run(QStringLiteral(VORPEX_CMAKE),
                 {"--install", QStringLiteral(VORPEX_BUILD_DIR), "--prefix", prefix})
                 .isNull());
    const QDir folder(QDir(prefix).filePath(QStringLiteral("Vorpex")));
    for (const char *name : {"Vorpex", "atalhos.sh"})
        QVERIFY2(QFileInfo(folder.filePath(QLatin1String(name))).isExecutable(), name);
    for (const char *name : {"vorpex.png", "vorpex.svg"})
        QVERIFY2(QFileInfo(folder.filePath(QLatin1String(name))).size() > 0, name);
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("txt"))).isDir());
    // Nothing of the catalogue: the first start fetches it.
    QVERIFY(!folder.exists(QStringLiteral("Dados")));
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QCOMPARE(run(folder.filePath(QStringLiteral("Vorpex")), {"--version"}, noDisplay).trimmed(),
             vorpex::buildVersion());
}

void TestBundle::archive()
{
    const QString out = QDir(m_work.path()).filePath(QStringLiteral("pacote"));
    QVERIFY(!run(QStringLiteral(VORPEX_CPACK),
                 {"-G", "TGZ", "-B", out, "--config",
                  QDir(QStringLiteral(VORPEX_BUILD_DIR)).filePath("CPackConfig.cmake")})
                 .isNull());
    const QString archive =
        QDir(out).filePath(QStringLiteral("Vorpex-%1-Linux.tar.gz").arg(vorpex::buildVersion()));
    QVERIFY2(QFileInfo::exists(archive), qPrintable(archive));
    QStringList entries =
        run(QStringLiteral("tar"), {"tzf", archive}).split(u'\n', Qt::SkipEmptyParts);
    entries.sort();
    QCOMPARE(entries, (QStringList{"Vorpex/", "Vorpex/Vorpex", "Vorpex/atalhos.sh", "Vorpex/txt/",
                                   "Vorpex/vorpex.png", "Vorpex/vorpex.svg"}));
}

void TestBundle::shortcuts()
{
    // A folder with a blank and an accent in its path.
    const QString folder = QDir(m_work.path()).filePath(QStringLiteral("Meus Programas/Catálogo"));
    QVERIFY(QDir().mkpath(folder));
    const QString script = QDir(folder).filePath(QStringLiteral("atalhos.sh"));
    QVERIFY(QFile::copy(QStringLiteral(VORPEX_SOURCE_DIR "/packaging/atalhos.sh"), script));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = QDir(m_work.path()).filePath(QStringLiteral("casa"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    QVERIFY(!run(QStringLiteral("/bin/sh"), {script}, environment).isNull());
    const QDir applications(QDir(home).filePath(QStringLiteral(".local/share/applications")));
    for (const QString edition : {QStringLiteral("VR"), QStringLiteral("ZL")}) {
        const QString entry =
            readText(applications.filePath("vorpex-" + edition.toLower() + ".desktop"));
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(entry.contains(QStringLiteral("\nExec=\"%1/Vorpex\" %2\n").arg(folder, edition)));
        QVERIFY(entry.contains(QStringLiteral("\nPath=%1\n").arg(folder)));
        QVERIFY(entry.contains(QStringLiteral("\nIcon=%1/vorpex.png\n").arg(folder)));
        QVERIFY(entry.contains(QStringLiteral("\nName=Vorpex %1\n").arg(edition)));
    }
    // A path a menu entry cannot hold is refused, and nothing is written.
    const QString odd = QDir(m_work.path()).filePath(QStringLiteral("pasta$estranha"));
    QVERIFY(QDir().mkpath(odd));
    QVERIFY(QFile::copy(script, QDir(odd).filePath(QStringLiteral("atalhos.sh"))));
    environment.insert(QStringLiteral("HOME"), QDir(m_work.path()).filePath("outra casa"));
    QVERIFY(run(QStringLiteral("/bin/sh"), {QDir(odd).filePath(QStringLiteral("atalhos.sh"))},
                environment)
                .isNull());
    QVERIFY(!QDir(QDir(m_work.path()).filePath("outra casa/.local/share/applications"))
                 .exists(QStringLiteral("vorpex-vr.desktop")));
}

QTEST_GUILESS_MAIN(TestBundle)
#include "tst_bundle.moc"
