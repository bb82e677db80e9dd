/*
 * Turns label list entries into a Report of bands, each band holding one row of labels across the
 * page. A layout spec gives the page orientation, the margins, the labels per band, the bands per
 * page and the band size. tallSlot or wideSlot draws one label, in millimetres, inside its slot of
 * the band. Before printing, loadLabelPictures deciphers each entry's photo and group logo and
 * decodes them no larger than the boxes that the same slot code lays out for an empty entry, so
 * the picture sizes follow the layout. An entry without a photo gets blankPartPicture and no QR
 * code.
 */
#include "reports/labelreport.h"

#include "catalog/photocipher.h"
#include "reports/blankpicture.h"
#include "reports/reportlog.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace vorpex::report {

namespace {

const QColor FrameColour(150, 150, 150);
const QColor TitleColour(90, 90, 90);

// Sizes of the elements of one label; the placement inside a label is ours to choose.
struct SlotStyle
{
    qreal qr;          // side of the QR code box
    qreal codePoints;  // the code under the logo
    qreal titlePoints; // the five titles
    qreal valuePoints; // factory number and group
    qreal textPoints;  // description
    int textLines;
    qreal applicationPoints;
    int applicationLines;
};

// Millimetres that one line of text takes: 9 points gives 9 × 0.3528 × 1.2 ≈ 3.81 mm.
qreal lineHeight(qreal points)
{
    // DejaVu Sans spaces its lines about 1.17 times its size (a little room kept over that);
    // one point is 0.3528 mm.
    return points * 0.3528 * 1.2;
}

TextStyle titleStyle(const SlotStyle &s)
{
    // Titles sit on the bottom of their box, right on top of the value placed under it.
    return TextStyle(s.titlePoints).setAlign(Qt::AlignLeft | Qt::AlignBottom).setColor(TitleColour);
}

// Where a label's pictures go (mm, in the band).
struct PictureBoxes
{
    QRectF photo;
    QRectF logo;
};

// A label taller than wide ("2x3", "4x2"): logo, code and QR code on top, the photo in the
// middle, the texts below.
PictureBoxes tallSlot(Band &band, const QRectF &slot, const LabelEntry &e, const SlotStyle &s)
{
    // The frame is inset 1 mm and the content 3 mm from the slot edge, so neighbouring slots keep
    // a gap between them.
    band.box(slot.adjusted(1, 1, -1, -1), Stroke(0.3, FrameColour), QColor(), 2);
    const QRectF inner = slot.adjusted(3, 3, -3, -3);
    const qreal x = inner.left();
    const qreal w = inner.width();
    const qreal leftWidth = w - s.qr - 2;

    const qreal codeHeight = lineHeight(s.codePoints) + 0.5;
    const qreal titleHeight = lineHeight(s.titlePoints);
    // Logo, Código title and code together are exactly as tall as the QR box: with qr 22, a
    // 15-point code and 6-point titles, 22 − 6.85 − 2.54 leaves a logo about 12.6 mm high.
    const qreal logoHeight = s.qr - codeHeight - titleHeight;
    // The code takes 62% of the left column, and the group takes the rest after a 1 mm gap.
    const qreal codeWidth = leftWidth * 0.62;
    const qreal groupLeft = x + codeWidth + 1;
    const qreal groupWidth = leftWidth - codeWidth - 1;
    const qreal titleTop = inner.top() + logoHeight;
    const QRectF logo(x, inner.top(), leftWidth, logoHeight);
    band.image(logo, e.logo);
    band.text(QRectF(x, titleTop, codeWidth, titleHeight), QStringLiteral("Código"), titleStyle(s));
    band.text(QRectF(x, titleTop + titleHeight, codeWidth, codeHeight), e.code,
              TextStyle(s.codePoints).setBold().setAlign(Qt::AlignLeft | Qt::AlignBottom));
    band.text(QRectF(groupLeft, titleTop, groupWidth, titleHeight), QStringLiteral("Grupo"),
              titleStyle(s));
    band.text(QRectF(groupLeft, titleTop + titleHeight, groupWidth, codeHeight), e.group,
              TextStyle(s.valuePoints).setBold().setAlign(Qt::AlignLeft | Qt::AlignBottom));
    // Only the QR code depends on the photo; the boxes returned do not, which labelPictureSizes
    // relies on.
    if (!e.photo.isNull())
        band.qrCode(QRectF(x + w - s.qr, inner.top(), s.qr, s.qr), e.code);

    // Texts from the bottom up.
    const qreal appHeight = s.applicationLines * lineHeight(s.applicationPoints);
    const qreal textHeight = s.textLines * lineHeight(s.textPoints);
    const qreal valueHeight = lineHeight(s.valuePoints) + 0.5;
    // Each text box is placed above the previous one, so y ends at the top of the Número Fábrica
    // title and bounds the photo from below.
    qreal y = inner.bottom() - appHeight;
    band.text(QRectF(x, y, w, appHeight), e.application,
              TextStyle(s.applicationPoints).setAlign(Qt::AlignLeft | Qt::AlignTop).setWrap());
    y -= titleHeight;
    band.text(QRectF(x, y, w, titleHeight), QStringLiteral("Aplicação/Característica/Conversão"),
              titleStyle(s));
    y -= 0.8 + textHeight;
    band.text(QRectF(x, y, w, textHeight), e.description,
              TextStyle(s.textPoints).setAlign(Qt::AlignLeft | Qt::AlignTop).setWrap());
    y -= titleHeight;
    band.text(QRectF(x, y, w, titleHeight), QStringLiteral("Especificação"), titleStyle(s));
    y -= 0.8 + valueHeight;
    band.text(QRectF(x, y, w, valueHeight), e.factoryNumber, TextStyle(s.valuePoints).setBold());
    y -= titleHeight;
    band.text(QRectF(x, y, w, titleHeight), QStringLiteral("Número Fábrica"), titleStyle(s));

    const qreal photoTop = inner.top() + s.qr + 1.5;
    // The photo fills the space between the top block plus 1.5 mm and the text stack minus 1.5 mm,
    // so more text lines in the style shrink it.
    const QRectF photo(x, photoTop, w, y - 1.5 - photoTop);
    band.image(photo, e.photo.isNull() ? blankPartPicture() : e.photo);
    return {photo, logo};
}

// The scissors beside the cut line.
QImage scissorsPicture()
{
    // Drawn once, on the first call; C++ makes the initialisation of a local static thread-safe.
    static const QImage picture = [] {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QPointF(22, 20), 14, 12);
        p.drawEllipse(QPointF(22, 60), 14, 12);
        p.drawLine(QPointF(34, 26), QPointF(112, 62));
        p.drawLine(QPointF(34, 54), QPointF(112, 18));
        return image;
    }();
    return picture;
}

