// vorpex-bench: figures on a large generated catalogue. Each scenario prints its figures
// and, last, one summary line "SCENARIO: key=value ...".

#include "filesigner.h"
#include "labelsbench.h"
#include "packagebuilder.h"
#include "samplecatalogue.h"

#include "catalog/photocipher.h"
#include "catalog/productsearch.h"
#include "catalog/searchquery.h"
#include "data/datevalue.h"
#include "data/dmdados.h"
#include "data/edition.h"
#include "data/error.h"
#include "data/folders.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tableschema.h"
#include "data/updatecontrol.h"
#include "shell/startupenvironment.h"
#include "shell/ui/tfinicialvorpex.h"
#include "updates/remotefolders.h"
#include "updates/tdminstalarfotosdados.h"
#include "updates/updateprogress.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QTableView>
#include <QDir>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTextStream>
#include <QThread>

#include <sqlite3.h>

#include <random>

using namespace vorpex;

namespace {

// A benchmark run asks nothing: a message goes to the standard error, a question is "no".
class BenchPrompts : public Prompts
{
public:
    // Every message goes through qWarning to standard error, which keeps standard output free for
    // the figures that parent processes parse.
    void information(const QString &text) override { qWarning().noquote() << text; }
    void error(const QString &text) override { qWarning().noquote() << text; }
    void plain(const QString &text) override { qWarning().noquote() << text; }
    // Both questions answer false, so any prompt takes its "no" branch and a run never waits for
    // input.
    bool confirm(const QString &) override { return false; }
    bool summary(const QString &, const QString &) override { return false; }
};

// A session of edition VR on a catalogue folder, its tables not loaded yet.
struct BenchSession
{
    // Sets the edition and the two folders only. The tables stay unloaded until CarregarDados is
    // called.
    BenchSession(const QString &folder, const QString &documents)
    {
        session.Sistema = QStringLiteral("VR");
        session.dm().setProgramFolder(folder);
        session.dm().setDocumentsFolder(documents);
    }

    // Members are constructed in declaration order, so prompts exists before session is built from
    // it.
    BenchPrompts prompts;
    Session session{prompts};
};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Peak resident memory of this process in megabytes (Linux; 0 elsewhere).
double peakRssMb()
{
    // Returns 0 when /proc/self/status cannot be opened or has no VmHWM line. Otherwise it returns
    // the kB value divided by 1024.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// For base "data" and 200000 products this gives "data/catalogue-200000", so each catalogue size
// keeps its own folder.
QString catalogueFolder(const QString &base, int products)
{
    return QDir(base).filePath(QStringLiteral("catalogue-%1").arg(products));
}

// The catalogue is generated once, in a separate process so its memory does not count.
void ensureCatalogue(const QString &folder, int products)
{
    // The "complete" marker is written only after a successful generation, so a folder left
    // half-made by a failed run is generated again.
    const QString marker = QDir(folder).filePath(QStringLiteral("complete"));
    if (QFile::exists(marker)) {
        out() << "reusing " << folder << Qt::endl;
        return;
    }
    out() << "generating " << products << " products in " << folder << Qt::endl;
    // The child is this same executable running the "generate" scenario, and its output appears
    // directly on this console.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--products"), QString::number(products), QStringLiteral("--dir"), folder,
                 QStringLiteral("generate")});
    // waitForFinished(-1) waits with no time limit. A failed start, a crash or a nonzero exit code
    // throws.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw Error(QStringLiteral("catalogue generation failed"));
    // Opening for writing creates the empty marker file, and the temporary QFile closes it at the
    // end of the statement.
    QFile(marker).open(QIODevice::WriteOnly);
}

void generate(const QString &folder, int products)
{
    // The old folder is removed first, so files from an earlier interrupted generation never mix
    // with the new catalogue.
    QDir(folder).removeRecursively();
    SampleOptions options;
    options.products = products;
    options.stores = 10;
    options.outDir = folder;
    options.progress = [](const QString &line) { out() << "  " << line << Qt::endl; };
    QElapsedTimer timer;
    timer.start();
    generateSampleCatalogue(options);
    out() << "generated in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
}

// Reads every row and every value of a table file with the plain SQLite library.
qint64 sqliteReadAll(const QString &path)
{
    // Opens the file read-only and counts the rows of its records table. It returns 0 if the file
    // cannot be opened or the statement does not prepare.
    sqlite3 *db = nullptr;
    qint64 rows = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT * FROM records", -1, &stmt, nullptr) == SQLITE_OK) {
            const int columns = sqlite3_column_count(stmt);
            // The volatile sink keeps every column read from being optimised away. A text column
            // adds its byte count, and any other type adds its integer value.
            volatile qint64 sink = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                ++rows;
                for (int i = 0; i < columns; ++i)
                    sink = sink + (sqlite3_column_type(stmt, i) == SQLITE_TEXT ? sqlite3_column_bytes(stmt, i)
                                                                               : sqlite3_column_int64(stmt, i));
            }
        }
        // sqlite3_finalize and sqlite3_close accept a null pointer, so these calls are made
        // whether or not the prepare or open succeeded.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// One start: every table loaded by the data module.
