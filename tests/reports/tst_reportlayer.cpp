/*
 * Exercises the report layer beneath the product report: QR symbols and their scaling, the
 * pagination of bands into pages, band growth, and PDF output read back with pdfprobe. The layout
 * tests build a Report with listReport or by hand, call paginate or measureBand, and check where
 * each PlacedBand lands in millimetres around the page header, column titles and footer. The
 * rendering tests write with writePdf into m_dir, then inspect extracted text, page images
 * rasterised at a known dpi, page sizes, image widths in the raw file or decoded QR payloads.
 * initTestCase stops the run when the probing tools are missing.
 */
#include "pdfprobe.h"

#include "reports/qrcode.h"
#include "reports/report.h"
#include "reports/reportlayout.h"
#include "reports/reportrenderer.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex::report;

namespace {

// A4 portrait, 10 mm margins: 277 mm of height, 231 mm of it for the body between a
// 30 mm header, 6 mm of column titles and a 10 mm footer.
Report listReport(int rows, qreal rowHeight, qreal summaryHeight)
{
    // The resulting bands fall at fixed positions: header at (10, 10), titles at y = 40, body from
    // y = 46, and footer at y = 277 (297 - 10 margin - 10 footer). The body thus has 277 - 46 =
    // 231 mm.
    Report r;
    r.title = QStringLiteral("Relação de teste");
    r.pageHeader =
        Band(30)
            .text({0, 0, 120, 8}, QStringLiteral("Relação de produtos"), TextStyle(14).setBold())
            .pageNumber({140, 0, 50, 6}, QStringLiteral("Pág.: {page}/{pages}"),
                        TextStyle().setAlign(Qt::AlignRight | Qt::AlignVCenter));
    Columns cols;
    cols.add(QStringLiteral("N/Nº"), 20)
        .add(QStringLiteral("Especificação"), 100)
        .add(QStringLiteral("Saldo"), 20, Qt::AlignRight);
    r.columnTitles = cols.titles(6);
    for (int i = 1; i <= rows; ++i)
        r.body.push_back(
            cols.row({QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')),
                      QStringLiteral("Pastilha de freio dianteira"), QStringLiteral("1,00")},
                     rowHeight));
    // A summary height of zero means the report has no summary at all, which pageBreaks marks as
    // summary page 0.
    if (summaryHeight > 0)
        r.summary = Band(summaryHeight).text({0, 2, 100, 6}, QStringLiteral("Total dos itens"));
    r.pageFooter = Band(10).pageNumber({0, 2, 190, 6}, QStringLiteral("Página {page} de {pages}"),
                                       TextStyle().setAlign(Qt::AlignHCenter | Qt::AlignVCenter));
    return r;
}

// Body bands (neither header, titles nor footer) of a page.
std::vector<const PlacedBand *> bodyOf(const Report &r, const PageBands &page)
{
    std::vector<const PlacedBand *> bands;
    for (const PlacedBand &b : page.bands)
        if (b.band != &*r.pageHeader && b.band != &*r.columnTitles && b.band != &*r.pageFooter)
            bands.push_back(&b);
    return bands;
}

// A plain-coloured bitmap, so any pixel of a drawn picture can be checked for colour.
QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool isRed(QRgb c)
{
    // Thresholds rather than exact values, since the pixels come from a rendered page, not from
    // the source image.
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool isWhite(QRgb c)
{
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

} // namespace

class TestReportLayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void qrCodeImage_data();
    void qrCodeImage();
    void qrCodeRefusesWhatDoesNotFit();
    void qrScaledSize_data();
    void qrScaledSize();

    void pageBreaks_data();
    void pageBreaks();
    void groupHeaderKeepsWithNext();
    void pageBreakBefore();
    void bandTallerThanPage();
    void growingTextPushesWhatIsBelow();

    void numbersPagesOfMultiPageDocument();
    void accentsIntact();
    void longTextsEndInEllipsisInsideTheirBox();
    void imagesDrawn();
    void largePictureScaledToReportResolution();
    void landscapePage();
    void unwritablePdfReported();

private:
    QTemporaryDir m_dir;
};

void TestReportLayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString missing;
    QVERIFY2(pdfprobe::toolsPresent(&missing), qPrintable(missing));
}

