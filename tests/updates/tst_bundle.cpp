// The program folder a shop receives: the install target and the archive of cpack hold the
// program (answering its version), its icon, the shortcut maker and the folders it expects;
// the shortcut maker writes one menu entry per edition pointing at wherever the folder is.
// The Debian package holds the program, the command that runs it from a program folder of the
// user's, the menu entries and the metadata desktops read.

#include "data/programversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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
    // Merged channels put stderr in the output too, so the failure warning shows the tool's
    // complaint and callers search both streams.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A time-out after two minutes, a crash or any nonzero exit code counts as failure and yields
    // a null text.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(u' ') << "failed:" << process.readAll();
        return {};
    }
    const QString output = QString::fromUtf8(process.readAll());
    // A successful run that prints nothing becomes an empty but non-null text, so isNull() on the
    // result means failure and nothing else.
    return output.isNull() ? QStringLiteral("") : output;
}

// A missing or unreadable file gives a null text, so the callers' startsWith and contains checks
// fail instead of matching.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Each slot drives the real packaging tools against the build tree (cmake --install, cpack, tar,
// dpkg-deb, /bin/sh) and inspects what they leave on disk.
class TestBundle : public QObject
{
    Q_OBJECT

private slots:
    void installedFolder();
    void archive();
    void shortcuts();
    void debianPackage();
    void packagedCommand_data();
    void packagedCommand();

private:
    // Shared by every slot for the whole run. Each slot writes under its own subfolder
    // ("instalado", "pacote", "deb", "casa"...), so the slots do not collide.
    QTemporaryDir m_work;
};

void TestBundle::installedFolder()
{
    // The install prefix; the program folder is expected at PREFIX/Vorpex.
    const QString prefix = QDir(m_work.path()).filePath(QStringLiteral("instalado"));
    QVERIFY(!run(QStringLiteral(VORPEX_CMAKE),
                 {"--install", QStringLiteral(VORPEX_BUILD_DIR), "--prefix", prefix})
                 .isNull());
    const QDir folder(QDir(prefix).filePath(QStringLiteral("Vorpex")));
    // Both the program and the shortcut script must carry the executable bit, so a shop can run
    // them straight from the folder.
    for (const char *name : {"Vorpex", "atalhos.sh"})
        QVERIFY2(QFileInfo(folder.filePath(QLatin1String(name))).isExecutable(), name);
    for (const char *name : {"vorpex.png", "vorpex.svg"})
        QVERIFY2(QFileInfo(folder.filePath(QLatin1String(name))).size() > 0, name);
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("txt"))).isDir());
    // Nothing of the catalogue: the first start fetches it.
    QVERIFY(!folder.exists(QStringLiteral("Dados")));
    // DISPLAY and QT_QPA_PLATFORM are removed so the check proves that --version answers on a
    // machine with no display available.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Trimmed because the program ends its answer with a newline; the result must equal the
    // version this test was built with.
    QCOMPARE(run(folder.filePath(QStringLiteral("Vorpex")), {"--version"}, noDisplay).trimmed(),
             vorpex::buildVersion());
}

