/*
 * Tests the data module's start-up on throwaway installations: initTestCase generates one small
 * catalogue, and each test copies it into a fresh temporary program folder beside an empty
 * documents folder. Installation owns those folders, the recording prompts and the Session, and
 * reset() builds a new session over the same folders, so a second load acts as the next start and
 * reads whatever the first one copied, cached or backed up. Helpers edit the SQLite-based .FDS
 * files directly, turn tables into comparable text, capture log output and cap address space.
 * Further tests cover backup rotation, the update-control record and the copy of account identity
 * into TbMain.
 */
#include "recordingprompts.h"
#include "samplecatalogue.h"
#include "testfiles.h"

#include "data/cripto.h"
#include "data/datevalue.h"
#include "data/dmdados.h"
#include "data/error.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "data/updatecontrol.h"
#include "data/userbackup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace vorpex;
using namespace testfiles;

namespace {

// A program folder with a small catalogue and an empty documents folder.
struct Installation
{
    // Holds both the program and the documents trees; when it is destroyed, everything the test
    // wrote goes with it.
    QTemporaryDir dir;
    QString program;
    QString documents;
    RecordingPrompts prompts;
    // dm points into this session, so it dangles once the session is replaced; reset() points it
    // at the new one.
    std::unique_ptr<Session> session;
    TDmDados *dm = nullptr;
    QStringList steps;
    // A reference into prompts, declared after it so prompts exists first; clearing prompts
    // therefore also empties messages.
    QStringList &messages = prompts.informations;

    // Prepares the folders and a session but does not load; a test starts the program by calling
    // loadError().
    explicit Installation(const QString &templateFolder)
    {
        program = dir.filePath("programa");
        documents = dir.filePath("documentos");
        copyTree(templateFolder, program);
        QDir().mkpath(documents);
        reset();
    }
    void reset()
    {
        // The old session is destroyed before the new one is built, so two sessions never exist
        // over the same folders at once.
        session.reset();
        session = std::make_unique<Session>(prompts);
        session->Sistema = QStringLiteral("VR");
        dm = &session->dm();
        dm->setProgramFolder(program);
        dm->setDocumentsFolder(documents);
        // Records gauge texts in the order the load reports them; capturing this is sound because
        // the session is a member and dies first.
        dm->onStep = [this](const QString &text) { steps << text; };
        // Cleared on each reset so a test counts the steps and messages of one start only.
        steps.clear();
        prompts.clear();
    }
    // With no file name the result stands for the folder itself, which the tests use when creating
    // it.
    QString catalogue(const QString &file = {}) const { return QDir(program + "/Dados/VR").filePath(file); }
    QString user(const QString &file = {}) const { return QDir(documents + "/VR").filePath(file); }
    // Turns a thrown Error into its message, so an empty result means the start succeeded; other
    // exception types still propagate.
    QString loadError()
    {
        try {
            dm->CarregarDados();
        } catch (const Error &e) {
            return e.message();
        }
        return {};
    }
};

// Opens an .FDS file as a SQLite database and runs the statements on it. The QTest macros here
// return from this helper only, so the calling test goes on after a failure.
void execSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the buffer the text lives in.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// Process memory as a computer without it would have: allocations beyond the limit fail.
struct AddressSpaceLimit
{
#ifdef Q_OS_UNIX
    // Kept so the destructor can put back the limit the process had.
    rlimit old{};
    explicit AddressSpaceLimit(qint64 extraBytes)
    {
        // Adds the current VmSize, read in kB from /proc, to the allowance. For example, 800000 kB
        // gives 819200000 bytes plus extraBytes. If the file cannot be read, used stays 0.
        getrlimit(RLIMIT_AS, &old);
        qint64 used = 0;
        QFile status("/proc/self/status");
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        rlimit limited = old;
        // Only the soft limit is lowered. The hard limit is untouched, so raising it back later is
        // allowed.
        limited.rlim_cur = rlim_t(used + extraBytes);
        setrlimit(RLIMIT_AS, &limited);
    }
    // Restores the saved limits when the guarded scope ends.
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old); }
#else
    // On other systems no limit is set; the guarded load still runs, only without the memory cap.
    explicit AddressSpaceLimit(qint64) {}
#endif
};

} // namespace

