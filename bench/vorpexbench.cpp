// vorpex-bench: figures on a large generated catalogue. Each scenario prints its figures
// and, last, one summary line "SCENARIO: key=value ...".

#include "samplecatalogue.h"

#include "data/dmdados.h"
#include "data/error.h"
#include "data/folders.h"
#include "data/table.h"
#include "data/tableschema.h"
#include "shell/startupenvironment.h"
#include "shell/tfinicialvorpex.h"

#include <QCommandLineParser>
#include <QApplication>
#include <QTableView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTextStream>

#include <sqlite3.h>

using namespace vorpex;

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Peak resident memory of this process in megabytes (Linux; 0 elsewhere).
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

QString catalogueFolder(const QString &base, int products)
{
    return QDir(base).filePath(QStringLiteral("catalogue-%1").arg(products));
}

// The catalogue is generated once, in a separate process so its memory does not count.
void ensureCatalogue(const QString &folder, int products)
{
    const QString marker = QDir(folder).filePath(QStringLiteral("complete"));
    if (QFile::exists(marker)) {
        out() << "reusing " << folder << Qt::endl;
        return;
    }
    out() << "generating " << products << " products in " << folder << Qt::endl;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--products"), QString::number(products), QStringLiteral("--dir"), folder,
                 QStringLiteral("generate")});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw Error(QStringLiteral("catalogue generation failed"));
    QFile(marker).open(QIODevice::WriteOnly);
}

void generate(const QString &folder, int products)
{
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
    sqlite3 *db = nullptr;
    qint64 rows = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT * FROM records", -1, &stmt, nullptr) == SQLITE_OK) {
            const int columns = sqlite3_column_count(stmt);
            volatile qint64 sink = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                ++rows;
                for (int i = 0; i < columns; ++i)
                    sink = sink + (sqlite3_column_type(stmt, i) == SQLITE_TEXT ? sqlite3_column_bytes(stmt, i)
                                                                               : sqlite3_column_int64(stmt, i));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// One start: every table loaded by the data module.
int loadOnce(const QString &folder, const QString &documents)
{
    TDmDados dm;
    dm.setProgramFolder(folder);
    dm.setDocumentsFolder(documents);
    QElapsedTimer timer;
    // Time of each loading step, to show where the load goes.
    QList<QPair<QString, qint64>> steps;
    dm.onStep = [&](const QString &text) { steps.append({text.isNull() ? steps.last().first : text, timer.nsecsElapsed()}); };
    timer.start();
    dm.CarregarDados(QStringLiteral("VR"));
    const double loadSeconds = timer.nsecsElapsed() / 1e9;
    const double rss = peakRssMb();
    QList<QPair<double, QString>> costs;
    for (qsizetype i = 0; i + 1 < steps.size(); ++i)
        costs.append({(steps[i + 1].second - steps[i].second) / 1e9, steps[i].first});
    std::sort(costs.begin(), costs.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    out() << "  slowest steps:";
    for (qsizetype i = 0; i < std::min<qsizetype>(4, costs.size()); ++i)
        out() << " " << costs[i].second.section(u' ', 1) << " " << QString::number(costs[i].first, 'f', 3) << " s;";
    out() << Qt::endl;
    qint64 rows = 0;
    for (const TableSchema &schema : tableSchemas())
        if (Table *t = dm.table(schema.name); t && !t->isReadOnly())
            rows += t->physicalRowCount();
    out() << "  " << rows << " rows in " << QString::number(loadSeconds, 'f', 3) << " s, peak resident memory "
          << QString::number(rss, 'f', 0) << " MB" << Qt::endl;
    out() << "once: load_s=" << QString::number(loadSeconds, 'f', 3) << " rss_mb=" << QString::number(rss, 'f', 0)
          << Qt::endl;
    return 0;
}

// One start of the main window: time until the product list first paints.
int windowOnce(const QString &folder, const QString &documents)
{
    TDmDados dm;
    StartupEnvironment env = StartupEnvironment::system({QStringLiteral("Vorpex"), QStringLiteral("VR")});
    env.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    env.programFolder = folder;
    env.documentsFolder = documents;
    QElapsedTimer timer;
    timer.start();
    TfInicialVorpex window(dm, env);
    const double created = timer.nsecsElapsed() / 1e9;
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
    while (watch.seconds == 0 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Scrolling the whole list once, a page at a time, as the user's PageDown would.
    QTableView *list = window.productList();
    QElapsedTimer scroll;
    scroll.start();
    const int pages = 200;
    for (int i = 0; i < pages; ++i) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + list->verticalScrollBar()->pageStep() * 50);
        list->viewport()->repaint();
    }
    const double perPage = scroll.nsecsElapsed() / 1e6 / pages;
    const double rss = peakRssMb();
    out() << "  window created (start-up, all tables loaded) in " << QString::number(created, 'f', 3) << " s; first paint of the product list at "
          << QString::number(watch.seconds, 'f', 3) << " s; one page of " << list->model()->rowCount() << " rows repaints in "
          << QString::number(perPage, 'f', 2) << " ms; peak resident memory " << QString::number(rss, 'f', 0) << " MB" << Qt::endl;
    out() << "once: first_paint_s=" << QString::number(watch.seconds, 'f', 3) << " page_ms=" << QString::number(perPage, 'f', 2)
          << " rss_mb=" << QString::number(rss, 'f', 0) << Qt::endl;
    return 0;
}

int scenarioWindow(const QString &base, int products)
{
    const QString folder = catalogueFolder(base, products);
    ensureCatalogue(folder, products);
    QTemporaryDir documents;
    const auto run = [&](const QString &scenario) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--dir"), folder, QStringLiteral("--documents"), documents.path(), scenario});
        child.waitForFinished(-1);
        const QString text = QString::fromUtf8(child.readAllStandardOutput());
        if (child.exitCode() != 0)
            throw Error(QStringLiteral("%1 failed: %2").arg(scenario, text));
        return text;
    };
    run(QStringLiteral("load-once")); // the first start writes the load images
    const QString text = run(QStringLiteral("window-once"));
    out() << "main window on " << products << " products:" << Qt::endl << text;
    QMap<QString, QString> figures;
    for (const QString &pair : text.trimmed().split(u'\n').last().split(u' ').mid(1))
        figures[pair.section(u'=', 0, 0)] = pair.section(u'=', 1);
    out() << "window: first_paint_s=" << figures.value("first_paint_s") << " page_ms=" << figures.value("page_ms")
          << " rss_mb=" << figures.value("rss_mb") << Qt::endl;
    return 0;
}