void TestReportLayer::qrCodeImage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");

    QTest::newRow("code keeps zeros and dot") << QStringLiteral("00123.45") << 1;
    QTest::newRow("code") << QStringLiteral("12345.67") << 1;
    // 17 bytes is the most a version 1 symbol holds here, and one byte more moves the text to
    // version 2.
    QTest::newRow("17 bytes: version 1 full") << QStringLiteral("ABCDEFGHIJKLMNOPQ") << 1;
    QTest::newRow("18 bytes: version 2") << QStringLiteral("ABCDEFGHIJKLMNOPQR") << 2;
    // Twelve characters, each a single byte in ISO 8859-1, so the text still fits version 1.
    QTest::newRow("ISO 8859-1 letters, one byte each") << QStringLiteral("Peça ação Nº") << 1;
}

void TestReportLayer::qrCodeImage()
{
    QFETCH(QString, text);
    QFETCH(int, version);

    const QImage symbol = vorpex::report::qrCodeImage(text);
    // The symbol has 17 + 4 * version modules per side plus four quiet modules on each side:
    // version 1 gives 21 + 8 = 29, version 2 gives 33.
    const int side = 17 + 4 * version + 8;
    QCOMPARE(symbol.size(), QSize(side, side));
    // Quiet zone of four white modules all round; the finder pattern's corner and centre dark.
    for (int i = 0; i < side; ++i)
        for (int q = 0; q < 4; ++q) {
            QCOMPARE(symbol.pixel(i, q), qRgb(255, 255, 255));
            QCOMPARE(symbol.pixel(q, i), qRgb(255, 255, 255));
            QCOMPARE(symbol.pixel(i, side - 1 - q), qRgb(255, 255, 255));
            QCOMPARE(symbol.pixel(side - 1 - q, i), qRgb(255, 255, 255));
        }
    // The top-left finder starts at module 4 after the quiet zone: its outer ring is dark at
    // (4,4), the gap is white at (5,5), and the 3×3 centre is dark at (7,7).
    QCOMPARE(symbol.pixel(4, 4), qRgb(0, 0, 0));
    QCOMPARE(symbol.pixel(5, 5), qRgb(255, 255, 255));
    QCOMPARE(symbol.pixel(7, 7), qRgb(0, 0, 0));

    // What a reader gets back: the text's ISO 8859-1 bytes, one byte a letter.
    const QString png = m_dir.filePath(QStringLiteral("symbol.png"));
    // Scaled six times so the decoder has several pixels per module.
    QVERIFY(symbol.scaled(side * 6, side * 6).save(png));
    QCOMPARE(pdfprobe::qrBytesInFile(png), text.toLatin1());
    // The byte count equals the character count: no character took more than one byte.
    QCOMPARE(pdfprobe::qrBytesInFile(png).size(), text.size());
}

void TestReportLayer::qrCodeRefusesWhatDoesNotFit()
{
    // An empty text and a text over 2953 bytes (the byte capacity of a version 40 symbol at its
    // lowest error level) give a null image.
    QVERIFY(vorpex::report::qrCodeImage(QString()).isNull());
    QVERIFY(vorpex::report::qrCodeImage(QString(2954, QLatin1Char('x'))).isNull());
    QVERIFY(!vorpex::report::qrCodeImage(QString(2953, QLatin1Char('x'))).isNull());
}

void TestReportLayer::qrScaledSize_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("bitmap");
    QTest::addColumn<QSize>("expected");

    // The expected sizes are the bitmap times the smaller of the two ratios, truncated to whole
    // units. For example, 100/29 < 120/29, so the 29-module bitmap becomes 100 × 100.
    QTest::newRow("narrower than tall: by width")
        << QSize(100, 120) << QSize(29, 29) << QSize(100, 100);
    QTest::newRow("wider than tall: by height")
        << QSize(120, 100) << QSize(29, 29) << QSize(100, 100);
    QTest::newRow("square: by height") << QSize(90, 90) << QSize(29, 29) << QSize(90, 90);
    // 50/33 times 33 can land just below 50 in floating point, and truncating that would give 49.
    // The expected 50 requires the exact fit to survive.
    QTest::newRow("exact fit not lost to rounding")
        << QSize(50, 60) << QSize(33, 33) << QSize(50, 50);
    // The factor is 50/30 ≈ 1.667, giving 30 → 50 and 29 → 48.33, truncated to 48.
    QTest::newRow("truncated to whole units") << QSize(50, 80) << QSize(30, 29) << QSize(50, 48);
    QTest::newRow("a wide bitmap keeps its shape")
        << QSize(60, 80) << QSize(40, 20) << QSize(60, 30);
    // Here the ratios are 80/20 = 4 and 60/40 = 1.5, so the smaller one (1.5) gives 30 × 60.
    QTest::newRow("wide area, tall bitmap: by height")
        << QSize(80, 60) << QSize(20, 40) << QSize(30, 60);
    QTest::newRow("factor below one") << QSize(20, 25) << QSize(29, 29) << QSize(20, 20);
    // A zero width makes the factor zero, so both sides are zero.
    QTest::newRow("empty area") << QSize(0, 50) << QSize(29, 29) << QSize(0, 0);
}

