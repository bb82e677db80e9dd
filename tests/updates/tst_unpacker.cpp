/*
 * Tests unpacking of update archives into a program folder. Each slot builds a folder and an
 * archive with ZipWriter, runs ZipUnpacker, PackageTransfer or inspectZipArchive on them, and
 * compares the result with folder snapshots taken before and after. In failure cases the folder
 * must match its earlier snapshot exactly, so any half-written, staged or removed file shows up as
 * a difference. Interrupted updates are simulated by rerunning this same executable with
 * --unpack-child, where main performs one unpack that can stop after a given number of renames.
 * The parent then checks what recovery or the next unpack leaves behind.
 */
#include "logcapture.h"
#include "testfiles.h"
#include "zipwriter.h"

#include "data/filejournal.h"
#include "data/journaledfolders.h"
#include "data/platform.h"
#include "updates/packagetransfer.h"
#include "updates/updateerrorlog.h"
#include "updates/ziparchive.h"
#include "updates/zipunpacker.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace vorpex;
using namespace testfiles;

namespace {

// Every file below a folder with its digest: "as before" means this map is equal.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keys are paths relative to the folder, and QMap keeps them sorted, so two snapshots compare
    // equal whatever order the directory iterator walks in.
    QMap<QString, QByteArray> files;
    // Folders are listed along with hidden and system entries, so a created or removed empty
    // folder, a hidden staging folder or a leftover journal changes the map.
    QDirIterator it(folder,
                    QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // A folder gets a fixed marker instead of a digest, so only its presence counts.
        files.insert(relative, it.fileInfo().isDir() ? QByteArray("<folder>") : digest(path));
    }
    return files;
}

// Byte i is seed + (i*7) % 251, truncated to char; with seed 1 the bytes run 1, 8, 15, 22 and so
// on. Because 7 and 251 share no factor, the sequence repeats every 251 bytes, and two calls with
// one seed share every prefix, which the CRC damage case relies on.
QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + (i * 7) % 251);
    return bytes;
}

// A program folder with a few catalogue files and advertisements.
void makeProgramFolder(const QString &program)
{
    // The old contents differ from writeGoodArchive's, so a test can tell which version ended up
    // in place, and ANUNCIO.ms has no entry of that name in the archive.
    QDir().mkpath(program + "/Dados/VR");
    QDir().mkpath(program + "/Anuncios/VR");
    writeFile(program + "/Dados/VR/PRODUTO.FDS", "old products");
    writeFile(program + "/Dados/VR/LOJAS.FDS", "old stores");
    writeFile(program + "/Anuncios/VR/ANUNCIO.ms", "old ad");
}

// An update archive: two catalogue files and a new advertisement.
void writeGoodArchive(const QString &path)
{
    // The declared size totals 200000 + 10 + 6 = 200016 bytes. The Dados folders get directory
    // entries, while Anuncios/VR appears only through its file's path.
    ZipWriter zip(path);
    zip.addDirectory("Dados/");
    zip.addDirectory("Dados/VR/");
    zip.addData("Dados/VR/PRODUTO.FDS", pattern(200000, 1));
    zip.addData("Dados/VR/LOJAS.FDS", "new stores");
    zip.addData("Anuncios/VR/ANUNCIO01.ms", "new ad");
    zip.close();
}

} // namespace

// Each private slot is one test case, and each slot ending in _data supplies the table rows for
// the slot of the same name without that suffix.
class TestUnpacker : public QObject
{
    Q_OBJECT

private slots:
    void unpacksEveryEntryInPlace();
    void existingNamesAreMatchedWithoutCase();
    void progressFollowsTheBytes();
    void unsafeArchivesWriteNothing_data();
    void unsafeArchivesWriteNothing();
    void damagedArchivesLeaveTheFolderAsItWas_data();
    void damagedArchivesLeaveTheFolderAsItWas();
    void archiveBiggerThanTheFreeSpaceIsRefused();
    void failedPlacementPutsEverythingBack();
    void leftoversOfAKilledUnpackGo();
    void killedPlacementIsFinishedByTheNextUnpack_data();
    void killedPlacementIsFinishedByTheNextUnpack();
    void killedAtEachRenameEndsWhole_data();
    void killedAtEachRenameEndsWhole();
    void fullDiskDuringUnpack();
    void errorLogOfAMissingArchive();
    void inspectionOfBytesInMemory();
    void packageRules_data();
    void packageRules();
};

