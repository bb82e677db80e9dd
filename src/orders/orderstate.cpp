/*
 * Reads FECHADO and DTATRANSM of a header row; any FECHADO other than "S", empty included, gives
 * Saved.
 */
#include "orders/orderstate.h"

#include "data/table.h"

namespace vorpex {

OrderState concludedState(const Table &headers, int rowId)
{
    if (headers.text(rowId, headers.field(QStringLiteral("FECHADO"))) != u"S")
        return OrderState::Saved;
    return headers.isNull(rowId, headers.field(QStringLiteral("DTATRANSM")))
               ? OrderState::Closed
               : OrderState::Transmitted;
}

} // namespace vorpex
