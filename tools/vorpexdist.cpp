// vorpex-dist: the distributor's toolkit. Turns plain data into the program's table files
// and back, runs the text and photo ciphers, generates complete sample catalogues and runs
// a stand-in for the distributor's ERP service.

#include "csvtable.h"
#include "erpcustomers.h"
#include "erpsimulator.h"
#include "filesigner.h"
#include "packagebuilder.h"
#include "samplecatalogue.h"
#include "versionpublisher.h"

#include "catalog/photocipher.h"
#include "data/cripto.h"
#include "data/edition.h"
#include "data/error.h"
#include "data/tableschema.h"
#include "updates/signature.h"
#include "updates/signingkeys.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace vorpex;

namespace {

// Created on first use and shared by every command; QTextStream buffers, so text appears once
// Qt::endl or flush is reached.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Same for stderr: warnings, usage errors and the messages of thrown errors go here.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// main prints this for help, and after the error line when the command is missing or unknown.
const char *Usage = R"(Usage: vorpex-dist COMMAND [options] [arguments]

Commands:
  convert   CSV (UTF-8, header row of field names) to a table file
  export    table file back to CSV
  cipher    pass a text through an edition's text cipher
  photo     pass a file through an edition's photo cipher (JPEG to ".ms" and back)
  sample    generate a complete sample catalogue in the program-folder layout,
            with the edition's advertisement, product photos and group logos
  package   build the FTP tree of the content updates (data, photo and header
            packages) from a program folder
  erp       serve the ERP and version web service on an address until interrupted
  publish   publish a build of the program: place it on the FTP hosts (or trees) the
            self-update fetches it from and record its version on the version services
  keygen    make the distributor's signing key pair (PREFIX.key, PREFIX.pub)
  sign      sign files with the distributor's key ("<file>.sig" beside each)
  verify    check the signatures beside files against a public key

Run "vorpex-dist COMMAND --help" for the options of a command.
)";

// The value is checked with isEdition and returned unchanged, for callers to pass on as the
// edition or key argument.
QString requireEdition(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    const QString edition = parser.value(option);
    if (!isEdition(edition))
        throw Error(QStringLiteral("--edition must be VR or ZL (got '%1')").arg(edition));
    return edition;
}

// The command's name stands where a parser expects the program's name.
void setup(QCommandLineParser &parser, const QString &description)
{
    // addHelpOption makes process() print the help and exit on --help; process() also exits on an
    // unknown option, so such errors never reach main's catch.
    parser.setApplicationDescription(description);
    parser.addHelpOption();
}

int convert(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser, "Converts a CSV file into a table file. The table is named by --table or by the "
                             "output file name (e.g. PRODUTO.FDS). Fields marked enciphered are enciphered with "
                             "the edition's key. Nothing is written when any line is wrong.");
    const QCommandLineOption edition({"e", "edition"}, "Edition whose key enciphers the fields: VR or ZL.", "edition", "VR");
    const QCommandLineOption table({"t", "table"}, "Table name (e.g. TbProdutos) or file name.", "name");
    const QCommandLineOption raw("raw", "Store enciphered fields as given (they are enciphered already).");
    parser.addOptions({edition, table, raw});
    parser.addPositionalArgument("input.csv", "CSV file to read.");
    parser.addPositionalArgument("output.FDS", "Table file to write.");
    parser.process(args);
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 2)
        throw Error("convert needs an input CSV and an output table file (see --help)");
    // Without --table, the output's file name is the lookup key: out/PRODUTO.FDS is looked up as
    // PRODUTO.FDS, first as a table name, then as a file name.
    const QString name = parser.isSet(table) ? parser.value(table) : QFileInfo(pos[1]).fileName();
    const TableSchema *schema = findSchema(name);
    if (!schema)
        schema = findSchemaByFile(name);
    // A schema with no file name cannot be written, so it counts as unknown too.
    if (!schema || schema->fileName.isEmpty())
        throw Error(QStringLiteral("unknown table '%1': name it with --table").arg(name));
    // requireEdition runs while the arguments are built, so a bad --edition stops the command
    // before CsvTable::convert reads anything.
    const int rows = CsvTable::convert(pos[0], *schema, requireEdition(parser, edition), pos[1], parser.isSet(raw));
    out() << schema->name << ": " << rows << " rows written to " << pos[1] << Qt::endl;
    return 0;
}