// The wide label of "1x2": logo, code and QR code on top, the photo on the left, the texts
// on the right; under odd labels the cut line.
PictureBoxes wideSlot(Band &band, const QRectF &slot, const LabelEntry &e, bool separator)
{
    // The bottom 4 mm of every wide slot is kept for the cut line, whether or not it is drawn, so
    // every label has the same size.
    const qreal cutRoom = 4;
    band.box(slot.adjusted(1, 1, -1, -1 - cutRoom), Stroke(0.3, FrameColour), QColor(), 2);
    const QRectF inner = slot.adjusted(4, 4, -4, -4 - cutRoom);
    const qreal x = inner.left();
    const qreal w = inner.width();
    const qreal qr = 36;

    const SlotStyle s{qr, 22, 9, 11, 13, 4, 12, 5};
    const qreal codeHeight = lineHeight(s.codePoints) + 0.5;
    const qreal titleHeight = lineHeight(s.titlePoints);
    const qreal logoHeight = qr - codeHeight - titleHeight;
    // The gap between the logo column and the QR box is 4 mm here, against 2 mm on tall labels.
    const qreal leftWidth = w - qr - 4;
    const QRectF logo(x, inner.top(), leftWidth, logoHeight);
    band.image(logo, e.logo);
    band.text(QRectF(x, inner.top() + logoHeight, leftWidth, titleHeight), QStringLiteral("Código"),
              titleStyle(s));
    band.text(QRectF(x, inner.top() + logoHeight + titleHeight, leftWidth, codeHeight), e.code,
              TextStyle(s.codePoints).setBold());
    if (!e.photo.isNull())
        band.qrCode(QRectF(x + w - qr, inner.top(), qr, qr), e.code);

    const qreal top = inner.top() + qr + 3;
    // Half the inner width goes to the photo, and the texts start 5 mm to its right.
    const qreal photoWidth = w * 0.5;
    const QRectF photo(x, top, photoWidth, inner.bottom() - top);
    band.image(photo, e.photo.isNull() ? blankPartPicture() : e.photo);

    const qreal tx = x + photoWidth + 5;
    const qreal tw = inner.right() - tx;
    const qreal valueHeight = lineHeight(s.valuePoints) + 0.5;
    const TextStyle value = TextStyle(s.valuePoints).setBold();
    qreal y = top;
    // Each call draws a title and its value below it, then moves y past both plus 1.5 mm.
    auto titled = [&](const QString &title, const QString &text, qreal height,
                      const TextStyle &style) {
        band.text(QRectF(tx, y, tw, titleHeight), title, titleStyle(s));
        y += titleHeight;
        band.text(QRectF(tx, y, tw, height), text, style);
        y += height + 1.5;
    };
    titled(QStringLiteral("Número Fábrica"), e.factoryNumber, valueHeight, value);
    titled(QStringLiteral("Grupo"), e.group, valueHeight, value);
    titled(QStringLiteral("Especificação"), e.description, s.textLines * lineHeight(s.textPoints),
           TextStyle(s.textPoints).setAlign(Qt::AlignLeft | Qt::AlignTop).setWrap());
    titled(QStringLiteral("Aplicação/Característica/Conversão"), e.application,
           std::min(inner.bottom() - y - titleHeight,
                    s.applicationLines * lineHeight(s.applicationPoints)),
           TextStyle(s.applicationPoints).setAlign(Qt::AlignLeft | Qt::AlignTop).setWrap());

    if (separator) {
        // The dashed cut line runs through the middle of the reserved room, 2 mm above the slot's
        // bottom, across the full slot width.
        const qreal cutY = slot.bottom() - cutRoom / 2;
        band.line(QPointF(slot.left(), cutY), QPointF(slot.right(), cutY),
                  Stroke(0.3, Qt::black, Qt::DashLine));
        const QRectF picture(slot.left() + 3, cutY - 2, 6, 4);
        // A white box 0.5 mm wider than the picture on each side hides the dashes under the
        // scissors.
        band.box(picture.adjusted(-0.5, 0, 0.5, 0), Stroke(0, Qt::white, Qt::NoPen), Qt::white);
        band.image(picture, scissorsPicture());
    }
    return {photo, logo};
}

} // namespace