// Each slot is one test; a slot ending in _data supplies the rows for the slot of the same name.
class TestDmDados : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartLoadsEveryTable();
    void localSqlSeesTheTables();
    void userFilesAreCopiedOnceAndNeverOverwritten();
    void failedSaveIsLogged();
    void nextStartReadsImagesOfTheSameData();
    void changedCatalogueFileIsReadAgain();
    void damagedImageFallsBackToTheFile();
    void loadingFailures_data();
    void loadingFailures();
    void damagedFilesStopTheStartWithTheirMessage_data();
    void damagedFilesStopTheStartWithTheirMessage();
    void rowIdsNearTheTopStillLoad();
    void damagedImageCountIsNeverAllocated();
    void imageFollowsChangesInTheMiddleOfAFile();
    void backupRotatesOverFourStarts();
    void backupErrorIsReportedNotRaised();
    void updateControlFreshRecord();
    void updateControlPerEdition_data();
    void updateControlPerEdition();
    void updateControlMissingOrDamaged();
    void photoFolderRecordsInstallationOnce();
    void atualizarMainCopiesIdentity();
    void atualizarMainLeavesEqualIdentityAlone();
    void atualizarMainRewritesOnLongNameChange();

private:
    // The generated catalogue that all tests share. Each Installation copies it, so no test
    // changes another's starting point.
    QTemporaryDir m_template;
};

// Runs once before all tests: 120 products in 3 stores, written into m_template.
void TestDmDados::initTestCase()
{
    SampleOptions options;
    options.products = 120;
    options.stores = 3;
    options.outDir = m_template.path();
    generateSampleCatalogue(options);
}

void TestDmDados::firstStartLoadsEveryTable()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    TDmDados &dm = *inst.dm;

    // 46 gauge steps: 33 loads, 8 registrations, 2 similarity loads, the browse list, the backup.
    QCOMPARE(inst.steps.size(), 46);
    // Index 29 is the 30th of the 33 loads. Index 33 starts the 8 registrations, which end at 40
    // and load Produtos again. Index 43 is the browse list, 44 is the backup, and 45 is a last
    // step with a null text that the 46 includes.
    QCOMPARE(inst.steps.first(), QString("Carregando: Configurações Gerais"));
    QCOMPARE(inst.steps[29], QString("Carregando: Produtos"));
    QCOMPARE(inst.steps[32], QString("Carregando: Números de Fábrica"));
    QCOMPARE(inst.steps[33], QString("Carregando: Produtos"));
    QCOMPARE(inst.steps[40], QString("Carregando: Itens do Pão Diário"));
    QCOMPARE(inst.steps[41], QString("Carregando: Similaridades Otimizadas"));
    QCOMPARE(inst.steps[43], QString("Carregando: Lançamentos"));
    QCOMPARE(inst.steps[44], QString("Realizando Backup de Tabelas do Usuário"));
    QVERIFY(inst.steps[45].isNull());
    QVERIFY(inst.messages.isEmpty());

    // Every table listed must have rows after the first start; on failure, the failing table's
    // name is printed.
    for (Table *t : {dm.TbProdutos, dm.TbParPr, dm.TbGrupos, dm.TbNumFab, dm.TbSimilaridades, dm.TbSimilaridades2,
                     dm.TbSugestoes, dm.TbLojas, dm.TbVendedores, dm.TbCDVF, dm.TbPolPrazos, dm.TbMain, dm.TbFiltro})
        QVERIFY2(t->rowCount() > 0, qPrintable(t->name()));
    // Each table must come up with the index it is expected to be sorted on; TbLembretes has none.
    QCOMPARE(dm.TbParPr->activeIndex(), QString("CODIGO_LA"));
    QCOMPARE(dm.TbPolPrazos->activeIndex(), QString("DESCRICAO"));
    QCOMPARE(dm.TbSimilaridades2->activeIndex(), QString("CODORIGINAL"));
    QCOMPARE(dm.TbLembretes->activeIndex(), QString());
    QCOMPARE(inst.session->vLojaPadrao, QString("01"));

    // The browse list holds every product row, by description in code-unit order: as SQLite
    // orders them, at the first start (sorted) and at the next (kept with the load images).
    QCOMPARE(dm.TbFiltro->rowCount(), dm.TbProdutos->physicalRowCount());
    // Ties on ESPECIF are broken by rowid, so equal descriptions also have exactly one expected
    // order.
    QVERIFY(dm.browseOrder() == dm.sql().selectRowIds("SELECT rowid FROM TbProdutos ORDER BY ESPECIF, rowid"));
    const int description = dm.TbFiltro->field("ESPECIF");
    // QString's <= compares UTF-16 code units. Starting at 1 checks each adjacent pair, and a list
    // of 0 or 1 rows passes without a comparison.
    for (int pos = 1; pos < dm.TbFiltro->rowCount(); ++pos)
        QVERIFY(dm.TbFiltro->text(dm.TbFiltro->rowIdAt(pos - 1), description) <= dm.TbFiltro->text(dm.TbFiltro->rowIdAt(pos), description));

    // A header of concluded orders drives its items.
    QVERIFY(dm.TbItensVCG->master() == dm.TbPedVCG);
    // The first start already backed up the user's orders file into BKP/Ultimo.
    QVERIFY(QFileInfo(inst.user("BKP/Ultimo/PEDVCG.FDS")).isFile());
}

