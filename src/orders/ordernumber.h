#pragma once

#include <QString>

namespace vorpex {

class TDmDados;

// Concluded orders and quotations are numbered from their own tables; no counter is kept.
// The next number of a kind is the highest number held plus 1, or 1 when there is none:
// Tipo 1 VC orders (TbPedVCG.NUM), 2 PD orders (TbPedPDG.NUM), 3 quotations
// (TbOrcGeral.NUMORC); any other kind gives 0. No cursor moves.
int IncNumPedNew(const TDmDados &dm, int Tipo);

// Order numbers are stored as six-digit text; a larger one would not fit the field.
constexpr int MaxOrderNumber = 999999;
// The number zero-padded to six digits ("000001").
QString formatOrderNumber(int number);

} // namespace vorpex
