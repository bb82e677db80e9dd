/*
 * Checks the label report end to end. Sample entries built here go through labelReport into bands,
 * then through paginate into pages, then through writePdf into a PDF that pdfprobe reads back as
 * text, page images and decoded QR codes. The three named layouts are checked for their geometry,
 * for how many labels land on each page, for the blank slot and separator lines, and for long
 * texts printed whole. loadLabelPictures is checked against a temporary photo folder of files made
 * from JPEG bytes by DecryptImage. All PDFs go into one temporary folder, which initTestCase
 * checks along with the pdfprobe tools.
 */
#include "pdfprobe.h"
#include "testfiles.h"

#include "catalog/photocipher.h"
#include "reports/blankpicture.h"
#include "data/edition.h"
#include "reports/labelreport.h"
#include "reports/reportlayout.h"
#include "reports/reportrenderer.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;
using namespace vorpex::report;

namespace {

// Draws a 4:3 picture, 400 by 300, with a disc whose hue is (n * 47) % 360, so entries differ in
// colour: n = 3 gives hue 141. The picture tests compare shape and centre colour against this.
QImage partPhoto(int n)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(230, 232, 236));
    QPainter p(&image);
    p.setBrush(QColor::fromHsv((n * 47) % 360, 180, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(90, 40, 220, 220));
    return image;
}

// A 300 by 100 logo; the PDF tests only need it to be a non-null picture.
QImage brandLogo()
{
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 140));
    QPainter(&image).fillRect(20, 20, 260, 60, QColor(250, 200, 0));
    return image;
}

// Builds the entry numbered n. For n = 1 the factory number is 0986BB0001 and the group is 101,
// which is n % 100 padded to two digits after a 1. Without photo the entry keeps a null photo, the
// case the tests treat as a label without QR code; the logo is always set.
LabelEntry entry(const QString &code, int n, bool photo = true)
{
    LabelEntry e;
    e.code = code;
    e.description = QStringLiteral("PASTILHA DE FREIO DIANTEIRA COM ALARME %1").arg(n);
    e.factoryNumber = QStringLiteral("0986BB%1").arg(n, 4, 10, QLatin1Char('0'));
    e.group = QStringLiteral("1%1").arg(n % 100, 2, 10, QLatin1Char('0'));
    e.application = QStringLiteral("GOL/PARATI/SAVEIRO G3 G4 1.0 1.6 1.8 DIANTEIRO %1").arg(n);
    if (photo)
        e.photo = partPhoto(n);
    e.logo = brandLogo();
    return e;
}

// Entries with the codes 00123.45 (leading zeros and the dot), 10001.01, 10002.02...
std::vector<LabelEntry> entries(int count)
{
    std::vector<LabelEntry> list;
    // Entry i gets number i + 1, so descriptions and factory numbers count from 1 while codes
    // count from 0; i = 12 gives code 10012.12.
    for (int i = 0; i < count; ++i)
        list.push_back(entry(i == 0 ? QStringLiteral("00123.45")
                                    : QStringLiteral("1%1.%2")
                                          .arg(i, 4, 10, QLatin1Char('0'))
                                          .arg(i % 100, 2, 10, QLatin1Char('0')),
                             i + 1));
    return list;
}

