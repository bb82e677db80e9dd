/*
 * Turns a Report into pages. measureBand() works out each band's real height, and the moved and
 * grown element boxes, for any texts whose style has grow. paginate() then stacks bands from the
 * content top: on every page, a copy of the page header and the column titles measured once, then
 * body bands until the room above the footer runs out, then the summary. The footer is added to
 * every page once all pages exist. Body bands get their page position in topLeft, and element
 * positions stay relative to their band.
 */
#include "reports/reportlayout.h"

#include "reports/reportlog.h"
#include "reports/textfit.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>

namespace vorpex::report {

namespace {

constexpr qreal Epsilon = 1e-6;

// How much taller than its box a growing text is, in mm.
qreal textOverflow(const Element &e, const Report &report)
{
    QPaintDevice *device = measureDevice();
    // Converts logical DPI to pixels per mm so the box width can be measured in device pixels and
    // the needed height turned back into millimetres.
    const qreal pxPerMm = device->logicalDpiY() / 25.4;
    const QFont font = reportFont(e.style, report.fontFamily);
    const QStringList lines = fitText(e.text, font, device, e.rect.width() * pxPerMm, true, 0);
    const QFontMetricsF metrics(font, device);
    // The height is the full lines' spacing plus one line's height. For example, with 4 px per mm,
    // 3 lines, a line spacing of 12 px and a height of 11 px, it needs (24 + 11) / 4 = 8.75 mm; in
    // a 5 mm box that is 3.75 mm of overflow.
    const qreal needed = ((lines.size() - 1) * metrics.lineSpacing() + metrics.height()) / pxPerMm;
    return std::max<qreal>(0, needed - e.rect.height());
}

} // namespace

QRectF PlacedBand::rect(size_t element) const
{
    // An empty rects means no text grew; measureBand() returns before filling it, and the band's
    // own rectangles stand.
    return rects.empty() ? band->elements()[element].rect : rects[element];
}

PlacedBand measureBand(const Band &band, const Report &report)
{
    PlacedBand placed;
    placed.band = &band;
    placed.height = band.height();
    const std::vector<Element> &elements = band.elements();

    // Growing texts, top first; each carries the growth of those above it.
    struct Growth
    {
        size_t index;
        qreal bottom; // of its box as defined
        qreal extra;
        qreal shift = 0;
    };
    std::vector<Growth> growths;
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element &e = elements[i];
        if (e.kind == Element::Kind::Text && e.style.grow) {
            const qreal extra = textOverflow(e, report);
            if (extra > Epsilon)
                growths.push_back({i, e.rect.normalized().bottom(), extra});
        }
    }
    if (growths.empty())
        return placed;

    // Sorting by top lets each growth's shift be worked out after the growths above it, since
    // shiftAt() reads their already-set shift.
    std::sort(growths.begin(), growths.end(), [&](const Growth &a, const Growth &b) {
        return elements[a.index].rect.top() < elements[b.index].rect.top();
    });
    auto shiftAt = [&](qreal top, size_t self) {
        qreal shift = 0;
        for (const Growth &g : growths)
            if (g.index != self && top >= g.bottom - Epsilon)
                shift = std::max(shift, g.shift + g.extra);
        return shift;
    };
    for (Growth &g : growths)
        g.shift = shiftAt(elements[g.index].rect.normalized().top(), g.index);

    qreal grown = 0;
    for (const Growth &g : growths)
        grown = std::max(grown, g.shift + g.extra);
    // The band grows by the largest total push, 5 mm in the example above, not by the sum of all
    // growths.
    placed.height += grown;

    placed.rects.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        QRectF r = elements[i].rect;
        r.translate(0, shiftAt(r.normalized().top(), i));
        placed.rects.push_back(r);
    }
    // Growing texts keep their shifted top and only get taller by their own extra.
    for (const Growth &g : growths)
        placed.rects[g.index].setHeight(placed.rects[g.index].height() + g.extra);
    return placed;
}

Layout paginate(const Report &report)
{
    const QRectF content = report.page.contentRect();
    Layout layout;

    std::optional<PlacedBand> header, titles, footer;
    if (report.pageHeader)
        header = measureBand(*report.pageHeader, report);
    if (report.columnTitles)
        titles = measureBand(*report.columnTitles, report);
    if (report.pageFooter)
        footer = measureBand(*report.pageFooter, report);

    const qreal bodyBottom = content.bottom() - (footer ? footer->height : 0);
    qreal y = 0;
    bool pageHasBody = false;

    auto newPage = [&]() {
        layout.pages.emplace_back();
        y = content.top();
        for (const std::optional<PlacedBand> *top : {&header, &titles}) {
            if (*top) {
                PlacedBand b = **top;
                b.topLeft = QPointF(content.left(), y);
                y += b.height;
                layout.pages.back().bands.push_back(std::move(b));
            }
        }
        pageHasBody = false;
    };
    auto place = [&](PlacedBand band, qreal keepHeight) {
        // A page break happens only if the page already holds a body band. A band that is taller
        // than a whole page is still placed, with the warning below, instead of forcing an endless
        // run of new pages.
        if (pageHasBody && (band.band->pageBreakBefore() || y + keepHeight > bodyBottom + Epsilon))
            newPage();
        if (y + band.height > bodyBottom + Epsilon)
            qCWarning(lcReports) << "report" << report.title << "page" << layout.pageCount()
                                 << ": a band of" << band.height << "mm is taller than the room of"
                                 << bodyBottom - y << "mm";
        band.topLeft = QPointF(content.left(), y);
        y += band.height;
        pageHasBody = true;
        layout.pages.back().bands.push_back(std::move(band));
    };

    newPage();
    std::optional<PlacedBand> next;
    const size_t count = report.body.size();
    for (size_t i = 0; i < count; ++i) {
        // A band measured ahead of time for keepWithNext is reused here instead of being measured
        // twice.
        PlacedBand band = next ? std::move(*next) : measureBand(report.body[i], report);
        next.reset();
        qreal keep = band.height;
        // keepWithNext adds the next band's height (or the summary's, if this is the last body
        // band) to the room checked before placing. The pair moves to a new page together,
        // although only this band is placed now.
        if (report.body[i].keepWithNext()) {
            if (i + 1 < count) {
                next = measureBand(report.body[i + 1], report);
                keep += next->height;
            } else if (report.summary) {
                keep += measureBand(*report.summary, report).height;
            }
        }
        place(std::move(band), keep);
    }
    if (report.summary) {
        PlacedBand summary = measureBand(*report.summary, report);
        const qreal h = summary.height;
        // The summary is checked against its own height, so if it does not fit under the last body
        // band it starts a new page.
        place(std::move(summary), h);
    }

    if (footer) {
        // Footers go on only after pagination, so every page, including those opened by the
        // summary, gets one at the content bottom. The room above them was already kept free
        // through bodyBottom.
        for (PageBands &page : layout.pages) {
            PlacedBand b = *footer;
            b.topLeft = QPointF(content.left(), content.bottom() - footer->height);
            page.bands.push_back(std::move(b));
        }
    }
    return layout;
}

} // namespace vorpex::report
