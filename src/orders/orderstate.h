#pragma once

namespace vorpex {

class Table;

// Where an order stands. A current order has no number and lives in the current item table;
// closing or saving makes it a concluded order, and a closed one becomes transmitted once the
// ERP accepts it.
enum class OrderState { Current, Closed, Saved, Transmitted };

// The state of the concluded order in a header row: FECHADO "N" saved; FECHADO "S" closed
// while DTATRANSM is empty, transmitted once it holds a date.
OrderState concludedState(const Table &headers, int rowId);

} // namespace vorpex
