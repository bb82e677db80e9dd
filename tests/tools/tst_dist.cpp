/*
 * Tests the vorpex-dist tool in two ways: in process, through CsvTable's CSV parsing, conversion
 * and export, and as a child process that runDist starts for each command line. Each data-driven
 * slot takes its rows from the matching _data slot. Converted files are read back through load,
 * which applies the table's schema before TableFile::load. Several tests first write "previous"
 * into an output and then check that a failed run leaves it unchanged, and snapshot digests whole
 * folders so a refused keygen or package can be shown to change nothing. Later steps of a test
 * reuse the program folder, key and tree that its earlier steps made.
 */
#include "csvtable.h"
#include "testfiles.h"

#include "updates/signature.h"
#include "updates/signingkeys.h"

#include "updates/ziparchive.h"

#include "catalog/photocipher.h"
#include "data/cripto.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace vorpex;
using namespace testfiles;

namespace {

// Builds a table named tableName, gives it the columns of the schema of that name and fills it
// from the file at path. It dereferences findSchema's result without a check, so tableName must be
// a known schema.
std::unique_ptr<Table> load(const QString &tableName, const QString &path)
{
    auto t = std::make_unique<Table>(tableName);
    // The schema must be applied before loading, so that the file's fields have columns to map to.
    applySchema(*t, *findSchema(tableName));
    TableFile::load(*t, path);
    return t;
}

// Holds the result of one vorpex-dist run. The output streams are kept as raw bytes, and tests
// decode them as UTF-8 where they compare text.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the vorpex-dist executable from the test binary's own folder with args and collects its
// exit code, stdout and stderr. Output is read only after the process ends, and the wait is capped
// at 60000 ms.
Run runDist(const QStringList &args)
{
    QProcess p;
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath("vorpex-dist"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// Every file below folder with its digest.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included, so a stray dot-file written into the tree also counts as a
    // change.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to folder, so snapshots of the same tree taken before and after a run
        // compare equal when nothing changed.
        files.insert(QDir(folder).relativeFilePath(path), digest(path));
    }
    return files;
}

// Derives the public-key path from VORPEX_TEST_SIGNING_KEY by dropping its last four characters
// and appending ".pub"; for example, a value ending in "x.key" becomes "x.pub".
QString buildPublicKey()
{
    return QString(VORPEX_TEST_SIGNING_KEY).chopped(4) + ".pub";
}

} // namespace

// Each slot that has a _data twin runs once per row that the twin adds, and the rows are read back
// with QFETCH.
class TestDist : public QObject
{
    Q_OBJECT

private slots:
    void csvParsing_data();
    void csvParsing();
    void convertEnciphersAndSorts();
    void convertRejectsBadInput_data();
    void convertRejectsBadInput();
    void exportOfDamagedFileNamesIt_data();
    void exportOfDamagedFileNamesIt();
    void exportRoundTrips();
    void cipherCommand_data();
    void cipherCommand();
    void photoCommand_data();
    void photoCommand();
    void sampleCommandWritesProgramFolder();
    void packageCommandWritesTheFtpTree();
    void keygenWritesAKeyPairOnce();
    void packageAndPublishSignEveryFile();
    void packageRefusesWhatTheProgramWould();
    void commandErrors_data();
    void commandErrors();
};

void TestDist::csvParsing_data()
{
    // Each row gives raw CSV bytes, the expected fields of each record and the line on which each
    // record starts.
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("plain") << QByteArray("A,B\n1,2\n") << QList<QStringList>{{"A", "B"}, {"1", "2"}} << QList<int>{1, 2};
    QTest::newRow("crlf and bom") << QByteArray("\xEF\xBB\xBF" "A,B\r\n1,2\r\n") << QList<QStringList>{{"A", "B"}, {"1", "2"}}
                                  << QList<int>{1, 2};
    QTest::newRow("quotes") << QByteArray("A,B\n\"x,\"\"y\"\"\",z\n") << QList<QStringList>{{"A", "B"}, {"x,\"y\"", "z"}}
                            << QList<int>{1, 2};
    QTest::newRow("line break in quotes") << QByteArray("A,B\n\"um\ndois\",3\n4,5\n")
                                          << QList<QStringList>{{"A", "B"}, {"um\ndois", "3"}, {"4", "5"}}
                                          << QList<int>{1, 2, 4};
    // The header decides the separator: with a semicolon header, "1,5" stays one field.
    QTest::newRow("semicolons") << QByteArray("A;B\n1,5;2\n") << QList<QStringList>{{"A", "B"}, {"1,5", "2"}}
                                << QList<int>{1, 2};
    QTest::newRow("blank lines skipped") << QByteArray("A\n\n1\n") << QList<QStringList>{{"A"}, {"1"}} << QList<int>{1, 3};
    QTest::newRow("no final line break") << QByteArray("A\n\"ç\"") << QList<QStringList>{{"A"}, {"ç"}} << QList<int>{1, 2};
}