void TestUnpacker::unpacksEveryEntryInPlace()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    makeProgramFolder(program);
    const QString archive = dir.filePath("Atualizacao.zip");
    writeGoodArchive(archive);

    ZipUnpacker unpacker;
    QVERIFY2(unpacker.unpack(archive, program), qPrintable(unpacker.errorString()));
    // Three files: the two directory entries are not counted as files written.
    QCOMPARE(unpacker.filesWritten(), 3);
    QCOMPARE(readFile(program + "/Dados/VR/PRODUTO.FDS"), pattern(200000, 1));
    QCOMPARE(readFile(program + "/Dados/VR/LOJAS.FDS"), QByteArray("new stores"));
    QCOMPARE(readFile(program + "/Anuncios/VR/ANUNCIO01.ms"), QByteArray("new ad"));
    // The old advertisement stays because this unpacker was given no retired files.
    QCOMPARE(readFile(program + "/Anuncios/VR/ANUNCIO.ms"), QByteArray("old ad"));
    // No staging folder stays behind, and the archive is the caller's to delete.
    const QStringList left =
        QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Only the two original folders are left, so nothing with the staging prefix survives a
    // successful unpack.
    QCOMPARE(left, QStringList({"Anuncios", "Dados"}));
    QVERIFY(QFile::exists(archive));
}

void TestUnpacker::existingNamesAreMatchedWithoutCase()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    QDir().mkpath(program + "/Dados/VR");
    writeFile(program + "/Dados/VR/produto.fds", "old");
    const QString archive = dir.filePath("a.zip");
    ZipWriter zip(archive);
    // The archive's names differ from the folder in case and use backslashes, and the unpacker
    // must land on the existing lowercase file rather than create a second one.
    zip.addData("DADOS\\VR\\PRODUTO.FDS", "new"); // made on Windows: "\" separates
    zip.addData("CABECALHOS/1.ms", "header");
    zip.close();
    // This folder is created before unpacking, so the entry CABECALHOS/ has to be matched to it
    // without regard to case.
    QDir().mkpath(program + "/Cabecalhos");

    ZipUnpacker unpacker;
    QVERIFY2(unpacker.unpack(archive, program), qPrintable(unpacker.errorString()));
    QCOMPARE(readFile(program + "/Dados/VR/produto.fds"), QByteArray("new"));
    QCOMPARE(readFile(program + "/Cabecalhos/1.ms"), QByteArray("header"));
    // No uppercase twin folder appears beside the existing ones.
    QCOMPARE(QDir(program).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList({"Cabecalhos", "Dados"}));
    QCOMPARE(QDir(program + "/Dados/VR").entryList(QDir::Files), QStringList({"produto.fds"}));
}

void TestUnpacker::progressFollowsTheBytes()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("a.zip");
    ZipWriter zip(archive);
    // The sizes sum to 700000 + 10 + 300000 = 1000010 bytes, the done and total values the final
    // progress call must show.
    zip.addData("a", pattern(700000, 2));
    zip.addData("b", pattern(10, 3));
    zip.addData("c", pattern(300000, 4));
    zip.close();

    struct Call
    {
        int entry, count;
        qint64 done, total;
    };
    QList<Call> calls;
    ZipUnpacker unpacker;
    // Records every callback: entry index, entry count, bytes done so far and total bytes.
    unpacker.setProgress([&calls](int entry, int count, qint64 done, qint64 total) {
        calls.append({entry, count, done, total});
    });
    // The target folder alvo does not exist beforehand, so the unpack has to create it.
    QVERIFY(unpacker.unpack(archive, dir.filePath("alvo")));
    QVERIFY(!calls.isEmpty());
    // Neither the entry index nor the byte count may go backwards from one call to the next.
    for (qsizetype i = 1; i < calls.size(); ++i) {
        QVERIFY(calls[i].entry >= calls[i - 1].entry);
        QVERIFY(calls[i].done >= calls[i - 1].done);
    }
    QCOMPARE(calls.last().done, qint64(1000010));
    QCOMPARE(calls.last().total, qint64(1000010));
    QCOMPARE(calls.last().entry, calls.last().count);
}

