#pragma once

#include "services/jsontext.h"

#include <QDateTime>
#include <QString>

namespace vorpex {

// An order the ERP simulator took in.
struct ReceivedOrder
{
    QString empresa;
    int loja = 0;
    qint64 numero = 0;
    QDateTime received;
};

// The status codes an order goes through, in order, the first one at reception.
const QStringList &erpStatusSequence();

// The status records of an order at time now: the k-th status of the sequence is set at
// reception + k * intervalSeconds, and every status set by then is listed, oldest first,
// with DT_STATUS "yyyyMMdd", HR_STATUS the time as a number (hhmmss without leading
// zeros, 09:30:15 as "93015") and the operator who set it.
OrderedJson erpStatusHistory(const ReceivedOrder &order, const QDateTime &now, int intervalSeconds);

} // namespace vorpex
