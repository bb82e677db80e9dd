#pragma once

#include "data/rowref.h"
#include "orders/ordermessages.h"

#include <QString>

namespace vorpex {

class CurrentOrder;

// What became of the add keys (Insert for VC, the keypad plus for PD) on the selected item.
struct AddItemResult
{
    enum class Outcome {
        NoItem,       // nothing selected
        Blocked,      // zero balance, inventory or sale block: ask question, offer a reminder
        NotForOrders, // group "800"
        NoLocation,   // no location at the store: the new row was abandoned
        Duplicate,    // already in the order: that item is being edited
        Added,        // a new item is being inserted
    };

    Outcome outcome = Outcome::NoItem;
    // Blocked: the yes/no question; on yes the reminder is recorded with reminderOrigin
    // (1 zero balance, 2 inventory, 3 blocked for sale).
    QString question;
    int reminderOrigin = 0;
    // NotForOrders (error dialog), NoLocation (plain message), Duplicate (information).
    OrderMessage message;

    // The order window opens on the item being edited, its quantity focused.
    bool opensWindow() const { return outcome == Outcome::Duplicate || outcome == Outcome::Added; }
};

// Message of a group "800" product.
QString notForOrdersMessage();

// Adds the selected item (a row of the list the main window shows, TbProdutos or TbFiltro,
// with their per-store fields) to the current order, after the blocking checks in their
// order. The order's item row is left in edit or insert mode; the order window confirms or
// cancels it.
AddItemResult addSelectedItem(CurrentOrder &order, const RowRef &item);

} // namespace vorpex