void TestUnpacker::unsafeArchivesWriteNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("symlink");
    QTest::addColumn<QString>("reason");
    // Each row pairs an entry name with the text its error must contain, covering climbing out
    // directly or after a real folder, backslash separators, absolute paths, drive letters even
    // behind ./, and names that resolve to the target itself.
    QTest::newRow("climbs out") << "../../x" << false << "sai da pasta de destino";
    QTest::newRow("climbs out later") << "Dados/../../x" << false << "sai da pasta de destino";
    QTest::newRow("climbs out, Windows")
        << "Dados\\..\\..\\x" << false << "sai da pasta de destino";
    QTest::newRow("absolute") << "/tmp/x" << false << "caminho absoluto";
    QTest::newRow("absolute, Windows") << "\\x" << false << "caminho absoluto";
    QTest::newRow("drive letter") << "C:/x" << false << "letra de unidade";
    QTest::newRow("drive letter, relative") << "c:x" << false << "letra de unidade";
    QTest::newRow("drive letter behind a dot") << "./C:/x" << false << "letra de unidade";
    // Dados/.. resolves to the target folder itself, which leaves an empty name.
    QTest::newRow("the target folder itself") << "Dados/.." << false << "nome vazio";
    // This row turns the entry into a symbolic link to /etc/passwd under an ordinary catalogue
    // name, instead of a data entry.
    QTest::newRow("symbolic link") << "Dados/VR/PRODUTO.FDS" << true << "link simbólico";
}

// The unsafe entry comes after a good one: nothing of the archive may be written.
void TestUnpacker::unsafeArchivesWriteNothing()
{
    QFETCH(QString, entry);
    QFETCH(bool, symlink);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The program sits two levels deep, so ../../x resolves to a path still inside the temporary
    // folder that snapshot covers, and an escaped write would show up there.
    const QString program = dir.filePath("a/b/programa");
    makeProgramFolder(program);
    const auto before = snapshot(dir.path());
    const QString archive = dir.filePath("Atualizacao.zip");
    {
        ZipWriter zip(archive);
        // A good entry comes first, so a check made only while writing each entry would already
        // have written this file.
        zip.addData("Dados/VR/LOJAS.FDS", "new stores");
        if (symlink)
            zip.addSymlink(entry, "/etc/passwd");
        else
            zip.addData(entry, "escaped");
        zip.close();
    }
    const auto withArchive = snapshot(dir.path());

    ZipUnpacker unpacker;
    QVERIFY(!unpacker.unpack(archive, program));
    QVERIFY2(unpacker.errorString().contains(reason), qPrintable(unpacker.errorString()));
    QVERIFY(unpacker.errorString().contains(entry));
    // The whole temporary folder is unchanged since the archive was written: no new file in the
    // program folder, no staging leftover and no escaped file anywhere under it.
    QCOMPARE(snapshot(dir.path()), withArchive);
    // Confirms the archive itself is the only difference from the starting state.
    QCOMPARE(withArchive.size(), before.size() + 1);
    // Listing the archive alone refuses it as well.
    QVERIFY(!inspectZipArchive(archive).ok());
    // Covers the absolute row, whose target lies outside the temporary folder.
    QVERIFY(!QFile::exists("/tmp/x") || readFile("/tmp/x") != "escaped");
}

void TestUnpacker::damagedArchivesLeaveTheFolderAsItWas_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    // Each damage kind is applied to the bytes of a freshly written archive, and each comes with a
    // fragment the error must contain; only the CRC row expects a specific fragment.
    QTest::newRow("not an archive") << "garbage"
                                    << "corrompido";
    QTest::newRow("cut short") << "truncate"
                               << "corrompido";
    QTest::newRow("bad CRC") << "crc"
                             << "CRC";
    QTest::newRow("empty file") << "empty"
                                << "corrompido";
}

