#pragma once

#include <QAbstractItemView>

class QTableView;

namespace vorpex {

// A read-only list in the program's look: whole rows, one fixed row height (so a list of
// any length opens and scrolls at once), no row numbers, columns the user can widen.
QTableView *makeListView(const QString &name, QWidget *parent,
                         QAbstractItemView::SelectionMode mode = QAbstractItemView::SingleSelection);

} // namespace vorpex