void TestDist::csvParsing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<int>, lines);
    const QList<CsvRecord> parsed = parseCsv(csv, "x.csv");
    QCOMPARE(parsed.size(), records.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        QCOMPARE(parsed[i].fields, records[i]);
        QCOMPARE(parsed[i].line, lines[i]);
    }
    // An unclosed quote at the end of the input is an Error, not a truncated last field.
    QVERIFY_THROWS_EXCEPTION(Error, parseCsv("A\n\"open", "x.csv"));
}

void TestDist::convertEnciphersAndSorts()
{
    QTemporaryDir dir;
    // The rows are out of order and mix date forms, a quoted decimal comma, an empty cell and a
    // quoted empty cell, so that one conversion covers sorting, enciphering, both date forms and
    // null against empty text.
    QVERIFY(writeFile(dir.filePath("precos.csv"), "CODIGO,LA,PC_BT,SD,DTUENT,QTUENT,INV,LC\n"
                                          "00002.01,01,\"123,45\",7,2026-11-30,12,N,\"\"\n"
                                          "00001.01,02,99,0,30/11/2026,,S,\n"
                                          "00001.01,01,1.5,,,,N,A1\n"));
    // Convert returns the number of rows written, here 3, and enciphers with the ZL edition.
    QCOMPARE(CsvTable::convert(dir.filePath("precos.csv"), *findSchema("TbParPr"), "ZL", dir.filePath("PARPR.FDS")), 3);
    auto prices = load("TbParPr", dir.filePath("PARPR.FDS"));
    // Stored in the order of the main index, so loading finds it sorted.
    const auto code = [&](int row) { return prices->text(row, 0) + "/" + prices->text(row, 1); };
    // The rows come back ordered by code and then by LA: 00001.01/01, 00001.01/02, 00002.01/01,
    // although the CSV listed 00002.01 first.
    QCOMPARE(code(0), QString("00001.01/01"));
    QCOMPARE(code(1), QString("00001.01/02"));
    QCOMPARE(code(2), QString("00002.01/01"));
    const int pc = prices->field("PC_BT"), sd = prices->field("SD"), lc = prices->field("LC");
    // The enciphered field keeps the cell's text as written: "123,45" is enciphered as is, and
    // "1.5" deciphers back to "1.5", so no number conversion happens before enciphering.
    QCOMPARE(prices->text(2, pc), encipher("123,45", "ZL"));
    QCOMPARE(decipher(prices->text(0, pc), "ZL"), QString("1.5"));
    QVERIFY(prices->isNull(0, sd));                 // empty cell: null
    QVERIFY(!prices->isNull(2, lc));                // quoted empty: empty text
    QCOMPARE(prices->text(2, lc), QString());
    // Row 1 is 00001.01/02, whose date was written as 30/11/2026, so the day-first form is read as
    // well as the ISO form of row 2.
    QCOMPARE(prices->date(1, prices->field("DTUENT")), QDate(2026, 11, 30));
    QCOMPARE(prices->text(2, prices->field("INV")), QString("N")); // plain fields stay plain
}