void TestUnpacker::damagedArchivesLeaveTheFolderAsItWas()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    makeProgramFolder(program);
    const QString archive = dir.filePath("Atualizacao.zip");
    {
        ZipWriter zip(archive);
        zip.setStoreOnly(true); // the file data stands as it is in the archive
        zip.addData("Dados/VR/LOJAS.FDS", "new stores");
        zip.addData("Dados/VR/PRODUTO.FDS", pattern(50000, 5));
        zip.close();
    }
    QByteArray bytes = readFile(archive);
    if (damage == "garbage") {
        // Same length, but with no archive structure left.
        bytes = pattern(bytes.size(), 9);
    } else if (damage == "truncate") {
        // Half the bytes are kept, so the end of the file, where a zip keeps its central
        // directory, is lost.
        bytes.truncate(bytes.size() / 2);
    } else if (damage == "crc") {
        // pattern(64, 5).mid(32) equals bytes 32 to 63 of PRODUTO.FDS, whose data is
        // pattern(50000, 5). Since the archive is store-only, these bytes appear literally, so at
        // points into that file's data and the XOR with 0x55 corrupts content while leaving the
        // structure readable.
        const qsizetype at = bytes.indexOf(pattern(64, 5).mid(32));
        QVERIFY(at > 0);
        bytes[at] = char(bytes[at] ^ 0x55);
    } else {
        // The empty row: a file of zero bytes.
        bytes.clear();
    }
    QVERIFY(writeFile(archive, bytes));
    // Taken after the damage, so only the unpack's own effects are compared.
    const auto before = snapshot(dir.path());

    ZipUnpacker unpacker;
    QVERIFY(!unpacker.unpack(archive, program));
    QVERIFY2(unpacker.errorString().contains(reason), qPrintable(unpacker.errorString()));
    QCOMPARE(snapshot(dir.path()), before);
    // Reading every entry finds the same fault without writing anything.
    const QByteArray inMemory = readFile(archive);
    QVERIFY(!inspectZipArchive(reinterpret_cast<const std::uint8_t *>(inMemory.constData()),
                               std::size_t(inMemory.size()))
                 .ok());
}

void TestUnpacker::archiveBiggerThanTheFreeSpaceIsRefused()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    makeProgramFolder(program);
    const QString archive = dir.filePath("Atualizacao.zip");
    writeGoodArchive(archive);
    const auto before = snapshot(dir.path());
    // The sum of uncompressed sizes, 200000 + 10 + 6.
    const qint64 declared = inspectZipArchive(archive).totalSize;
    QCOMPARE(declared, qint64(200000 + 10 + 6));

    ZipUnpacker unpacker;
    // Free space is injected, and a value one byte short of the declared size must be refused
    // before anything is written.
    unpacker.setFreeSpace([&](const QString &) { return declared - 1; });
    QVERIFY(!unpacker.unpack(archive, program));
    QVERIFY2(unpacker.errorString().startsWith("Espaço livre insuficiente"),
             qPrintable(unpacker.errorString()));
    QCOMPARE(snapshot(dir.path()), before);

    // Exactly the declared size is enough, so free space equal to the need passes.
    unpacker.setFreeSpace([&](const QString &) { return declared; });
    QVERIFY(unpacker.unpack(archive, program));
}

// A file of the archive cannot take its place (a folder stands there): the files moved
// before it go back, the replaced ones come back, new folders go.
void TestUnpacker::failedPlacementPutsEverythingBack()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    makeProgramFolder(program);
    // A folder stands where the archive's third entry must go, so placing SIMULA.FDS fails after
    // PRODUTO.FDS and NOVO.FDS have been handled.
    QDir().mkpath(program + "/Dados/VR/SIMULA.FDS");
    // A successful unpack removes this advertisement, and after the failed one it must still be
    // there.
    QStringList retired = {program + "/Anuncios/VR/ANUNCIO.ms"};
    const auto before = snapshot(dir.path());
    const QString archive = dir.filePath("Atualizacao.zip");
    {
        ZipWriter zip(archive);
        zip.addData("Dados/VR/PRODUTO.FDS", "new products");
        zip.addData("Dados/ZL/NOVO.FDS", "new edition");
        zip.addData("Dados/VR/SIMULA.FDS", "cannot go");
        zip.close();
    }
    const auto withArchive = snapshot(dir.path());

    ZipUnpacker unpacker;
    unpacker.setRetiredFiles(retired);
    QVERIFY(!unpacker.unpack(archive, program));
    QVERIFY2(unpacker.errorString().contains("SIMULA.FDS"), qPrintable(unpacker.errorString()));
    // The state matches the one just after the archive was written: PRODUTO.FDS has its old
    // content again, Dados/ZL is gone and the retired advertisement is back.
    QCOMPARE(snapshot(dir.path()), withArchive);
    QCOMPARE(withArchive.size(), before.size() + 1);

    // Without the obstacle, the retired advertisement goes.
    QDir(program + "/Dados/VR/SIMULA.FDS").removeRecursively();
    // The same unpacker and archive now succeed.
    QVERIFY(unpacker.unpack(archive, program));
    QVERIFY(!QFile::exists(retired.first()));
    QCOMPARE(readFile(program + "/Dados/ZL/NOVO.FDS"), QByteArray("new edition"));
}

