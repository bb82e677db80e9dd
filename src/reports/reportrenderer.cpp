/*
 * Draws a laid-out report onto a paged paint device and writes it as a PDF file. render takes a
 * Layout, calling paginate when none is given. It sets the device to the report's page layout and
 * shifts the painter so that band positions in millimetres count from the paper's corner. It then
 * hands each page's placed bands to a PagePainter, which converts millimetres to device pixels and
 * draws each element by its kind. The page number and count are set on the PagePainter before each
 * page, so page-number texts can fill them in. writePdf runs render on a QPdfWriter over a
 * QSaveFile and commits the file only when rendering succeeded.
 */
#include "reports/reportrenderer.h"

#include "reports/qrcode.h"
#include "reports/reportlog.h"
#include "reports/textfit.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>

namespace vorpex::report {

namespace {

// Draws placed bands with a painter it does not own. The DPI is read from the painter's device
// once, at construction, so the painter must already be active on its device. setPage must run
// before each page's bands are drawn, or page-number texts show the previous page.
class PagePainter
{
public:
    PagePainter(QPainter &painter, const Report &report)
        : m_painter(painter)
        , m_report(report)
    {
        QPaintDevice *device = painter.device();
        m_dpiX = device->logicalDpiX();
        m_dpiY = device->logicalDpiY();
    }

    void setPage(int page, int pages)
    {
        m_page = page;
        m_pages = pages;
    }

    // band.rect(i) is the element's box relative to its band, grown when the layout grew it;
    // shifting it by the band's top-left gives millimetres on the paper.
    void draw(const PlacedBand &band)
    {
        const std::vector<Element> &elements = band.band->elements();
        for (size_t i = 0; i < elements.size(); ++i) {
            const QRectF rect = band.rect(i).translated(band.topLeft);
            drawElement(elements[i], rect);
        }
    }

private:
    // 25.4 mm to the inch: at 1200 dpi, 10 mm becomes 10 × 1200 / 25.4 ≈ 472.4 pixels.
    QPointF px(const QPointF &mm) const { return {mm.x() * m_dpiX / 25.4, mm.y() * m_dpiY / 25.4}; }
    QRectF px(const QRectF &mm) const { return QRectF(px(mm.topLeft()), px(mm.bottomRight())); }
    // Stroke widths and corner radii are converted with the horizontal DPI only.
    qreal pxWidth(qreal mm) const { return mm * m_dpiX / 25.4; }

    // A zero or negative width gives no pen at all rather than Qt's cosmetic one-pixel pen for
    // width 0. Flat caps keep line ends at the given points instead of past them.
    QPen pen(const Stroke &stroke) const
    {
        if (stroke.style == Qt::NoPen || stroke.width <= 0)
            return Qt::NoPen;
        QPen pen(stroke.color, pxWidth(stroke.width), stroke.style, Qt::FlatCap, Qt::MiterJoin);
        return pen;
    }

    void drawElement(const Element &e, const QRectF &mm)
    {
        switch (e.kind) {
        case Element::Kind::Text:
            drawText(e, e.text, mm);
            break;
        // {pages} is replaced before {page}; in the other order the "{page}" inside "{pages}"
        // would be replaced first, leaving a number followed by "s}". For example, "Pág.:
        // {page}/{pages}" on page 2 of 5 becomes "Pág.: 2/5".
        case Element::Kind::PageNumber: {
            QString text = e.text;
            text.replace(QLatin1String("{pages}"), QString::number(m_pages));
            text.replace(QLatin1String("{page}"), QString::number(m_page));
            drawText(e, text, mm);
            break;
        }
        case Element::Kind::Image:
            drawImage(e, px(mm));
            break;
        case Element::Kind::Line:
            m_painter.setPen(pen(e.stroke));
            m_painter.drawLine(px(mm.topLeft()), px(mm.bottomRight()));
            break;
        case Element::Kind::Box: {
            m_painter.setPen(pen(e.stroke));
            // An invalid fill colour leaves the box unfilled; the brush is reset afterwards so
            // that later drawing does not inherit the fill.
            m_painter.setBrush(e.fill.isValid() ? QBrush(e.fill) : QBrush(Qt::NoBrush));
            const QRectF r = px(mm);
            if (e.radius > 0)
                m_painter.drawRoundedRect(r, pxWidth(e.radius), pxWidth(e.radius));
            else
                m_painter.drawRect(r);
            m_painter.setBrush(Qt::NoBrush);
            break;
        }
        case Element::Kind::QrCode:
            drawQrCode(e, px(mm));
            break;
        }
    }

