/*
 * Turns a text style into a font and breaks a text into the lines that fit a width on a given
 * device. measureDevice supplies one fixed 1200 dpi image, so measurements made during layout do
 * not depend on the screen.
 */
#include "reports/textfit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace vorpex::report {

QFont reportFont(const TextStyle &style, const QString &reportFamily)
{
    // An empty style family falls back to the report's family; the sans-serif hint guides the
    // choice of a substitute when the family is not installed.
    QFont font(style.family.isEmpty() ? reportFamily : style.family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QStringList fitText(const QString &text, const QFont &font, QPaintDevice *device, qreal widthPx,
                    bool wrap, int maxLines)
{
    const QFontMetricsF metrics(font, device);
    QString plain = text;
    if (!wrap) {
        plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return {metrics.elidedText(plain, Qt::ElideRight, widthPx)};
    }
    // Line separators make QTextLayout break at the hard breaks within a single paragraph.
    plain.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(plain, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int lastStart = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(widthPx);
        // With maxLines 2, the first line is taken as laid out and the second receives all the
        // remaining text, elided to the width.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            // The rest of the text on the last line, cut short if it does not fit.
            lastStart = line.textStart();
            QString rest = plain.mid(lastStart);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << metrics.elidedText(rest.trimmed(), Qt::ElideRight, widthPx);
            break;
        }
        QString part = plain.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    // Callers compute heights from lines.size() − 1, so the list always has at least one line,
    // even for empty text.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

QPaintDevice *measureDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        // 1200 dots per inch expressed per metre: 1200 / 0.0254 ≈ 47244.
        const int dotsPerMeter = qRound(1200 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace vorpex::report
