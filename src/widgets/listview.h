#pragma once

#include <QAbstractItemView>

class QTableView;

namespace vorpex {

// A read-only list in the program's look: whole rows, one fixed row height (so a list of
// any length opens and scrolls at once), no row numbers, columns the user can widen.
QTableView *makeListView(const QString &name, QWidget *parent,
                         QAbstractItemView::SelectionMode mode = QAbstractItemView::SingleSelection);

// The column takes the room the list's other columns leave in its width, never less than its
// title needs, and follows the list and those columns as they change: the list's edge cuts no
// column, and the long texts of that one (a free-text column) end in "…".
void fillWidthWith(QTableView *view, int column);

} // namespace vorpex