void TestUnpacker::leftoversOfAKilledUnpackGo()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    makeProgramFolder(program);
    // A staging folder such as a killed unpack could leave, with a half-written file inside.
    const QString stale = program + "/" + ZipUnpacker::stagingPrefix() + "abc123/novos/Dados/VR";
    QDir().mkpath(stale);
    writeFile(stale + "/PRODUTO.FDS", "half");
    const QString archive = dir.filePath("Atualizacao.zip");
    writeGoodArchive(archive);
    ZipUnpacker unpacker;
    QVERIFY(unpacker.unpack(archive, program));
    // A successful unpack also removes staging folders left by earlier runs, not only its own.
    QVERIFY(!QFileInfo::exists(program + "/" + ZipUnpacker::stagingPrefix() + "abc123"));
}

void TestUnpacker::killedPlacementIsFinishedByTheNextUnpack_data()
{
    // The update's renames: the journal, then each replaced file set aside and the new one
    // moved in, the new advertisement, the retired one set aside.
    QTest::addColumn<int>("renames");
    // Each row is the rename count after which the child stops, and every row must stop before the
    // update completes, as the exit code check requires.
    QTest::newRow("journal written") << 1;
    QTest::newRow("a table set aside") << 2;
    QTest::newRow("one table of two in place") << 3;
    QTest::newRow("the retired advertisement set aside") << 7;
}

// A process killed while the update moves its files in leaves a journal; no start comes
// between it and the next unpack into the folder, which must finish those moves before it
// clears what the killed one left, its staged files included.
void TestUnpacker::killedPlacementIsFinishedByTheNextUnpack()
{
    QFETCH(int, renames);
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    makeProgramFolder(program);
    const QString archive = dir.filePath("Atualizacao.zip");
    writeGoodArchive(archive);
    // This same executable runs in child mode and performs the update with advertisement clearing,
    // stopping after the given number of renames.
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--unpack-child", program, archive, QString::number(renames)});
    QVERIFY(child.waitForFinished(30000));
    // 137 is the status the child ends with when stopped after its renames; otherwise its output
    // becomes the failure message.
    QVERIFY2(child.exitCode() == 137, child.readAll().constData());

    // A different archive, so the update can only be completed from the journal the child left,
    // not by replaying the update archive.
    const QString next = dir.filePath("Mensagens.zip");
    {
        ZipWriter zip(next);
        zip.addData("Dados/VR/MENS.FDS", "messages");
        zip.close();
    }
    ZipUnpacker unpacker;
    QVERIFY2(unpacker.unpack(next, program), qPrintable(unpacker.errorString()));

    // Wholly the update and the next archive; the journal and the staging folder are gone.
    const auto sha = [](const QByteArray &bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    };
    // ANUNCIO.ms is absent because the child was clearing old advertisements, and finishing its
    // journal must carry that through, while LOJAS.FDS and PRODUTO.FDS hold the update's content.
    const QMap<QString, QByteArray> expected = {
        {"Anuncios", "<folder>"},
        {"Anuncios/VR", "<folder>"},
        {"Anuncios/VR/ANUNCIO01.ms", sha("new ad")},
        {"Dados", "<folder>"},
        {"Dados/VR", "<folder>"},
        {"Dados/VR/LOJAS.FDS", sha("new stores")},
        {"Dados/VR/MENS.FDS", sha("messages")},
        {"Dados/VR/PRODUTO.FDS", sha(pattern(200000, 1))}};
    // The snapshot covers only the program folder, so a leftover journal or staging folder would
    // appear as an extra key.
    QCOMPARE(snapshot(program), expected);
}

void TestUnpacker::killedAtEachRenameEndsWhole_data()
{
    // false starts from an empty folder; true starts from the program folder plus an old
    // FRASES.FDS and an advertisement that the update retires.
    QTest::addColumn<bool>("installed");
    QTest::newRow("first installation") << false;
    QTest::newRow("update") << true;
}