void TestDist::convertRejectsBadInput_data()
{
    // The table column picks the schema; the message column is the complete text that
    // Error::message must equal.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown field") << "TbLojas" << QByteArray("CODLOJA,PRECO\n1,2\n") << "lojas.csv:1: unknown field 'PRECO' for table TbLojas";
    QTest::newRow("field twice") << "TbLojas" << QByteArray("CODLOJA,codloja\n1,2\n") << "lojas.csv:1: field 'codloja' appears twice";
    // The line number is that of the offending record: the short row is the third line.
    QTest::newRow("wrong field count") << "TbLojas" << QByteArray("CODLOJA,UF\n01,CE\n02\n") << "lojas.csv:3: expected 2 fields, found 1";
    QTest::newRow("quote left open") << "TbLojas" << QByteArray("CODLOJA,UF\n01,\"CE\n") << "lojas.csv:2: quote not closed";
    // Bytes that are not UTF-8 would become replacement characters.
    QTest::newRow("latin-1 byte") << "TbLojas" << QByteArray("CODLOJA,CIDADE\n01,FORTALEZA\n02,S\xC3O LU\xCDS\n")
                                  << "lojas.csv:3: byte 0xc3 is not UTF-8 (save the file as UTF-8)";
    QTest::newRow("overlong form") << "TbLojas" << QByteArray("CODLOJA,CIDADE\n01,\xC0\xAF\n")
                                   << "lojas.csv:2: byte 0xc0 is not UTF-8 (save the file as UTF-8)";
    // The explicit size of 26 keeps the bytes after the embedded NUL; without it, the array would
    // end at "SO".
    QTest::newRow("NUL byte") << "TbLojas" << QByteArray("CODLOJA,CIDADE\n01,SO\0BRAL\n", 26) << "lojas.csv:2: NUL byte in the text";
    QTest::newRow("text after closing quote") << "TbLojas" << QByteArray("CODLOJA,CIDADE\n01,\"SOBRAL\" CE\n")
                                              << "lojas.csv:2: text after the closing quote of field 2";
    QTest::newRow("stray quote") << "TbLojas" << QByteArray("CODLOJA,CIDADE\n01,SOBRAL \"CE\"\n")
                                 << "lojas.csv:2: quote inside field 2, which does not start with one (write it as \"...\"\"...\")";
    // Cutting would lose the end of the text without a word.
    QTest::newRow("text longer than its field")
        << "TbLojas" << QByteArray("CODLOJA,CIDADE\n01,SAO JOSE DO RIO PRETO PAULISTA\n")
        << "lojas.csv:2: field CIDADE: text of 30 characters is longer than the field's 21: 'SAO JOSE DO RIO PRETO PAULISTA'";
    // Number fields reject NaN and infinities, including "-1e999", which overflows to minus
    // infinity.
    QTest::newRow("NaN") << "TbPrazos" << QByteArray("DE,ATE,PRAZOMEDIO\nNaN,1,2\n") << "prazos.csv:2: field DE: 'NaN' is not a valid number";
    QTest::newRow("infinity") << "TbPrazos" << QByteArray("DE,ATE,PRAZOMEDIO\n0,inf,2\n") << "prazos.csv:2: field ATE: 'inf' is not a valid number";
    QTest::newRow("minus infinity") << "TbPrazos" << QByteArray("DE;ATE\n0;-1e999\n") << "prazos.csv:2: field ATE: '-1e999' is not a valid number";
    // A huge cell is named, not echoed whole.
    QTest::newRow("huge bad cell") << "TbPrazos" << QByteArray("DE\n") + QByteArray(5 << 20, '9') + QByteArray("x\n")
                                   << "prazos.csv:2: field DE: '" + QString(40, '9') + "... (5242881 characters)' is not a valid number";
}

void TestDist::convertRejectsBadInput()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    const TableSchema &schema = *findSchema(table);
    // The CSV gets the lowercased base name of the table's file, which is the name the expected
    // messages start with.
    const QString name = QFileInfo(schema.fileName).baseName().toLower();
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(name + ".csv"), csv));
    const QString out = dir.filePath(schema.fileName);
    // The output already holds "previous", so the last check can prove that a rejected conversion
    // writes nothing, not even a partial file.
    QVERIFY(writeFile(out, "previous"));
    try {
        CsvTable::convert(dir.filePath(name + ".csv"), schema, "VR", out);
        // Reached only if convert returned normally, which fails the row.
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(readFile(out), QByteArray("previous")); // nothing written
}

void TestDist::exportOfDamagedFileNamesIt_data()
{
    // An empty sql means the saved file is truncated; otherwise the statement runs on the file
    // opened as an SQLite database.
    QTest::addColumn<QString>("sql");   // run on the file; empty: cut it short
    QTest::addColumn<QString>("reason");
    QTest::newRow("cut short") << QString() << "arquivo danificado";
    QTest::newRow("claims 2^31 rows") << "UPDATE info SET value = 2147483646 WHERE key = 'rows'" << "2147483646";
    QTest::newRow("field missing from the rows") << "ALTER TABLE records RENAME COLUMN DESCRICAO TO X" << "DESCRICAO";
    QTest::newRow("no field definitions") << "DROP TABLE fields" << "não contém a definição dos campos";
}