const LabelLayoutSpec &labelLayoutSpec(LabelLayout layout)
{
    // Indexed by the enum's integer value, so the rows must stay in LabelLayout's order.
    static const LabelLayoutSpec specs[] = {
        {QStringLiteral("2x3"), QStringLiteral("TfQRelEtiquetaIlustrada1"), QPageLayout::Portrait,
         QMarginsF(6, 4, 6, 6), 2, 3, 93.8, 197.9, false},
        {QStringLiteral("4x2"), QStringLiteral("TfQRelEtiquetaIlustrada2"), QPageLayout::Landscape,
         QMarginsF(4, 6, 3, 6), 4, 2, 93.9, 289.9, false},
        {QStringLiteral("1x2"), QStringLiteral("TfQRelEtiquetaIlustrada3"), QPageLayout::Portrait,
         QMarginsF(8, 5, 8, 5), 1, 2, 140.2, 193.8, true},
    };
    return specs[int(layout)];
}

std::optional<LabelLayout> labelLayoutNamed(const QString &name)
{
    // Compares the exact name text in enum order; any other name gives nullopt.
    for (LabelLayout layout :
         {LabelLayout::TwoByThree, LabelLayout::FourByTwo, LabelLayout::OneByTwo})
        if (labelLayoutSpec(layout).name == name)
            return layout;
    return std::nullopt;
}

namespace {

// Smaller labels get smaller type and more lines for the long texts.
SlotStyle tallStyle(const LabelLayoutSpec &geometry)
{
    // Two across get the fixed larger style; other tall layouts cap the QR box at 20 mm or 0.3 of
    // the slot width, whichever is less, so a 60 mm slot gives 18 mm.
    const qreal slotWidth = geometry.bandWidth / geometry.across;
    return geometry.across == 2 ? SlotStyle{22, 15, 6, 9, 8, 2, 7, 2}
                            : SlotStyle{std::min(20.0, slotWidth * 0.3), 13, 5.5, 8, 7, 3, 6.5, 3};
}

PictureBoxes addSlot(Band &band, const LabelLayoutSpec &geometry, int slot, const LabelEntry &entry,
                     bool separator)
{
    const qreal slotWidth = geometry.bandWidth / geometry.across;
    // Slots split the band width evenly; slot 1 of a two-across band starts at half the width.
    const QRectF rect(slot * slotWidth, 0, slotWidth, geometry.bandHeight);
    if (geometry.across == 1)
        return wideSlot(band, rect, entry, separator);
    return tallSlot(band, rect, entry, tallStyle(geometry));
}

// The most pixels a picture box needs at the report's picture resolution.
QSize pixels(const QSizeF &mm, int dpi)
{
    // Rounds up so the decoded picture is never smaller than its box: 50 mm at 300 dpi is 590.55,
    // taken as 591 pixels.
    return QSize(int(std::ceil(mm.width() * dpi / 25.4)), int(std::ceil(mm.height() * dpi / 25.4)));
}

// A picture file deciphered and decoded no larger than most (its proportions kept): a
// photo of a few megapixels costs a fraction of the time and memory. Null when the file
// does not exist; the noise picture when it does not decode.
QImage readPicture(const QString &path, const QString &edition, const QSize &most)
{
    QFile file(path);
    // An empty path, as for an entry whose group is blank, yields a null image without touching
    // the disk.
    if (path.isEmpty() || !file.exists())
        return QImage();
    QByteArray bytes =
        DecryptImage(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), edition);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    // Only larger pictures are scaled down, with proportions kept: 4000×3000 into a 600×450 box
    // decodes at 600×450. expandedTo keeps a very thin picture from scaling to zero pixels on one
    // side.
    if (size.isValid() && (size.width() > most.width() || size.height() > most.height()))
        reader.setScaledSize(size.scaled(most, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull()) {
        qCInfo(lcReports) << "picture" << path << "does not decode:" << reader.errorString();
        // The noise picture is at most 400×300 and never larger than the box.
        return noisePicture(QSize(400, 300).boundedTo(most));
    }
    return image;
}

} // namespace

