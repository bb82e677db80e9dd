/*
 * Finds a customer's row in TbCDVF by deciphering each row's CDC and comparing it as a number with
 * the customer code. The session-bound variant also records where the walk stopped as the
 * conditions in force. customerCodeNumber is the shared parser, and the policy rows use it too.
 */
#include "pricing/customerconditions.h"

#include "data/dmdados.h"
#include "data/session.h"
#include "data/storefields.h"
#include "data/table.h"

#include <QLocale>

namespace vorpex {

std::optional<double> customerCodeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The locale is built once and reused. RejectGroupSeparator makes "1.000" fail instead of
    // reading as 1000, while "12,5" gives 12.5.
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

CustomerRow findCustomerConditions(const Table &cdvf, const StoreCipher &cipher, qint64 customer)
{
    const int cdc = cdvf.field(QStringLiteral("CDC"));
    const double wanted = double(customer);
    CustomerRow result;
    int stopAt = -1;
    for (int pos = 0, n = cdvf.rowCount(); pos < n; ++pos) {
        const int row = cdvf.rowIdAt(pos);
        const std::optional<double> code =
            customerCodeNumber(cipher.text(cdvf.utf8(row, cdc), false));
        // An unreadable CDC ends the walk instead of being skipped, so later rows are never
        // compared and rowId stays -1.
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
    result.stopRow = stopAt;
    return result;
}

CustomerRow lookUpCustomerConditions(Session &session, qint64 customer)
{
    const CustomerRow found =
        findCustomerConditions(*session.dm().TbCDVF, StoreCipher(session.Sistema), customer);
    session.storeFields().setCustomerConditionsRow(found.stopRow);
    return found;
}

} // namespace vorpex