void TestDist::exportOfDamagedFileNamesIt()
{
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("ETIQUETAS.FDS");
    Table labels("TbEtiquetas");
    applySchema(labels, *findSchema("TbEtiquetas"));
    // 400 rows with codes such as "00007.01"; the %1 argument is padded to five digits with zeros.
    for (int i = 0; i < 400; ++i)
        labels.appendRow({"S", QString("%1.01").arg(i, 5, 10, QLatin1Char('0')), QString("ETIQUETA %1").arg(i)});
    TableFile::save(labels, path);
    if (sql.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Keeps only the first third of the bytes, so the database is cut inside its data.
        QVERIFY(f.resize(f.size() / 3));
    } else {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // Each statement damages one thing the reader relies on: the stored row count, a column
        // name of the records or the fields table.
        QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    QVERIFY(writeFile(dir.filePath("out.csv"), "previous"));
    const Run run = runDist({"export", path, dir.filePath("out.csv")});
    QCOMPARE(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    // The error names the file path and a fixed phrase, and the row's reason must appear after it;
    // the existing out.csv must survive.
    QVERIFY2(err.contains("vorpex-dist: " + path + ": cannot read the table file: "), run.err.constData());
    QVERIFY2(err.contains(reason), run.err.constData());
    QCOMPARE(readFile(dir.filePath("out.csv")), QByteArray("previous"));
}

void TestDist::exportRoundTrips()
{
    QTemporaryDir dir;
    // Every type, nulls, empty texts, quotes, line breaks and accents.
    QVERIFY(writeFile(dir.filePath("in.csv"), "NUM,COD,PREBRU,QUA,DAT,ESPECIF,PRIORIDADE\n"
                                      "000001,00001.01,10.25,2,2026-01-31,\"JUNTA \"\"ESPECIAL\"\"\nDO CABEÇOTE\",*\n"
                                      "000002,00002.01,,0.5,,\"\",\n"));
    CsvTable::convert(dir.filePath("in.csv"), *findSchema("TbItensVCG"), "VR", dir.filePath("ITENSVCG.FDS"));
    // With "VR" the export deciphers the enciphered fields, so the converted copy of out.csv
    // enciphers them once again and must match the first file.
    QCOMPARE(CsvTable::exportCsv(dir.filePath("ITENSVCG.FDS"), dir.filePath("out.csv"), "VR"), 2);
    CsvTable::convert(dir.filePath("out.csv"), *findSchema("TbItensVCG"), "VR", dir.filePath("AGAIN.FDS"));
    auto first = load("TbItensVCG", dir.filePath("ITENSVCG.FDS"));
    auto second = load("TbItensVCG", dir.filePath("AGAIN.FDS"));
    // Compares every stored field of both rows, for both null state and value, between the file
    // made from in.csv and the one made from the exported CSV.
    for (int f = 0; f < first->storedFieldCount(); ++f)
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(second->isNull(row, f), first->isNull(row, f));
            QCOMPARE(second->value(row, f), first->value(row, f));
        }

    // Enciphered fields: plain with --decipher, so convert enciphers them once again.
    QVERIFY(writeFile(dir.filePath("cdvf.csv"), "CDC,PC3,TP_PAGAMENTO\n4512,\"2,5\",P\n"));
    CsvTable::convert(dir.filePath("cdvf.csv"), *findSchema("TbCDVF"), "VR", dir.filePath("CDVF.FDS"));
    CsvTable::exportCsv(dir.filePath("CDVF.FDS"), dir.filePath("cdvf-out.csv"), "VR");
    QVERIFY(readFile(dir.filePath("cdvf-out.csv")).contains("\"4512\""));
    // Without an edition the export keeps the enciphered text, so "4512" does not appear in the
    // raw CSV.
    CsvTable::exportCsv(dir.filePath("CDVF.FDS"), dir.filePath("cdvf-raw.csv"));
    QVERIFY(!readFile(dir.filePath("cdvf-raw.csv")).contains("\"4512\""));
    // The trailing true makes convert take the cells as already enciphered; the stored CDC then
    // equals the enciphering of "4512", not a double encipherment.
    CsvTable::convert(dir.filePath("cdvf-raw.csv"), *findSchema("TbCDVF"), "VR", dir.filePath("RAW.FDS"), true);
    QCOMPARE(load("TbCDVF", dir.filePath("RAW.FDS"))->text(0, 0), encipher("4512", "VR"));
}

void TestDist::cipherCommand_data()
{
    // Each row pairs an edition with a text; the rows cover a decimal comma, accents, and a text
    // longer than the key.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("text");
    QTest::newRow("VR decimal") << "VR" << "123,45";
    QTest::newRow("ZL accents") << "ZL" << "AÇÃO Ü";
    QTest::newRow("VR longer than key") << "VR" << "AUTO PEÇAS SÃO JORGE LTDA";
}

void TestDist::cipherCommand()
{
    QFETCH(QString, edition);
    QFETCH(QString, text);
    // The expected output is computed in process with the same edition key, so the tool must match
    // the library exactly.
    const QString expected = CriptoTexto(text, ChaveCriptografica(edition));
    const Run plain = runDist({"cipher", "--edition", edition, text});
    QCOMPARE(plain.exitCode, 0);
    // chopped(1) drops the line break that the tool prints after the text.
    QCOMPARE(QString::fromUtf8(plain.out).chopped(1), expected);

    const Run hex = runDist({"cipher", "--edition", edition, "--hex", text});
    QCOMPARE(hex.exitCode, 0);
    const QByteArray digits = hex.out.trimmed();
    // With --hex each UTF-16 code unit prints as four hex digits, so a text of n units gives 4n
    // digits; for example, a unit of value 0x00C7 prints as 00C7.
    QCOMPARE(digits.size(), expected.size() * 4);
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(digits.mid(i * 4, 4).toUShort(nullptr, 16), expected[i].unicode());

    // The same call deciphers.
    const Run back = runDist({"cipher", "--edition", edition, expected});
    QCOMPARE(QString::fromUtf8(back.out).chopped(1), text);
}

void TestDist::photoCommand_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("VR") << "VR";
    QTest::newRow("ZL") << "ZL";
}

