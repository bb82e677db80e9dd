/*
 * Maps each order kind to the tables, codes and texts that differ between VC and PD. Every
 * function tests only for VC, so any other kind gets the PD answer.
 */
#include "orders/orderkind.h"

#include "data/dmdados.h"

namespace vorpex {

OrderTables orderTables(const TDmDados &dm, OrderKind kind)
{
    // The braces fill itens, pedidos and itensPedidos in that order.
    if (kind == OrderKind::VC)
        return {dm.TbItensPE, dm.TbPedVCG, dm.TbItensVCG};
    return {dm.TbItensPao, dm.TbPedPDG, dm.TbItensPDG};
}

QString kindCode(OrderKind kind)
{
    return kind == OrderKind::VC ? QStringLiteral("VC") : QStringLiteral("PD");
}

int numberKind(OrderKind kind)
{
    return kind == OrderKind::VC ? 1 : 2;
}

QString orderWindowTitle(OrderKind kind)
{
    return kind == OrderKind::VC ? QStringLiteral("::: INCLUSÃO VENDA CASADA :::")
                                 : QStringLiteral("::: INCLUSÃO VENDA PÃO DIÁRIO :::");
}

QString policyCaller(OrderKind kind)
{
    return kind == OrderKind::VC ? QStringLiteral("fPedido") : QStringLiteral("fPedidoPD");
}

QString stockLabel(OrderKind kind, bool fromResultList)
{
    // The two labels differ only by the space before the colon; a VC product from the result list
    // gets the PD text.
    if (kind == OrderKind::VC && !fromResultList)
        return QStringLiteral("Disponível na Loja: ");
    return QStringLiteral("Disponível na Loja : ");
}

bool writesPromotion(OrderKind kind)
{
    return kind == OrderKind::PD;
}

} // namespace vorpex
