#include "orders/ui/orderitemsmodel.h"

#include "data/table.h"

namespace vorpex {

QVector<ListColumn> OrderItemsModel::columnsFor(OrderKind kind)
{
    // The PD items carry no description lookup; they show the description copied in.
    const QString descricao =
        kind == OrderKind::VC ? QStringLiteral("DescProd") : QStringLiteral("ESPECIF");
    return {{descricao, QStringLiteral("Especificação"), 260},
            {QStringLiteral("COD"), QStringLiteral("N.Número"), 70},
            {QStringLiteral("PRE"), QStringLiteral("Preço"), 76},
            {QStringLiteral("QUA"), QStringLiteral("Quant."), 56},
            {QStringLiteral("TOTAL"), QStringLiteral("Total"), 84},
            {QStringLiteral("NUMFAB"), QStringLiteral("Núm. Fábrica"), 150},
            {QStringLiteral("Aplicacao"), QStringLiteral("Aplicação"), 220}};
}

OrderItemsModel::OrderItemsModel(Table *items, OrderKind kind, QObject *parent)
    : TableModel(items, columnsFor(kind), parent)
    , m_prioridade(items->field(QStringLiteral("PRIORIDADE")))
{}

QVariant OrderItemsModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        const int rowId = table()->rowIdAt(index.row());
        const bool priority = rowId >= 0 && table()->text(rowId, m_prioridade) == u"*";
        return priority ? PriorityItemBackground : QColor(Qt::white);
    }
    return TableModel::data(index, role);
}

} // namespace vorpex