int exportTable(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser, "Writes a table file as CSV. With --decipher, enciphered fields are written plain, "
                            "so the CSV converts back with the same edition.");
    const QCommandLineOption edition({"e", "edition"}, "Edition whose key deciphers the fields: VR or ZL.", "edition", "VR");
    const QCommandLineOption decipherOption("decipher", "Decipher the enciphered fields.");
    parser.addOptions({edition, decipherOption});
    parser.addPositionalArgument("input.FDS", "Table file to read.");
    parser.addPositionalArgument("output.csv", "CSV file to write.");
    parser.process(args);
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 2)
        throw Error("export needs an input table file and an output CSV (see --help)");
    // The edition is checked only with --decipher; otherwise exportCsv gets an empty key and
    // --edition is ignored.
    const QString key = parser.isSet(decipherOption) ? requireEdition(parser, edition) : QString();
    const int rows = CsvTable::exportCsv(pos[0], pos[1], key);
    out() << rows << " rows written to " << pos[1] << Qt::endl;
    return 0;
}

int cipher(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser, "Prints TEXT passed through the text cipher with the edition's key (the same call "
                            "deciphers), as UTF-8, or with --hex as 16-bit code units of four hex digits each.");
    const QCommandLineOption edition({"e", "edition"}, "Edition: VR or ZL.", "edition");
    const QCommandLineOption hex("hex", "Print the code units in hexadecimal.");
    parser.addOptions({edition, hex});
    parser.addPositionalArgument("TEXT", "Text to pass through the cipher.");
    parser.process(args);
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 1)
        throw Error("cipher needs exactly one TEXT (see --help)");
    // --edition has no default here, so its absence is caught before requireEdition would see an
    // empty value.
    if (!parser.isSet(edition))
        throw Error("cipher needs --edition VR or --edition ZL");
    const QString result = CriptoTexto(pos[0], ChaveCriptografica(requireEdition(parser, edition)));
    if (parser.isSet(hex)) {
        QString digits;
        // Each UTF-16 code unit becomes four upper-case hex digits with no separator: 'A' gives
        // 0041, and a character outside the BMP gives two groups.
        for (QChar c : result)
            digits += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        out() << digits << Qt::endl;
    } else {
        // Anything still buffered in out() goes first, so the bytes written below keep their place
        // in stdout's order.
        out().flush();
        const QByteArray utf8 = result.toUtf8();
        // The UTF-8 bytes go straight to stdout with fwrite, past the text stream.
        std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}

int photo(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser, "Passes INPUT through the edition's photo cipher into OUTPUT: a JPEG becomes a "
                  "\".ms\" photo file, and the same call turns a \".ms\" file back into the JPEG. "
                  "Nothing is written on error.");
    const QCommandLineOption edition({"e", "edition"}, "Edition: VR or ZL.", "edition");
    parser.addOption(edition);
    parser.addPositionalArgument("INPUT", "File to read.");
    parser.addPositionalArgument("OUTPUT", "File to write.");
    parser.process(args);
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 2)
        throw Error("photo needs an INPUT and an OUTPUT file (see --help)");
    if (!parser.isSet(edition))
        throw Error("photo needs --edition VR or --edition ZL");
    const QString key = requireEdition(parser, edition);
    QFile input(pos[0]);
    if (!input.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot open %1: %2").arg(pos[0], input.errorString()));
    // The cipher call is the same in both directions; readAll reports a failure only through
    // error(), which is checked next.
    const QByteArray bytes = DecryptImage(input.readAll(), key);
    if (input.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("cannot read %1: %2").arg(pos[0], input.errorString()));
    // QSaveFile writes to a temporary and puts it under the output name only on commit(), so a
    // failed write leaves any existing OUTPUT as it was.
    QSaveFile output(pos[1]);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() ||
        !output.commit())
        throw Error(QStringLiteral("cannot write %1: %2").arg(pos[1], output.errorString()));
    out() << bytes.size() << " bytes written to " << pos[1] << Qt::endl;
    return 0;
}

