/*
 * Holds the builders behind Report. Each Band call appends one Element to the band's list, in call
 * order, and returns the band so calls can be chained. Columns hands out left edges one after
 * another, each column starting where the previous one ended plus the gap. Its cell() boxes serve
 * both the title band and the detail rows. PageSetup turns the paper size, orientation and margins
 * into the millimetre rectangles and the page layout used by pagination.
 */
#include "reports/report.h"

namespace vorpex::report {

Band::Band(qreal height, qreal width)
    : m_height(height)
    , m_width(width)
{}

Band &Band::text(const QRectF &rect, const QString &text, const TextStyle &style)
{
    Element e;
    e.kind = Element::Kind::Text;
    e.rect = rect;
    e.text = text;
    e.style = style;
    m_elements.push_back(std::move(e));
    return *this;
}

Band &Band::pageNumber(const QRectF &rect, const QString &format, const TextStyle &style)
{
    text(rect, format, style);
    // Reuses text() and then retags the element, so it keeps the same rectangle and style.
    // Clearing grow keeps a page number from ever enlarging its band.
    m_elements.back().kind = Element::Kind::PageNumber;
    m_elements.back().style.grow = false;
    return *this;
}

Band &Band::image(const QRectF &rect, const QImage &image, ImageFit fit)
{
    Element e;
    e.kind = Element::Kind::Image;
    e.rect = rect;
    e.image = image;
    e.fit = fit;
    m_elements.push_back(std::move(e));
    return *this;
}

Band &Band::line(const QPointF &from, const QPointF &to, const Stroke &stroke)
{
    Element e;
    e.kind = Element::Kind::Line;
    // QRectF(from, to) keeps from as the top-left and to as the bottom-right even when this gives
    // a negative size. Layout code that needs a real top or bottom calls normalized().
    e.rect = QRectF(from, to);
    e.stroke = stroke;
    m_elements.push_back(std::move(e));
    return *this;
}

Band &Band::box(const QRectF &rect, const Stroke &stroke, const QColor &fill, qreal radius)
{
    Element e;
    e.kind = Element::Kind::Box;
    e.rect = rect;
    e.stroke = stroke;
    e.fill = fill;
    e.radius = radius;
    m_elements.push_back(std::move(e));
    return *this;
}

Band &Band::qrCode(const QRectF &rect, const QString &content)
{
    Element e;
    e.kind = Element::Kind::QrCode;
    e.rect = rect;
    e.text = content;
    m_elements.push_back(std::move(e));
    return *this;
}

Band &Band::setKeepWithNext(bool keep)
{
    m_keepWithNext = keep;
    return *this;
}

Band &Band::setPageBreakBefore(bool brk)
{
    m_pageBreakBefore = brk;
    return *this;
}

Columns::Columns(qreal left, qreal gap)
    : m_next(left)
    , m_gap(gap)
{}

Columns &Columns::add(const QString &title, qreal width, Qt::Alignment align)
{
    m_columns.push_back({title, m_next, width, align});
    // Each column starts at the previous m_next. For example, Columns(0, 1.2) with widths 34 and
    // 16 puts them at 0 and 35.2, and leaves m_next at 52.4.
    m_next += width + m_gap;
    return *this;
}

Columns &Columns::skip(qreal mm)
{
    m_next += mm;
    return *this;
}

QRectF Columns::cell(int column, qreal height) const
{
    // at() is bounds-checked, so an index of -1 (an unprinted column) becomes a huge size_t and
    // throws instead of reading past the end.
    const Column &c = m_columns.at(size_t(column));
    return QRectF(c.left, 0, c.width, height);
}

Band Columns::titles(qreal height, const TextStyle &style) const
{
    Band band(height);
    for (int i = 0; i < count(); ++i) {
        TextStyle s = style;
        // The horizontal part of the alignment comes from the column and the vertical part from
        // the style. A right-aligned column under a style with AlignVCenter gives AlignRight |
        // AlignVCenter.
        s.align = (m_columns[size_t(i)].align & Qt::AlignHorizontal_Mask) |
                  (style.align & Qt::AlignVertical_Mask);
        band.text(cell(i, height), m_columns[size_t(i)].title, s);
    }
    return band;
}

Band Columns::row(const QStringList &values, qreal height, const TextStyle &style) const
{
    Band band(height);
    for (int i = 0; i < count(); ++i) {
        TextStyle s = style;
        s.align = (m_columns[size_t(i)].align & Qt::AlignHorizontal_Mask) |
                  (style.align & Qt::AlignVertical_Mask);
        band.text(cell(i, height), values.value(i), s);
    }
    return band;
}

QSizeF PageSetup::paperSize() const
{
    const QSizeF size = QPageSize(this->size).size(QPageSize::Millimeter);
    // For landscape, A4's 210 × 297 mm becomes 297 × 210 mm.
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QRectF PageSetup::contentRect() const
{
    const QSizeF paper = paperSize();
    // For A4 portrait with 10 mm margins, this gives (10, 10, 190 × 277).
    return QRectF(margins.left(), margins.top(), paper.width() - margins.left() - margins.right(),
                  paper.height() - margins.top() - margins.bottom());
}

QPageLayout PageSetup::pageLayout() const
{
    QPageLayout layout(QPageSize(size), orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
    // Full-page mode with zero margins puts the painter's origin at the paper's corner, which is
    // why contentRect() adds the margins itself.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace vorpex::report