void TestReportLayer::qrScaledSize()
{
    QFETCH(QSize, area);
    QFETCH(QSize, bitmap);
    QFETCH(QSize, expected);
    QCOMPARE(vorpex::report::qrScaledSize(area, bitmap), expected);
}

void TestReportLayer::pageBreaks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<qreal>("summary");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::addColumn<int>("summaryPage");

    // 46 rows of 5 mm fill 230 of the 231 mm.
    QTest::newRow("60 rows") << 60 << 20.0 << QList<int>{46, 14} << 2;
    QTest::newRow("one row over a page") << 47 << 0.0 << QList<int>{46, 1} << 0;
    QTest::newRow("two full pages, no empty third") << 92 << 0.0 << QList<int>{46, 46} << 0;
    // 46 rows use 230 mm and leave 1 mm, which is too little for a 20 mm summary. A second page
    // holds the summary with no rows.
    QTest::newRow("summary without room goes on a page of its own")
        << 46 << 20.0 << QList<int>{46, 0} << 2;
    // 230 + 1 = 231 mm fills the body exactly, so the summary stays on page 1.
    QTest::newRow("summary that fits the last millimetre") << 46 << 1.0 << QList<int>{46} << 1;
    // Even with nothing to list, one page with the header, titles and footer is made. Summary page
    // 0 means there is no summary.
    QTest::newRow("no rows: one page of header and titles") << 0 << 0.0 << QList<int>{0} << 0;
    QTest::newRow("no rows with summary") << 0 << 20.0 << QList<int>{0} << 1;
}

void TestReportLayer::pageBreaks()
{
    QFETCH(int, rows);
    QFETCH(qreal, summary);
    QFETCH(QList<int>, rowsPerPage);
    QFETCH(int, summaryPage);

    const Report r = listReport(rows, 5, summary);
    const Layout layout = paginate(r);
    QCOMPARE(layout.pageCount(), rowsPerPage.size());
    int found = 0;
    for (int p = 0; p < layout.pageCount(); ++p) {
        const PageBands &page = layout.pages[size_t(p)];
        // Header at the top margin, titles under it, footer on the bottom margin.
        QCOMPARE(page.bands.front().band, &*r.pageHeader);
        QCOMPARE(page.bands.front().topLeft, QPointF(10, 10));
        QCOMPARE(page.bands[1].band, &*r.columnTitles);
        QCOMPARE(page.bands[1].topLeft, QPointF(10, 40));
        QCOMPARE(page.bands.back().band, &*r.pageFooter);
        // The footer sits on the bottom margin at every page, however full the body is.
        QCOMPARE(page.bands.back().topLeft, QPointF(10, 277));

        int details = 0;
        // The body starts right under the 6 mm column titles: 40 + 6.
        qreal y = 46;
        for (const PlacedBand *b : bodyOf(r, page)) {
            QCOMPARE(b->topLeft.y(), y); // one after another, no gap
            y += b->height;
            // The small tolerance absorbs rounding in the sum of many 5 mm heights.
            QVERIFY(y <= 277 + 1e-6);
            if (r.summary && b->band == &*r.summary) {
                QCOMPARE(p + 1, summaryPage);
            } else {
                // Details are matched by address to the body in order, so a lost, repeated or
                // reordered band fails here.
                QCOMPARE(b->band, &r.body[size_t(found)]); // in order, none lost or repeated
                ++found;
                ++details;
            }
        }
        QCOMPARE(details, rowsPerPage[p]);
    }
    QCOMPARE(found, rows);
}

