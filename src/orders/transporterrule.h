#pragma once

#include "orders/ordermessages.h"

#include <QString>

namespace vorpex {

class Table;
struct DiscountProfile;

// Only these delivery types ("Transportadora", "Aereo") need a transporter.
bool transporterNeeded(const QString &tipoEntrega);

// The transporter rule. result receives the code (TRAN) of the transporter with the trade
// name NomeTrans, or stays empty when it is refused: "Transportadora não localizada" is
// returned when there is none; a transporter that does not grant the ICMS difference
// (FRETEPESO not "S") to a customer who has that discount is accepted only when the user
// confirms, and the discount is then dropped from the profile for this order.
OrderMessage ValidaTrans(const Table &tbTransp, DiscountProfile &perfil, const QString &NomeTrans,
                         Prompts &prompts, QString &result);

} // namespace vorpex