// The unpack of a package (the update's: the advertisements retired) ends abruptly, as if
// killed, right after each of its renames in turn; the recovery of the next start then finds
// the program folder wholly as before or wholly as the archive makes it, byte for byte.
void TestUnpacker::killedAtEachRenameEndsWhole()
{
    QFETCH(bool, installed);
    QTemporaryDir dir;
    const QString archive = dir.filePath("pacote.zip");
    {
        ZipWriter zip(archive);
        zip.addDirectory("Dados/");
        zip.addDirectory("Dados/VR/");
        zip.addData("Dados/VR/PRODUTO.FDS", pattern(70000, 1));
        zip.addData("Dados/VR/FRASES.FDS", "new phrases");
        zip.addData("Dados/VR/LOJAS.FDS", "new stores");
        zip.addData("Anuncios/VR/ANUNCIO.ms", "new ad"); // the retired one's name
        zip.close();
    }
    // Builds the same starting folder each time, so antes, depois and every numbered folder begin
    // alike.
    const auto prepare = [&](const QString &program) {
        QDir().mkpath(program);
        if (installed) {
            makeProgramFolder(program);
            writeFile(program + "/Dados/VR/FRASES.FDS", "old phrases");
            writeFile(program + "/Anuncios/VR/VELHO.ms", "old ad, retired");
        }
    };
    // Without the staging folder a recovery may leave behind (the next unpack clears it).
    const auto placedFiles = [](const QString &program) {
        QMap<QString, QByteArray> files;
        const auto all = snapshot(program);
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (!it.key().startsWith(ZipUnpacker::stagingPrefix()))
                files.insert(it.key(), it.value());
        return files;
    };
    // antes is never unpacked into and gives the old state; depois receives a complete unpack and
    // gives the new state.
    prepare(dir.filePath("antes"));
    const auto old = placedFiles(dir.filePath("antes"));
    const QString after = dir.filePath("depois");
    prepare(after);
    QProcess reference;
    // No rename count is given, so this reference child runs to completion.
    reference.start(QCoreApplication::applicationFilePath(), {"--unpack-child", after, archive});
    QVERIFY(reference.waitForFinished(30000));
    QCOMPARE(reference.exitCode(), 0);
    const auto whole = placedFiles(after);
    // A complete update removes VELHO.ms and places the archive's own ANUNCIO.ms.
    QVERIFY(!whole.contains("Anuncios/VR/VELHO.ms"));
    QCOMPARE(readFile(after + "/Anuncios/VR/ANUNCIO.ms"), QByteArray("new ad"));

    bool finished = false;
    // Stops after 1, 2, 3 and so on renames, each time in a fresh folder, until a count is reached
    // where the child finishes by itself with exit 0; the cap of 39 bounds the loop should that
    // never happen.
    for (int renames = 1; renames < 40 && !finished; ++renames) {
        const QString program = dir.filePath(QString::number(renames));
        prepare(program);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--unpack-child", program, archive, QString::number(renames)});
        QVERIFY(child.waitForFinished(30000));
        finished = child.exitCode() == 0;
        QVERIFY2(finished || child.exitCode() == 137, child.readAll().constData());

        // Runs recovery as the next start would, on each folder journaledFolders names for this
        // program, and expects an empty string from each.
        for (const QString &folder : journaledFolders(Folders(program, dir.filePath("docs"), "VR")))
            QCOMPARE(FileJournal::recover(folder), QString());
        const auto found = placedFiles(program);
        const QString where = QString("stopped after rename %1").arg(renames);
        // Only the two whole states are accepted, and the message names the rename count that
        // broke this.
        QVERIFY2(found == whole || found == old, qPrintable(where));
    }
    // If 39 stops never let the child finish, not every rename was covered.
    QVERIFY(finished);
}