int scenarioLoad(const QString &base, int products)
{
    const QString folder = catalogueFolder(base, products);
    ensureCatalogue(folder, products);
    const QString data = Folders(folder, QString(), QStringLiteral("VR")).catalogue();
    const QStringList files = QDir(data).entryList({QStringLiteral("*.FDS")}, QDir::Files, QDir::Name);

    // Warm the file cache so both readers start alike.
    qint64 bytes = 0;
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
    for (const QString &name : files)
        sqliteRows += sqliteReadAll(QDir(data).filePath(name));
    const double sqliteSeconds = timer.nsecsElapsed() / 1e9;
    out() << "sqlite3 read of every row: " << sqliteRows << " rows in " << QString::number(sqliteSeconds, 'f', 3)
          << " s" << Qt::endl;

    // Each load runs in a process of its own, so its memory is its own. The first start after
    // a catalogue update reads the table files and writes the load images; the next reads
    // the images.
    QTemporaryDir documents;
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
    const auto cold = loadOnce(QStringLiteral("first start after an update (table files)"));
    const auto warm = loadOnce(QStringLiteral("next start (load images)"));
    out() << "load: load_s=" << QString::number(warm.value("load_s"), 'f', 3)
          << " cold_load_s=" << QString::number(cold.value("load_s"), 'f', 3)
          << " rss_mb=" << QString::number(std::max(warm.value("rss_mb"), cold.value("rss_mb")), 'f', 0)
          << " sqlite_read_s=" << QString::number(sqliteSeconds, 'f', 3) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Windows are measured off screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorpex-bench"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Benchmarks on a large generated catalogue.\n\nScenarios:\n"
                                                    "  load     load all tables with the data module\n"
                                                    "  window   open the main window: time to the list's first paint"));
    parser.addHelpOption();
    const QCommandLineOption products(QStringLiteral("products"), QStringLiteral("Products in the catalogue."),
                                      QStringLiteral("N"), QStringLiteral("200000"));
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Folder of the generated catalogues."),
                                 QStringLiteral("DIR"), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-data")));
    QCommandLineOption documents(QStringLiteral("documents"), QStringLiteral("Documents folder (internal)."),
                                       QStringLiteral("DIR"));
    documents.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({products, dir, documents});
    parser.addPositionalArgument(QStringLiteral("SCENARIO"), QStringLiteral("load"));
    parser.process(app);

    bool ok = false;
    const int n = parser.value(products).toInt(&ok);
    const QString scenario = parser.positionalArguments().value(0);
    if (!ok || n < 1) {
        out() << "--products must be a positive number" << Qt::endl;
        return 2;
    }
    try {
        if (scenario == QLatin1String("load"))
            return scenarioLoad(parser.value(dir), n);
        if (scenario == QLatin1String("window"))
            return scenarioWindow(parser.value(dir), n);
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
    parser.showHelp(2);
}