int loadOnce(const QString &folder, const QString &documents)
{
    // A fresh session per call, so the load starts from nothing and this process's memory peak
    // belongs to this load alone.
    BenchSession bench(folder, documents);
    TDmDados &dm = bench.session.dm();
    QElapsedTimer timer;
    // Time of each loading step, to show where the load goes.
    QList<QPair<QString, qint64>> steps;
    // Each step's text is recorded with its elapsed time. A null text is filed under the previous
    // step's name, so the time keeps going to the last named step.
    dm.onStep = [&](const QString &text) { steps.append({text.isNull() ? steps.last().first : text, timer.nsecsElapsed()}); };
    timer.start();
    dm.CarregarDados();
    const double loadSeconds = timer.nsecsElapsed() / 1e9;
    const double rss = peakRssMb();
    QList<QPair<double, QString>> costs;
    // A step's cost is the time until the next step starts. Steps at 0.10 s and 0.35 s give the
    // first 0.25 s, and the last step has no successor, so it is never ranked.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i)
        costs.append({(steps[i + 1].second - steps[i].second) / 1e9, steps[i].first});
    std::sort(costs.begin(), costs.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    out() << "  slowest steps:";
    // Prints at most the four most expensive steps, each name without its first word: "Loading
    // TbProdutos" becomes "TbProdutos".
    for (qsizetype i = 0; i < std::min<qsizetype>(4, costs.size()); ++i)
        out() << " " << costs[i].second.section(u' ', 1) << " " << QString::number(costs[i].first, 'f', 3) << " s;";
    out() << Qt::endl;
    qint64 rows = 0;
    // Read-only tables are skipped, and rows are counted physically.
    for (const TableSchema &schema : tableSchemas())
        if (Table *t = dm.table(schema.name); t && !t->isReadOnly())
            rows += t->physicalRowCount();
    out() << "  " << rows << " rows in " << QString::number(loadSeconds, 'f', 3) << " s, peak resident memory "
          << QString::number(rss, 'f', 0) << " MB" << Qt::endl;
    // The "once:" line must come last, because the parent reads only the final line of the output
    // for its figures.
    out() << "once: load_s=" << QString::number(loadSeconds, 'f', 3) << " rss_mb=" << QString::number(rss, 'f', 0)
          << Qt::endl;
    return 0;
}

// One line of /proc/self/status in megabytes ("VmRSS", "RssAnon", "RssFile"; 0 elsewhere).
double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The key "VmRSS" becomes the prefix "VmRSS:". The number after it, in kB, is returned in MB,
    // or 0 when it is missing.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Where the memory of a started catalogue goes: each table's columns and indexes, the search
// index, and the process's resident memory split into its own (heap) and mapped files.
int memoryOnce(const QString &folder, const QString &documents)
{
    BenchSession bench(folder, documents);
    TDmDados &dm = bench.session.dm();
    dm.CarregarDados();
    const auto mb = [](double bytes) { return QString::number(bytes / 1048576.0, 'f', 1); };
    // Resident memory is sampled right after loading, before the search index exists, so it can be
    // compared with the later samples.
    const double loadedRss = statusMb("VmRSS");

    struct TableCost
    {
        QString name;
        qint64 rows = 0;
        std::size_t bytes = 0;
        QStringList columns; // the largest ones, "NAME 12.3"
    };
    std::vector<TableCost> tables;
    std::size_t total = 0;
    for (const TableSchema &schema : tableSchemas()) {
        const Table *t = dm.table(schema.name);
        if (!t || t->isReadOnly())
            continue;
        // Starts with the table's total bytes and an empty column list, which is filled with its
        // largest columns below.
        TableCost cost{schema.name, t->physicalRowCount(), t->memoryBytes(), {}};
        std::vector<std::pair<std::size_t, QString>> columns;
        for (int f = 0; f < t->storedFieldCount(); ++f)
            columns.push_back({t->column(f).memoryBytes(), t->fieldName(f)});
        // Columns are sorted by bytes, largest first, and the top four are kept as "NAME 12.3"
        // with sizes in MB.
        std::sort(columns.begin(), columns.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (std::size_t i = 0; i < std::min<std::size_t>(4, columns.size()); ++i)
            cost.columns << columns[i].second + u' ' + mb(double(columns[i].first));
        total += cost.bytes;
        tables.push_back(cost);
    }
    std::sort(tables.begin(), tables.end(), [](const auto &a, const auto &b) { return a.bytes > b.bytes; });
    out() << "  tables (columns, indexes and views), largest first, MB:" << Qt::endl;
    // Tables under 1 MB are left out of the listing, but they still count in the total.
    for (const TableCost &t : tables)
        if (t.bytes >= 1048576)
            out() << "    " << t.name << " " << t.rows << " rows: " << mb(double(t.bytes)) << " ("
                  << t.columns.join(QStringLiteral(", ")) << ")" << Qt::endl;

    // The index is built after the tables are measured, so its size shows separately and loadedRss
    // excludes it.
    ProductSearch search(*dm.TbProdutos);
    search.startBuilding();
    search.buildIndex();
    const std::size_t indexBytes = search.indexStats().bytes;
    out() << "  search index: " << mb(double(indexBytes)) << " MB" << Qt::endl;
    out() << "  resident after loading " << QString::number(loadedRss, 'f', 0) << " MB; now "
          << QString::number(statusMb("VmRSS"), 'f', 0) << " MB (own "
          << QString::number(statusMb("RssAnon"), 'f', 0) << " MB, mapped files "
          << QString::number(statusMb("RssFile"), 'f', 0) << " MB); peak "
          << QString::number(peakRssMb(), 'f', 0) << " MB" << Qt::endl;
    // The summary line re-reads the status counters, so its figures include the search index.
    out() << "once: tables_mb=" << mb(double(total)) << " index_mb=" << mb(double(indexBytes))
          << " rss_mb=" << QString::number(statusMb("VmRSS"), 'f', 0)
          << " anon_mb=" << QString::number(statusMb("RssAnon"), 'f', 0)
          << " file_mb=" << QString::number(statusMb("RssFile"), 'f', 0)
          << " peak_mb=" << QString::number(peakRssMb(), 'f', 0) << Qt::endl;
    return 0;
}

// One start of the main window: time until the product list first paints.
int windowOnce(const QString &folder, const QString &documents)
{
    // Builds its own Session and StartupEnvironment, because the main window takes an environment
    // rather than a prepared data module.
    BenchPrompts prompts;
    Session session(prompts);
    StartupEnvironment env = StartupEnvironment::system({QStringLiteral("Vorpex"), QStringLiteral("VR")});
    env.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    env.programFolder = folder;
    env.documentsFolder = documents;
    QElapsedTimer timer;
    timer.start();
    // Constructing the window is timed on its own, as the printed text calls it start-up with all
    // tables loaded.
    TfInicialVorpex window(session, env);
    const double created = timer.nsecsElapsed() / 1e9;
    // Watches the product list's viewport and stores the elapsed time of its first Paint event. It
    // returns false, so painting itself goes ahead.
    struct PaintWatch : QObject
    {
        double seconds = 0;
        QElapsedTimer *timer = nullptr;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && seconds == 0)
                seconds = timer->nsecsElapsed() / 1e9;
            return false;
        }
    } watch;
    watch.timer = &timer;
    window.productList()->viewport()->installEventFilter(&watch);
    window.resize(1366, 768);
    window.show();
    // Events are processed in 10 ms slices until the first paint or 60 s. If nothing paints in
    // time, seconds stays 0 in the figures.
    while (watch.seconds == 0 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Scrolling the whole list once, a page at a time, as the user's PageDown would.
    QTableView *list = window.productList();
    QElapsedTimer scroll;
    scroll.start();
    const int pages = 200;
    for (int i = 0; i < pages; ++i) {
        // Each step moves the scroll bar 50 page steps, and repaint() draws at once, so each
        // step's timing includes the drawing.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + list->verticalScrollBar()->pageStep() * 50);
        list->viewport()->repaint();
    }
    // Nanoseconds / 1e6 gives milliseconds, which are divided over the 200 scroll steps.
    const double perPage = scroll.nsecsElapsed() / 1e6 / pages;
    const double rss = peakRssMb();
    out() << "  window created (start-up, all tables loaded) in " << QString::number(created, 'f', 3) << " s; first paint of the product list at "
          << QString::number(watch.seconds, 'f', 3) << " s; one page of " << list->model()->rowCount() << " rows repaints in "
          << QString::number(perPage, 'f', 2) << " ms; peak resident memory " << QString::number(rss, 'f', 0) << " MB" << Qt::endl;
    out() << "once: first_paint_s=" << QString::number(watch.seconds, 'f', 3) << " page_ms=" << QString::number(perPage, 'f', 2)
          << " rss_mb=" << QString::number(rss, 'f', 0) << Qt::endl;
    return 0;
}

// One start of the main window, then the item views refreshed for many row changes.
int viewsOnce(const QString &folder, const QString &documents)
{
    BenchPrompts prompts;
    Session session(prompts);
    StartupEnvironment env = StartupEnvironment::system({QStringLiteral("Vorpex"), QStringLiteral("VR")});
    env.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    env.programFolder = folder;
    env.documentsFolder = documents;
    // The window is built and shown before timing, so the measurements cover only the item views'
    // refresh.
    TfInicialVorpex window(session, env);
    window.resize(1366, 768);
    window.show();
    // One event pass so the window is shown before the first refresh is timed.
    QCoreApplication::processEvents();
    Table &products = *session.dm().TbProdutos;
    std::vector<double> times;
    quint64 state = 12345;
    for (int i = 0; i < 300; ++i) {
        // A 64-bit linear congruential step. Bits 33 and up, taken modulo the row count, pick the
        // row, and the fixed seed 12345 visits the same 300 rows on every run.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        products.setPosition(int((state >> 33) % quint64(products.rowCount())));
        QElapsedTimer timer;
        timer.start();
        window.refreshItemViews();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With 300 sorted times the median is element 150 and the 90th percentile is element 270.
    const double median = times[times.size() / 2];
    out() << "  item views refreshed for 300 rows: median " << QString::number(median, 'f', 2) << " ms, 90th percentile "
          << QString::number(times[times.size() * 9 / 10], 'f', 2) << " ms" << Qt::endl;
    out() << "once: refresh_ms=" << QString::number(median, 'f', 2) << Qt::endl;
    return 0;
}

// Runs a scenario in a process of its own on the warm path: a first start has written the
// load images, so the measured start reads them as every later start does.
QString runWarm(const QString &base, int products, const QString &scenario, QTemporaryDir &documents)
{
    // Makes sure the catalogue exists before any child process needs it.
    const QString folder = catalogueFolder(base, products);
    ensureCatalogue(folder, products);
    // Standard output of the child is captured and returned, and standard error is not read. A
    // nonzero exit throws with the captured text.
    const auto run = [&](const QString &name) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--dir"), folder, QStringLiteral("--documents"), documents.path(), name});
        child.waitForFinished(-1);
        const QString text = QString::fromUtf8(child.readAllStandardOutput());
        if (child.exitCode() != 0)
            throw Error(QStringLiteral("%1 failed: %2").arg(name, text));
        return text;
    };
    // The result of this first start is discarded. It only writes the load images, so the measured
    // scenario starts the way later starts do.
    run(QStringLiteral("load-once"));
    return run(scenario);
}

// The figures of the last line "once: key=value ...".
QMap<QString, QString> lastFigures(const QString &text)
{
    // For "once: a=1 b=x=2" this gives a → "1" and b → "x=2". The first word is dropped, and each
    // value keeps everything after its first '='.
    QMap<QString, QString> figures;
    for (const QString &pair : text.trimmed().split(u'\n').last().split(u' ').mid(1))
        figures[pair.section(u'=', 0, 0)] = pair.section(u'=', 1);
    return figures;
}

int scenarioMemory(const QString &base, int products)
{
    // The same documents folder serves both child processes, so the measured start finds what the
    // first start wrote there. It is removed on return.
    QTemporaryDir documents;
    const QString text = runWarm(base, products, QStringLiteral("memory-once"), documents);
    out() << "memory of a started catalogue of " << products << " products:" << Qt::endl << text;
    const auto figures = lastFigures(text);
    out() << "memory: tables_mb=" << figures.value("tables_mb") << " index_mb=" << figures.value("index_mb")
          << " rss_mb=" << figures.value("rss_mb") << " anon_mb=" << figures.value("anon_mb")
          << " file_mb=" << figures.value("file_mb") << " peak_mb=" << figures.value("peak_mb") << Qt::endl;
    return 0;
}

int scenarioWindow(const QString &base, int products)
{
    QTemporaryDir documents;
    const QString text = runWarm(base, products, QStringLiteral("window-once"), documents);
    out() << "main window on " << products << " products:" << Qt::endl << text;
    const auto figures = lastFigures(text);
    out() << "window: first_paint_s=" << figures.value("first_paint_s") << " page_ms=" << figures.value("page_ms")
          << " rss_mb=" << figures.value("rss_mb") << Qt::endl;
    return 0;
}


// The searched columns copied into a plain in-memory SQLite table (its own storage, not the
// virtual table over ours), so SQLite answers the search questions at its best.
sqlite3 *plainProductTable(const Table &products)
{
    // The order of these names sets the bound parameters: ESPECIF is parameter 2 through CODSEG at
    // 8, with DATACAD at 9.
    static const QStringList Text = {"ESPECIF", "APLICAC", "GRUPONOME", "NUMFAB", "GRUPO", "MONTADORA", "CODSEG"};
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    // Makes LIKE case-sensitive in this database, so matches that differ only by letter case are
    // not counted.
    sqlite3_exec(db, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE TbProdutos(ESPECIF TEXT, APLICAC TEXT, GRUPONOME TEXT, NUMFAB TEXT, GRUPO TEXT, "
                 "MONTADORA TEXT, CODSEG TEXT, DATACAD TEXT)",
                 nullptr, nullptr, nullptr);
    // All inserts share one transaction and are committed once at the end.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO TbProdutos(rowid, ESPECIF, APLICAC, GRUPONOME, NUMFAB, GRUPO, MONTADORA, CODSEG, "
                       "DATACAD) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    std::vector<int> fields;
    for (const QString &name : Text)
        fields.push_back(products.field(name));
    const int registered = products.field(QStringLiteral("DATACAD"));
    for (int row = 0; row < products.physicalRowCount(); ++row) {
        // rowid is the physical row number, so SQLite's ids compare directly with the engine's row
        // ids.
        sqlite3_bind_int64(insert, 1, row);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int p = int(i) + 2;
            if (products.isNull(row, fields[i])) {
                sqlite3_bind_null(insert, p);
            } else {
                const std::string_view v = products.utf8(row, fields[i]);
                // SQLITE_STATIC binds the view without copying, relying on the table's bytes
                // staying unchanged until sqlite3_step.
                sqlite3_bind_text(insert, p, v.data(), int(v.size()), SQLITE_STATIC);
            }
        }
        if (products.isNull(row, registered)) {
            sqlite3_bind_null(insert, 9);
        } else {
            // The date is stored as ISO text. SQLITE_TRANSIENT makes SQLite copy it, because day
            // is destroyed at the end of this block.
            const QByteArray day = formatIsoDateTime(products.dateTime(row, registered)).toLatin1();
            sqlite3_bind_text(insert, 9, day.constData(), int(day.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

// SQLite's rows for the query's own WHERE clause, parameters bound as the engine binds them.
std::vector<quint32> sqliteSearch(sqlite3 *db, const SearchQuery &query)
{
    // Runs the query's own WHERE clause against the plain table. A clause SQLite rejects throws
    // with SQLite's message.
    const SearchQuery::Sql sql = query.toSql();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT rowid FROM TbProdutos WHERE " + sql.where).toUtf8().constData(), -1, &stmt,
                           nullptr)
        != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
    for (int i = 0; i < sql.params.size(); ++i) {
        const QVariant &v = sql.params[i];
        // Every parameter is bound as text: dates in the same ISO format as the stored DATACAD,
        // anything else through toString.
        const QByteArray text = v.typeId() == QMetaType::QDateTime ? formatIsoDateTime(v.toDateTime()).toUtf8()
                                                                    : v.toString().toUtf8();
        sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    std::vector<quint32> ids;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ids.push_back(quint32(sqlite3_column_int64(stmt, 0)));
    sqlite3_finalize(stmt);
    return ids;
}

// Runs the callable the given number of times and returns the middle of the sorted times in ms
// (index 3 of 7, index 1 of 3).
template<typename F>
double medianMs(int runs, F run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// One process: load (from the load images), build the search index, run every search
// with the engine, with the engine without its index, and with SQLite.
int searchOnce(const QString &folder, const QString &documents)
{
    BenchSession bench(folder, documents);
    TDmDados &dm = bench.session.dm();
    dm.CarregarDados();
    const Table &products = *dm.TbProdutos;
    // Every product row id in ESPECIF order. Both engines filter this list, so their results come
    // back in this order.
    const std::vector<quint32> order =
        dm.sql().selectRowIds(QStringLiteral("SELECT rowid FROM TbProdutos ORDER BY ESPECIF"));

    ProductSearch search(products);
    search.startBuilding();
    search.buildIndex(); // waits for the worker
    const ProductSearch::IndexStats stats = search.indexStats();
    const double indexMb = stats.bytes / 1048576.0;
    out() << "  " << products.physicalRowCount() << " product rows; index built in "
          << QString::number(stats.buildMs, 'f', 0) << " ms, " << QString::number(indexMb, 'f', 1) << " MB" << Qt::endl;
    for (const QString &line : stats.columns)
        out() << "    " << line << Qt::endl;
    // A second ProductSearch over the same table, on which startBuilding is never called. Its
    // results must equal the indexed one's row for row.
    ProductSearch scan(products); // never indexed: checks every row

    sqlite3 *db = plainProductTable(products);

    struct Case
    {
        QString mode;
        QString input;
        SearchQuery query;
        bool typical = true; // counts for the summary
    };
    // The new-items case searches from 90 days before the day the run happens.
    const QDate today = QDate::currentDate();
    const QList<Case> cases = {
        {"F7", "FREIO", SearchQuery::completeSearch("FREIO")},
        {"F7", "FILTRO", SearchQuery::completeSearch("FILTRO")},
        {"F7", "TRIZETA", SearchQuery::completeSearch("TRIZETA")},
        {"F7", "0986", SearchQuery::completeSearch("0986")},
        {"F7", "FILTRO JETTA", SearchQuery::completeSearch("FILTRO JETTA")},
        {"F7", "AMORTECEDOR DIANTEIRO GOL", SearchQuery::completeSearch("AMORTECEDOR DIANTEIRO GOL")},
        {"F7", "PASTILHA DE FREIO PALIO", SearchQuery::completeSearch("PASTILHA DE FREIO PALIO")},
        {"F7", "8V (short: scan)", SearchQuery::completeSearch("8V"), false},
        {"F9", "0986", SearchQuery::advancedFactoryNumber("0986")},
        {"F9", "0986 452", SearchQuery::advancedFactoryNumber("0986 452")},
        {"F9", "PH3762", SearchQuery::advancedFactoryNumber("PH3762")},
        {"F9", "5U0", SearchQuery::advancedFactoryNumber("5U0")},
        {"F10", "FILTRO / GOL", SearchQuery::nameAndApplication("FILTRO", "GOL")},
        {"F10", "PASTILHA FREIO / PALIO 1.0", SearchQuery::nameAndApplication("PASTILHA FREIO", "PALIO 1.0")},
        {"F10", "/ AMAROK 3.0", SearchQuery::nameAndApplication("", "AMAROK 3.0")},
        {"F10", "FILTRO / GOL / BOSCH / 0986", SearchQuery::fourFields("FILTRO", "GOL", "BOSCH", "0986")},
        {"F10", "AMORTECEDOR / / COFAP /", SearchQuery::fourFields("AMORTECEDOR", "", "COFAP", "")},
        {"F11", "group 12", SearchQuery::groups("12", "", "")},
        {"F11", "group 125 maker 01", SearchQuery::groups("125", "01", "")},
        {"F11", "segment 003", SearchQuery::groups("", "", "003")},
        {"new", QStringLiteral("since %1").arg(today.addDays(-90).toString("dd/MM/yyyy")),
         SearchQuery::newItems(today.addDays(-90))},
    };

    // Negative widths left-align the mode and input columns, and positive ones right-align the
    // figures.
    out() << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7")
                 .arg("mode", -5)
                 .arg("input", -30)
                 .arg("rows", 7)
                 .arg("engine ms", 10)
                 .arg("no index", 9)
                 .arg("sqlite ms", 10)
                 .arg("ratio", 7)
          << Qt::endl;
    double worstMs = 0, smallestRatio = 1e9;
    bool allSame = true;
    for (const Case &c : cases) {
        std::vector<quint32> engineRows, scanRows, sqliteRowIds;
        // The indexed engine gets seven runs, and the scan and SQLite get three each, as the
        // parent's heading states.
        const double engineMs = medianMs(7, [&] { engineRows = search.filter(order, c.query); });
        const double scanMs = medianMs(3, [&] { scanRows = scan.filter(order, c.query); });
        const double sqliteMs = medianMs(3, [&] { sqliteRowIds = sqliteSearch(db, c.query); });
        std::vector<quint32> sorted = engineRows;
        std::sort(sorted.begin(), sorted.end());
        std::sort(sqliteRowIds.begin(), sqliteRowIds.end());
        // A case matches when SQLite's rows equal the engine's as sets, and the scan's rows equal
        // the engine's in the same order.
        const bool same = sorted == sqliteRowIds && scanRows == engineRows;
        allSame = allSame && same;
        // The engine time is floored at 0.001 ms, so 2.0 ms in SQLite against an engine time of
        // zero gives a ratio of 2000.
        const double ratio = sqliteMs / std::max(engineMs, 1e-3);
        // Only typical cases enter the summary, so the short "8V" case is left out. Its median_ms
        // is the slowest typical engine median, and ratio_sqlite is the smallest ratio.
        if (c.typical) {
            worstMs = std::max(worstMs, engineMs);
            smallestRatio = std::min(smallestRatio, ratio);
        }
        out() << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7%8")
                     .arg(c.mode, -5)
                     .arg(c.input, -30)
                     .arg(engineRows.size(), 7)
                     .arg(engineMs, 10, 'f', 2)
                     .arg(scanMs, 9, 'f', 2)
                     .arg(sqliteMs, 10, 'f', 1)
                     .arg(ratio, 7, 'f', 0)
                     .arg(same ? QString() : QStringLiteral("  DIFFERENT ROWS"))
              << Qt::endl;
    }
    sqlite3_close(db);
    // The whole table is printed first, so any mismatching rows are visible. The throw then gives
    // a nonzero exit, which makes runWarm throw in the parent.
    if (!allSame)
        throw Error(QStringLiteral("the engine and SQLite disagree"));
    out() << "once: median_ms=" << QString::number(worstMs, 'f', 2) << " ratio_sqlite=" << QString::number(smallestRatio, 'f', 0)
          << " index_build_ms=" << QString::number(stats.buildMs, 'f', 0) << " index_mb=" << QString::number(indexMb, 'f', 1)
          << Qt::endl;
    return 0;
}

int scenarioSearch(const QString &base, int products)
{
    QTemporaryDir documents;
    const QString text = runWarm(base, products, QStringLiteral("search-once"), documents);
    out() << "searches on " << products << " products (engine: median of 7 runs; without index and SQLite: of 3):"
          << Qt::endl
          << text;
    // The child's last line with its "once:" prefix removed, printed under the "search:" prefix.
    out() << "search:" << text.trimmed().split(u'\n').last().mid(QStringLiteral("once:").size()) << Qt::endl;
    return 0;
}

int scenarioLoad(const QString &base, int products)
{
    const QString folder = catalogueFolder(base, products);
    ensureCatalogue(folder, products);
    // The catalogue data folder, where the .FDS table files are listed in name order.
    const QString data = Folders(folder, QString(), QStringLiteral("VR")).catalogue();
    const QStringList files = QDir(data).entryList({QStringLiteral("*.FDS")}, QDir::Files, QDir::Name);

    // Warm the file cache so both readers start alike.
    qint64 bytes = 0;
    // Reads every table file in 1 MB pieces, so the file cache holds them before either reader is
    // timed. The byte total is printed.
    for (const QString &name : files) {
        QFile f(QDir(data).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd())
                bytes += f.read(1 << 20).size();
    }
    out() << files.size() << " table files, " << QString::number(bytes / 1048576.0, 'f', 0) << " MB" << Qt::endl;

    QElapsedTimer timer;
    timer.start();
    qint64 sqliteRows = 0;
    // Each .FDS file is opened as an SQLite database, and all rows of its records table are read.
    for (const QString &name : files)
        sqliteRows += sqliteReadAll(QDir(data).filePath(name));
    const double sqliteSeconds = timer.nsecsElapsed() / 1e9;
    out() << "sqlite3 read of every row: " << sqliteRows << " rows in " << QString::number(sqliteSeconds, 'f', 3)
          << " s" << Qt::endl;

    // Each load runs in a process of its own, so its memory is its own. The first start after
    // a catalogue update reads the table files and writes the load images; the next reads
    // the images.
    QTemporaryDir documents;
    // Each call starts a child running load-once and prints its output under the label. It returns
    // that output's last-line figures as numbers.
    const auto loadOnce = [&](const QString &label) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--dir"), folder, QStringLiteral("--documents"), documents.path(),
                     QStringLiteral("load-once")});
        child.waitForFinished(-1);
        const QString text = QString::fromUtf8(child.readAllStandardOutput());
        if (child.exitCode() != 0)
            throw Error(QStringLiteral("load failed: %1").arg(text));
        out() << label << ":" << Qt::endl << text;
        QMap<QString, double> figures;
        for (const QString &pair : text.trimmed().split(u'\n').last().split(u' ').mid(1))
            figures[pair.section(u'=', 0, 0)] = pair.section(u'=', 1).toDouble();
        return figures;
    };
    // The order matters: the first start writes the load images into the shared documents folder,
    // and the second one reads them.
    const auto cold = loadOnce(QStringLiteral("first start after an update (table files)"));
    const auto warm = loadOnce(QStringLiteral("next start (load images)"));
    // rss_mb is the larger of the two starts' peaks.
    out() << "load: load_s=" << QString::number(warm.value("load_s"), 'f', 3)
          << " cold_load_s=" << QString::number(cold.value("load_s"), 'f', 3)
          << " rss_mb=" << QString::number(std::max(warm.value("rss_mb"), cold.value("rss_mb")), 'f', 0)
          << " sqlite_read_s=" << QString::number(sqliteSeconds, 'f', 3) << Qt::endl;
    return 0;
}

// Deciphering and decoding one photo of about 200 kB, as the photo panel does on every row
// change: median of repeated runs, in milliseconds. bytes receives the file's size.
double photoDecodeMs(int runs = 31, qint64 *bytes = nullptr)
{
    constexpr qint64 Target = 200 * 1024;
    QImage picture(1280, 960, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient background(0, 0, 0, picture.height());
        background.setColorAt(0, QColor(236, 236, 238));
        background.setColorAt(1, QColor(170, 172, 180));
        p.fillRect(picture.rect(), background);
        // A fixed colour and seed 7 make the same photo on every call, so timings compare across
        // runs.
        p.setBrush(QColor(40, 90, 170));
        p.drawEllipse(picture.rect().adjusted(300, 200, -300, -200));
    }
    std::mt19937 grain(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int d = int(grain() % 17) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255), std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    // The highest quality that keeps the file near the size of a large catalogue photo.
    QByteArray jpeg;
    for (int quality = 95; quality >= 30; quality -= 5) {
        jpeg.clear();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.write(picture);
        // Target * 11 / 10 is 225280 bytes, the largest size accepted before trying a lower
        // quality.
        if (jpeg.size() <= Target * 11 / 10)
            break;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("00001.01.ms"));
    QFile file(path);
    // The file is written in the form loadPhoto reads. A short write throws.
    if (!file.open(QIODevice::WriteOnly) || file.write(DecryptImage(jpeg, SisVR)) != jpeg.size())
        throw Error(QStringLiteral("cannot write %1").arg(path));
    file.close();
    // bytes receives the size of the JPEG before it is passed through DecryptImage.
    if (bytes)
        *bytes = jpeg.size();
    // Times loadPhoto on the file. Any call whose image is not 1280 x 960 throws instead of being
    // timed.
    return medianMs(runs, [&]() {
        const QImage photo = loadPhoto(path, SisVR, QSize(300, 225));
        if (photo.size() != picture.size())
            throw Error(QStringLiteral("the photo did not decode"));
    });
}

int scenarioViews(const QString &base, int products)
{
    QTemporaryDir documents;
    const QString text = runWarm(base, products, QStringLiteral("views-once"), documents);
    out() << "item views on " << products << " products:" << Qt::endl << text;
    // The photo is measured in this parent process after the child has finished its views run.
    const double photo = photoDecodeMs();
    out() << "  a 200 kB photo deciphered and decoded in " << QString::number(photo, 'f', 2) << " ms (median)" << Qt::endl;
    out() << "views: refresh_ms=" << lastFigures(text).value("refresh_ms") << " photo_ms=" << QString::number(photo, 'f', 2)
          << Qt::endl;
    return 0;
}

int scenarioPhoto()
{
    qint64 bytes = 0;
    const double ms = photoDecodeMs(31, &bytes);
    out() << "  photo of " << bytes / 1024 << " kB deciphered and decoded: median " << QString::number(ms, 'f', 2) << " ms"
          << Qt::endl;
    out() << "photo: photo_ms=" << QString::number(ms, 'f', 2) << " photo_kb=" << bytes / 1024 << Qt::endl;
    return 0;
}

// Splits an installation's time into its downloads and its unpacks by the progress
// window's steps.
class StepClock : public UpdateProgress
{
public:
    void show(const QString &message) override
    {
        // Closes the previous step before starting the next one.
        stop();
        // A message starting with "Baixando" opens a download step, and any other message opens an
        // unpack step.
        m_downloading = message.startsWith(QLatin1String("Baixando"));
        m_clock.start();
    }
    void setMaximum(qint64) override {}
    void setPosition(qint64) override {}
    // Hiding the window closes the open step, so its time is counted.
    void hide() override { stop(); }

    double downloadS = 0;
    double unpackS = 0;

private:
    void stop()
    {
        // An invalidated clock means no step is open, so each step's time is added exactly once.
        if (!m_clock.isValid())
            return;
        (m_downloading ? downloadS : unpackS) += m_clock.elapsed() / 1000.0;
        m_clock.invalidate();
    }
    QElapsedTimer m_clock;
    bool m_downloading = false;
};

// The sample catalogue's packages served by a local FTP server (tools/ftpserver.py),
// installed into an empty program folder as a first start does: the data package, then
// the edition's photos.
int scenarioUpdates(const QString &base, int products)
{
    const QString folder = catalogueFolder(base, products);
    ensureCatalogue(folder, products);
    const QString tree = QDir(base).filePath(QStringLiteral("ftp-%1").arg(products));
    // Signed with the build's key, as the program checks; a tree signed with another (a build
    // folder made anew) is built again.
    const QByteArray key = readSigningKey(QStringLiteral(VORPEX_BENCH_SIGNING_KEY));
    // The tree's "complete" file holds the base64 of the signing key it was built with.
    QFile complete(QDir(tree).filePath(QStringLiteral("complete")));
    // The tree is rebuilt when the marker is missing or holds a different key.
    if (!complete.open(QIODevice::ReadOnly) || complete.readAll() != key.toBase64()) {
        complete.close();
        QDir(tree).removeRecursively();
        PackageOptions options;
        options.inputDir = folder;
        options.outDir = tree;
        options.editions = {QStringLiteral("VR")};
        options.signingKey = key;
        buildPackages(options);
        // The marker is written only after buildPackages returns, so an interrupted build is
        // rebuilt next time.
        if (complete.open(QIODevice::WriteOnly))
            complete.write(key.toBase64());
    }
    complete.close();
    QTemporaryDir work;
    const FtpSettings defaults = ServerSettings::defaults().ftp();
    QFile users(work.filePath(QStringLiteral("users")));
    if (!users.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("cannot write %1").arg(users.fileName()));
    // The server's user list holds one "user:password" line from the default FTP settings' first
    // account, so the installer logs in with its usual credentials.
    users.write((defaults.account1.user + u':' + defaults.account1.password + u'\n').toUtf8());
    users.close();
    QProcess server;
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(work.filePath(QStringLiteral("server.log")));
    server.setStandardErrorFile(work.filePath(QStringLiteral("server.log")));
    // The server receives this process's id and the file where it writes its port. No port is
    // chosen here.
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ftpserver.py")),
                  QStringLiteral("--root"), tree, QStringLiteral("--users"), users.fileName(),
                  QStringLiteral("--port-file"), work.filePath(QStringLiteral("port")),
                  QStringLiteral("--parent-pid"), QString::number(QCoreApplication::applicationPid())});
    // Waits for the port file for up to 400 × 25 ms = 10 s.
    for (int i = 0; i < 400 && !QFile::exists(work.filePath(QStringLiteral("port"))); ++i)
        QThread::msleep(25);
    QFile portFile(work.filePath(QStringLiteral("port")));
    if (!portFile.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("the FTP server did not start (python3-pyftpdlib installed?)"));
    const int port = portFile.readAll().trimmed().toInt();

    const QString program = work.filePath(QStringLiteral("programa"));
    QDir().mkpath(program);
    // The update table is created in the empty program folder before anything is installed.
    UpdateControl(program, QStringLiteral("VR")).GerarTabelaAtualizacao();
    StepClock data;
    UpdateContext context;
    context.programFolder = program;
    context.edition = QStringLiteral("VR");
    context.ftp = defaults;
    // Both the primary and the secondary server point at the local server, so any fallback still
    // reaches it.
    context.ftp.primary = {QStringLiteral("127.0.0.1"), port};
    context.ftp.secondary = {QStringLiteral("127.0.0.1"), port};
    context.progress = &data;
    // The first character of the remote data folder is dropped so the path resolves inside the
    // tree.
    const double packageMb =
        QFileInfo(QDir(tree).filePath(RemoteFolders::dados().mid(1) + RemoteFolders::instalacaoZip())).size() /
        1048576.0;
    QElapsedTimer clock;
    clock.start();
    UpdateResult result = TDmInstalarFotosDados(context).InstalarDados();
    const double dataS = clock.elapsed() / 1000.0;
    // The data installation counts as failed when it reports not ok or returns any message.
    if (!result.ok || !result.messages.isEmpty())
        throw Error(QStringLiteral("the data installation failed: ") + result.failure);
    StepClock photos;
    context.progress = &photos;
    qint64 photoBytes = 0;
    const QDir photoArchives(QDir(tree).filePath(RemoteFolders::fotosInstalacao().mid(1) + QStringLiteral("VR")));
    // The photo figure is the total size of every file in the edition's photo archive folder.
    for (const QFileInfo &archive : photoArchives.entryInfoList(QDir::Files))
        photoBytes += archive.size();
    clock.restart();
    result = TDmInstalarFotosDados(context).InstalarFotos(QStringLiteral("VR"), true);
    const double photosS = clock.elapsed() / 1000.0;
    server.terminate();
    // Waits at most 3 s for the server to exit.
    server.waitForFinished(3000);
    if (!result.ok)
        throw Error(QStringLiteral("the photo installation failed"));

    auto f = [](double v) { return QString::number(v, 'f', 2); };
    out() << "  data package " << f(packageMb) << " MB: " << f(dataS) << " s (download " << f(data.downloadS)
          << " s, unpack " << f(data.unpackS) << " s)" << Qt::endl;
    out() << "  photo archives " << f(photoBytes / 1048576.0) << " MB: " << f(photosS) << " s (download "
          << f(photos.downloadS) << " s, unpack " << f(photos.unpackS) << " s)" << Qt::endl;
    out() << "updates: package_mb=" << f(packageMb) << " download_s=" << f(data.downloadS) << " unpack_s="
          << f(data.unpackS) << " photos_mb=" << f(photoBytes / 1048576.0) << " photos_download_s="
          << f(photos.downloadS) << " photos_unpack_s=" << f(photos.unpackS) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Windows are measured off screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication, not QCoreApplication, because the window and views scenarios create widgets.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorpex-bench"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Benchmarks on a large generated catalogue.\n\nScenarios:\n"
                                                    "  load     load all tables with the data module\n"
                                                    "  memory   where the memory of a started catalogue goes\n"
                                                    "  window   open the main window: time to the list's first paint\n"
                                                    "  search   the filtering searches, against SQLite on the same data\n"
                                                    "  photo    decipher and decode a photo of about 200 kB\n"
                                                    "  labels   500 labels \"2x3\" with photos to a PDF file\n"
                                                    "  updates  install the data and photo packages from a local FTP server"));
    parser.addHelpOption();
    // Defaults to 200000 products, with catalogues kept in "../bench-data" beside the executable.
    const QCommandLineOption products(QStringLiteral("products"), QStringLiteral("Products in the catalogue."),
                                      QStringLiteral("N"), QStringLiteral("200000"));
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Folder of the generated catalogues."),
                                 QStringLiteral("DIR"), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-data")));
    QCommandLineOption documents(QStringLiteral("documents"), QStringLiteral("Documents folder (internal)."),
                                       QStringLiteral("DIR"));
    // Hidden from help, because only parent processes pass it to their children.
    documents.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({products, dir, documents});
    parser.addPositionalArgument(QStringLiteral("SCENARIO"), QStringLiteral("load"));
    parser.process(app);

    bool ok = false;
    const int n = parser.value(products).toInt(&ok);
    const QString scenario = parser.positionalArguments().value(0);
    // A value that is not a number, or is below 1, exits with code 2 before any scenario runs.
    if (!ok || n < 1) {
        out() << "--products must be a positive number" << Qt::endl;
        return 2;
    }
    try {
        if (scenario == QLatin1String("load"))
            return scenarioLoad(parser.value(dir), n);
        if (scenario == QLatin1String("memory"))
            return scenarioMemory(parser.value(dir), n);
        // The "-once" scenarios and "generate" are meant for the child processes started by the
        // public scenarios.
        if (scenario == QLatin1String("memory-once"))
            return memoryOnce(parser.value(dir), parser.value(documents));
        if (scenario == QLatin1String("views"))
            return scenarioViews(parser.value(dir), n);
        if (scenario == QLatin1String("window"))
            return scenarioWindow(parser.value(dir), n);
        if (scenario == QLatin1String("search"))
            return scenarioSearch(parser.value(dir), n);
        if (scenario == QLatin1String("photo"))
            return scenarioPhoto();
        // The label count is fixed at 500, whatever --products says.
        if (scenario == QLatin1String("labels"))
            return scenarioLabels(500);
        if (scenario == QLatin1String("updates"))
            return scenarioUpdates(parser.value(dir), n);
        if (scenario == QLatin1String("search-once"))
            return searchOnce(parser.value(dir), parser.value(documents));
        if (scenario == QLatin1String("views-once"))
            return viewsOnce(parser.value(dir), parser.value(documents));
        if (scenario == QLatin1String("window-once"))
            return windowOnce(parser.value(dir), parser.value(documents));
        if (scenario == QLatin1String("load-once"))
            return loadOnce(parser.value(dir), parser.value(documents));
        if (scenario == QLatin1String("generate")) {
            generate(parser.value(dir), n);
            return 0;
        }
    } catch (const Error &e) {
        out() << "error: " << e.message() << Qt::endl;
        return 1;
    }
    out() << "unknown scenario '" << scenario << "'" << Qt::endl;
    // An unknown or empty scenario prints the help and exits with code 2.
    parser.showHelp(2);
}