// Encodes at JPEG quality 85, the form written into the photo folder; JPEG loses detail, which is
// why near allows a tolerance.
QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Dark pixels along a row of the picture, the rows around it included (a thin line may
// fall between two rows).
int darkAlong(const QImage &page, int y, int fromX, int toX)
{
    // Keeps the highest count over the five rows y - 2 to y + 2, where a pixel counts as dark
    // below gray 128; those rows and the columns fromX to toX - 1 must lie inside the image.
    int most = 0;
    for (int row = y - 2; row <= y + 2; ++row) {
        int dark = 0;
        for (int x = fromX; x < toX; ++x)
            if (qGray(page.pixel(x, row)) < 128)
                ++dark;
        most = std::max(most, dark);
    }
    return most;
}

// The same colour but for what JPEG compression changes.
bool near(const QColor &a, const QColor &b)
{
    // Sums the channel differences: (100,100,100) against (110,105,100) gives 15 and passes, and
    // the sum must stay at 29 or less.
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 30;
}

// Inside a band of that size, lines (no height) included.
bool inside(const QRectF &r, const QSizeF &band)
{
    // Normalizing turns a line drawn right to left or bottom to top into a positive rect. The 1e-6
    // slack lets edges that land exactly on the band border pass despite rounding.
    const QRectF n = r.normalized();
    const qreal e = 1e-6;
    return n.left() >= -e && n.top() >= -e && n.right() <= band.width() + e &&
           n.bottom() <= band.height() + e;
}

int px(qreal mm, int dpi)
{
    // Converts millimetres to whole pixels by truncation: 192.1 mm at 72 dpi is 544.5, hence pixel
    // 544.
    return int(mm / 25.4 * dpi);
}

} // namespace

// Each _data slot feeds the rows of the slot of the same name, and m_dir collects every PDF and
// probe file for the whole run.
class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void layouts_data();
    void layouts();
    void labelPdf_data();
    void labelPdf();
    void fiveEntriesLeaveLastSlotBlank();
    void entryWithoutPhotoHasNoQrCode_data();
    void entryWithoutPhotoHasNoQrCode();
    void separatorUnderOddLabels();
    void nothingCutOff_data();
    void nothingCutOff();
    void picturesFromPhotoFolder();
    void pictures();

private:
    QTemporaryDir m_dir;
};

void TestLabels::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString missing;
    // The PDF checks call external tools; without them every later test would fail for the wrong
    // reason, so the run stops here and names the missing tool.
    QVERIFY2(pdfprobe::toolsPresent(&missing), qPrintable(missing));
}

void TestLabels::layouts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QMarginsF>("margins");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSizeF>("band"); // width x height

    // For 2x3, portrait A4 is 210 by 297 mm. Margins of 6 and 6 across and 4 and 6 down leave 198
    // by 287 mm, room for one band 197.9 wide and three bands of 93.8, which together take 281.4.
    QTest::newRow("2x3") << "2x3" << int(QPageLayout::Portrait) << QMarginsF(6, 4, 6, 6) << 2 << 3
                         << QSizeF(197.9, 93.8);
    QTest::newRow("4x2") << "4x2" << int(QPageLayout::Landscape) << QMarginsF(4, 6, 3, 6) << 4 << 2
                         << QSizeF(289.9, 93.9);
    QTest::newRow("1x2") << "1x2" << int(QPageLayout::Portrait) << QMarginsF(8, 5, 8, 5) << 1 << 2
                         << QSizeF(193.8, 140.2);
}

void TestLabels::layouts()
{
    QFETCH(QString, name);
    QFETCH(int, orientation);
    QFETCH(QMarginsF, margins);
    QFETCH(int, across);
    QFETCH(int, rows);
    QFETCH(QSizeF, band);

    // labelLayoutNamed maps the name to a layout and labelLayoutSpec gives its geometry; the
    // report built below must use exactly that geometry.
    const std::optional<LabelLayout> layout = labelLayoutNamed(name);
    QVERIFY(layout);
    const LabelLayoutSpec &geometry = labelLayoutSpec(*layout);
    QCOMPARE(int(geometry.orientation), orientation);
    QCOMPARE(geometry.margins, margins);
    QCOMPARE(geometry.across, across);
    QCOMPARE(geometry.rowsPerPage, rows);
    QCOMPARE(QSizeF(geometry.bandWidth, geometry.bandHeight), band);

    // The report puts that paper and those bands together, each band inside the margins.
    const Report r = labelReport(entries(across * rows + 1), *layout);
    QCOMPARE(r.page.size, QPageSize::A4);
    QCOMPARE(int(r.page.orientation), orientation);
    QCOMPARE(r.page.margins, margins);
    const QRectF content = r.page.contentRect();
    QVERIFY(band.width() <= content.width());
    QVERIFY(rows * band.height() <= content.height());
    // One entry more than a page holds forces a second page holding a single band. On 2x3, 7
    // entries fill 3 bands of two labels on page 1 and 1 band on page 2.
    const Layout pages = paginate(r);
    QCOMPARE(pages.pageCount(), 2);
    QCOMPARE(pages.pages[0].bands.size(), size_t(rows));
    QCOMPARE(pages.pages[1].bands.size(), size_t(1));
    // Only the full first page is checked element by element; the rect of each element, lines
    // included, must stay inside the band.
    for (const PlacedBand &b : pages.pages[0].bands) {
        QCOMPARE(b.height, band.height());
        QCOMPARE(b.band->width(), band.width());
        for (size_t i = 0; i < b.band->elements().size(); ++i)
            QVERIFY(inside(b.rect(i), band));
    }

    // An unknown name yields no layout rather than a default.
    QVERIFY(!labelLayoutNamed(QStringLiteral("3x3")));
}

