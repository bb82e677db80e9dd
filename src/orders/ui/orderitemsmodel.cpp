/*
 * Lists the current order's items from a Table through TableModel in seven columns, colouring
 * priority rows. hold() freezes the list by copying every cell's values for six roles into
 * m_heldRows. While held, rowCount and data answer from that copy and table resets are ignored.
 * release() drops the copy and resets from the table; without a prior hold() it does nothing.
 */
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

void OrderItemsModel::hold()
{
    static const int roles[] = {Qt::DisplayRole,    Qt::ToolTipRole,    Qt::TextAlignmentRole,
                                Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole};
    // The copy is taken through data(), so it keeps the colours and alignment the grid showed at
    // that moment. Roles that give an invalid value are not stored and read back as invalid.
    std::vector<std::vector<QMap<int, QVariant>>> rows(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < int(rows.size()); ++r) {
        rows[std::size_t(r)].resize(std::size_t(columnCount()));
        for (int c = 0; c < columnCount(); ++c)
            for (int role : roles)
                if (const QVariant v = data(index(r, c), role); v.isValid())
                    rows[std::size_t(r)][std::size_t(c)].insert(role, v);
    }
    m_heldRows = std::move(rows);
    m_held = true;
}

void OrderItemsModel::release()
{
    if (!m_held)
        return;
    m_held = false;
    m_heldRows.clear();
    // The held rows may differ from the table in number and content, so a full reset is needed
    // when the model follows the table again.
    TableModel::tableReset();
}

void OrderItemsModel::tableReset()
{
    // While held, table resets are swallowed; release() performs the single reset that catches up.
    if (!m_held)
        TableModel::tableReset();
}

int OrderItemsModel::rowCount(const QModelIndex &parent) const
{
    if (m_held)
        return parent.isValid() ? 0 : int(m_heldRows.size());
    return TableModel::rowCount(parent);
}

QVariant OrderItemsModel::data(const QModelIndex &index, int role) const
{
    if (m_held) {
        if (!index.isValid() || index.row() >= int(m_heldRows.size()))
            return {};
        return m_heldRows[std::size_t(index.row())][std::size_t(index.column())].value(role);
    }
    // Every cell is black on either the priority blue or white. A row whose id is negative gets
    // white.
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