void TestDmDados::localSqlSeesTheTables()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    TDmDados &dm = *inst.dm;
    // Only 8 tables are visible to local SQL, a subset of those the load fills.
    QCOMPARE(dm.sql().tableNames().size(), 8);
    const auto count = dm.sql().query("SELECT count(*) FROM TbProdutos");
    QCOMPARE(count.rows.front().front().toInt(), dm.TbProdutos->physicalRowCount());

    // A user's text is a parameter: quotes and wildcards in it stay text.
    const QString code = dm.TbProdutos->text(0, dm.TbProdutos->field("CODIGO"));
    // The code is bound as a parameter, so its characters are never parsed as SQL.
    const auto ids = dm.sql().selectRowIds("SELECT rowid FROM TbProdutos WHERE CODIGO = ?", {code});
    QVERIFY(!ids.empty());
    // The rowid is used as the physical row, and field 0 is compared, so CODIGO must be field 0
    // for this to hold.
    QCOMPARE(dm.TbProdutos->text(int(ids.front()), 0), code);
    // Bound as text, the quotes match no description, so nothing is returned.
    QVERIFY(dm.sql().selectRowIds("SELECT rowid FROM TbProdutos WHERE ESPECIF = ?", {"x' OR '1'='1"}).empty());
    // Dates read back as ISO texts, comparable with a bound date.
    const auto recent = dm.sql().query("SELECT count(*) FROM TbProdutos WHERE DATACAD >= ?", {QDateTime(QDate(1900, 1, 1), QTime())});
    QCOMPARE(recent.rows.front().front().toInt(), dm.TbProdutos->physicalRowCount());
    QVERIFY_THROWS_EXCEPTION(Error, dm.sql().query("SELECT * FROM TbNaoExiste"));
}

void TestDmDados::userFilesAreCopiedOnceAndNeverOverwritten()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    // These five files have their own copies in the user's folder after the first start.
    for (const char *name : {"MAIN.FDS", "PEDVCG.FDS", "ITENSVC.FDS", "LEMBRETES.FDS", "ETIQUETAS.FDS"})
        QVERIFY2(QFileInfo(inst.user(name)).isFile(), qPrintable(name));
    QVERIFY(!QFileInfo(inst.user("PRODUTO.FDS")).exists()); // catalogue files stay where they are

    // The user's own data wins over the catalogue's first copy at the next start.
    TDmDados &dm = *inst.dm;
    // A key that the generated catalogue does not use; finding it after reset() proves the saved
    // user copy was read, not the catalogue's first copy.
    dm.TbCliente->appendRow({999999.0, "CLIENTE DA LOJA"});
    dm.saveUserTable(dm.TbCliente);
    inst.reset();
    QCOMPARE(inst.loadError(), QString());
    QVERIFY(inst.dm->TbCliente->findKey({999999.0}));
}

namespace {
// Filled by captureLog with the category and message of each log call while it is the installed
// handler.
QStringList logged;
void captureLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    logged << QString::fromUtf8(context.category) + u' ' + message;
}
} // namespace

// The caller gets the error, and the log tells which file could not be written and why.
void TestDmDados::failedSaveIsLogged()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    const QString path = inst.user("CLIENTE.FDS");
    // A folder with something inside now sits at the file's path, so writing the file there fails.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path + "/occupied"));
    inst.dm->TbCliente->appendRow({999999.0, "CLIENTE DA LOJA"});
    logged.clear();
    // Installed only around the failing save and restored afterwards, so other tests log normally.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    QVERIFY_THROWS_EXCEPTION(Error, inst.dm->saveUserTable(inst.dm->TbCliente));
    qInstallMessageHandler(previous);
    // The failure must produce exactly one log line.
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged[0].startsWith("vorpex.data save of TbCliente to " + path + " failed: "),
             qPrintable(logged[0]));
    // Removes the blocking folder from the user's folder.
    QDir(path).removeRecursively();
}

namespace {
// Every value of every stored field, as text, for comparing two loads.
QStringList contents(const Table &t)
{
    // Walks rows in physical order and only stored fields. A null cell shows as <null>, so null
    // and empty text stay different.
    QStringList rows;
    for (int row = 0; row < t.physicalRowCount(); ++row) {
        QStringList cells;
        for (int f = 0; f < t.storedFieldCount(); ++f)
            cells << (t.isNull(row, f) ? QStringLiteral("<null>") : t.value(row, f).toString());
        rows << cells.join(u'|');
    }
    return rows;
}
} // namespace