void TestDist::photoCommand()
{
    QFETCH(QString, edition);
    QTemporaryDir dir;
    // A 48x32 image of one colour, saved as JPEG into memory so that the exact input bytes are
    // known.
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "JPEG"));
    QVERIFY(writeFile(dir.filePath("foto.jpg"), jpeg));

    const Run encipher = runDist(
        {"photo", "--edition", edition, dir.filePath("foto.jpg"), dir.filePath("12345.01.ms")});
    QCOMPARE(encipher.exitCode, 0);
    // The enciphered file must equal DecryptImage applied to the JPEG bytes in process, and
    // loadPhoto must be able to read it back at its original size.
    QCOMPARE(readFile(dir.filePath("12345.01.ms")), DecryptImage(jpeg, edition));
    QCOMPARE(loadPhoto(dir.filePath("12345.01.ms"), edition, QSize(1, 1)).size(), QSize(48, 32));

    // The same call deciphers.
    const Run decipher =
        runDist({"photo", "-e", edition, dir.filePath("12345.01.ms"), dir.filePath("back.jpg")});
    QCOMPARE(decipher.exitCode, 0);
    QCOMPARE(readFile(dir.filePath("back.jpg")), jpeg);

    // A failed run leaves the output as it was.
    QVERIFY(writeFile(dir.filePath("kept.ms"), "previous"));
    const Run missing =
        runDist({"photo", "--edition", edition, dir.filePath("none.jpg"), dir.filePath("kept.ms")});
    // Any non-zero code counts as failure; only the message text and the untouched output are
    // checked.
    QVERIFY(missing.exitCode != 0);
    QVERIFY2(missing.err.contains("cannot open"), missing.err.constData());
    QCOMPARE(readFile(dir.filePath("kept.ms")), QByteArray("previous"));
}