int sample(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser, "Generates a complete, deterministic sample catalogue for an edition in the "
                  "program-folder layout: DIR/Dados/<edition>/*.FDS, the advertisement "
                  "DIR/Anuncios/<edition>/ANUNCIO.ms and the product photos and group logos "
                  "in DIR/Fotos/<edition>/, ready to serve as a program folder.");
    const QCommandLineOption edition({"e", "edition"}, "Edition: VR or ZL.", "edition", "VR");
    const QCommandLineOption products({"p", "products"}, "Number of products.", "N", "1000");
    const QCommandLineOption stores("stores", "Number of stores.", "N", "10");
    const QCommandLineOption seed("seed", "Seed of the generator.", "N", "1");
    const QCommandLineOption outDir({"o", "out"}, "Program folder to write into.", "DIR");
    parser.addOptions({edition, products, stores, seed, outDir});
    parser.process(args);
    if (!parser.isSet(outDir))
        throw Error("sample needs --out DIR");
    SampleOptions options;
    options.edition = requireEdition(parser, edition);
    // Each number gets its own ok flag; the check below rejects text, counts below 1 and more than
    // 99 stores.
    bool ok1, ok2, ok3;
    options.products = parser.value(products).toInt(&ok1);
    options.stores = parser.value(stores).toInt(&ok2);
    options.seed = parser.value(seed).toULongLong(&ok3);
    if (!ok1 || options.products < 1 || !ok2 || options.stores < 1 || options.stores > 99 || !ok3)
        throw Error("--products must be at least 1, --stores from 1 to 99, --seed a number");
    options.outDir = parser.value(outDir);
    // The generator's progress lines go to stdout as they come.
    options.progress = [](const QString &line) { out() << line << Qt::endl; };
    generateSampleCatalogue(options);
    return 0;
}

QDate requireDate(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    // An unset option gives a null QDate, leaving the default to buildPackages.
    if (!parser.isSet(option))
        return {};
    const QString text = parser.value(option);
    // The compact form is tried first, then ISO; text matching neither throws, naming the option
    // by its long name, such as --photos-since.
    QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw Error(QStringLiteral("--%1 must be a date, YYYYMMDD or YYYY-MM-DD (got '%2')")
                        .arg(option.names().constLast(), text));
    return date;
}

// The secret key of --signing-key, read before anything is written; empty, with a warning,
// when the option is not given: the program refuses unsigned files unless told otherwise.
QByteArray readSigningKeyOption(const QCommandLineParser &parser, const QCommandLineOption &option,
                                const QString &what)
{
    if (parser.isSet(option))
        return readSigningKey(parser.value(option));
    // The warning goes to stderr and the command carries on with an empty key.
    err() << "vorpex-dist: warning: " << what
          << " not signed (no --signing-key): the program refuses unsigned files unless its "
             "Servidores.ini says AceitarSemAssinatura=true"
          << Qt::endl;
    return {};
}

// One definition shared by package, publish and sign, so the flag's name and help read the same in
// each.
QCommandLineOption signingKeyFlag()
{
    return QCommandLineOption("signing-key",
                              "The distributor's secret key (vorpex-dist keygen's .key) to sign "
                              "with: \"<file>.sig\" beside each file.",
                              "FILE");
}

