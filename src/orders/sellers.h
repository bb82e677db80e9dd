#pragma once

#include <QString>

#include <optional>

namespace vorpex {

class Table;

// The code (VEND) of the seller with this name: the store's seller when the store has one of
// that name, else the first of any store; nothing when there is none. Names compare without
// regard to letter case (the seller list is upper case).
std::optional<QString> sellerCode(const Table &tbVendedores, const QString &name,
                                  const QString &loja);

} // namespace vorpex
