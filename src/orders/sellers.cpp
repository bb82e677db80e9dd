/*
 * Finds a seller's VEND code by name, first within the given store and then across all stores,
 * ignoring letter case both times.
 */
#include "orders/sellers.h"

#include "data/table.h"

namespace vorpex {

std::optional<QString> sellerCode(const Table &tbVendedores, const QString &name,
                                  const QString &loja)
{
    if (name.isEmpty())
        return std::nullopt;
    const LocateOptions caseless{.caseInsensitive = true};
    int row = tbVendedores.findRow({QStringLiteral("NOME"), QStringLiteral("CODLOJA")},
                                   {name, loja}, caseless);
    // The store has no seller of that name, so the first row with that name in any store is taken.
    if (row < 0)
        row = tbVendedores.findRow({QStringLiteral("NOME")}, {name}, caseless);
    if (row < 0)
        return std::nullopt;
    return tbVendedores.text(row, tbVendedores.field(QStringLiteral("VEND")));
}

} // namespace vorpex
