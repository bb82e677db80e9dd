#pragma once

#include "data/tablemodel.h"

#include <QHash>

namespace vorpex {

// The current quotation's items as its window lists them: the stored items and, while one is
// being added, that item as the last row, so the user sees what "&Confirma" will store. The
// application column shows the product's whole application (the list elides it with "…"),
// not the table's lookup field, which keeps only its first 40 characters.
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
    QString applicationOf(const QString &code) const;

    const Table *m_products;
    int m_aplicacao; // the application column
    bool m_pendingShown = false; // the row the view knows of
    mutable QHash<QString, QString> m_applications; // by product code, read once
};

} // namespace vorpex
