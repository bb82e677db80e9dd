#include "pricing/customerconditions.h"

#include "data/storefields.h"
#include "data/table.h"

#include <QLocale>

namespace vorpex {

std::optional<double> customerCodeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    static const QLocale locale = [] {
        QLocale l(QLocale::Portuguese, QLocale::Brazil);
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

CustomerRow findCustomerConditions(Table &cdvf, const StoreCipher &cipher, qint64 customer)
{
    // Found first without moving, then moved once: the result list's prices follow this
    // table's current row, and each move recomputes them.
    const int cdc = cdvf.field(QStringLiteral("CDC"));
    const double wanted = double(customer);
    CustomerRow result;
    int stopAt = -1;
    for (int pos = 0, n = cdvf.rowCount(); pos < n; ++pos) {
        const int row = cdvf.rowIdAt(pos);
        const std::optional<double> code =
            customerCodeNumber(cipher.text(cdvf.utf8(row, cdc), false));
        if (!code) {
            result.unreadable = true;
            stopAt = row;
            break;
        }
        if (*code == wanted) {
            result.rowId = row;
            stopAt = row;
            break;
        }
    }
    if (stopAt >= 0) {
        cdvf.moveToRow(stopAt);
    } else {
        cdvf.last();
        cdvf.next(); // at the end
    }
    return result;
}

} // namespace vorpex
