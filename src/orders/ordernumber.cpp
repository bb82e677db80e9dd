#include "orders/ordernumber.h"

#include "data/dmdados.h"
#include "data/table.h"
#include "data/utils.h"

#include <cmath>

namespace vorpex {

namespace {

// The highest number of the field over every row, whatever filter or master range the
// table shows; a text that is not a number counts as 0.
qint64 highest(const Table &t, const QString &fieldName)
{
    const int f = t.field(fieldName);
    const bool isText = t.fieldType(f) == FieldType::Text;
    qint64 best = 0;
    for (int row = 0; row < t.physicalRowCount(); ++row) {
        if (t.isNull(row, f))
            continue;
        const qint64 n =
            isText ? t.text(row, f).trimmed().toLongLong() : qint64(std::floor(t.real(row, f)));
        best = std::max(best, n);
    }
    return best;
}

} // namespace

int IncNumPedNew(const TDmDados &dm, int Tipo)
{
    // The maximum rather than the last row by the text index: the same for six-digit
    // numbers, and right also for a row whose text is shorter.
    switch (Tipo) {
    case 1:
        return int(highest(*dm.TbPedVCG, QStringLiteral("NUM")) + 1);
    case 2:
        return int(highest(*dm.TbPedPDG, QStringLiteral("NUM")) + 1);
    case 3:
        return int(highest(*dm.TbOrcGeral, QStringLiteral("NUMORC")) + 1);
    default:
        return 0;
    }
}

QString formatOrderNumber(int number)
{
    return StrZero(number, 6);
}

} // namespace vorpex
