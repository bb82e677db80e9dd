#pragma once

#include <QString>

namespace vorpex {

class Table;
class TDmDados;

// The two order kinds: "Venda Casada" and "Pão Diário". They share every rule and table
// layout; the functions below hold the few points where they differ.
enum class OrderKind { VC, PD };

// The three tables of a kind: the current order's items and the concluded headers and items
// (the concluded items follow the current header row).
struct OrderTables
{
    Table *itens = nullptr;
    Table *pedidos = nullptr;
    Table *itensPedidos = nullptr;
};

OrderTables orderTables(const TDmDados &dm, OrderKind kind);

// "VC" or "PD", as LimpaFormsPedidos and the main window name the kind.
QString kindCode(OrderKind kind);
// The numbering kind of IncNumPedNew: 1 for VC, 2 for PD.
int numberKind(OrderKind kind);
// Title of the current order window.
QString orderWindowTitle(OrderKind kind);
// The caller name the policy window is given.
QString policyCaller(OrderKind kind);
// Text before the store balance in the stock warning; the VC text depends on the list the
// product comes from.
QString stockLabel(OrderKind kind, bool fromResultList);
// Whether closing writes the product's promotion mark into the concluded items.
bool writesPromotion(OrderKind kind);

} // namespace vorpex