void TestLabels::labelPdf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSizeF>("paper"); // points
    QTest::addColumn<QList<int>>("labelsPerPage");

    // A4 measured in PDF points; landscape swaps the sides. labelsPerPage lists the labels
    // expected on each page in order: for example, 7 entries on 2x3 fill 6 slots on page 1 and 1
    // slot on page 2.
    const QSizeF portrait(595, 842);
    QTest::newRow("2x3, 5 entries") << "2x3" << 5 << portrait << QList<int>{5};
    QTest::newRow("2x3, 7 entries") << "2x3" << 7 << portrait << QList<int>{6, 1};
    QTest::newRow("4x2, 9 entries") << "4x2" << 9 << portrait.transposed() << QList<int>{8, 1};
    QTest::newRow("1x2, 3 entries") << "1x2" << 3 << portrait << QList<int>{2, 1};
}

void TestLabels::labelPdf()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(QSizeF, paper);
    QFETCH(QList<int>, labelsPerPage);

    const std::vector<LabelEntry> list = entries(count);
    const QString pdf = m_dir.filePath(QStringLiteral("labels-%1-%2.pdf").arg(name).arg(count));
    // The name is dereferenced directly because every name in the data rows is a known layout.
    QVERIFY(writePdf(labelReport(list, *labelLayoutNamed(name)), pdf));

    QCOMPARE(pdfprobe::pageCount(pdf), labelsPerPage.size());
    int next = 0;
    // next walks the entry list across pages, so page 2 must hold the entries after those of page
    // 1, in list order.
    for (int page = 1; page <= labelsPerPage.size(); ++page) {
        const QSizeF size = pdfprobe::pageSize(pdf, page);
        QCOMPARE(qRound(size.width()), qRound(paper.width()));
        QCOMPARE(qRound(size.height()), qRound(paper.height()));

        const QString text = pdfprobe::flatText(pdf, page);
        const int here = labelsPerPage[page - 1];
        // Each field title appears once per label, so its count equals the number of labels on the
        // page.
        for (const QString &title : {QStringLiteral("Código"), QStringLiteral("Número Fábrica"),
                                     QStringLiteral("Grupo"), QStringLiteral("Especificação"),
                                     QStringLiteral("Aplicação/Característica/Conversão")})
            QCOMPARE(pdfprobe::occurrences(text, title), here);

        // Every QR code reads back as exactly the stored code, one per label of the page.
        QStringList expected;
        for (int i = 0; i < here; ++i, ++next) {
            expected << list[size_t(next)].code;
            QVERIFY2(text.contains(list[size_t(next)].code), qPrintable(list[size_t(next)].code));
            QVERIFY(text.contains(list[size_t(next)].factoryNumber));
        }
        // Sorting makes the compare independent of the order in which the codes are found on the
        // page.
        expected.sort();
        QCOMPARE(pdfprobe::qrCodes(pdf, page, m_dir), expected);
    }
    // The pages together account for all count entries.
    QCOMPARE(next, count);
}