// The disk fills (a file-size limit in a child process) while an entry is written: the
// unpack fails, the catalogue is as before, the archive stays, the error log says why.
void TestUnpacker::fullDiskDuringUnpack()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file-size limit (setrlimit)");
#else
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    makeProgramFolder(program);
    // The archive lives inside the program folder, so the snapshot includes it, and it must still
    // be there afterwards.
    const QString archive = program + "/Atualizacao.zip";
    {
        ZipWriter zip(archive);
        zip.addData("Dados/VR/LOJAS.FDS", "new stores");
        // 2 MiB of data, far past the 256 KiB file-size limit the child gets.
        zip.addData("Dados/VR/PRODUTO.FDS", QByteArray(2 * 1024 * 1024, 'x'));
        zip.close();
    }
    const auto before = snapshot(program);

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({"--unpack-child", program, archive});
    // Runs in the child between fork and exec, so only the child is limited.
    child.setChildProcessModifier([]() {
        // 256 KiB as both the soft and the hard limit on file size.
        const rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
    });
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    QVERIFY(child.waitForFinished(30000));
    // A normal exit with code 1 means the write failure was reported, not ended by a signal.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);

    auto after = snapshot(program);
    // The error log is the only new file, and it is dropped before comparing.
    QVERIFY(after.contains("ATUALIZACAO_ERRO.log"));
    after.remove("ATUALIZACAO_ERRO.log");
    QCOMPARE(after, before);
    const QStringList lines =
        QString::fromUtf8(readFile(updateErrorLogPath(program))).split(u'\n', Qt::SkipEmptyParts);
    // Four lines: separator, date and time, result and reason, in the layout
    // errorLogOfAMissingArchive spells out.
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[3].startsWith("Motivo = Não foi possível gravar") &&
                 lines[3].contains("PRODUTO.FDS"),
             qPrintable(lines[3]));
#endif
}

void TestUnpacker::errorLogOfAMissingArchive()
{
    QTemporaryDir dir;
    UpdateContext context;
    context.programFolder = dir.path();
    context.edition = "VR";
    // A fixed clock, so the log's date line can be compared literally.
    context.now = []() { return QDateTime(QDate(2024, 3, 5), QTime(10, 15, 42)); };
    // The expected content below holds only the new record, so writing the log replaces this
    // earlier content.
    writeFile(updateErrorLogPath(dir.path()), "earlier content\n");
    PackageTransfer transfer(context, PackageModule::Atualizacao);
    const QString archive = dir.filePath("Atualizacao.zip");
    // The archive was never created.
    QVERIFY(!transfer.DecompactarArquivo(archive, dir.path(), "dados de atualização"));
    // The path is written with native separators, encoded as UTF-8.
    const QByteArray expected = "---------------------------------\n"
                                "DATA E HORA EXECUCAO: 2024/03/05 10:15:42\n"
                                "Result = false (logo não apgou o Atualizacao.zip\n"
                                "Motivo = Não foi possível localizar o arquivo: " +
                                QDir::toNativeSeparators(archive).toUtf8() + "\n";
    QCOMPARE(readFile(updateErrorLogPath(dir.path())), expected);
    QVERIFY(transfer.result().messages.isEmpty()); // the update shows nothing
}

void TestUnpacker::inspectionOfBytesInMemory()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("a.zip");
    writeGoodArchive(archive);
    const QByteArray bytes = readFile(archive);
    const ZipInspection listing = inspectZipArchive(
        reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
    QVERIFY2(listing.ok(), qPrintable(listing.error));
    QStringList paths;
    for (const ZipEntry &e : listing.entries)
        paths << e.path + (e.directory ? "/" : "");
    // Entries come in archive order, and the loop above adds a trailing slash to directory
    // entries.
    QCOMPARE(paths, QStringList({"Dados/", "Dados/VR/", "Dados/VR/PRODUTO.FDS",
                                 "Dados/VR/LOJAS.FDS", "Anuncios/VR/ANUNCIO01.ms"}));
    // 200000 + 10 + 6 bytes of file data; directory entries add nothing.
    QCOMPARE(listing.totalSize, qint64(200016));
    // Random bytes never crash the reader.
    QRandomGenerator random(17);
    for (int i = 0; i < 200; ++i) {
        QByteArray noise = bytes;
        for (int k = 0; k < 8; ++k)
            noise[random.bounded(int(noise.size()))] = char(random.bounded(256));
        inspectZipArchive(reinterpret_cast<const std::uint8_t *>(noise.constData()),
                          std::size_t(noise.size()));
    }
}