void TestReportLayer::groupHeaderKeepsWithNext()
{
    for (bool keep : {false, true}) {
        // 44 rows use 220 mm. The 8 mm group header then fits (228), but its 5 mm first line would
        // not (233 > 231).
        Report r = listReport(44, 5, 0); // 220 of 231 mm
        Band header(8);
        header.text({0, 0, 100, 8}, QStringLiteral("Grupo 125"), TextStyle().setBold());
        header.setKeepWithNext(keep);
        r.body.push_back(header);
        r.body.push_back(Band(5).text({0, 0, 100, 5}, QStringLiteral("first line of the group")));
        const Layout layout = paginate(r);
        QCOMPARE(layout.pageCount(), 2);
        const auto second = bodyOf(r, layout.pages[1]);
        // Kept: the header moves with its first line; not kept: it ends page 1 alone.
        QCOMPARE(second.front()->band, &r.body[keep ? 44 : 45]);
    }
}

void TestReportLayer::pageBreakBefore()
{
    Report r = listReport(6, 5, 0);
    r.body[0].setPageBreakBefore(); // first of all: no empty page before it
    r.body[3].setPageBreakBefore();
    const Layout layout = paginate(r);
    QCOMPARE(layout.pageCount(), 2);
    // Rows 0 to 2 fill page 1, and row 3 starts page 2 with rows 4 and 5.
    QCOMPARE(bodyOf(r, layout.pages[0]).size(), size_t(3));
    QCOMPARE(bodyOf(r, layout.pages[1]).front()->band, &r.body[3]);
}

void TestReportLayer::bandTallerThanPage()
{
    Report r = listReport(2, 5, 0);
    // 400 mm is more than the 231 mm body, so this band cannot fit on any page with other bands.
    r.body.insert(r.body.begin() + 1, Band(400).text({0, 0, 50, 5}, QStringLiteral("huge")));
    const Layout layout = paginate(r);
    // Alone on its page, the rows before and after on pages of their own.
    QCOMPARE(layout.pageCount(), 3);
    QCOMPARE(bodyOf(r, layout.pages[1]).size(), size_t(1));
    QCOMPARE(bodyOf(r, layout.pages[1]).front()->band, &r.body[1]);
}

void TestReportLayer::growingTextPushesWhatIsBelow()
{
    Report r;
    Band band(12);
    const QString longText =
        QStringLiteral("Amortecedor dianteiro Gol Parati Saveiro 1.0 1.6 1.8 2.0 ").repeated(3);
    // The grow flag lets this text's box extend downward when the text needs more height than its
    // 5 mm.
    band.text({0, 0, 40, 5}, longText, TextStyle().setGrow()); // 0: grows
    band.text({50, 0, 40, 5}, QStringLiteral("beside"));       // 1: beside it, stays
    band.line({0, 6}, {190, 6});                               // 2: below it, moves
    band.text({0, 3, 40, 3}, QStringLiteral("overlapping"));   // 3: starts inside its box, stays
    r.body.push_back(band);
    // measureBand returns the band's final height together with the rectangle of each element,
    // indexed in the order they were added.
    const PlacedBand placed = measureBand(r.body[0], r);

    const qreal growth = placed.height - 12;
    // At 9 points the long text needs several lines in 40 mm, so it must grow well beyond its box.
    QVERIFY2(growth > 5, qPrintable(QString::number(growth))); // several lines at 9 points
    // The band grows by exactly the amount the text box grew.
    QCOMPARE(placed.rect(0).height(), 5 + growth);
    QCOMPARE(placed.rect(1), QRectF(50, 0, 40, 5));
    // The line starts below the growing box, so it moves down by the same amount, and its top and
    // bottom stay equal.
    QCOMPARE(placed.rect(2).top(), 6 + growth);
    QCOMPARE(placed.rect(2).bottom(), 6 + growth);
    // An element that starts inside the grown box keeps its place instead of being pushed.
    QCOMPARE(placed.rect(3).top(), 3.0);

    // A text that fits does not grow its band.
    Band small(12);
    small.text({0, 0, 150, 5}, QStringLiteral("short"), TextStyle().setGrow());
    r.body.push_back(small);
    QCOMPARE(measureBand(r.body[1], r).height, 12.0);
}