void TestLabels::fiveEntriesLeaveLastSlotBlank()
{
    const Report r = labelReport(entries(5), LabelLayout::TwoByThree);
    // Five entries on 2x3 need three bands: two full rows and one holding only its left label.
    QCOMPARE(r.body.size(), size_t(3));
    // Half the band width, 98.95 mm, divides the left slot from the right.
    const qreal slot = 197.9 / 2;
    // Slot 2 of the third band holds nothing at all: no frame, title, text, image or code.
    for (const Element &e : r.body[2].elements())
        QVERIFY(e.rect.normalized().right() <= slot + 1e-6);
    // The first two bands must put something in the right slot, so a layout that only fills left
    // slots cannot pass the check above.
    for (const Band &band : {r.body[0], r.body[1]}) {
        bool second = false;
        for (const Element &e : band.elements())
            second = second || e.rect.normalized().left() >= slot;
        QVERIFY(second);
    }

    // And on paper: the area of the sixth label is white.
    const QString pdf = m_dir.filePath(QStringLiteral("five.pdf"));
    QVERIFY(writePdf(r, pdf));
    // Page 1 is rasterized at 72 dpi, which gives one pixel per point.
    const QImage page = pdfprobe::pageImage(pdf, 1, 72, m_dir);
    QVERIFY(!page.isNull());
    int ink = 0;
    // The scanned area is the right slot of the third band. Vertically it runs from top margin 4
    // plus two band heights to the bottom of the third band; horizontally from left margin 6 plus
    // the slot width to the band's right end. Each side is trimmed by 0.5 mm, and any pixel below
    // gray 250 counts as ink.
    for (int y = px(4 + 2 * 93.8 + 0.5, 72); y < px(4 + 3 * 93.8 - 0.5, 72); ++y)
        for (int x = px(6 + slot + 0.5, 72); x < px(6 + 197.9 - 0.5, 72); ++x)
            ink += qGray(page.pixel(x, y)) < 250;
    QCOMPARE(ink, 0);
    // The fifth label has ink in its own slot.
    QCOMPARE(pdfprobe::qrCodes(pdf, 1, m_dir).size(), 5);
}

void TestLabels::entryWithoutPhotoHasNoQrCode_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("2x3") << int(LabelLayout::TwoByThree);
    QTest::newRow("4x2") << int(LabelLayout::FourByTwo);
    QTest::newRow("1x2") << int(LabelLayout::OneByTwo);
}

void TestLabels::entryWithoutPhotoHasNoQrCode()
{
    QFETCH(int, layout);
    std::vector<LabelEntry> list = entries(3);
    list[1].photo = QImage(); // photo file gone since it was listed
    // The data rows store the enum as int, so it is cast back here.
    const Report r = labelReport(list, LabelLayout(layout));
    int qr = 0;
    int blank = 0;
    for (const Band &band : r.body)
        for (const Element &e : band.elements()) {
            // Counts QR code elements over all bands; with the middle entry's photo gone, only two
            // of the three labels may carry one.
            qr += e.kind == Element::Kind::QrCode;
            if (e.kind == Element::Kind::Image) {
                // Every picture box shows something: the photo, the logo or the blank picture.
                QVERIFY2(!e.image.isNull(), qPrintable(QStringLiteral("empty picture box at %1,%2")
                                                           .arg(e.rect.x())
                                                           .arg(e.rect.y())));
                // The entry without photo shows blankPartPicture, so exactly one image equals it
                // while photos and logos make up the rest.
                blank += e.image == blankPartPicture();
            }
        }
    QCOMPARE(qr, 2);
    QCOMPARE(blank, 1);

    const QString pdf = m_dir.filePath(QStringLiteral("nophoto.pdf"));
    QVERIFY(writePdf(r, pdf));
    QStringList expected{list[0].code, list[2].code};
    expected.sort();
    QStringList found;
    // The codes decoded from all pages together must be exactly the two entries with photos; on
    // 1x2 the three labels span two pages.
    for (int page = 1; page <= pdfprobe::pageCount(pdf); ++page)
        found += pdfprobe::qrCodes(pdf, page, m_dir);
    found.sort();
    QCOMPARE(found, expected);
    // The label itself is printed, texts and all.
    const QString text = pdfprobe::flatText(pdf);
    QVERIFY(text.contains(list[1].code));
    QVERIFY(text.contains(list[1].description));
    // Three titles prove all three labels were printed, the one without photo included.
    QCOMPARE(pdfprobe::occurrences(text, QStringLiteral("Especificação")), 3);
}