void TestDmDados::nextStartReadsImagesOfTheSameData()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    QMap<QString, QStringList> first;
    for (Table *t : {inst.dm->TbProdutos, inst.dm->TbParPr, inst.dm->TbSimilaridades, inst.dm->TbCDVF, inst.dm->TbMens})
        first[t->name()] = contents(*t);
    // Catalogue files get a cached image after the first start, but user files do not.
    QVERIFY(QFileInfo(inst.user("Cache/PARPR.FDS.cache")).isFile());
    QVERIFY(!QFileInfo(inst.user("Cache/MAIN.FDS.cache")).exists()); // user files are read as they are

    // Kept to show the second start rebuilds the same browse order from its images.
    const std::vector<quint32> browseOrder = inst.dm->browseOrder();
    inst.reset();
    QCOMPARE(inst.loadError(), QString());
    for (Table *t : {inst.dm->TbProdutos, inst.dm->TbParPr, inst.dm->TbSimilaridades, inst.dm->TbCDVF, inst.dm->TbMens})
        QCOMPARE(contents(*t), first[t->name()]);
    QVERIFY(inst.dm->browseOrder() == browseOrder);
    QCOMPARE(inst.dm->TbParPr->activeIndex(), QString("CODIGO_LA"));
    // Searches on the CODIGO_LA index with the first row's first two fields, so the index must be
    // usable after loading from images.
    QVERIFY(inst.dm->TbParPr->findKey({inst.dm->TbParPr->text(0, 0), inst.dm->TbParPr->text(0, 1)}));
}

void TestDmDados::changedCatalogueFileIsReadAgain()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    // A data update replaces a catalogue file.
    Table stores("TbLojas");
    // Built from the shared schema so the written file has the layout the loader expects.
    applySchema(stores, *findSchema("TbLojas"));
    stores.appendRow({"07", "NOVA LOJA", "SOBRAL", "CE"});
    // Overwrites the catalogue file, so the image cached from the old file must not be used.
    TableFile::save(stores, inst.catalogue("LOJAS.FDS"));
    inst.reset();
    QCOMPARE(inst.loadError(), QString());
    // The stores must now be exactly the one new row.
    QCOMPARE(contents(*inst.dm->TbLojas), contents(stores));
}

void TestDmDados::damagedImageFallsBackToTheFile()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    const QStringList expected = contents(*inst.dm->TbProdutos);
    QFile image(inst.user("Cache/PRODUTO.FDS.cache"));
    QVERIFY(image.open(QIODevice::ReadWrite));
    const qint64 size = image.size();
    // A few bytes changed inside the data: the image still looks whole.
    QVERIFY(image.seek(size / 2));
    image.write(QByteArray(16, '\x5a'));
    image.close();
    inst.reset();
    QCOMPARE(inst.loadError(), QString());
    // Equal data means the loader noticed the damage and read PRODUTO.FDS itself.
    QCOMPARE(contents(*inst.dm->TbProdutos), expected);
    // The damaged image was put right from the table file.
    QVERIFY(image.open(QIODevice::ReadOnly));
    QVERIFY(image.seek(size / 2));
    // Those bytes differ again, so the image was rewritten after the fallback.
    QVERIFY(image.read(16) != QByteArray(16, '\x5a'));
    image.close();
    // Cut short.
    QVERIFY(image.open(QIODevice::ReadWrite));
    // Trims the last 100 bytes, so the image ends inside its data.
    image.resize(size - 100);
    image.close();
    inst.reset();
    QCOMPARE(inst.loadError(), QString());
    QCOMPARE(contents(*inst.dm->TbProdutos), expected);
}

void TestDmDados::loadingFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("damage"); // 0 remove, 1 overwrite with garbage
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("userFolder"); // the damaged copy is the user's
    QTest::newRow("catalogue file missing") << "PRODUTO.FDS" << 0 << "ARQUIVO DA PASTA DADOS NÃO LOCALIZADO: " << false;
    QTest::newRow("catalogue file damaged") << "PRODUTO.FDS" << 1 << "ARQUIVO DA PASTA DADOS CORROMPIDO: " << false;
    // PEDVCG.FDS is removed from the catalogue before any start, so no copy exists anywhere.
    QTest::newRow("user file missing everywhere") << "PEDVCG.FDS" << 0 << "ARQUIVO DA PASTA DO USUÁRIO NÃO LOCALIZADO: " << false;
    // Damaged after the first start, so only the user's copy is bad.
    QTest::newRow("user file damaged") << "ITENSVC.FDS" << 1 << "ARQUIVO DA PASTA DO USUÁRIO CORROMPIDO: " << true;
}

