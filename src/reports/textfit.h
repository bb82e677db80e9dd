#pragma once

#include "reports/report.h"

#include <QFont>
#include <QStringList>

class QPaintDevice;

namespace vorpex::report {

// The font of a text style. Shaping is off: a ligature ("fi") would reach a PDF reader
// as one character and the text would no longer be found or copied as typed.
QFont reportFont(const TextStyle &style, const QString &reportFamily);

// The lines of a text in a box of widthPx, measured for device: one line (line breaks
// become spaces) or, with wrap, as many as the words need; with maxLines > 0 and more
// lines than that, the last one kept ends in "…". A line too wide ends in "…" as well.
QStringList fitText(const QString &text, const QFont &font, QPaintDevice *device, qreal widthPx,
                    bool wrap, int maxLines);

// The paint device texts are measured on while a report is laid out (1200 dpi).
QPaintDevice *measureDevice();

} // namespace vorpex::report
