#pragma once

// The report layer: every printout of the program (orders, quotations, simulation, labels,
// product reports) is a Report of bands, laid out in pages by paginate() and drawn with
// QPainter by render() onto any paged device: a QPdfWriter (writePdf(), the tests) or the
// QPrinter of the print preview (reports/ui/reportpreview.h).
//
// Every size and position is in millimetres. A band is a strip as wide as the page's
// printable width (or narrower) holding elements placed relative to its top-left corner:
// texts, page numbers, images, lines, boxes and QR codes. A page is, from the top margin
// down: the page header, the column titles, as many body bands as fit, and at the bottom
// margin the page footer. The summary follows the last body band.
//
// A printout builds its Report in core from a value document (a plain struct of rows):
//
//     report::Report r;
//     r.title = "Pedido Venda Casada";
//     r.page.margins = QMarginsF(10, 10, 10, 10);            // left, top, right, bottom
//     r.pageHeader = report::Band(20)
//                        .text({0, 0, 120, 8}, "Pedido Venda Casada",
//                        report::TextStyle(14).setBold()) .pageNumber({150, 0, 40, 6}, "Pág.:
//                        {page}/{pages}",
//                                    report::TextStyle().setAlign(Qt::AlignRight |
//                                    Qt::AlignVCenter));
//     report::Columns cols;
//     cols.add("Especificação", 80).add("Qtd. ped.", 20, Qt::AlignRight);
//     r.columnTitles = cols.titles(6);
//     for (const Item &item : order.items)
//         r.body.push_back(cols.row({item.especif, item.qua}, 5));
//     r.summary = report::Band(12).text({0, 2, 100, 5}, "Total dos itens " + total);
//
// Group bands are body bands too: a group header keeps with the band after it
// (setKeepWithNext), a group may start a page (setPageBreakBefore), a group footer is a
// plain band after the group's last detail.

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vorpex::report {

// How a text looks: TextStyle(12).setBold().setAlign(Qt::AlignRight | Qt::AlignVCenter).
struct TextStyle
{
    TextStyle(qreal size = 9)
        : points(size)
    {}

    qreal points;
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // Several lines, broken between words. A text longer than its box ends in "…" on the
    // last line that fits; a text is never cut through a letter.
    bool wrap = false;
    // Implies wrap: the band grows so that every line shows (see Band::text).
    bool grow = false;
    QColor color = Qt::black;
    QString family; // empty: the report's font family

    TextStyle &setBold(bool on = true)
    {
        bold = on;
        return *this;
    }
    TextStyle &setItalic(bool on = true)
    {
        italic = on;
        return *this;
    }
    TextStyle &setAlign(Qt::Alignment a)
    {
        align = a;
        return *this;
    }
    TextStyle &setWrap(bool on = true)
    {
        wrap = on;
        return *this;
    }
    TextStyle &setGrow(bool on = true)
    {
        grow = on;
        return *this;
    }
    TextStyle &setColor(const QColor &c)
    {
        color = c;
        return *this;
    }
    TextStyle &setFamily(const QString &f)
    {
        family = f;
        return *this;
    }
};

// A line or an outline: Stroke(0.3, Qt::gray, Qt::DashLine); Qt::NoPen for none.
struct Stroke
{
    Stroke(qreal w = 0.2, const QColor &c = Qt::black, Qt::PenStyle s = Qt::SolidLine)
        : width(w)
        , color(c)
        , style(s)
    {}

    qreal width; // mm
    QColor color;
    Qt::PenStyle style;
};

enum class ImageFit {
    Contain, // the whole image, its proportions kept, centred in the box
    Stretch, // the image fills the box
};

struct Element
{
    enum class Kind { Text, PageNumber, Image, Line, Box, QrCode };

    Kind kind = Kind::Text;
    QRectF rect;  // mm, relative to the band; a line runs from topLeft to bottomRight
    QString text; // text, page number format, QR code content
    TextStyle style;
    QImage image;
    ImageFit fit = ImageFit::Contain;
    Stroke stroke;
    QColor fill;      // box fill; invalid: none
    qreal radius = 0; // box corner radius, mm
};

class Band
{
public:
    Band() = default;
    // width 0: the page's printable width.
    explicit Band(qreal height, qreal width = 0);

    qreal height() const { return m_height; }
    qreal width() const { return m_width; }
    const std::vector<Element> &elements() const { return m_elements; }

    // A text in its box. With style.grow the band grows by as much as the text needs beyond
    // its box, and every element that starts at or below the box's bottom moves down by
    // that much.
    Band &text(const QRectF &rect, const QString &text, const TextStyle &style = {});
    // A text whose "{page}" and "{pages}" become the page's number and the page count.
    Band &pageNumber(const QRectF &rect, const QString &format, const TextStyle &style = {});
    // A null image draws nothing.
    Band &image(const QRectF &rect, const QImage &image, ImageFit fit = ImageFit::Contain);
    Band &line(const QPointF &from, const QPointF &to, const Stroke &stroke = {});
    // A rectangle with an outline (Qt::NoPen style for none) and an optional fill.
    Band &box(const QRectF &rect, const Stroke &stroke = {}, const QColor &fill = QColor(),
              qreal radius = 0);
    // The QR code of content (qrCodeImage()): the box filled white, the symbol scaled by
    // qrScaledSize() in whole device pixels from the box's top-left corner.
    Band &qrCode(const QRectF &rect, const QString &content);

    // The band and the next one go on the same page (a group header and its first line).
    Band &setKeepWithNext(bool keep = true);
    bool keepWithNext() const { return m_keepWithNext; }
    // The band starts a page unless it is the first body band of one.
    Band &setPageBreakBefore(bool brk = true);
    bool pageBreakBefore() const { return m_pageBreakBefore; }

private:
    qreal m_height = 0;
    qreal m_width = 0;
    bool m_keepWithNext = false;
    bool m_pageBreakBefore = false;
    std::vector<Element> m_elements;
};

// Columns of a list printout, left to right with a gap between them, for the column-title
// band and the detail lines alike.
class Columns
{
public:
    explicit Columns(qreal left = 0, qreal gap = 1.5);

    Columns &add(const QString &title, qreal width, Qt::Alignment align = Qt::AlignLeft);
    // Leaves mm empty before the next column.
    Columns &skip(qreal mm);

    int count() const { return int(m_columns.size()); }
    // The column's box in a band of the given height.
    QRectF cell(int column, qreal height) const;
    qreal right() const { return m_next - m_gap; }

    // The titles, each in its column's alignment (the style's own alignment is ignored).
    Band titles(qreal height, const TextStyle &style = TextStyle().setBold()) const;
    // One line of values, one per column in order (missing values are empty).
    Band row(const QStringList &values, qreal height, const TextStyle &style = {}) const;

private:
    struct Column
    {
        QString title;
        qreal left;
        qreal width;
        Qt::Alignment align;
    };
    std::vector<Column> m_columns;
    qreal m_next;
    qreal m_gap;
};

struct PageSetup
{
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm: left, top, right, bottom

    // The paper in mm, turned by the orientation.
    QSizeF paperSize() const;
    // The printable part of the paper, in mm from its top-left corner.
    QRectF contentRect() const;
    // The paper with no device margins: the layer places everything itself.
    QPageLayout pageLayout() const;
};

struct Report
{
    QString title; // the PDF's title and the preview window's
    PageSetup page;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    // Pictures are drawn at no more than this resolution (a large photo is scaled down
    // first), which keeps files and print jobs small.
    int imageDpi = 200;

    std::optional<Band> pageHeader;   // top of every page
    std::optional<Band> columnTitles; // below the page header on every page
    std::vector<Band> body;           // detail, group header and group footer bands, in order
    std::optional<Band> summary;      // once, after the last body band
    std::optional<Band> pageFooter;   // bottom of every page
};

} // namespace vorpex::report