void TestBundle::archive()
{
    const QString out = QDir(m_work.path()).filePath(QStringLiteral("pacote"));
    // Uses the TGZ generator only, with the build's CPackConfig.cmake, writing into the "pacote"
    // subfolder.
    QVERIFY(!run(QStringLiteral(VORPEX_CPACK),
                 {"-G", "TGZ", "-B", out, "--config",
                  QDir(QStringLiteral(VORPEX_BUILD_DIR)).filePath("CPackConfig.cmake")})
                 .isNull());
    const QString archive =
        QDir(out).filePath(QStringLiteral("Vorpex-%1-Linux.tar.gz").arg(vorpex::buildVersion()));
    QVERIFY2(QFileInfo::exists(archive), qPrintable(archive));
    QStringList entries =
        run(QStringLiteral("tar"), {"tzf", archive}).split(u'\n', Qt::SkipEmptyParts);
    // Sorted, so the order tar lists entries in does not matter; the exact comparison also rejects
    // any extra entry.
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
    // A fresh HOME, with XDG_DATA_HOME removed, makes the script write its entries under
    // HOME/.local/share/applications, where the checks look.
    const QString home = QDir(m_work.path()).filePath(QStringLiteral("casa"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    QVERIFY(!run(QStringLiteral("/bin/sh"), {script}, environment).isNull());
    const QDir applications(QDir(home).filePath(QStringLiteral(".local/share/applications")));
    // One entry per edition; the file name uses the edition in lower case, e.g. vorpex-vr.desktop.
    for (const QString edition : {QStringLiteral("VR"), QStringLiteral("ZL")}) {
        const QString entry =
            readText(applications.filePath("vorpex-" + edition.toLower() + ".desktop"));
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        // The program path is quoted because the folder holds a blank, and each entry forces the
        // Brazilian Portuguese locale.
        QVERIFY(entry.contains(
            QStringLiteral("\nExec=env LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 \"%1/Vorpex\" %2\n")
                .arg(folder, edition)));
        QVERIFY(entry.contains(QStringLiteral("\nPath=%1\n").arg(folder)));
        QVERIFY(entry.contains(QStringLiteral("\nIcon=%1/vorpex.png\n").arg(folder)));
        QVERIFY(entry.contains(QStringLiteral("\nName=Vorpex %1\n").arg(edition)));
    }
    // A path a menu entry cannot hold is refused, and nothing is written.
    const QString odd = QDir(m_work.path()).filePath(QStringLiteral("pasta$estranha"));
    QVERIFY(QDir().mkpath(odd));
    QVERIFY(QFile::copy(script, QDir(odd).filePath(QStringLiteral("atalhos.sh"))));
    // A second home, so an entry left by the first run cannot make the absence check below pass by
    // accident.
    environment.insert(QStringLiteral("HOME"), QDir(m_work.path()).filePath("outra casa"));
    // Success is expected to fail here, so a null result is what the test requires.
    QVERIFY(run(QStringLiteral("/bin/sh"), {QDir(odd).filePath(QStringLiteral("atalhos.sh"))},
                environment)
                .isNull());
    QVERIFY(!QDir(QDir(m_work.path()).filePath("outra casa/.local/share/applications"))
                 .exists(QStringLiteral("vorpex-vr.desktop")));
}

void TestBundle::debianPackage()
{
    const QString out = QDir(m_work.path()).filePath(QStringLiteral("deb"));
    QVERIFY(!run(QStringLiteral(VORPEX_CPACK),
                 {"-B", out, "--config",
                  QDir(QStringLiteral(VORPEX_BUILD_DIR)).filePath("CPackDebConfig.cmake")})
                 .isNull());
    // Exactly one package must come out; a stale or duplicate build would make the count differ.
    const QStringList debs = QDir(out).entryList({QStringLiteral("vorpex_*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    const QString deb = QDir(out).filePath(debs.first());
    QVERIFY2(debs.first().startsWith(QStringLiteral("vorpex_%1_").arg(vorpex::buildVersion())),
             qPrintable(debs.first()));

    // dpkg-deb -c lists members with a leading "./", which is why the expected paths below carry
    // it.
    const QString contents = run(QStringLiteral("dpkg-deb"), {"-c", deb});
    for (const char *path :
         {"./usr/bin/vorpex", "./usr/lib/vorpex/Vorpex", "./usr/share/applications/vorpex-vr.desktop",
          "./usr/share/applications/vorpex-zl.desktop", "./usr/share/icons/hicolor/48x48/apps/vorpex.png",
          "./usr/share/icons/hicolor/256x256/apps/vorpex.png",
          "./usr/share/icons/hicolor/scalable/apps/vorpex.svg",
          "./usr/share/metainfo/br.com.vorpex.Vorpex.metainfo.xml", "./usr/share/doc/vorpex/copyright",
          "./usr/share/man/man1/vorpex.1.gz"})
        QVERIFY2(contents.contains(QLatin1String(path)), path);
    // Nothing of a program folder: the catalogue and photos arrive in the user's.
    QVERIFY(!contents.contains(QStringLiteral("Dados")));

    // Only the Depends field is printed; each required library and the locales package must be
    // named in it.
    const QString depends = run(QStringLiteral("dpkg-deb"), {"-f", deb, "Depends"});
    for (const char *package : {"libqt6widgets6", "libqt6gui6", "libsodium23", "libzip4", "locales"})
        QVERIFY2(depends.contains(QLatin1String(package)), qPrintable(depends));
    // dpkg-deb -I lists the control members, and postinst must be among them.
    QVERIFY(run(QStringLiteral("dpkg-deb"), {"-I", deb}).contains(QStringLiteral("postinst")));

    const QString root = QDir(m_work.path()).filePath(QStringLiteral("deb-raiz"));
    QVERIFY(!run(QStringLiteral("dpkg-deb"), {"-x", deb, root}).isNull());
    QStringList entries;
    // The extracted entries are gathered here so desktop-file-validate can check them all in one
    // run below.
    for (const QString edition : {QStringLiteral("VR"), QStringLiteral("ZL")}) {
        entries << QDir(root).filePath("usr/share/applications/vorpex-" + edition.toLower() + ".desktop");
        const QString entry = readText(entries.last());
        QVERIFY(entry.contains(QStringLiteral("\nExec=vorpex %1\n").arg(edition)));
        QVERIFY(entry.contains(QStringLiteral("\nName=Vorpex %1\n").arg(edition)));
        QVERIFY(entry.contains(QStringLiteral("\nIcon=vorpex\n")));
    }
    // The validators the setup installs; a machine without them checks the rest.
    const auto present = [](const char *tool) {
        return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty();
    };
    if (present("desktop-file-validate"))
        QVERIFY(!run(QStringLiteral("desktop-file-validate"), entries).isNull());
    if (present("appstreamcli"))
        QVERIFY(!run(QStringLiteral("appstreamcli"),
                     {"validate", "--no-net",
                      QDir(root).filePath("usr/share/metainfo/br.com.vorpex.Vorpex.metainfo.xml")})
                     .isNull());
    if (present("lintian")) {
        const QString said = run(QStringLiteral("lintian"), {"--no-tag-display-limit", deb});
        // lintian marks errors with "E: " at the start of a line, whether that is the first line
        // or a later one; warnings are tolerated.
        QVERIFY2(!said.isNull() && !said.contains(QStringLiteral("\nE: ")) && !said.startsWith("E: "),
                 qPrintable(said));
    }
}

void TestBundle::packagedCommand_data()
{
    // Each row describes one start of the packaged command on a clean fake home.
    QTest::addColumn<QString>("packaged"); // the package's version
    QTest::addColumn<QString>("copy");     // the version in the program folder; empty: none
    QTest::addColumn<QString>("folderSetting"); // PastaPrograma= of ~/.config/vorpex.conf
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("ran"); // the version that ran and its edition; empty: refused

    // The argument "vr" is expected to run as "VR", so the command turns the edition to upper
    // case.
    QTest::newRow("first start") << "1.0.0.10" << "" << "" << "vr" << "1.0.0.10 VR";
    // Whole numbers, not text: 10 is newer than 9.
    QTest::newRow("newer package") << "1.0.0.10" << "1.0.0.9" << "" << "ZL" << "1.0.0.10 ZL";
    QTest::newRow("self-updated copy") << "1.0.0.10" << "1.0.0.12" << "" << "VR" << "1.0.0.12 VR";
    QTest::newRow("same version") << "1.0.0.10" << "1.0.0.10" << "" << "VR" << "1.0.0.10 VR";
    QTest::newRow("shared folder") << "1.0.0.10" << "" << "compartilhada" << "VR" << "1.0.0.10 VR";
    // An empty ran means the command must fail and must not create the program folder.
    QTest::newRow("unknown edition") << "1.0.0.10" << "" << "" << "XX" << "";
}

// The packaged command copies the package's program into the user's program folder unless the
// copy there is as new, then runs the copy from there in Brazilian Portuguese.
void TestBundle::packagedCommand()
{
    QFETCH(QString, packaged);
    QFETCH(QString, copy);
    QFETCH(QString, folderSetting);
    QFETCH(QString, argument);
    QFETCH(QString, ran);

    // A separate temporary tree per row, so no row sees another's program folder or configuration.
    QTemporaryDir work;
    const QDir base(work.path());
    // A program that says its version, or writes what it was given and where it ran.
    const auto fakeProgram = [](const QString &path, const QString &version) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The %s is not a numbered marker, so arg() replaces only %1 and leaves %s for printf.
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "if [ \"$1\" = --version ]; then echo %1; exit 0; fi\n"
                                  "printf '%s\\n' \"%1 $*\" \"${LC_ALL:-}\" \"$(pwd)\" >\"$SAIDA\"\n")
                       .arg(version)
                       .toUtf8());
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    };
    // The same relative layout the package installs, bin/vorpex beside lib/vorpex/Vorpex, rooted
    // in the temporary tree.
    QVERIFY(base.mkpath(QStringLiteral("usr/bin")) && base.mkpath(QStringLiteral("usr/lib/vorpex")));
    const QString command = base.filePath(QStringLiteral("usr/bin/vorpex"));
    QVERIFY(QFile::copy(QStringLiteral(VORPEX_SOURCE_DIR "/packaging/debian/vorpex"), command));
    fakeProgram(base.filePath(QStringLiteral("usr/lib/vorpex/Vorpex")), packaged);

    const QString home = base.filePath(QStringLiteral("casa"));
    // Without a setting, the program folder is expected under ~/.local/share/Vorpex of the fake
    // home.
    QString folder = QDir(home).filePath(QStringLiteral(".local/share/Vorpex"));
    if (!folderSetting.isEmpty()) {
        folder = base.filePath(folderSetting);
        QVERIFY(QDir(home).mkpath(QStringLiteral(".config")));
        QFile setting(QDir(home).filePath(QStringLiteral(".config/vorpex.conf")));
        QVERIFY(setting.open(QIODevice::WriteOnly));
        // A comment line and blanks around the equals sign, so the command has to skip comments
        // and trim the value.
        setting.write("# pasta comum\nPastaPrograma = " + folder.toUtf8() + "\n");
    }
    if (!copy.isEmpty()) {
        QVERIFY(QDir().mkpath(folder));
        fakeProgram(QDir(folder).filePath(QStringLiteral("Vorpex")), copy);
        // What a copy killed halfway left: its process is long gone.
        QFile leftover(QDir(folder).filePath(QStringLiteral(".Vorpex.pacote.999999999")));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    // These variables would redirect the folders or fix the locale, so they are cleared to leave
    // the command's own choice visible.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "VORPEX_PASTA", "LC_ALL"})
        environment.remove(QLatin1String(name));
    const QString output = base.filePath(QStringLiteral("saida"));
    environment.insert(QStringLiteral("SAIDA"), output);
    // The command is run through /bin/sh, so it needs no executable bit.
    const bool started = !run(QStringLiteral("/bin/sh"), {command, argument}, environment).isNull();
    QCOMPARE(started, !ran.isEmpty());
    if (ran.isEmpty()) {
        QVERIFY(!QFileInfo::exists(folder));
        return;
    }
    const QStringList lines = readText(output).split(u'\n');
    QCOMPARE(lines.value(0), ran);
    // The fake program's working directory must be the program folder, compared in canonical form.
    QCOMPARE(lines.value(2), QDir(folder).canonicalPath());
    // The command creates the txt folder the program expects, even on a first start.
    QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("txt"))).isDir());
    QCOMPARE(QDir(folder).entryList({QStringLiteral(".Vorpex.pacote.*")}, QDir::Files | QDir::Hidden),
             QStringList());
    // Matches a line such as pt_BR.utf8 or pt_BR.UTF-8 in locale -a; only when that locale exists
    // is LC_ALL expected to be set.
    const bool brazilian = run(QStringLiteral("locale"), {"-a"}).contains(
        QRegularExpression(QStringLiteral("^pt_BR\\.utf-?8$"),
                           QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption));
    QCOMPARE(lines.value(1), brazilian ? QStringLiteral("pt_BR.UTF-8") : QString());
}

// No GUI application is created; the tests only run processes and read files.
QTEST_GUILESS_MAIN(TestBundle)
#include "tst_bundle.moc"