void TestDist::sampleCommandWritesProgramFolder()
{
    QTemporaryDir dir;
    const Run run = runDist({"sample", "--edition", "ZL", "--products", "40", "--stores", "2", "--out", dir.path()});
    QCOMPARE(run.exitCode, 0);
    // Every table that has a file name and does not live in the program folder must exist under
    // Dados/ZL.
    for (const TableSchema &schema : tableSchemas()) {
        if (schema.fileName.isEmpty() || schema.folder == TableFolder::Program)
            continue;
        const QString path = QDir(dir.path()).filePath("Dados/ZL/" + schema.fileName);
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
    // Only the requested edition is written: there is no VR data folder.
    QVERIFY(!QDir(dir.filePath("Dados/VR")).exists());

    // The advertisement, enciphered for the edition.
    const QString ad = dir.filePath("Anuncios/ZL/ANUNCIO.ms");
    QVERIFY(!readFile(ad).startsWith("\xFF\xD8"));
    // The advertisement must open only through the ZL photo cipher and come out at 800x450.
    QCOMPARE(loadPhoto(ad, "ZL", QSize(1, 1)).size(), QSize(800, 450));
}

void TestDist::packageCommandWritesTheFtpTree()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    QCOMPARE(runDist({"sample", "--edition", "VR", "--products", "30", "--stores", "2", "--out", program}).exitCode, 0);
    const QString tree = dir.filePath("ftp");
    // A fixed --date names the dated photo archive, and a 0.2 MB limit on photo archives forces
    // the installation photos into several parts.
    const Run run = runDist({"package", "-i", program, "-o", tree, "--date", "20240306",
                             "--photo-archive-mb", "0.2"});
    QCOMPARE(run.exitCode, 0);
    const QDir desktop(tree + "/catalogo/newVorpex/Desktop");
    // Read as the program reads each kind: what it would refuse comes out as the reason.
    auto entries = [](const QString &archive) {
        const ZipRules rules =
            archive.contains("/FOTOS/") ? photoArchiveRules() : dataPackageRules();
        const ZipInspection listing = inspectZipArchive(archive, ZipCheck::Contents, rules);
        QStringList paths;
        for (const ZipEntry &e : listing.entries)
            paths << e.path;
        return listing.ok() ? paths : QStringList{listing.error};
    };
    // The installation has every file of the edition's folders; the update leaves out the
    // first copies of the user's files.
    const QStringList installation = entries(desktop.filePath("FDSs/Instalacao.zip"));
    const QStringList update = entries(desktop.filePath("FDSs/Atualizacao.zip"));
    QVERIFY(installation.contains("Dados/VR/PRODUTO.FDS"));
    QVERIFY(installation.contains("Dados/VR/ITENSVC.FDS"));
    QVERIFY(installation.contains("Anuncios/VR/ANUNCIO.ms"));
    QVERIFY(update.contains("Dados/VR/PRODUTO.FDS"));
    // ITENSVC.FDS is in the installation but not in the update, while PRODUTO.FDS and the
    // advertisement are in both.
    QVERIFY(!update.contains("Dados/VR/ITENSVC.FDS"));
    QVERIFY(update.contains("Anuncios/VR/ANUNCIO.ms"));
    QVERIFY(desktop.exists("FDSs/Teste.txt"));

    // Every photo once over the installation archives, and all of them in the dated one.
    const QStringList photos = QDir(program + "/Fotos/VR").entryList(QDir::Files, QDir::Name);
    const QStringList parts = QDir(desktop.filePath("FOTOS/INSTALACAO/VR")).entryList(QDir::Files, QDir::Name);
    QVERIFY(parts.size() > 1);
    // Parts are numbered from 01, and sorting by name keeps them in number order.
    QCOMPARE(parts.first(), QString("FOTOS_VR_INSTALACAO_01.zip"));
    QStringList installed;
    for (const QString &part : parts)
        installed << entries(desktop.filePath("FOTOS/INSTALACAO/VR/" + part));
    installed.sort();
    // The sorted union of all parts must equal the program's photo list, so no photo is missing or
    // repeated across parts.
    QCOMPARE(installed, photos);
    QCOMPARE(QDir(desktop.filePath("FOTOS/ATUALIZACAO/VR")).entryList(QDir::Files),
             QStringList({"FOTOS_VR_20240306.zip"}));
    // "FOTOS_VR_" is nine characters, so mid(9, 8) yields the date given by --date.
    QCOMPARE(QString("FOTOS_VR_20240306.zip").mid(9, 8), QString("20240306"));

    // One header per account, enciphered like the photos.
    const QStringList headers = QDir(desktop.filePath("CABECALHOS")).entryList(QDir::Files);
    // The sample was made with --stores 2, and two header files are expected.
    QCOMPARE(headers.size(), 2);
    QCOMPARE(loadPhoto(desktop.filePath("CABECALHOS/" + headers.first()), "VR", QSize(1, 1)).size(), QSize(240, 96));
}

