#pragma once

#include <QMap>
#include <QString>

#include <functional>

namespace vorpex {

// What to generate. The same options always give the same table contents.
struct SampleOptions
{
    QString edition = QStringLiteral("VR"); // "VR" or "ZL": folder and cipher key
    int products = 1000;                    // distinct product codes (1 to 2,000,000)
    int stores = 10;                        // 1 to 99
    QString outDir;                         // program folder: tables go to outDir/Dados/<edition>/
    quint64 seed = 1;
    std::function<void(const QString &)> progress; // optional, one line per table file
};

struct SampleSummary
{
    QMap<QString, qint64> rowsPerFile; // file name -> rows
};

// Writes a realistic sample catalogue: every catalogue table file and the first copy of
// every user table file, each in the order of its active index, the distributor's
// enciphered advertisement outDir/Anuncios/<edition>/ANUNCIO.ms, and enciphered product
// photos and group logos in outDir/Fotos/<edition>/: about a third of the products have
// photos (at most about 600 products in a large catalogue), some of them several.
// Throws vorpex::Error.
SampleSummary generateSampleCatalogue(const SampleOptions &options);

} // namespace vorpex