int package(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser,
          "Builds the distributor's FTP tree of content updates from a program folder (the "
          "layout \"vorpex-dist sample\" writes) into OUT: catalogo/newVorpex/Desktop/FDSs/ "
          "with Instalacao.zip (every file of Dados/<edition>/ and Anuncios/<edition>/), "
          "Atualizacao.zip (the same without the first copies of user files) and Teste.txt; "
          "FOTOS/INSTALACAO/<edition>/ with the photos in archives of about --photo-archive-mb "
          "MB; FOTOS/ATUALIZACAO/<edition>/FOTOS_<edition>_<YYYYMMDD>.zip with the photos "
          "changed since --photos-since; CABECALHOS/<CNPJ/CPF>.ms, one header per account "
          "record (the input's Cabecalhos/*.ms when there). Serve OUT with ftpserver.py.");
    const QCommandLineOption in({"i", "input"}, "Program folder to package.", "DIR");
    const QCommandLineOption outDir({"o", "out"}, "Root of the FTP tree to write.", "OUT");
    const QCommandLineOption edition({"e", "edition"},
                                     "Edition to package, VR or ZL; repeatable (default: every "
                                     "edition with a Dados/<edition> folder).",
                                     "edition");
    const QCommandLineOption date("date", "Date in the photo update archive's name (default today).",
                                  "YYYYMMDD");
    const QCommandLineOption since("photos-since",
                                   "Only photos modified on or after this day go into the update "
                                   "archive (default: all).",
                                   "YYYYMMDD");
    const QCommandLineOption size("photo-archive-mb", "Size of the installation photo archives.",
                                  "MB", "64");
    const QCommandLineOption key = signingKeyFlag();
    parser.addOptions({in, outDir, edition, date, since, size, key});
    parser.process(args);
    if (!parser.isSet(in) || !parser.isSet(outDir))
        throw Error("package needs --input DIR and --out OUT");
    PackageOptions options;
    options.inputDir = parser.value(in);
    options.outDir = parser.value(outDir);
    // Each --edition is checked on its own; with none given, options.editions stays empty.
    for (const QString &e : parser.values(edition)) {
        if (!isEdition(e))
            throw Error(QStringLiteral("--edition must be VR or ZL (got '%1')").arg(e));
        options.editions << e;
    }
    options.photoDate = requireDate(parser, date);
    options.photosSince = requireDate(parser, since);
    bool ok = false;
    // Fractions are allowed: 64 gives 67,108,864 bytes and 0.5 gives 524,288; the qint64 cast
    // drops any fraction of a byte.
    const double megabytes = parser.value(size).toDouble(&ok);
    if (!ok || megabytes <= 0)
        throw Error("--photo-archive-mb must be a positive number");
    options.photoArchiveBytes = qint64(megabytes * 1024 * 1024);
    options.signingKey = readSigningKeyOption(parser, key, QStringLiteral("the packages are"));
    options.progress = [](const QString &line) { out() << line << Qt::endl; };
    buildPackages(options);
    return 0;
}

// Set by the signal handler and polled by erp's wait loop, which run independently of each other.
std::atomic<bool> interrupted{false};

// C linkage for std::signal; it only stores the flag and leaves the simulator's shutdown to the
// main thread.
extern "C" void onInterrupt(int)
{
    interrupted = true;
}