void TestDmDados::loadingFailures()
{
    QFETCH(QString, file);
    QFETCH(int, damage);
    QFETCH(QString, prefix);
    QFETCH(bool, userFolder);
    Installation inst(m_template.path());
    // The first start must run so that the user's copy exists to be damaged.
    if (userFolder) {
        QCOMPARE(inst.loadError(), QString()); // first start copies the user files
        inst.reset();
    }
    const QString path = userFolder ? inst.user(file) : inst.catalogue(file);
    if (damage == 0) {
        QVERIFY(QFile::remove(path));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Opening WriteOnly truncates the file, so it holds only the 4096 bytes of 'x'.
        f.write(QByteArray(4096, 'x'));
    }
    const QString message = inst.loadError();
    // The message names the path of the catalogue copy when the user's copy cannot be made.
    QCOMPARE(message.left(prefix.size() + QDir::toNativeSeparators(path).size()), prefix + QDir::toNativeSeparators(path));
    if (damage == 1) {
        // The loader's own reason follows the path after a '\r'. toNativeSeparators changes only
        // separator characters, so both path lengths agree.
        QCOMPARE(message.at(prefix.size() + QDir::toNativeSeparators(path).size()), QChar('\r'));
        QVERIFY(message.size() > prefix.size() + path.size() + 1); // the loader's own reason follows
    }
}

void TestDmDados::damagedFilesStopTheStartWithTheirMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("userFolder");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason"); // a part of the loader's own message

    // A stored count is no reason to reserve memory for it.
    QTest::newRow("user file claims 2^31 rows")
        << "ETIQUETAS.FDS" << true << "UPDATE info SET value = 2147483646 WHERE key = 'rows'" << "2147483646";
    QTest::newRow("catalogue file claims 2^31 rows")
        << "PRODUTO.FDS" << false << "UPDATE info SET value = 2147483646 WHERE key = 'rows'" << "2147483646";
    QTest::newRow("user file claims fewer rows")
        << "MAIN.FDS" << true << "UPDATE info SET value = 0 WHERE key = 'rows'" << "registros";
    // Read as a quoted name, the field would hold its own name in every row.
    QTest::newRow("field listed but not in the rows")
        << "LOJAS.FDS" << false << "ALTER TABLE records RENAME COLUMN CIDADE TO CIDADE_OLD" << "CIDADE";
    QTest::newRow("field listed but not in the user's rows")
        << "MAIN.FDS" << true << "ALTER TABLE records RENAME COLUMN IDEMPFAT TO OUTRO" << "IDEMPFAT";
}

void TestDmDados::damagedFilesStopTheStartWithTheirMessage()
{
    QFETCH(QString, file);
    QFETCH(bool, userFolder);
    QFETCH(QString, sql);
    QFETCH(QString, reason);
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString()); // copies the user files, writes the images
    inst.reset();
    const QString path = userFolder ? inst.user(file) : inst.catalogue(file);
    // The damage is applied after the first start, so the second start reads the damaged file
    // itself.
    execSql(path, sql);
    // Digest taken before the load, to show the load leaves the file byte for byte as it was.
    const QByteArray before = digest(path);

    const QString message = inst.loadError();
    const QString prefix = QString(userFolder ? "ARQUIVO DA PASTA DO USUÁRIO CORROMPIDO: " : "ARQUIVO DA PASTA DADOS CORROMPIDO: ")
                           + QDir::toNativeSeparators(path) + '\r';
    QVERIFY2(message.startsWith(prefix), qPrintable(message));
    QVERIFY2(message.mid(prefix.size()).contains(reason), qPrintable(message));
    QCOMPARE(digest(path), before); // the damaged file is left for support to look at
}

void TestDmDados::rowIdsNearTheTopStillLoad()
{
    Installation inst(m_template.path());
    // Enough rows to be read in parts, the last one at the highest row id there is.
    const QString path = inst.catalogue("MENS.FDS");
    // Adds 200000 rows and moves the last one to rowid 9223372036854775807, the largest signed
    // 64-bit value. The stored 'rows' count is updated to match, so it is not reported as damage.
    execSql(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                  "INSERT INTO records(DDMM, MENSAGEM) SELECT '01/01', 'MENSAGEM ' || i FROM n;"
                  "UPDATE records SET rowid = 9223372036854775807, MENSAGEM = 'ULTIMA' WHERE rowid = (SELECT max(rowid) FROM records);"
                  "UPDATE info SET value = (SELECT count(*) FROM records) WHERE key = 'rows'");
    QCOMPARE(inst.loadError(), QString());
    Table &messages = *inst.dm->TbMens;
    QVERIFY(messages.physicalRowCount() > 200000);
    // Rows load in rowid order, so the moved row comes last. The one before it is the 199999th
    // added, because the 200000th is the one that was moved.
    QCOMPARE(messages.text(messages.physicalRowCount() - 1, messages.field("MENSAGEM")), QString("ULTIMA"));
    QCOMPARE(messages.text(messages.physicalRowCount() - 2, messages.field("MENSAGEM")), QString("MENSAGEM 199999"));
}

