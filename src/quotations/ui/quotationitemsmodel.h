#pragma once

#include "data/tablemodel.h"

namespace vorpex {

// The current quotation's items as its window lists them: the stored items and, while one is
// being added, that item as the last row, so the user sees what "&Confirma" will store.
class QuotationItemsModel : public TableModel
{
public:
    // products: the catalogue, for the pending item's application.
    QuotationItemsModel(Table *items, const Table *products, QObject *parent = nullptr);

    // "Especificação", "N.Número", "Preço", "Quant.", "Total", "Aplicação".
    static QVector<ListColumn> itemColumns();

    // The list row of the item being added; -1 when none is.
    int pendingRow() const;
    // The item being added appeared, changed or went: the list follows.
    void showPending();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    void tableReset() override;

private:
    bool adding() const;
    QString pendingText(int column) const;

    const Table *m_products;
    bool m_pendingShown = false; // the row the view knows of
};

} // namespace vorpex