void TestReportLayer::numbersPagesOfMultiPageDocument()
{
    const Report r = listReport(100, 5, 20); // 46 + 46 + 8 and the summary
    const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(writePdf(r, pdf));
    QCOMPARE(pdfprobe::pageCount(pdf), 3);
    int row = 1;
    for (int page = 1; page <= 3; ++page) {
        const QString text = pdfprobe::flatText(pdf, page);
        QVERIFY(text.contains(QStringLiteral("Relação de produtos")));
        QVERIFY2(text.contains(QStringLiteral("Pág.: %1/3").arg(page)), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("Página %1 de 3").arg(page)));
        // The column titles come back joined by single spaces in the extracted text.
        QVERIFY(text.contains(QStringLiteral("N/Nº Especificação Saldo")));
        const int rowsHere = page < 3 ? 46 : 8;
        QCOMPARE(pdfprobe::occurrences(text, QStringLiteral("Pastilha de freio dianteira")),
                 rowsHere);
        for (int i = 0; i < rowsHere; ++i, ++row)
            QVERIFY(text.contains(QStringLiteral("L%1 Pastilha de freio dianteira 1,00")
                                      .arg(row, 3, 10, QLatin1Char('0'))));
        QCOMPARE(text.contains(QStringLiteral("Total dos itens")), page == 3);
    }
}

void TestReportLayer::accentsIntact()
{
    const QString samples =
        QStringLiteral("Especificação Pão Diário ÇÃÉÍÓÚÂÊÔÀ àèìòù äëïöü ñ Nº 1ª R$ 1.234,56 "
                       "Aplicação/Característica/Conversão fluxo office");
    Report r;
    r.body.push_back(Band(20).text({0, 0, 190, 20}, samples, TextStyle(10).setWrap()));
    // The same letters in bold italic at 8 points, so more than one font face is checked.
    r.body.push_back(
        Band(10).text({0, 0, 190, 8}, samples.left(40), TextStyle(8).setBold().setItalic()));
    const QString pdf = m_dir.filePath(QStringLiteral("accents.pdf"));
    QVERIFY(writePdf(r, pdf));
    const QString text = pdfprobe::flatText(pdf);
    // Letters come back one by one: no ligature stands for "fi", "fl" or "ffi".
    QVERIFY2(text.contains(samples.simplified()), qPrintable(text));
    QVERIFY(text.contains(samples.left(40).simplified()));
}