void TestDmDados::damagedImageCountIsNeverAllocated()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    const QStringList expected = contents(*inst.dm->TbProdutos);
    // One flipped bit in the row count of the image: a billion rows more.
    const QString image = inst.user("Cache/PRODUTO.FDS.cache");
    QByteArray bytes = readFile(image);
    QVERIFY(bytes.size() > 64);
    bytes[51] = char(bytes[51] ^ 0x40);
    QVERIFY(writeFile(image, bytes));

    inst.reset();
    {
        // Allows 1536 << 20 bytes (1536 MiB) beyond current use. Reserving for the inflated count
        // would exceed this and fail the load.
        const AddressSpaceLimit limit(qint64(1536) << 20);
        QCOMPARE(inst.loadError(), QString());
    }
    QCOMPARE(contents(*inst.dm->TbProdutos), expected);
    // The damaged image made way for a sound one.
    QVERIFY(QFileInfo(image).isFile());
    // The file was rewritten, so it no longer matches the damaged bytes.
    QVERIFY(readFile(image) != bytes);
    inst.reset();
    QCOMPARE(inst.loadError(), QString());
    QCOMPARE(contents(*inst.dm->TbProdutos), expected);
}

void TestDmDados::imageFollowsChangesInTheMiddleOfAFile()
{
    Installation inst(m_template.path());
    // Applications long enough to put most descriptions away from the first and last pages.
    execSql(inst.catalogue("PRODUTO.FDS"), "UPDATE records SET APLICAC = substr(APLICAC || printf('%.4000c', '.'), 1, 4000)");
    QCOMPARE(inst.loadError(), QString());
    Table &products = *inst.dm->TbProdutos;
    const int description = products.field("ESPECIF");
    // A description stored in the middle of the file, away from its first and last pages.
    const QString path = inst.catalogue("PRODUTO.FDS");
    QByteArray bytes = readFile(path);
    QVERIFY(bytes.size() > 4 * 65536);
    int row = -1;
    qsizetype at = -1;
    // Starts at the middle row and looks for a description of at least 8 bytes that occurs exactly
    // once in the file and more than 65536 bytes from either end.
    for (int r = products.physicalRowCount() / 2; r < products.physicalRowCount() && row < 0; ++r) {
        const QByteArray text = products.text(r, description).toUtf8();
        if (text.size() < 8 || bytes.count(text) != 1)
            continue;
        at = bytes.indexOf(text);
        if (at > 65536 && at < bytes.size() - 65536)
            row = r;
    }
    QVERIFY(row >= 0);
    const QString old = products.text(row, description);
    const QDateTime modified = QFileInfo(path).lastModified();
    // Changes that description's first byte to 'Z', or to 'Y' if it already is 'Z', so exactly one
    // byte differs and the size stays the same.
    bytes[at] = bytes[at] == 'Z' ? 'Y' : 'Z';
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(at));
        QCOMPARE(f.write(bytes.constData() + at, 1), qint64(1));
        f.close();
        // The same size and the same time, as a copy that keeps times would leave it.
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The modification time is set back after the write, so only the content reveals the
        // change.
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    QCOMPARE(QFileInfo(path).lastModified(), modified);

    inst.reset();
    QCOMPARE(inst.loadError(), QString());
    const QString now = inst.dm->TbProdutos->text(row, description);
    QVERIFY(now != old);
    // Only the first character changed; the rest of the description must match.
    QCOMPARE(now.mid(1), old.mid(1));
}

