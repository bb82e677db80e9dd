#include "data/summarytext.h"

#include "data/numberformat.h"

#include <cmath>

namespace vorpex {

QString totalText(double total)
{
    return QStringLiteral("R$ ") + formatNumber(total, u"###,##0.00");
}

QString itemCountText(int rows, double quantitySum)
{
    // Fractional quantities add up with binary noise (0.3 + 0.7); one decimal is all they have.
    const bool one = std::fabs(quantitySum - 1.0) < 1e-9;
    return QString::number(rows) + (one ? QStringLiteral(" Item") : QStringLiteral(" Itens"));
}

QString labelCountText(int rows)
{
    return QString::number(rows) + (rows == 1 ? QStringLiteral(" Item") : QStringLiteral(" Itens"));
}

} // namespace vorpex