int erp(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser,
          "Serves the distributor's ERP service (pedidos, enviarEmail, clientes/ID, "
          "consultapedido/LOJA/NUM) and version service (aplicativos/ID, ping/) with basic "
          "authentication, appending every document received to the record file as one JSON "
          "line, until interrupted (SIGINT or SIGTERM).");
    const ServerSettings defaults = ServerSettings::defaults();
    const QCommandLineOption address("address", "Address to listen on.", "A", "127.0.0.1");
    const QCommandLineOption port("port", "Port to listen on; 0 for any free port.", "P", "8080");
    const QCommandLineOption record("record", "File the received documents are appended to.",
                                    "FILE");
    const QCommandLineOption user("user",
                                  "User the clients must authenticate as (default: the program's).",
                                  "USER", defaults.httpCredentials().user);
    const QCommandLineOption password("password",
                                      "Password the clients must give (default: the program's).",
                                      "PASSWORD", defaults.httpCredentials().password);
    const QCommandLineOption version(
        "version", "Version published for every application until one is recorded.", "V");
    const QCommandLineOption customers("customers", "Customers from a JSON array or a CSV file.",
                                       "FILE");
    const QCommandLineOption catalogue(
        "catalogue", "Customers from a sample catalogue's program folder.", "DIR");
    const QCommandLineOption edition({"e", "edition"}, "Edition of the catalogue: VR or ZL.",
                                     "edition", "VR");
    const QCommandLineOption history("history",
                                     "Status records per order: a JSON object whose members are "
                                     "\"LOJA/NUM\" and whose values are arrays of records.",
                                     "FILE");
    const QCommandLineOption interval(
        "status-interval", "Seconds between the statuses of a received order.", "S", "60");
    const QCommandLineOption fail(
        "fail",
        "Misbehave: refuse, 500, notok, hang or takehang (does the work, never answers), "
        "optionally :RESOURCE; repeatable.",
        "MODE");
    parser.addOptions({address, port, record, user, password, version, customers, catalogue,
                       edition, history, interval, fail});
    parser.process(args);
    if (!parser.isSet(record))
        throw Error("erp needs --record FILE");
    // The two customer sources exclude each other; with neither, setCustomers is not called.
    if (parser.isSet(customers) && parser.isSet(catalogue))
        throw Error("give --customers or --catalogue, not both");

    ErpSimulatorOptions options;
    options.address = parser.value(address);
    bool ok1, ok2;
    options.port = parser.value(port).toInt(&ok1);
    options.statusIntervalSeconds = parser.value(interval).toInt(&ok2);
    // Port 0 passes, meaning any free port as the option's help says; the interval may be 0 but
    // not negative.
    if (!ok1 || options.port < 0 || options.port > 65535 || !ok2 ||
        options.statusIntervalSeconds < 0)
        throw Error("--port must be from 0 to 65535 and --status-interval a number of seconds");
    options.recordFile = parser.value(record);
    options.credentials = {parser.value(user), parser.value(password)};
    options.version = parser.value(version);
    for (const QString &rule : parser.values(fail))
        options.failures << parseErpFailureRule(rule);

    // Customers and histories are loaded before start(), so a bad file fails before anything
    // listens.
    ErpSimulator simulator(options);
    if (parser.isSet(customers))
        simulator.setCustomers(loadErpCustomers(parser.value(customers)));
    else if (parser.isSet(catalogue))
        simulator.setCustomers(
            catalogueErpCustomers(parser.value(catalogue), requireEdition(parser, edition)));
    if (parser.isSet(history)) {
        QFile file(parser.value(history));
        if (!file.open(QIODevice::ReadOnly))
            throw Error(
                QStringLiteral("cannot open %1: %2").arg(file.fileName(), file.errorString()));
        const OrderedJson histories = parseJson(file.readAll());
        if (!histories.is_object())
            throw Error(QStringLiteral("%1: expected a JSON object").arg(file.fileName()));
        // Keys are LOJA/NUM: "3/1500" gives store 3 and order 1500; everything after the first
        // slash must be one number, so "3/15/0" or "3" is rejected.
        for (const auto &[key, records] : histories.items()) {
            const QString name = QString::fromStdString(key);
            bool okStore, okNumber;
            const int store = name.section(u'/', 0, 0).toInt(&okStore);
            const qint64 number = name.section(u'/', 1).toLongLong(&okNumber);
            if (!okStore || !okNumber || !records.is_array())
                throw Error(QStringLiteral("%1: '%2' is not LOJA/NUM with an array of records")
                                .arg(file.fileName(), name));
            simulator.setStatusHistory(store, number, records);
        }
    }

    // The handlers go in just before the server starts; until then SIGINT or SIGTERM end the
    // process in the default way.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    simulator.start();
    out() << "ERP simulator listening on " << simulator.baseUrl() << Qt::endl;
    // The main thread only polls the flag every 100 ms, so stopping can start up to about that
    // long after the signal.
    while (!interrupted)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    simulator.stop();
    out() << "ERP simulator stopped" << Qt::endl;
    return 0;
}

// "HOST:PORT" (the port may be left out: 21).
FtpHost parseHost(const QString &text)
{
    // The last colon splits host from port: "files:2121" gives port 2121, and "files" keeps 21.
    // "files:" is rejected because the empty port text fails toInt, and ":21" because the host is
    // empty.
    const qsizetype colon = text.lastIndexOf(u':');
    FtpHost host{colon < 0 ? text : text.left(colon), 21};
    bool ok = true;
    if (colon >= 0)
        host.port = text.mid(colon + 1).toInt(&ok);
    if (host.host.isEmpty() || !ok || host.port < 1 || host.port > 65535)
        throw Error(QStringLiteral("--ftp takes HOST:PORT (got '%1')").arg(text));
    return host;
}