void TestDist::keygenWritesAKeyPairOnce()
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("distribuidor");
    const Run run = runDist({"keygen", "--out", prefix});
    QCOMPARE(run.exitCode, 0);
    // The User flags are masked out because they describe the current user, who owns the file
    // here; what is left must be exactly owner read and write.
    QCOMPARE(QFile::permissions(prefix + ".key") & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile::permissions(prefix + ".pub").testFlag(QFile::ReadOther));
    QVERIFY(readFile(prefix + ".pub").startsWith("VORPEX ED25519 PUBLIC KEY\n"));
    QVERIFY(readFile(prefix + ".key").startsWith("VORPEX ED25519 SECRET KEY\n"));
    QString error;
    const auto secret = signingkeys::readSecretKey(prefix + ".key", &error);
    // Both readers share one error string, so the message shown is that of the last reader that
    // set it.
    const auto pub = signingkeys::readPublicKey(prefix + ".pub", &error);
    QVERIFY2(secret && pub, qPrintable(error));
    // The secret key data carries the public key after its first 32 bytes; equality shows both
    // files belong to one pair.
    QCOMPARE(secret->mid(32), *pub); // one pair
    // Each reader refuses the other kind of key file, which the header lines tell apart.
    QVERIFY(!signingkeys::readSecretKey(prefix + ".pub", &error));
    QVERIFY(!signingkeys::readPublicKey(prefix + ".key", &error));

    // A key is never written over: losing it would lock every shop out of the updates.
    const auto before = snapshot(dir.path());
    // The second keygen with the same prefix must fail and leave every file in the folder
    // unchanged.
    const Run again = runDist({"keygen", "--out", prefix});
    QVERIFY(again.exitCode != 0);
    QVERIFY2(again.err.contains("exists: a key is never written over"), again.err.constData());
    QCOMPARE(snapshot(dir.path()), before);
}

