/*
 * Measures colour contrast by relative luminance. For disabled text below the minimum contrast on
 * its background, it moves the text's HSL lightness one step at a time until the contrast passes.
 * The palette functions change only disabled text roles. makeDisabledFieldsReadable applies them
 * to a window and to its non-editable combo boxes.
 */
#include "widgets/readablecolours.h"

#include <QComboBox>
#include <QWidget>
#include <QtMath>

namespace vorpex {

namespace {

double channel(double c)
{
    // Turns an sRGB channel from 0 to 1 into linear light; 0.5 gives about 0.214.
    return c <= 0.03928 ? c / 12.92 : qPow((c + 0.055) / 1.055, 2.4);
}

// The nearest colour of the same hue that reaches the minimum contrast on the background.
QColor readableOn(const QColor &text, const QColor &background)
{
    if (contrastRatio(text, background) >= MinimumTextContrast)
        return text;
    // Black and white give equal contrast on a luminance of about 0.18. On a lighter background
    // the text is darkened, on a darker one lightened.
    const bool darken = relativeLuminance(background) > 0.18;
    QColor c = text.toHsl();
    for (int lightness = c.lightness(); lightness >= 0 && lightness <= 255;
         lightness += darken ? -1 : 1) {
        // Hue, saturation and alpha are kept; only lightness changes, so the first passing step is
        // the nearest colour.
        const QColor candidate =
            QColor::fromHsl(c.hslHue(), c.hslSaturation(), lightness, c.alpha());
        if (contrastRatio(candidate, background) >= MinimumTextContrast)
            return candidate.toRgb();
    }
    // Reached only when no lightness from 0 to 255 passes; the end colour of the walk is returned.
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QPalette withReadableDisabledText(const QPalette &palette)
{
    QPalette p = palette;
    const struct
    {
        QPalette::ColorRole text, background;
    } pairs[] = {{QPalette::Text, QPalette::Base}, {QPalette::PlaceholderText, QPalette::Base}};
    for (const auto &pair : pairs)
        p.setColor(QPalette::Disabled, pair.text,
                   readableOn(p.color(QPalette::Disabled, pair.text),
                              p.color(QPalette::Disabled, pair.background)));
    return p;
}

QPalette withReadableDisabledListText(const QPalette &palette)
{
    QPalette p = palette;
    p.setColor(QPalette::Disabled, QPalette::ButtonText,
               readableOn(p.color(QPalette::Disabled, QPalette::ButtonText),
                          p.color(QPalette::Disabled, QPalette::Button)));
    return p;
}

void makeDisabledFieldsReadable(QWidget *window)
{
    window->setPalette(withReadableDisabledText(window->palette()));
    for (QComboBox *list : window->findChildren<QComboBox *>())
        if (!list->isEditable())
            list->setPalette(withReadableDisabledListText(list->palette()));
}

} // namespace vorpex
