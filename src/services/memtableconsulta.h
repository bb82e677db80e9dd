#pragma once

#include <QString>

namespace vorpex {

class Table;

// The status records of one order as the ERP lists them: CD_EMP, NR_PED, CD_LOJA,
// STATUS_PED, DT_STATUS, HR_STATUS, NM_USU (texts), and the calculated Descricao and
// DataFormatada. Gives table those fields and their calculation; drops its rows.
void defineMemTableConsulta(Table &table);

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