    // Without wrap or grow a single, possibly elided line is drawn; with either, as many lines as
    // the box height holds.
    void drawText(const Element &e, const QString &text, const QRectF &mm)
    {
        if (text.isEmpty())
            return;
        const QRectF box = px(mm);
        const QFont font = reportFont(e.style, m_report.fontFamily);
        const QFontMetricsF metrics(font, m_painter.device());
        const bool wrap = e.style.wrap || e.style.grow;
        int maxLines = 1;
        if (wrap) {
            const qreal room = box.height() - metrics.height();
            // The first line needs the full font height and each further line one line spacing. A
            // 30 px box with height 12 and spacing 14 gives 1 + floor(18 / 14) = 2 lines. The 1e-6
            // keeps an exact fit, such as 26 px, from losing a line to rounding error.
            maxLines = room < 0 ? 1 : 1 + int(std::floor(room / metrics.lineSpacing() + 1e-6));
        }
        const QStringList lines =
            fitText(text, font, m_painter.device(), box.width(), wrap, maxLines);
        // The height of the block of lines, used for vertical alignment; with bottom or centre
        // alignment, a block taller than the box starts above the box's top.
        const qreal total = (lines.size() - 1) * metrics.lineSpacing() + metrics.height();
        qreal top = box.top();
        if (e.style.align & Qt::AlignBottom)
            top = box.bottom() - total;
        else if (e.style.align & Qt::AlignVCenter)
            top = box.top() + (box.height() - total) / 2;

        m_painter.setFont(font);
        m_painter.setPen(e.style.color);
        for (int i = 0; i < lines.size(); ++i) {
            const qreal width = metrics.horizontalAdvance(lines[i]);
            qreal x = box.left();
            if (e.style.align & Qt::AlignRight)
                x = box.right() - width;
            else if (e.style.align & Qt::AlignHCenter)
                x = box.left() + (box.width() - width) / 2;
            // drawText takes a baseline, so the ascent is added to each line's top.
            m_painter.drawText(QPointF(x, top + metrics.ascent() + i * metrics.lineSpacing()),
                               lines[i]);
        }
    }