int publish(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser,
          "Publishes a build of the program for the self-update: uploads it to each FTP host "
          "(--ftp, with the upload account) and/or copies it into each FTP tree on this "
          "computer (--tree, a folder a server serves), below "
          "catalogo/newVorpex/Desktop/EXEs/, then records its version (what the build answers "
          "to --version unless --version is given) as application 1 on each version service "
          "(--service). The file is placed before the version is recorded, so no program "
          "looks for it too early.");
    const FtpSettings ftp = ServerSettings::defaults().ftp();
    // The defaults come from the program's own server settings, so a run without account options
    // uses the accounts the program uses.
    const HttpCredentials http = ServerSettings::defaults().httpCredentials();
    const QCommandLineOption executable("executable", "The build to publish.", "FILE");
    const QCommandLineOption name("name", "Its name on the hosts (default: the file's name).",
                                  "NAME");
    const QCommandLineOption version("version", "The version to record; the build must answer it.",
                                     "V");
    const QCommandLineOption host("ftp", "FTP host to upload to; repeatable.", "HOST:PORT");
    const QCommandLineOption ftpUser("ftp-user", "Upload account (default: the program's).", "USER",
                                     ftp.account2.user);
    const QCommandLineOption ftpPassword("ftp-password", "Its password (default: the program's).",
                                         "PASSWORD", ftp.account2.password);
    const QCommandLineOption tree("tree", "FTP tree on this computer to copy into; repeatable.",
                                  "DIR");
    const QCommandLineOption service("service", "Version service base URL; repeatable.", "URL");
    const QCommandLineOption user("user", "Service user (default: the program's).", "USER",
                                  http.user);
    const QCommandLineOption password("password", "Service password (default: the program's).",
                                      "PASSWORD", http.password);
    const QCommandLineOption key = signingKeyFlag();
    parser.addOptions({executable, name, version, host, ftpUser, ftpPassword, tree, service, user,
                       password, key});
    parser.process(args);
    if (!parser.isSet(executable))
        throw Error("publish needs --executable FILE");
    PublishOptions options;
    options.executable = parser.value(executable);
    options.name = parser.value(name);
    options.version = parser.value(version);
    // Every --ftp value is parsed before anything is uploaded, so one malformed host stops the
    // whole run.
    for (const QString &h : parser.values(host))
        options.hosts << parseHost(h);
    options.account = {parser.value(ftpUser), parser.value(ftpPassword)};
    options.trees = parser.values(tree);
    options.services = parser.values(service);
    options.credentials = {parser.value(user), parser.value(password)};
    // The signing key is read here, after the other options but before publishVersion touches any
    // tree, host or service.
    options.signingKey = readSigningKeyOption(parser, key, QStringLiteral("the program is"));
    options.progress = [](const QString &line) { out() << line << Qt::endl; };
    const QString published = publishVersion(options);
    out() << "published version " << published << Qt::endl;
    return 0;
}

int keygen(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser,
          "Makes the distributor's signing key pair (Ed25519): PREFIX.key, the secret key, "
          "readable by its owner only, to sign with (package, publish, sign --signing-key), and "
          "PREFIX.pub, the public key a program is built with (CMake: "
          "-DVORPEX_SIGNING_PUBLIC_KEY=PREFIX.pub). Both are two lines of text: a header and "
          "the key in base64. An existing key is never written over.");
    const QCommandLineOption prefix({"o", "out"},
                                    "Path and name of the two files, without "
                                    "the extension.",
                                    "PREFIX");
    parser.addOption(prefix);
    parser.process(args);
    // An empty --out is refused as well as a missing one, since both files would then lack a base
    // name.
    if (!parser.isSet(prefix) || parser.value(prefix).isEmpty())
        throw Error("keygen needs --out PREFIX");
    const QString base = parser.value(prefix);
    // A fresh pair is made in memory; write, given false as its third argument, reports failure
    // through error, which becomes the thrown message.
    const signingkeys::KeyPair pair = signingkeys::generate();
    QString error;
    if (!signingkeys::write(base, pair, false, &error))
        throw Error(error);
    out() << "secret key: " << signingkeys::secretKeyPath(base) << " (keep it to yourself)"
          << Qt::endl
          << "public key: " << signingkeys::publicKeyPath(base) << Qt::endl;
    return 0;
}

