#pragma once

#include "orders/orderkind.h"
#include "orders/ordermessages.h"

#include <QDate>
#include <QString>

#include <vector>

namespace vorpex {

class CurrentOrder;
class Prompts;

// One row of the splitting window's working list: an item of the concluded order whose
// product is still in the catalogue.
struct SplitRow
{
    QString CODIGO;
    QString DESCRICAO;
    double QUANT = 0;
    double PRECO = 0;  // the product's wholesale price (PreAta, or PreAtaPro on promotion)
    double PREBRU = 0; // the same
    double MARGEM = 0; // the account's margin
    double TOTAL = 0;  // the item's value in the order: PRE × QUA
    QDate DAT;
    QString LOCAL;
    QString PEDIR = QStringLiteral("SIM");
    QString NUMFAB;
    QString USUARIO;
    bool marked = true; // MARCAR "X"
    int itemRowId = -1; // the concluded item it came from

    QString MARCAR() const { return marked ? QStringLiteral("X") : QString(); }
};

// The working list of the splitting window (TbItensTmp) with its counters (wNumI, wTotal).
class TbItensTmp
{
public:
    const std::vector<SplitRow> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.empty(); }
    void append(const SplitRow &row);
    void clear();

    int wNumI() const { return m_numI; }
    double wTotal() const { return m_total; }
    bool allMarked() const { return m_numI == int(m_rows.size()); }

    // Double-click: the row's mark on or off.
    void toggle(int row);
    // The check box: every row marked, or none.
    void markAll(bool marked);

    // "Nº Itens:  12" and "Total Bruto:  1.234,50" (after a toggle the total reads
    // "Total Bruto: " with one blank).
    QString itemsText() const;
    QString totalText() const;

private:
    std::vector<SplitRow> m_rows;
    int m_numI = 0;
    double m_total = 0;
    bool m_toggled = false;
};

// Showing the window: the order's items still in the catalogue, all marked, priced at the
// products' wholesale prices, the customer discounts of the order's term loaded. A missing
// policy leaves the list empty with "Politica de prazo não localizada".
struct SplitList
{
    TbItensTmp itens;
    OrderMessage message;
};
SplitList buildSplitList(CurrentOrder &current, const QString &numero,
                         const QDate &today = QDate::currentDate());

struct SplitResult
{
    bool done = false;
    bool orderDeleted = false; // every item moved: the concluded order is gone
    OrderMessage message;      // a refusal or the error of a write
};

// "Confirmar": asks the questions through prompts, moves the marked rows into the current
// order of the kind (replacing it when the user agrees) and out of the concluded order, and
// deletes the concluded order once none of its items is left. Current items, concluded items
// and header are written as one change, all or nothing. The current order takes the order's
// header choices. An empty list is refused: nothing could move, and the header must never go
// while items stay behind.
SplitResult splitOrder(CurrentOrder &current, const QString &numero, const TbItensTmp &itens,
                       Prompts &prompts);

} // namespace vorpex
