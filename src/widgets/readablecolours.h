#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace vorpex {

// Contrast of two colours as the web's accessibility guidelines measure it: from 1 (same
// luminance) to 21 (black on white). Text needs at least MinimumTextContrast.
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &a, const QColor &b);
constexpr double MinimumTextContrast = 4.5;

// The palette with the text of its disabled fields darkened (or lightened) just enough to be
// read on their disabled background; every other colour stays as it was.
QPalette withReadableDisabledText(const QPalette &palette);
// The same for a list box that is not typed into: its text is painted as a button's.
QPalette withReadableDisabledListText(const QPalette &palette);
// Gives the window the readable palette and every such list box of it the list's one (call it
// once the window is built; calling it again changes nothing).
void makeDisabledFieldsReadable(QWidget *window);

} // namespace vorpex