LabelPictureSizes labelPictureSizes(LabelLayout layout)
{
    const LabelLayoutSpec &geometry = labelLayoutSpec(layout);
    // A throwaway band holding slot 0 of an empty entry measures the boxes with the drawing code
    // itself.
    Band band(geometry.bandHeight, geometry.bandWidth);
    const PictureBoxes boxes = addSlot(band, geometry, 0, LabelEntry(), false);
    // The dpi comes from a default-constructed Report, the same starting point labelReport uses.
    const int dpi = Report().imageDpi;
    return {pixels(boxes.photo.size(), dpi), pixels(boxes.logo.size(), dpi)};
}

void loadLabelPictures(LabelEntry &entry, PhotoFolder &photos, const QString &edition,
                       const QString &catalogueGroup, LabelLayout layout)
{
    const LabelPictureSizes most = labelPictureSizes(layout);
    entry.photo =
        readPicture(photos.path(entry.code.trimmed() + QStringLiteral(".MS")), edition, most.photo);
    // Cleared first, so an entry loaded again with a blank group keeps no old logo.
    entry.logo = QImage();
    if (!catalogueGroup.trimmed().isEmpty())
        entry.logo = readPicture(
            photos.path(QStringLiteral("FOR0") + catalogueGroup.trimmed() + QStringLiteral(".MS")),
            edition, most.logo);
}

void loadLabelPictures(std::vector<LabelEntry> &entries, PhotoFolder &photos,
                       const QString &edition,
                       const std::function<QString(const QString &code)> &catalogueGroup,
                       LabelLayout layout)
{
    // File names on this thread (the folder and the catalogue are not shared), decoding on
    // every core.
    struct Job
    {
        QString photo;
        QString logo;
    };
    std::vector<Job> jobs;
    jobs.reserve(entries.size());
    for (const LabelEntry &e : entries) {
        const QString group = catalogueGroup(e.code).trimmed();
        jobs.push_back({photos.path(e.code.trimmed() + QStringLiteral(".MS")),
                        group.isEmpty()
                            ? QString()
                            : photos.path(QStringLiteral("FOR0") + group + QStringLiteral(".MS"))});
    }
    const LabelPictureSizes most = labelPictureSizes(layout);
    // Each worker takes the next index with an atomic increment, so each entry is decoded by
    // exactly one thread, and a worker stops once the index passes the end.
    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t i = next++; i < entries.size(); i = next++) {
            entries[i].photo = readPicture(jobs[i].photo, edition, most.photo);
            // Each thread writes only its own entry, while jobs and most are only read.
            entries[i].logo = readPicture(jobs[i].logo, edition, most.logo);
        }
    };
    // Between 1 and 8 threads, the calling one included: on a 4-core machine three are started and
    // this thread works as the fourth.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    // The calling thread decodes too, then waits for every worker before the entries are used.
    work();
    for (std::thread &worker : workers)
        worker.join();
}

Report labelReport(const std::vector<LabelEntry> &entries, LabelLayout layout)
{
    const LabelLayoutSpec &geometry = labelLayoutSpec(layout);
    Report report;
    report.title = QStringLiteral("Etiquetas ilustradas ") + geometry.name;
    report.page.orientation = geometry.orientation;
    report.page.margins = geometry.margins;

    const size_t count = entries.size();
    int bandNumber = 0;
    // One band per pass, filled with up to across entries: 7 entries two across make 4 bands, the
    // last holding one label.
    for (size_t next = 0; next < count; ++bandNumber) {
        Band band(geometry.bandHeight, geometry.bandWidth);
        // Every rowsPerPage-th band after the first opens a new page; with three per page, bands
        // 3, 6 and so on, counting from 0.
        if (bandNumber > 0 && bandNumber % geometry.rowsPerPage == 0)
            band.setPageBreakBefore();
        for (int slot = 0; slot < geometry.across && next < count; ++slot, ++next)
            addSlot(band, geometry, slot, entries[next], geometry.separator && next % 2 == 0);
        report.body.push_back(std::move(band));
    }
    qCInfo(lcReports) << "labels" << geometry.name << ":" << count << "entries," << report.body.size()
                      << "bands";
    return report;
}

} // namespace vorpex::report