int sign(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser, "Signs each FILE as published under its own name: writes \"FILE.sig\" beside "
                  "it, the 64 bytes of its signature (e.g. a header added to the FTP tree by "
                  "hand).");
    const QCommandLineOption key = signingKeyFlag();
    parser.addOption(key);
    parser.addPositionalArgument("FILE", "File to sign; several may be given.", "FILE...");
    parser.process(args);
    // Both the key and at least one file are required; the key is read once for all the files.
    if (!parser.isSet(key) || parser.positionalArguments().isEmpty())
        throw Error("sign needs --signing-key FILE and at least one FILE");
    const QByteArray secret = readSigningKey(parser.value(key));
    for (const QString &file : parser.positionalArguments()) {
        writeSignature(file, secret);
        // Each output line names the signature file written for that file.
        out() << signature::fileName(file) << Qt::endl;
    }
    return 0;
}

int verify(const QStringList &args)
{
    QCommandLineParser parser;
    setup(parser, "Checks each FILE against the signature beside it (\"FILE.sig\") with a "
                  "public key, as the program does. Exits with 1 when any does not hold.");
    const QCommandLineOption key("public-key", "The public key (.pub) to check with.", "FILE");
    parser.addOption(key);
    parser.addPositionalArgument("FILE", "File to check; several may be given.", "FILE...");
    parser.process(args);
    if (!parser.isSet(key) || parser.positionalArguments().isEmpty())
        throw Error("verify needs --public-key FILE and at least one FILE");
    QString error;
    const std::optional<QByteArray> publicKey =
        signingkeys::readPublicKey(parser.value(key), &error);
    if (!publicKey)
        throw Error(QStringLiteral("public key: ") + error);
    // Failures are counted, but every file is still checked, so each gets its own good or BAD
    // line.
    int bad = 0;
    for (const QString &file : parser.positionalArguments()) {
        // The signature is looked for beside each file under signature::fileName(file); one that
        // cannot be opened makes the file BAD, with "no <name>" as the reason.
        QFile sig(signature::fileName(file));
        QString why;
        // One byte more than a signature is read, so an overlong .sig is not cut down to the right
        // length before signature::verify sees it; the name checked is the file's name without its
        // folder.
        const bool good =
            sig.open(QIODevice::ReadOnly)
                ? signature::verify(QFileInfo(file).fileName(), file,
                                    sig.read(signature::SignatureBytes + 1), *publicKey, &why)
                : (why = QStringLiteral("no ") + sig.fileName(), false);
        out() << file << (good ? QStringLiteral(": good") : QStringLiteral(": BAD, ") + why)
              << Qt::endl;
        bad += good ? 0 : 1;
    }
    return bad == 0 ? 0 : 1;
}

} // namespace

// Dispatches on the first argument and maps outcomes to exit codes: 0 on success, 2 for a missing
// or unknown command, and 1 for a thrown Error or std::exception. Option errors exit inside
// QCommandLineParser::process.
int main(int argc, char *argv[])
{
    // Drawing text needs a GUI application; a command-line tool never needs a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication rather than a core one, because the pictures draw text only with the font
    // database a GUI application has.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("vorpex-dist");
    const QStringList args = app.arguments();
    // value(1) gives an empty string when no command is given, which leads to the "missing
    // command" message.
    const QString command = args.value(1);
    try {
        if (command == "convert")
            return convert(args.mid(1));
        if (command == "export")
            return exportTable(args.mid(1));
        if (command == "cipher")
            return cipher(args.mid(1));
        if (command == "photo")
            return photo(args.mid(1));
        if (command == "sample")
            return sample(args.mid(1));
        if (command == "package")
            return package(args.mid(1));
        if (command == "erp")
            return erp(args.mid(1));
        if (command == "publish")
            return publish(args.mid(1));
        if (command == "keygen")
            return keygen(args.mid(1));
        if (command == "sign")
            return sign(args.mid(1));
        if (command == "verify")
            return verify(args.mid(1));
        if (command == "--help" || command == "-h" || command == "help") {
            out() << Usage;
            return 0;
        }
        err() << (command.isEmpty() ? QStringLiteral("missing command") : "unknown command '" + command + "'")
              << "\n\n" << Usage;
        return 2;
    } catch (const Error &e) {
        err() << "vorpex-dist: " << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception &e) {
        err() << "vorpex-dist: " << QString::fromLocal8Bit(e.what()) << Qt::endl;
        return 1;
    }
}
