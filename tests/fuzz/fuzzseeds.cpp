// Writes the seed corpus of the fuzz targets from a small sample catalogue: table files,
// load images (with the field-type prefix fuzz_loadimage reads), CSV exports and small
// content package archives.
// Usage: vorpex-fuzz-seeds OUTDIR

#include "csvtable.h"
#include "samplecatalogue.h"
#include "zipwriter.h"

#include "data/error.h"
#include "data/table.h"
#include "data/tablecache.h"
#include "data/tablefile.h"
#include "data/tableschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace vorpex;

// Builds a 30-product, 2-store sample catalogue in a temporary folder. For each .FDS file there
// that has a schema, it writes a table file of at most three rows, a prefixed load image and, for
// six tables, a CSV export, then writes three archives. Each output folder is emptied first so
// earlier seeds do not remain.
int main(int argc, char *argv[])
{
    // The offscreen platform lets QGuiApplication start without a display; a value the caller
    // already set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorpex-fuzz-seeds OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    try {
        QTemporaryDir sample;
        SampleOptions options;
        options.products = 30;
        options.stores = 2;
        options.outDir = sample.path();
        generateSampleCatalogue(options);
        const QDir data(QDir(sample.path()).filePath(QStringLiteral("Dados/VR")));

        for (const char *folder : {"tablefile", "loadimage", "csv", "archive"}) {
            QDir(out.filePath(QLatin1String(folder))).removeRecursively();
            out.mkpath(QLatin1String(folder));
        }
        int files = 0, images = 0, csvs = 0;
        for (const QFileInfo &file : data.entryInfoList({QStringLiteral("*.FDS")}, QDir::Files)) {
            const TableSchema *schema = findSchemaByFile(file.fileName());
            // Files no schema claims are skipped.
            if (!schema)
                continue;
            // The whole file is loaded only to copy its first rows; a file with fewer than three
            // rows gives all it has.
            Table whole(schema->name);
            applySchema(whole, *schema);
            TableFile::load(whole, file.filePath());
            // A few rows each: small inputs keep the fuzzers fast; the kinds of value are
            // what matters.
            Table table(schema->name);
            applySchema(table, *schema);
            for (int row = 0; row < std::min(3, whole.physicalRowCount()); ++row) {
                QVariantList values;
                for (int f = 0; f < whole.storedFieldCount(); ++f)
                    values << whole.value(row, f);
                table.appendRow(values);
            }
            const QString tableFile = out.filePath(QStringLiteral("tablefile/") + file.fileName());
            TableFile::save(table, tableFile);
            ++files;

            const QString image = out.filePath(QStringLiteral("loadimage/") + file.fileName() +
                                               QStringLiteral(".cache"));
            // Any key will do, since fuzz_loadimage takes the key from the image itself.
            TableCache::write(image, QByteArray(32, 'k'), table);
            QFile written(image);
            // fuzz_loadimage takes its field count modulo 17, so only tables of up to 16 fields
            // can be described. For 5 fields the seed is the byte 5, five type bytes, then the
            // image. Larger tables have their image removed.
            if (table.storedFieldCount() <= 16 && written.open(QIODevice::ReadOnly)) {
                QByteArray seed(1, char(table.storedFieldCount()));
                for (const FieldDef &f : table.storedFields())
                    seed.append(char(f.type));
                seed.append(written.readAll());
                written.close();
                QFile prefixed(image);
                // Rewrites the same path with the prefix ahead of the image.
                if (prefixed.open(QIODevice::WriteOnly))
                    prefixed.write(seed);
                ++images;
            } else {
                written.close();
                QFile::remove(image);
            }

            // The same six tables fuzz_csv chooses among by header.
            if (QStringList{"TbLojas", "TbParPr", "TbProdutos", "TbPrazos", "TbEtiquetas",
                            "TbItensVCG"}
                    .contains(schema->name)) {
                CsvTable::exportCsv(
                    tableFile,
                    out.filePath(QStringLiteral("csv/%1.csv").arg(file.completeBaseName())));
                ++csvs;
            }
        }
        // Archives as the content packages come: a table file compressed, a photo stored, a
        // folder, and one with an entry that climbs out of its folder (refused).
        int archives = 0;
        // Creates an archive, fills it, closes it and counts it.
        const auto archive = [&](const QString &name, const std::function<void(ZipWriter &)> &fill) {
            ZipWriter zip(out.filePath(QStringLiteral("archive/") + name));
            fill(zip);
            zip.close();
            ++archives;
        };
        archive(QStringLiteral("dados.zip"), [&](ZipWriter &zip) {
            zip.addFile(QStringLiteral("LOJAS.FDS"), data.filePath(QStringLiteral("LOJAS.FDS")));
            zip.addDirectory(QStringLiteral("Fotos/"));
        });
        archive(QStringLiteral("fotos.zip"), [](ZipWriter &zip) {
            zip.setStoreOnly(true);
            zip.addData(QStringLiteral("Fotos/0100101.jpg"), QByteArray("\xff\xd8\xff\xe0 photo", 14));
        });
        // An entry that climbs out of the target folder, which the unpacker must refuse.
        archive(QStringLiteral("fora.zip"), [](ZipWriter &zip) {
            zip.addData(QStringLiteral("../fora.txt"), QByteArray("x"));
        });
        std::printf("seeds: %d table files, %d load images, %d CSV files, %d archives\n", files,
                    images, csvs, archives);
    } catch (const Error &e) {
        std::fprintf(stderr, "vorpex-fuzz-seeds: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