void TestUnpacker::packageRules_data()
{
    QTest::addColumn<QString>("rules"); // "data", "photos" or "none"
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("refused"); // the entry named, empty when taken
    // Each row gives a rule set, the entry names written to the archive (a trailing slash makes a
    // directory entry) and the entry the error must end with, or an empty string when the listing
    // passes.
    QTest::newRow("data as zip -r writes it")
        << "data"
        << QStringList{"Dados/", "Dados/VR/", "Dados/VR/PRODUTO.FDS", "Anuncios/", "Anuncios/VR/",
                       "Anuncios/VR/ANUNCIO.ms"}
        << "";
    QTest::newRow("data folders in another case, both editions")
        << "data" << QStringList{"DADOS/vr/PRODUTO.FDS", "anuncios\\ZL\\A.ms", "Dados/ZL/X.FDS"}
        << "";
    // A data file is taken only directly inside an edition folder, so a deeper subfolder is
    // refused.
    QTest::newRow("data in a subfolder of the catalogue")
        << "data" << QStringList{"Dados/VR/PRODUTO.FDS", "Dados/VR/velhos/PRODUTO.FDS"}
        << "Dados/VR/velhos/PRODUTO.FDS";
    QTest::newRow("data: a folder of its own") << "data" << QStringList{"Dados/", "Outros/"}
                                               << "Outros/";
    // XX is refused as an edition, while VR and ZL are taken in the rows above.
    QTest::newRow("data of no edition") << "data" << QStringList{"Dados/XX/PRODUTO.FDS"}
                                        << "Dados/XX/PRODUTO.FDS";
    // A file carrying the name where the catalogue folder belongs.
    QTest::newRow("data: a file where the catalogue folder goes")
        << "data" << QStringList{"Dados/VR"} << "Dados/VR";
    QTest::newRow("photos at the top") << "photos" << QStringList{"A.ms", "b.ms"} << "";
    QTest::newRow("photos in a folder") << "photos" << QStringList{"A.ms", "fotos/B.ms"}
                                        << "fotos/B.ms";
    // x/../a resolves to a, which the first entry already takes, and this is refused even with no
    // rules.
    QTest::newRow("one name twice, whatever the rules") << "none" << QStringList{"a", "x/../a"}
                                                        << "x/../a";
    // X/ and x differ only in case, so they name one thing.
    QTest::newRow("a folder and a file of one name") << "none" << QStringList{"X/", "x"} << "x";
}

// Where each kind of package may write, folder entries and names as other tools write them
// included; a name the program would take for another one is never taken.
void TestUnpacker::packageRules()
{
    QFETCH(QString, rules);
    QFETCH(QStringList, entries);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    const QString archive = dir.filePath("a.zip");
    {
        ZipWriter zip(archive);
        for (const QString &entry : entries)
            if (entry.endsWith('/'))
                zip.addDirectory(entry);
            else
                zip.addData(entry, "x");
        zip.close();
    }
    // Lists the archive with the chosen rules; "none" uses a default ZipRules.
    const ZipInspection listing = inspectZipArchive(
        archive, ZipCheck::Listing,
        rules == "data" ? dataPackageRules() : rules == "photos" ? photoArchiveRules() : ZipRules());
    if (refused.isEmpty()) {
        QVERIFY2(listing.ok(), qPrintable(listing.error));
    } else {
        QVERIFY(!listing.ok());
        // The error ends with "): " followed by the refused entry exactly as written in the
        // archive.
        QVERIFY2(listing.error.endsWith("): " + refused), qPrintable(listing.error));
    }
}

// "--unpack-child PROGRAM ARCHIVE [RENAMES]": the update's unpack step in a process of its own.
int main(int argc, char *argv[])
{
    // Child mode needs at least the program and archive arguments; any other command line runs the
    // test slots.
    QCoreApplication app(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--unpack-child") == 0) {
        if (argc == 5) // ends abruptly, as if killed, right after that many renames
            platform::stopAfterRenames(std::atoi(argv[4]));
        UpdateContext context;
        context.programFolder = QString::fromLocal8Bit(argv[2]);
        context.edition = "VR";
        PackageTransfer transfer(context, PackageModule::Atualizacao);
        // Old advertisements are cleared as in the update, and killedAtEachRenameEndsWhole counts
        // on VELHO.ms going.
        transfer.setClearAdvertisements(true);
        // Exit code 0 on success and 1 on a reported failure, the code fullDiskDuringUnpack
        // expects.
        return transfer.DecompactarArquivo(QString::fromLocal8Bit(argv[3]), context.programFolder,
                                           "dados de atualização")
                   ? 0
                   : 1;
    }
    // An ordinary test run, with the same arguments passed on to QTest.
    TestUnpacker test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unpacker.moc"