void TestDist::packageAndPublishSignEveryFile()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    QCOMPARE(runDist({"sample", "--edition", "VR", "--products", "10", "--stores", "1", "--out",
                      program})
                 .exitCode,
             0);
    const QString key = dir.filePath("chave");
    QCOMPARE(runDist({"keygen", "--out", key}).exitCode, 0);
    const QString tree = dir.filePath("ftp");
    Run run = runDist({"package", "-i", program, "-o", tree, "--photo-archive-mb", "0.2",
                       "--signing-key", key + ".key"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.err.contains("warning"));
    QStringList published;
    // Every file in the tree other than a .sig must have a signature beside it that verifies under
    // the file's base name.
    for (const QString &file : snapshot(tree).keys())
        if (!file.endsWith(".sig"))
            published << QDir(tree).filePath(file);
    QVERIFY(published.size() > 5);
    QString error;
    const QByteArray pub = *signingkeys::readPublicKey(key + ".pub", &error);
    for (const QString &file : std::as_const(published))
        QVERIFY2(signature::verify(QFileInfo(file).fileName(), file,
                                   readFile(signature::fileName(file)), pub, &error),
                 qPrintable(file + ": " + error));
    // "verify" checks as the program does, and names a file changed after signing.
    run = runDist(QStringList{"verify", "--public-key", key + ".pub"} + published);
    QCOMPARE(run.exitCode, 0);
    // One ": good" line per file verified, and exit code 0 only when all of them pass.
    QCOMPARE(run.out.count(": good\n"), published.size());
    const QString header = published.filter("CABECALHOS").first();
    // Appending one byte to a header after signing makes verify report it as BAD and exit with 1.
    QVERIFY(writeFile(header, readFile(header) + "x"));
    run = runDist({"verify", "--public-key", key + ".pub", header});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(header.toUtf8() + ": BAD"), run.out.constData());
    // "sign" signs it again.
    QCOMPARE(runDist({"sign", "--signing-key", key + ".key", header}).exitCode, 0);
    QCOMPARE(runDist({"verify", "--public-key", key + ".pub", header}).exitCode, 0);

    // A key that is not a secret key stops the packaging before anything is written.
    const auto signedTree = snapshot(tree);
    // Giving the public key where the secret key is expected fails before any write, so the signed
    // tree stays unchanged.
    run = runDist({"package", "-i", program, "-o", tree, "--signing-key", key + ".pub"});
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.err.contains("holds the other key of the pair"), run.err.constData());
    QCOMPARE(snapshot(tree), signedTree);

    // Packaged again without a key: no signature left that would no longer hold, and a warning.
    run = runDist({"package", "-i", program, "-o", tree, "--photo-archive-mb", "0.2"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("warning: the packages are not signed"), run.err.constData());
    for (const QString &file : snapshot(tree).keys())
        QVERIFY2(!file.endsWith(".sig"), qPrintable(file));

    // publish: the signature is placed with the program.
    const QString build = dir.filePath("Vorpex-build");
    QVERIFY(writeFile(build, "#!/bin/sh\necho 1.0.0.5\n"));
    QVERIFY(QFile::setPermissions(build, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString exes = dir.filePath("ftp/catalogo/newVorpex/Desktop/EXEs/");
    run = runDist({"publish", "--executable", build, "--name", "Vorpex", "--tree",
                   dir.filePath("ftp"), "--signing-key", key + ".key"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(
        signature::verify("Vorpex", exes + "Vorpex", readFile(exes + "Vorpex.sig"), pub, &error),
        qPrintable(error));
    // Published again without a key, the old signature goes with the old program.
    run = runDist(
        {"publish", "--executable", build, "--name", "Vorpex", "--tree", dir.filePath("ftp")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.contains("warning: the program is not signed"));
    QVERIFY(QFile::exists(exes + "Vorpex"));
    QVERIFY(!QFile::exists(exes + "Vorpex.sig"));
}

// Two files whose names differ only in case would be one in the program folder: the
// package is not published.
void TestDist::packageRefusesWhatTheProgramWould()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("programa");
    QCOMPARE(runDist({"sample", "--edition", "VR", "--products", "20", "--stores", "1", "--out", program}).exitCode, 0);
    // A lowercase copy of PRODUTO.FDS clashes with the original when case is ignored, so packaging
    // must fail.
    QVERIFY(QFile::copy(program + "/Dados/VR/PRODUTO.FDS", program + "/Dados/VR/produto.fds"));
    const QString tree = dir.filePath("ftp");
    const Run run = runDist({"package", "-i", program, "-o", tree});
    QVERIFY(run.exitCode != 0);
    // The refusal may be printed on either stream, so both are searched, and the program's own
    // reason text must appear too.
    const QString said = QString::fromUtf8(run.out + run.err);
    QVERIFY2(said.contains("Instalacao.zip would be refused by the program") &&
                 said.contains("sem contar maiúsculas e minúsculas"),
             qPrintable(said));
    // Nothing is published: the installation archive is absent from the tree.
    QVERIFY(!QFile::exists(tree + "/catalogo/newVorpex/Desktop/FDSs/Instalacao.zip"));
}

void TestDist::commandErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{} << "missing command";
    QTest::newRow("unknown command") << QStringList{"pack"} << "unknown command 'pack'";
    QTest::newRow("cipher without edition") << QStringList{"cipher", "x"} << "--edition";
    QTest::newRow("cipher lower-case edition") << QStringList{"cipher", "--edition", "vr", "x"} << "VR or ZL";
    QTest::newRow("convert unknown table") << QStringList{"convert", "a.csv", "X.FDS"} << "unknown table 'X.FDS'";
    QTest::newRow("convert missing csv") << QStringList{"convert", "/nonexistent/a.csv", "LOJAS.FDS"} << "cannot open";
    QTest::newRow("sample without out") << QStringList{"sample"} << "--out";
    QTest::newRow("package without input") << QStringList{"package", "--out", "x"} << "--input";
    // The input folder must contain Dados/VR or Dados/ZL to be taken as a program folder.
    QTest::newRow("package of no program folder")
        << QStringList{"package", "-i", "/nonexistent", "-o", "x"} << "has no Dados/VR or Dados/ZL";
    QTest::newRow("package bad date")
        << QStringList{"package", "-i", "a", "-o", "x", "--date", "5/3/24"} << "--date must be a date";
    QTest::newRow("photo without edition") << QStringList{"photo", "a.jpg", "a.ms"} << "--edition";
    QTest::newRow("photo one file")
        << QStringList{"photo", "-e", "VR", "a.jpg"} << "INPUT and an OUTPUT";
    QTest::newRow("keygen without out") << QStringList{"keygen"} << "keygen needs --out PREFIX";
    QTest::newRow("package with a missing key")
        << QStringList{"package", "-i", "a", "-o", "x", "--signing-key", "/nonexistent/x.key"}
        << "signing key: cannot read /nonexistent/x.key";
    QTest::newRow("publish with a public key")
        << QStringList{"publish",       "--executable",  "a", "--tree", "x",
                       "--signing-key", buildPublicKey()}
        << "holds the other key of the pair";
    QTest::newRow("sign without key") << QStringList{"sign", "a"} << "--signing-key";
    QTest::newRow("verify without key") << QStringList{"verify", "a"} << "--public-key";
    // The test binary itself serves as an input that exists; the output's parent folder does not
    // exist, so the write fails.
    QTest::newRow("photo unwritable output")
        << QStringList{"photo", "-e", "ZL", QCoreApplication::applicationFilePath(),
                       "/nonexistent/dir/a.ms"}
        << "cannot write /nonexistent/dir/a.ms";
}

void TestDist::commandErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run run = runDist(args);
    // Each row checks only for a non-zero exit and that stderr contains its message as a
    // substring.
    QVERIFY(run.exitCode != 0);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
}

// The main function builds a QCoreApplication without a GUI; runDist relies on it for
// applicationDirPath.
QTEST_GUILESS_MAIN(TestDist)
#include "tst_dist.moc"
