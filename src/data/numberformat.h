#pragma once

#include <QString>
#include <QStringView>

namespace vorpex {

// The number written by a display mask such as "###,##0.00", "##,##0.0" or "00000.00",
// with "," as decimal and "." as thousands separator (the separators of the whole program).
//
// Mask characters: "0" a digit always shown, "#" a digit shown only when significant, ","
// anywhere before the decimal point turns on thousands grouping, "." the decimal point.
// After the point, "0" places are always shown and "#" places only when not zero. The value
// is rounded half away from zero at its 15th significant digit first, so 2.675 with two
// decimals gives "2,68" as the user reads it, not the binary 2.67499... A value that rounds
// to zero carries no minus sign. Other characters in the mask are ignored.
QString formatNumber(double value, QStringView mask);

// The number with no mask: up to 15 significant digits, "," as decimal separator, no
// grouping, no trailing zeros (0.1 + 0.2 gives "0,3").
QString formatPlainNumber(double value);

} // namespace vorpex