    void drawImage(const Element &e, const QRectF &box)
    {
        if (e.image.isNull() || box.isEmpty())
            return;
        QRectF target = box;
        // Contain scales the image with its aspect ratio kept and centres it in the box; any other
        // fit stretches it over the whole box.
        if (e.fit == ImageFit::Contain) {
            const QSizeF size = QSizeF(e.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            target =
                QRectF(box.left() + (box.width() - size.width()) / 2,
                       box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
        }
        // No more pixels than the target needs at the report's picture resolution.
        const QSize most(std::max(1, int(std::ceil(target.width() * m_report.imageDpi / m_dpiX))),
                         std::max(1, int(std::ceil(target.height() * m_report.imageDpi / m_dpiY))));
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Only larger images are scaled down. A target of 2400 px on a 1200 dpi device at an
        // imageDpi of 300 allows 600 px: a 1000 px wide image is shrunk to 600, while a 400 px one
        // is drawn as it is.
        if (e.image.width() > most.width() || e.image.height() > most.height())
            m_painter.drawImage(
                target, e.image.scaled(most, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        else
            m_painter.drawImage(target, e.image);
    }

    void drawQrCode(const Element &e, const QRectF &box)
    {
        // The box is cut to whole device pixels and painted white before the symbol, so a symbol
        // that cannot be made still leaves a white area.
        const QRect area(QPoint(int(box.left()), int(box.top())),
                         QSize(int(box.width()), int(box.height())));
        m_painter.fillRect(area, Qt::white);
        const QImage symbol = qrCodeImage(e.text);
        if (symbol.isNull())
            return;
        // Each module a block of whole device pixels, no smoothing between them.
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The symbol is drawn from the area's top-left at the size qrScaledSize gives for the area
        // and the symbol.
        m_painter.drawImage(QRect(area.topLeft(), qrScaledSize(area.size(), symbol.size())),
                            symbol);
    }

    QPainter &m_painter;
    const Report &m_report;
    qreal m_dpiX = 72;
    qreal m_dpiY = 72;
    // Pages are numbered from 1, as render passes them.
    int m_page = 1;
    int m_pages = 1;
};

} // namespace

bool render(const Report &report, QPagedPaintDevice *device)
{
    // Lays the report out first, then draws that layout.
    return render(report, paginate(report), device);
}

bool render(const Report &report, const Layout &layout, QPagedPaintDevice *device)
{
    QElapsedTimer timer;
    timer.start();
    // The device takes the report's page layout before the painter begins on it.
    device->setPageLayout(report.page.pageLayout());
    QPainter painter;
    if (!painter.begin(device)) {
        qCWarning(lcReports) << "report" << report.title << ": painting could not start";
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The painter starts at the device's printable area; the bands are placed on the paper.
    const QRectF paint = device->pageLayout().paintRect(QPageLayout::Millimeter);
    // The negative offset of the printable area, in pixels. With a 5 mm left printable offset at
    // 1200 dpi the painter moves about −236 px, so band x = 0 lands on the paper's left edge.
    const QPointF origin(-paint.left() * device->logicalDpiX() / 25.4,
                         -paint.top() * device->logicalDpiY() / 25.4);

    // Created only after begin succeeds, since it reads the DPI from the painter's device.
    PagePainter pages(painter, report);
    for (int i = 0; i < layout.pageCount(); ++i) {
        // The device starts on its first page, so newPage is called only between pages. If a new
        // page fails, the painter is ended and render gives false.
        if (i > 0 && !device->newPage()) {
            qCWarning(lcReports) << "report" << report.title << ": no page" << i + 1;
            painter.end();
            return false;
        }
        // The translation is rebuilt on every page instead of relying on the painter keeping it
        // across newPage.
        painter.resetTransform();
        painter.translate(origin);
        pages.setPage(i + 1, layout.pageCount());
        for (const PlacedBand &band : layout.pages[size_t(i)].bands)
            pages.draw(band);
    }
    // render's result is whether the painter could finish on the device.
    const bool ok = painter.end();
    qCInfo(lcReports) << "report" << report.title << ":" << layout.pageCount() << "pages drawn in"
                      << timer.elapsed() << "ms";
    return ok;
}

bool writePdf(const Report &report, const QString &path, QString *error)
{
    const QString message = QStringLiteral("Não foi possível gravar o arquivo %1").arg(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed render
    // leaves an existing file as it was. Open and write failures give the user the same message;
    // the detail goes only to the log.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcReports) << "PDF" << path << "not opened:" << file.errorString();
        if (error)
            *error = message;
        return false;
    }
    bool ok = false;
    {
        // The writer has its own scope, so it no longer uses the file when the file is committed.
        QPdfWriter writer(&file);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Vorpex"));
        ok = render(report, &writer);
    }
    // When rendering fails, commit is skipped and the QSaveFile discards its temporary file on
    // destruction.
    if (!ok || !file.commit()) {
        qCWarning(lcReports) << "PDF" << path << "not written:" << file.errorString();
        if (error)
            *error = message;
        return false;
    }
    qCInfo(lcReports) << "PDF" << path << "written," << QFileInfo(path).size() << "bytes";
    return true;
}

} // namespace vorpex::report
