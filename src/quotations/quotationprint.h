#pragma once

#include "reports/quotationreport.h"

#include <QString>

namespace vorpex {

class Prompts;
class Session;
class TDmDados;

// The two questions before a quotation is printed, in their order, and the user type.
report::QuotationLayout askQuotationLayout(Prompts &prompts, const QString &tipoUsu);

// A stored quotation as its printout shows it: its rows ordered by SERVICO then CODIGO,
// each with the applications of its code's catalogue rows and its factory number; the
// shop's name and header picture; in the detailed layout the part photos (the blank picture
// when a part has none) and the supplier logos, read through the photo cipher. valor is the
// total the caller computed.
report::QuotationPrint readQuotationPrint(Session &session, double numorc, double valor,
                                          const report::QuotationLayout &layout);

// The applications (APLICAC) of every catalogue row of the code, one after another.
QString applicationsOf(const TDmDados &dm, const QString &code);

} // namespace vorpex
