#pragma once

#include "reports/report.h"
#include "reports/reportlayout.h"

#include <QString>

class QPagedPaintDevice;

namespace vorpex::report {

// Draws every page of the report on device, one device page per report page: sets the
// device to the report's paper (no device margins), lays the report out when no layout is
// given, and paints with a painter of its own. False when painting cannot start.
bool render(const Report &report, QPagedPaintDevice *device);
bool render(const Report &report, const Layout &layout, QPagedPaintDevice *device);

// Writes the report as a PDF file, whole or not at all (a new file renamed over the old
// one). error receives the message for the user when it fails.
bool writePdf(const Report &report, const QString &path, QString *error = nullptr);

} // namespace vorpex::report
