#pragma once

#include "reports/report.h"

#include <QPointF>
#include <QRectF>

#include <vector>

namespace vorpex::report {

// A band as placed on a page.
struct PlacedBand
{
    const Band *band = nullptr; // into the Report, which must outlive the layout
    QPointF topLeft;            // mm from the paper's top-left corner
    qreal height = 0;           // mm, grown texts included
    // Each element's box after growing (mm, relative to the band); empty: as in the band.
    std::vector<QRectF> rects;

    QRectF rect(size_t element) const;
};

struct PageBands
{
    std::vector<PlacedBand> bands; // top to bottom: header, titles, body, summary, footer
};

// The pages of a report, computed before anything is drawn so that every page knows the
// page count. At least one page: a report without body bands is one page of header,
// titles and footer.
struct Layout
{
    std::vector<PageBands> pages;

    int pageCount() const { return int(pages.size()); }
};

// Lays out the bands: header and column titles at the top of each page, footer at the
// bottom, body bands in order while they fit, a new page when the next band does not (or
// when it asks for one), the summary after the last body band. A band taller than a whole
// page is placed alone on a page and runs past its bottom (logged).
Layout paginate(const Report &report);

// The height of a band with its growing texts measured, and each element's box after
// growing (empty when nothing grows).
PlacedBand measureBand(const Band &band, const Report &report);

} // namespace vorpex::report
