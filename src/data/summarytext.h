#pragma once

#include <QString>

namespace vorpex {

// Summary labels of the current orders, the quotation and the label list.
QString totalText(double total);                     // "R$ 1.234,50"
QString itemCountText(int rows, double quantitySum); // "1 Item" only when the sum is 1
QString labelCountText(int rows);                    // "1 Item" only for one row

} // namespace vorpex