void TestDmDados::backupRotatesOverFourStarts()
{
    Installation inst(m_template.path());
    QDir().mkpath(inst.user());
    // Writes n as the whole orders file and runs one backup. A QVERIFY failing inside the lambda
    // returns from the lambda only.
    const auto start = [&](int n) {
        // Each start sees the user's orders as they are at that moment.
        QFile f(inst.user("PEDVCG.FDS"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(n));
        f.close();
        inst.dm->Backup();
        QVERIFY(inst.messages.isEmpty());
    };
    const auto content = [&](const QString &folder) {
        QFile f(inst.user("BKP/" + folder + "/PEDVCG.FDS"));
        // "-" marks a backup folder that has no copy of the file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
    };
    start(1);
    QCOMPARE(content("Ultimo"), QByteArray("1"));
    QCOMPARE(content("Penultimo"), QByteArray("-"));
    start(2);
    QCOMPARE(content("Ultimo"), QByteArray("2"));
    QCOMPARE(content("Penultimo"), QByteArray("1"));
    QCOMPARE(content("Antepenultimo"), QByteArray("-"));
    start(3);
    start(4);
    QCOMPARE(content("Ultimo"), QByteArray("4"));
    QCOMPARE(content("Penultimo"), QByteArray("3"));
    // After four starts, three generations are checked: the oldest, 1, no longer appears in any of
    // them.
    QCOMPARE(content("Antepenultimo"), QByteArray("2"));
    // Only the user files are backed up; the settings record and a missing "ProdCli.FDS" are not.
    QVERIFY(!QFileInfo::exists(inst.user("BKP/Ultimo/MAIN.FDS")));
    QVERIFY(!QFileInfo::exists(inst.user("BKP/Ultimo/ProdCli.FDS")));
    // No load ran here, so PEDVCG.FDS is the only user file present, and it is the only one
    // copied.
    QCOMPARE(QDir(inst.user("BKP/Ultimo")).entryList(QDir::Files), QStringList{"PEDVCG.FDS"});
}

void TestDmDados::backupErrorIsReportedNotRaised()
{
    Installation inst(m_template.path());
    QDir().mkpath(inst.user());
    // A file where the backup folder should be.
    QFile blocker(inst.user("BKP"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    inst.dm->Backup();
    QCOMPARE(inst.messages.size(), 1);
    // The failure reaches the user as one information message starting with this text, and
    // Backup() returns normally.
    QVERIFY(inst.messages.front().startsWith("Erro no backup: "));
}

void TestDmDados::updateControlFreshRecord()
{
    QTemporaryDir dir;
    // The folder is empty, so no record exists until GerarTabelaAtualizacao creates one.
    UpdateControl control(dir.path(), "VR");
    QVERIFY(!control.exists());
    control.GerarTabelaAtualizacao();
    QVERIFY(control.exists());
    for (const char *field : {"DT_INSTALACAO_FOTOS_VR", "DT_INSTALACAO_FOTOS_ZL", "DT_ULT_ATUALIZACAO_DADOS",
                              "DT_ULT_ATUALIZACAO_FOTOS_VR", "DT_ULT_ATUALIZACAO_FOTOS_ZL", "DT_GERACAO_DADOS"})
        QCOMPARE(control.DataConfiguracao(field), QDate(1899, 12, 30));
    // A fresh record asks about installing photos for both editions.
    QVERIFY(control.PerguntarPorInstalacaoDeFotos());
    QVERIFY(UpdateControl(dir.path(), "ZL").PerguntarPorInstalacaoDeFotos());
}

void TestDmDados::updateControlPerEdition_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("other");
    QTest::newRow("VR") << "VR" << "ZL";
    QTest::newRow("ZL") << "ZL" << "VR";
}

void TestDmDados::updateControlPerEdition()
{
    QFETCH(QString, edition);
    QFETCH(QString, other);
    QTemporaryDir dir;
    // Both controls share one record file in the same folder but address different editions'
    // fields.
    UpdateControl mine(dir.path(), edition), theirs(dir.path(), other);
    mine.GerarTabelaAtualizacao();
    const QDate today = QDate::currentDate();

    mine.AtualizaDataAtualizacaoFotos();
    QCOMPARE(mine.DataUltimaAtualizacaoFotos(), today);
    QCOMPARE(mine.DataConfiguracao("DT_ULT_ATUALIZACAO_FOTOS_" + edition), today);
    // The other edition's photo date keeps its zero value.
    QCOMPARE(theirs.DataUltimaAtualizacaoFotos(), zeroDate());

    mine.AtualizaDataInstalacaoFotos();
    QCOMPARE(mine.DataInstalacaoFotos(), today);
    QCOMPARE(theirs.DataInstalacaoFotos(), zeroDate());

    mine.AtualizarPerguntarPorInstalacaoDeFotos(false);
    QVERIFY(!mine.PerguntarPorInstalacaoDeFotos());
    QVERIFY(theirs.PerguntarPorInstalacaoDeFotos());

    mine.AtualizaDataAtualizacaoDados();
    QCOMPARE(theirs.DataUltimaAtualizacaoDados(), today); // shared by both editions
    mine.AtualizaCampoTabelaAtualizacoes("DT_GERACAO_DADOS", QDate(2026, 11, 30));
    QCOMPARE(theirs.DataConfiguracao("DT_GERACAO_DADOS"), QDate(2026, 11, 30));
}

void TestDmDados::updateControlMissingOrDamaged()
{
    QTemporaryDir dir;
    UpdateControl control(dir.path(), "VR");
    // With no record, both reading and writing throw.
    QVERIFY_THROWS_EXCEPTION(Error, control.DataUltimaAtualizacaoDados());
    QVERIFY_THROWS_EXCEPTION(Error, control.AtualizaDataAtualizacaoDados());
    QVERIFY(!control.exists()); // never created behind the caller's back
    // Garbage at the record's path makes reads throw rather than return defaults.
    QFile f(control.filePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("damaged");
    f.close();
    QVERIFY_THROWS_EXCEPTION(Error, control.PerguntarPorInstalacaoDeFotos());
}

void TestDmDados::photoFolderRecordsInstallationOnce()
{
    QTemporaryDir dir;
    UpdateControl control(dir.path(), "ZL");
    control.GerarTabelaAtualizacao();
    // With no Fotos/ZL folder the check fails and the installation date stays zero.
    QVERIFY(!control.PastaFotosExiste());
    QCOMPARE(control.DataInstalacaoFotos(), zeroDate());
    QVERIFY(QDir().mkpath(dir.filePath("Fotos/ZL")));
    QVERIFY(control.PastaFotosExiste());
    // Finding the folder records today as the installation date.
    QCOMPARE(control.DataInstalacaoFotos(), QDate::currentDate());
    control.AtualizaCampoTabelaAtualizacoes("DT_INSTALACAO_FOTOS_ZL", QDate(2025, 1, 2));
    QVERIFY(control.PastaFotosExiste());
    // A date already stored is not replaced by a later check.
    QCOMPARE(control.DataInstalacaoFotos(), QDate(2025, 1, 2)); // an earlier date is kept
    // The VR edition's installation date is not touched by the ZL folder.
    QCOMPARE(UpdateControl(dir.path(), "VR").DataInstalacaoFotos(), zeroDate());
}

void TestDmDados::atualizarMainCopiesIdentity()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    TDmDados &dm = *inst.dm;
    // The catalogue must yield a principal account for the identity to be copied from.
    const auto account = dm.principalAccount();
    QVERIFY(account.has_value());
    dm.AtualizarMain();

    Table &main = *dm.TbMain;
    // Each field is cut to its width: CODIGO to 8 and RAZAO to 100, while the name copies take 40
    // and 20. Text fields are enciphered with "VR".
    QCOMPARE(main.text("CODIGO"), account->codigo.left(8));
    QCOMPARE(main.text("CNPJ"), account->cnpjCpf);
    QCOMPARE(decipher(main.text("RAZAO"), "VR"), account->razao.left(100));
    QCOMPARE(decipher(main.text("TIPOUSU"), "VR"), account->tipo);
    QCOMPARE(decipher(main.text("NOMEUSU"), "VR"), account->razao.left(40));
    QCOMPARE(decipher(main.text("NOMETRANSM"), "VR"), account->razao.left(20));
    QCOMPARE(decipher(main.text("FONETRANSM"), "VR"), account->telefone.left(14));
    QCOMPARE(decipher(main.text("EMAILTRANS"), "VR"), account->email.left(60));

    // Saved at once: the next start reads the identity back.
    Table saved("TbMain");
    applySchema(saved, *findSchema("TbMain"));
    // Read straight from the file, so the check proves AtualizarMain saved without a separate save
    // call.
    TableFile::load(saved, inst.user("MAIN.FDS"));
    QVERIFY(saved.first());
    QCOMPARE(saved.text("CNPJ"), account->cnpjCpf);
}

void TestDmDados::atualizarMainLeavesEqualIdentityAlone()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    inst.dm->AtualizarMain();
    // The user's own choices survive; an equal identity writes nothing.
    Table &main = *inst.dm->TbMain;
    main.edit();
    main.setField("NOMEUSU", encipher("BALCÃO 2", "VR"));
    main.setField("EMAILTRANS", encipher("compras@loja.com.br", "VR"));
    main.post();
    inst.dm->saveUserTable(&main);
    // Digest of the user's settings after the manual edit; after the restart, AtualizarMain must
    // leave the file unchanged.
    const QByteArray before = digest(inst.user("MAIN.FDS"));
    inst.reset();
    QCOMPARE(inst.loadError(), QString());
    inst.dm->AtualizarMain();
    QCOMPARE(digest(inst.user("MAIN.FDS")), before);
    QCOMPARE(decipher(inst.dm->TbMain->text("NOMEUSU"), "VR"), QString("BALCÃO 2"));
}

void TestDmDados::atualizarMainRewritesOnLongNameChange()
{
    Installation inst(m_template.path());
    QCOMPARE(inst.loadError(), QString());
    inst.dm->AtualizarMain();
    // The stored company name differs from the account's only after its 20th character.
    Table &main = *inst.dm->TbMain;
    const QString razao = decipher(main.text("RAZAO"), "VR");
    main.edit();
    // Keeping the first 20 characters matches the 20-wide NOMETRANSM copy, so only the full RAZAO
    // shows the change; AtualizarMain must still restore the account's name.
    main.setField("RAZAO", encipher(razao.left(20) + " OUTRA EMPRESA", "VR"));
    main.post();
    inst.dm->saveUserTable(&main);
    inst.reset();
    QCOMPARE(inst.loadError(), QString());
    inst.dm->AtualizarMain();
    QCOMPARE(decipher(inst.dm->TbMain->text("RAZAO"), "VR"), razao);
}

// Builds main() on a core application with no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(TestDmDados)
#include "tst_dmdados.moc"