void TestReportLayer::longTextsEndInEllipsisInsideTheirBox()
{
    const QString longText =
        QStringLiteral("Jogo de juntas do motor completo com retentores ").repeated(4) +
        QStringLiteral("FIMDOTEXTO");
    Report r;
    r.page.margins = QMarginsF(10, 10, 10, 10);
    Band band(40);
    band.text({0, 0, 50, 5}, longText);                                                // one line
    // The 9 mm box takes two wrapped lines, and the second ends in the ellipsis.
    band.text({0, 10, 50, 9}, longText, TextStyle().setAlign(Qt::AlignTop).setWrap()); // two lines
    band.text({0, 25, 50, 5}, QStringLiteral("Cabe inteiro"));
    r.body.push_back(band);
    const QString pdf = m_dir.filePath(QStringLiteral("elide.pdf"));
    QVERIFY(writePdf(r, pdf));
    const QString text = pdfprobe::text(pdf);
    QVERIFY(!text.contains(QStringLiteral("FIMDOTEXTO")));
    // One ellipsis for each long text, none for the short one that fits.
    QCOMPARE(pdfprobe::occurrences(text, QStringLiteral("…")), 2);
    QVERIFY(text.contains(QStringLiteral("Cabe inteiro")));

    // Nothing is drawn right of the 50 mm boxes (x from 60 mm on the paper).
    const QImage page = pdfprobe::pageImage(pdf, 1, 100, m_dir);
    QVERIFY(!page.isNull());
    const int from = int(std::ceil(60.5 / 25.4 * 100));
    // Only the band's rows are scanned, from the 10 mm margin to 50 mm (pixel rows 39 to 196).
    for (int y = int(10 / 25.4 * 100); y < int(50 / 25.4 * 100); ++y)
        for (int x = from; x < page.width(); ++x)
            QVERIFY2(isWhite(page.pixel(x, y)),
                     qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
}

void TestReportLayer::imagesDrawn()
{
    Report r;
    // With no margins, the band's millimetre coordinates are the paper's.
    r.page.margins = QMarginsF(0, 0, 0, 0);
    Band band(100);
    // A 200 × 100 picture contained in a 40 × 40 box is 40 mm wide and 20 mm tall, centred from y
    // = 30 to y = 50. That is why (22, 32) is red while (40, 25) and (40, 55) are white.
    band.image({20, 20, 40, 40}, solid({200, 100}, Qt::red)); // contained: 40 x 20 mm, centred
    // Stretched, it fills the whole box, from x = 100 to 140 and y = 20 to 60.
    band.image({100, 20, 40, 40}, solid({200, 100}, Qt::red), ImageFit::Stretch);
    band.image({150, 20, 40, 40}, QImage()); // nothing
    r.body.push_back(band);
    const QString pdf = m_dir.filePath(QStringLiteral("images.pdf"));
    QVERIFY(writePdf(r, pdf));
    const QImage page = pdfprobe::pageImage(pdf, 1, 72, m_dir);
    QVERIFY(!page.isNull());
    auto at = [&](qreal xMm, qreal yMm) {
        // Converts millimetres to pixels of the page rendered at 72 dpi.
        return page.pixel(int(xMm / 25.4 * 72), int(yMm / 25.4 * 72));
    };
    QVERIFY(isRed(at(40, 40)));
    QVERIFY(isRed(at(22, 32)));
    QVERIFY(isWhite(at(40, 25))); // above the contained picture
    QVERIFY(isWhite(at(40, 55))); // below it
    QVERIFY(isRed(at(120, 25)));  // stretched: the whole box
    QVERIFY(isRed(at(120, 55)));
    QVERIFY(isWhite(at(170, 40)));
}

void TestReportLayer::largePictureScaledToReportResolution()
{
    Report r;
    // Pictures are written at no more than this many pixels per inch of their box.
    r.imageDpi = 150;
    Band band(50);
    // 3000 pixels in a one-inch box must come down to 150 at 150 dpi.
    band.image({0, 0, 25.4, 25.4}, solid({3000, 3000}, QColor(30, 90, 160))); // one inch
    // The QR bitmap is kept at its own 29 modules so that its edges stay sharp.
    band.qrCode({40, 0, 25.4, 25.4}, QStringLiteral("00123.45"));
    r.body.push_back(band);
    const QString pdf = m_dir.filePath(QStringLiteral("large.pdf"));
    QVERIFY(writePdf(r, pdf));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QList<int> widths;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("/Width (\\d+)")).globalMatch(QString::fromLatin1(bytes));
    while (it.hasNext())
        widths << it.next().captured(1).toInt();
    std::sort(widths.begin(), widths.end());
    // The QR bitmap as it is (29 modules), the photo at 150 dpi for its inch.
    QCOMPARE(widths, (QList<int>{29, 150}));
    // The symbol still decodes from the rendered page.
    QCOMPARE(pdfprobe::qrCodes(pdf, 1, m_dir), QStringList{QStringLiteral("00123.45")});
}

void TestReportLayer::landscapePage()
{
    Report r;
    r.page.orientation = QPageLayout::Landscape;
    r.body.push_back(Band(10).text({0, 0, 270, 8}, QStringLiteral("Paisagem")));
    const QString pdf = m_dir.filePath(QStringLiteral("landscape.pdf"));
    QVERIFY(writePdf(r, pdf));
    const QSizeF size = pdfprobe::pageSize(pdf, 1);
    // A4 turned sideways measures 842 × 595 points.
    QCOMPARE(qRound(size.width()), 842);
    QCOMPARE(qRound(size.height()), 595);
    QVERIFY(pdfprobe::text(pdf).contains(QStringLiteral("Paisagem")));
}

void TestReportLayer::unwritablePdfReported()
{
    // The folder does not exist, so the file cannot be created.
    const QString path = m_dir.filePath(QStringLiteral("no-such-folder/out.pdf"));
    QString error;
    QVERIFY(!writePdf(listReport(3, 5, 0), path, &error));
    // The message names the full path that could not be written.
    QCOMPARE(error, QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
    // A failed write leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestReportLayer)
#include "tst_reportlayer.moc"