void TestLabels::separatorUnderOddLabels()
{
    // On 1x2 each label is its own band, so five entries give five bands and, at two per page,
    // three pages.
    const Report r = labelReport(entries(5), LabelLayout::OneByTwo);
    QCOMPARE(r.body.size(), size_t(5));
    for (size_t i = 0; i < r.body.size(); ++i) {
        bool line = false;
        for (const Element &e : r.body[i].elements())
            line = line || e.kind == Element::Kind::Line;
        QCOMPARE(line, i % 2 == 0); // first, third, fifth label
    }

    const QString pdf = m_dir.filePath(QStringLiteral("separator.pdf"));
    QVERIFY(writePdf(r, pdf));
    QCOMPARE(pdfprobe::pageCount(pdf), 3);
    // At 100 dpi the scan runs from 15 mm into the label to 5 mm before its right edge, using left
    // margin 8 and label width 193.8.
    const int dpi = 100;
    const int from = px(8 + 15, dpi);
    const int to = px(8 + 193.8 - 5, dpi);
    // Pages 1 and 3 each start with an odd label. Page 3 holds only the fifth, so where its second
    // band would go there is blank paper.
    for (int page : {1, 3}) {
        const QImage image = pdfprobe::pageImage(pdf, page, dpi, m_dir);
        QVERIFY(!image.isNull());
        // A dashed line across the cut between the labels of the page.
        const int cut = darkAlong(image, px(5 + 140.2 - 2, dpi), from, to);
        // A dashed line has gaps, so dark pixels over more than a third of the span count as the
        // line; the count is printed on failure.
        QVERIFY2(cut > (to - from) / 3, qPrintable(QString::number(cut)));
        // None under the second label.
        QCOMPARE(darkAlong(image, px(5 + 2 * 140.2 - 2, dpi), from, to), 0);
    }
}

void TestLabels::nothingCutOff_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("2x3") << "2x3";
    QTest::newRow("4x2") << "4x2";
    QTest::newRow("1x2") << "1x2";
}

void TestLabels::nothingCutOff()
{
    QFETCH(QString, name);
    // Texts as long as their fields hold (100, 80 and 30 characters) show whole: no "…".
    std::vector<LabelEntry> list = entries(2);
    list[0].description = QStringLiteral("JOGO DE PASTILHAS DE FREIO DIANTEIRAS SISTEMA TEVES COM "
                                         "ALARME E MOLAS DE FIXAÇÃO PARA EIXO DIANTEIR");
    list[0].application = QStringLiteral(
        "GOL/PARATI/SAVEIRO G3 G4 1.0 1.6 1.8 2.0 99/2014 DIANTEIRO LADO ESQUERDO E DIREI");
    list[0].factoryNumber = QStringLiteral("0986BB0512/N-1234/5U0698151ABC");
    // The lengths are checked so the test keeps covering the longest text each field holds.
    QCOMPARE(list[0].description.size(), 100);
    QCOMPARE(list[0].application.size(), 80);
    QCOMPARE(list[0].factoryNumber.size(), 30);
    const QString pdf = m_dir.filePath(QStringLiteral("whole-%1.pdf").arg(name));
    QVERIFY(writePdf(labelReport(list, *labelLayoutNamed(name)), pdf));
    const QString text = pdfprobe::flatText(pdf, 1);
    QVERIFY2(!text.contains(QStringLiteral("…")), qPrintable(text));
    // Every value of both entries must appear whole on page 1.
    for (const LabelEntry &e : list)
        for (const QString &value :
             {e.code, e.description, e.application, e.factoryNumber, e.group})
            QVERIFY2(text.contains(value), qPrintable(value));
}

