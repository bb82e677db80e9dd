#pragma once

// Illustrated shelf labels: the three layouts "2x3", "4x2" and "1x2" on A4 paper, each a
// report of label bands over a list of label entries.

#include "reports/report.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vorpex {
class PhotoFolder;
}

namespace vorpex::report {

enum class LabelLayout { TwoByThree, FourByTwo, OneByTwo };

struct LabelLayoutSpec
{
    QString name;       // the button: "2x3", "4x2", "1x2"
    QString reportName; // TfQRelEtiquetaIlustrada1..3
    QPageLayout::Orientation orientation;
    QMarginsF margins; // mm: left, top, right, bottom
    int across;        // label slots in one band
    int rowsPerPage;   // bands on one page
    qreal bandHeight;  // mm
    qreal bandWidth;   // mm
    bool separator;    // a cut line with its picture under the first, third, fifth... label
};

const LabelLayoutSpec &labelLayoutSpec(LabelLayout layout);
// The layout of a button's text, none for any other text.
std::optional<LabelLayout> labelLayoutNamed(const QString &name);

// One entry of the label list (ETIQUETAS.FDS) with its pictures.
struct LabelEntry
{
    QString code;          // CODIGO, exactly as stored; the QR code's content
    QString description;   // DESCRICAO
    QString factoryNumber; // NUMFAB
    QString group;         // GRUPO
    QString application;   // APLICAC
    // Null when the product has no photo file: the label shows the blank picture and has
    // no QR code.
    QImage photo;
    QImage logo; // the brand logo of the product's group; null: none
};

// The largest pictures a label of the layout prints, in pixels at the report's picture
// resolution: a photo or logo is never read larger than that.
struct LabelPictureSizes
{
    QSize photo;
    QSize logo;
};
LabelPictureSizes labelPictureSizes(LabelLayout layout);

// Reads an entry's pictures from the edition's photo folder (names in any letter case),
// scaled down to what the layout prints: the photo code + ".MS" (a file that does not
// decode gives the noise picture, like the photo panel, and still has its QR code) and,
// when catalogueGroup is not empty (the code is in the catalogue, with that group), the
// logo "FOR0" + catalogueGroup + ".MS".
void loadLabelPictures(LabelEntry &entry, PhotoFolder &photos, const QString &edition,
                       const QString &catalogueGroup, LabelLayout layout);

// The same for a whole list, decoding on every core: catalogueGroup gives a code's group in
// the catalogue, empty when the code is not there (called on this thread only).
void loadLabelPictures(std::vector<LabelEntry> &entries, PhotoFolder &photos,
                       const QString &edition,
                       const std::function<QString(const QString &code)> &catalogueGroup,
                       LabelLayout layout);

// The labels as a report: the entries in list order, `across` slots to a band filled from
// slot 1 on, a slot with no entry left entirely blank, rowsPerPage bands to a page.
Report labelReport(const std::vector<LabelEntry> &entries, LabelLayout layout);

} // namespace vorpex::report
