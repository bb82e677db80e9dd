#pragma once

#include <QString>

#include <functional>

namespace vorpex {

class Table;
class TDmDados;

// What the price routines read. The program's set comes from the data module; tests build
// their own over small tables.
struct PricingData
{
    Table *TbProdutos = nullptr; // with its per-store calculated fields
    Table *TbMain = nullptr;     // the settings record: MARGEM, IDEMPFAT
    Table *TbCDVF = nullptr;     // customer conditions; the customer searches move its cursor
    Table *TbPolitcom = nullptr; // commercial policy bands
    Table *TbLojas = nullptr;    // stores and their states
    QString edition;             // whose key deciphers the customer conditions and policies
    QString tipoUsu;             // account's user type: "1" customer .. "4" seller
    // The visible list, whose current row is the selected item (TbProdutos or TbFiltro);
    // the product table when not set.
    std::function<Table *()> visibleList;
    // Shows a plain message to the user.
    std::function<void(const QString &)> onMessage;

    // The data module's tables under its loaded edition (Sistema before it has loaded one).
    static PricingData of(TDmDados &dm, const QString &tipoUsu);
};

} // namespace vorpex