void TestLabels::picturesFromPhotoFolder()
{
    // A folder of its own, so these files do not mix with the PDFs in m_dir.
    QTemporaryDir folder;
    const QImage photo = partPhoto(3);
    // Each file holds what DecryptImage returns for the JPEG bytes with SisVR; loadLabelPictures
    // must turn them back into pictures, as the colour checks below confirm. This code file ends
    // in lower-case .ms while the others end in .MS.
    QVERIFY(testfiles::writeFile(folder.filePath(QStringLiteral("00123.45.ms")),
                                 DecryptImage(jpeg(photo), SisVR)));
    QVERIFY(testfiles::writeFile(folder.filePath(QStringLiteral("FOR0125.MS")),
                                 DecryptImage(jpeg(brandLogo()), SisVR)));
    // 500 bytes of x, a file that holds no picture at all.
    QVERIFY(
        testfiles::writeFile(folder.filePath(QStringLiteral("11111.11.MS")), QByteArray(500, 'x')));
    // Far larger than any label prints, for the scaling checks below; the uniform colour lets its
    // centre be compared.
    QImage large(2400, 1800, QImage::Format_RGB32);
    large.fill(QColor(40, 90, 170));
    QVERIFY(testfiles::writeFile(folder.filePath(QStringLiteral("22222.22.MS")),
                                 DecryptImage(jpeg(large), SisVR)));
    PhotoFolder photos(folder.path());
    const LabelLayout layout = LabelLayout::TwoByThree;

    // One entry is reused by the calls below. Each call replaces both pictures, which is why the
    // logo is null again after a call with no group.
    LabelEntry e;
    e.code = QStringLiteral("00123.45");
    // The fourth argument is the entry's group; 125 must find the logo file written above.
    loadLabelPictures(e, photos, SisVR, QStringLiteral("125"), layout);
    // The photo deciphered (its colours, its shape), no larger than the label prints it.
    QVERIFY(!e.photo.isNull());
    QVERIFY(e.photo.size().width() <= photo.width());
    // The 4:3 shape is kept within rounding: 400 by 300 gives 1200 - 1200 = 0, and the slack of 4
    // allows a pixel off either way.
    QVERIFY(qAbs(e.photo.width() * 3 - e.photo.height() * 4) <= 4);
    QVERIFY(
        near(e.photo.pixelColor(e.photo.rect().center()), photo.pixelColor(photo.rect().center())));
    QVERIFY(!e.logo.isNull());
    // The logo is no wider than the layout's logo box.
    QVERIFY(e.logo.width() <= labelPictureSizes(layout).logo.width());

    // Not in the catalogue: no logo; a group without a logo file: none either.
    loadLabelPictures(e, photos, SisVR, QString(), layout);
    QVERIFY(!e.photo.isNull());
    QVERIFY(e.logo.isNull());
    // Group 999 has no logo file, so the logo must come back null.
    loadLabelPictures(e, photos, SisVR, QStringLiteral("999"), layout);
    QVERIFY(e.logo.isNull());

    // No photo file: null photo, hence no QR code; a damaged one still counts as a photo.
    e.code = QStringLiteral("99999.99");
    loadLabelPictures(e, photos, SisVR, QStringLiteral("125"), layout);
    QVERIFY(e.photo.isNull());
    QVERIFY(!e.logo.isNull());
    e.code = QStringLiteral("11111.11");
    loadLabelPictures(e, photos, SisVR, QString(), layout);
    QVERIFY(!e.photo.isNull());

    // A whole list at once, on several threads: each entry gets its own pictures, and the
    // catalogue is asked for each code's group.
    std::vector<LabelEntry> list(40);
    QStringList asked;
    // Codes cycle every four entries: photo and group logo, no photo file, the large photo, and
    // the damaged file.
    for (size_t i = 0; i < list.size(); ++i)
        list[i].code = i % 4 == 0   ? QStringLiteral("00123.45")
                       : i % 4 == 1 ? QStringLiteral("99999.99")
                       : i % 4 == 2 ? QStringLiteral("22222.22")
                                    : QStringLiteral("11111.11");
    // The callback plays the catalogue. Only 00123.45 has a group, so only entries with i % 4 == 0
    // get a logo.
    loadLabelPictures(
        list, photos, SisVR,
        [&](const QString &code) {
            asked << code;
            return code == QLatin1String("00123.45") ? QStringLiteral("125") : QString();
        },
        layout);
    // The callback answers once per entry, duplicates included: 40 entries hold only four distinct
    // codes.
    QCOMPARE(asked.size(), int(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        // Only the code without a file gets a null photo; the damaged file still counts as a
        // photo.
        QCOMPARE(list[i].photo.isNull(), i % 4 == 1);
        QCOMPARE(list[i].logo.isNull(), i % 4 != 0);
    }
    // Entry 2 holds the large photo, scaled down; its centre keeps the fill colour.
    QVERIFY(near(list[2].photo.pixelColor(list[2].photo.rect().center()), large.pixelColor(0, 0)));

    // A photo larger than the label prints is read at the size it prints, shape kept.
    for (LabelLayout l : {LabelLayout::TwoByThree, LabelLayout::FourByTwo, LabelLayout::OneByTwo}) {
        // Each layout has its own photo box, smaller than 2400 by 1800, so every read must scale
        // down.
        const QSize most = labelPictureSizes(l).photo;
        QVERIFY(most.width() < 2400 && most.height() < 1800);
        e.code = QStringLiteral("22222.22");
        loadLabelPictures(e, photos, SisVR, QString(), l);
        QVERIFY(e.photo.width() <= most.width() && e.photo.height() <= most.height());
        // Scaled to fit: one side reaches its limit within a pixel, while the other may fall
        // short.
        QVERIFY(e.photo.width() >= most.width() - 1 || e.photo.height() >= most.height() - 1);
        QVERIFY(qAbs(e.photo.width() * 3 - e.photo.height() * 4) <= 4);
    }
}

// Writes label PDF files of every layout into $LABELS_SHOTS, for a person to look at:
// texts of the longest stored length, an entry without photo, one without logo.
void TestLabels::pictures()
{
    // Without the variable the slot is skipped, so normal runs write nothing there.
    const QString folder = qEnvironmentVariable("LABELS_SHOTS");
    if (folder.isEmpty())
        QSKIP("LABELS_SHOTS not set");
    std::vector<LabelEntry> list = entries(9);
    list[0].description = QStringLiteral("JOGO DE PASTILHAS DE FREIO DIANTEIRAS SISTEMA TEVES COM "
                                         "ALARME E MOLAS DE FIXAÇÃO PARA EIXO DIANTEIR");
    list[0].application = QStringLiteral(
        "GOL/PARATI/SAVEIRO G3 G4 1.0 1.6 1.8 2.0 99/2014 DIANTEIRO LADO ESQUERDO E DIREI");
    list[0].factoryNumber = QStringLiteral("0986BB0512/N-1234/5U0698151ABC");
    // Entry 2 without photo and entry 3 without logo show those cases beside full labels.
    list[2].photo = QImage();
    list[3].logo = QImage();
    for (const QString &name :
         {QStringLiteral("2x3"), QStringLiteral("4x2"), QStringLiteral("1x2")})
        QVERIFY(writePdf(labelReport(list, *labelLayoutNamed(name)),
                         QDir(folder).filePath(QStringLiteral("labels-%1.pdf").arg(name))));
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
