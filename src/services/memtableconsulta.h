#pragma once

#include <QString>

#include <vector>

namespace vorpex {

class Table;

// One status record of an order as the ERP lists it.
struct OrderStatusRecord
{
    QString CD_EMP;
    QString NR_PED;
    QString CD_LOJA;
    QString STATUS_PED;
    QString DT_STATUS;
    QString HR_STATUS;
    QString NM_USU;
};

// The status records of one order as the ERP lists them: CD_EMP, NR_PED, CD_LOJA,
// STATUS_PED, DT_STATUS, HR_STATUS, NM_USU (texts), and the calculated Descricao and
// DataFormatada. Gives table those fields and their calculation; drops its rows.
void defineMemTableConsulta(Table &table);

// Replaces the rows of a table defined by defineMemTableConsulta() with these records.
void fillMemTableConsulta(Table &table, const std::vector<OrderStatusRecord> &records);

// The description of a status code; empty for a code the ERP does not define.
QString statusDescription(const QString &code);

// "YYYYMMDD" as "DD/MM/YYYY", taken by position without any check.
QString statusDate(const QString &dtStatus);

// The time of a status as shown: the digits read as a number and padded with zeros to 6
// digits (8 when the text is longer than 6), then the first six as "hh:mm:ss": 93015 gives
// "09:30:15", 5 gives "00:00:05". Empty gives empty; a text that is not a number is shown
// as it is.
QString statusTime(const QString &hrStatus);

} // namespace vorpex
