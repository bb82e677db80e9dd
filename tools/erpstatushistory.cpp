/*
 * Builds the simulated ERP's status history of a received order. erpStatusSequence gives the fixed
 * list of status codes; erpStatusHistory walks that list, dates the k-th code at reception plus k
 * intervals, and stops at the first code dated after now.
 */
#include "erpstatushistory.h"

namespace vorpex {

namespace {

const QString Operators[] = {QStringLiteral("INTEGRACAO"), QStringLiteral("MARIA APARECIDA"),
                             QStringLiteral("JOSE RIBAMAR"), QStringLiteral("ANTONIA LIMA"),
                             QStringLiteral("FRANCISCO SOUSA")};

} // namespace

const QStringList &erpStatusSequence()
{
    static const QStringList sequence = {
        QStringLiteral("PIN"), QStringLiteral("PLI"), QStringLiteral("ESE"),
        QStringLiteral("PSE"), QStringLiteral("ECO"), QStringLiteral("PCO"),
        QStringLiteral("PFA"), QStringLiteral("SPE"), QStringLiteral("ERS")};
    return sequence;
}

OrderedJson erpStatusHistory(const ReceivedOrder &order, const QDateTime &now, int intervalSeconds)
{
    OrderedJson records = OrderedJson::array();
    const QStringList &sequence = erpStatusSequence();
    for (int k = 0; k < sequence.size(); ++k) {
        const QDateTime at = order.received.addSecs(qint64(k) * intervalSeconds);
        // The first status is always listed, even when now is before reception. With interval 60,
        // reception at 10:00:00 and now 10:02:30, statuses 0 to 2 are listed, and the fourth, due
        // at 10:03:00, ends the loop.
        if (k > 0 && at > now)
            break;
        const QTime time = at.time();
        OrderedJson r = OrderedJson::object();
        r["CD_EMP"] = order.empresa.left(2).toStdString();
        r["NR_PED"] = QString::number(order.numero).toStdString();
        r["CD_LOJA"] = QStringLiteral("%1").arg(order.loja, 2, 10, QLatin1Char('0')).toStdString();
        r["STATUS_PED"] = sequence[k].toStdString();
        r["DT_STATUS"] = at.toString(QStringLiteral("yyyyMMdd")).toStdString();
        r["HR_STATUS"] = QString::number(time.hour() * 10000 + time.minute() * 100 + time.second())
                             .toStdString();
        // Status 0 names the first operator and later statuses cycle over the other four: k = 1
        // gives 1, k = 4 gives 4, k = 5 gives 1 again.
        r["NM_USU"] =
            Operators[k == 0 ? 0 : 1 + (k - 1) % (std::size(Operators) - 1)].toStdString();
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace vorpex
