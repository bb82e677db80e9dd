/*
 * Reads concluded orders from the header and items tables into ConcludedOrder values, by number
 * and row rather than through a table's cursor. RowReader reads each field by name as text, an
 * optional double or a date, giving the empty value for a missing column or a null.
 * readConcludedOrder takes the first header row with the number and gathers its items in NUM index
 * order. readConcludedOrders walks both tables once in that order and joins items to headers
 * through a hash keyed by number.
 */
#include "orders/concludedorder.h"

#include "data/dmdados.h"
#include "data/table.h"

#include <QHash>

namespace vorpex {

namespace {

// Reads the fields of one row by name.
class RowReader
{
public:
    RowReader(const Table &table, int rowId)
        : m_table(table)
        , m_row(rowId)
    {}

    QString text(const QString &name) const
    {
        // A negative fieldIndex, meaning a column the table lacks, reads as empty, just like a
        // null value.
        const int f = m_table.fieldIndex(name);
        return f < 0 || m_table.isNull(m_row, f) ? QString() : m_table.text(m_row, f);
    }
    std::optional<double> real(const QString &name) const
    {
        const int f = m_table.fieldIndex(name);
        // nullopt keeps a null apart from a stored 0; itemsValue later treats both as 0.
        if (f < 0 || m_table.isNull(m_row, f))
            return std::nullopt;
        return m_table.real(m_row, f);
    }
    QDate date(const QString &name) const
    {
        const int f = m_table.fieldIndex(name);
        return f < 0 || m_table.isNull(m_row, f) ? QDate() : m_table.date(m_row, f);
    }

private:
    const Table &m_table;
    int m_row;
};

ConcludedOrderItem readItem(const Table &items, int rowId)
{
    const RowReader r(items, rowId);
    ConcludedOrderItem i;
    i.NUM = r.text(QStringLiteral("NUM"));
    i.COD = r.text(QStringLiteral("COD"));
    i.PREBRU = r.real(QStringLiteral("PREBRU"));
    i.MARGEM = r.real(QStringLiteral("MARGEM"));
    i.PRE = r.real(QStringLiteral("PRE"));
    i.QUA = r.real(QStringLiteral("QUA"));
    i.TOTAL = r.real(QStringLiteral("TOTAL"));
    i.QUE = r.real(QStringLiteral("QUE"));
    i.DAT = r.date(QStringLiteral("DAT"));
    i.LOCAL = r.text(QStringLiteral("LOCAL"));
    i.PEDIR = r.text(QStringLiteral("PEDIR"));
    i.ESPECIF = r.text(QStringLiteral("ESPECIF"));
    i.NUMFAB = r.text(QStringLiteral("NUMFAB"));
    i.PROMOCAO = r.text(QStringLiteral("PROMOCAO"));
    i.PRIORIDADE = r.text(QStringLiteral("PRIORIDADE"));
    i.DEGRAU = r.real(QStringLiteral("DEGRAU"));
    i.PERDEGRAU = r.real(QStringLiteral("PERDEGRAU"));
    i.DESCFORMA = r.real(QStringLiteral("DESCFORMA"));
    i.DESCDIF = r.real(QStringLiteral("DESCDIF"));
    i.DESCNEGOC = r.real(QStringLiteral("DESCNEGOC"));
    i.DESCESPEC = r.real(QStringLiteral("DESCESPEC"));
    i.DESCASSO = r.real(QStringLiteral("DESCASSO"));
    i.DescProd = r.text(QStringLiteral("DescProd"));
    i.Aplicacao = r.text(QStringLiteral("Aplicacao"));
    // The source row is kept so that later edits can address this item by row id.
    i.rowId = rowId;
    return i;
}

} // namespace

double ConcludedOrder::itemsValue() const
{
    double value = 0;
    for (const ConcludedOrderItem &item : itens)
        value += item.PRE.value_or(0) * item.QUA.value_or(0);
    return value;
}

int concludedHeaderRow(const TDmDados &dm, OrderKind kind, const QString &numero)
{
    const Table &headers = *orderTables(dm, kind).pedidos;
    const int num = headers.field(QStringLiteral("NUM"));
    // Rows are scanned in physical order, so with duplicate numbers the lowest row wins.
    for (int row = 0; row < headers.physicalRowCount(); ++row)
        if (headers.text(row, num) == numero)
            return row;
    return -1;
}

namespace {

ConcludedOrder readHeader(const Table &headers, int header, OrderKind kind)
{
    const RowReader r(headers, header);
    ConcludedOrder o;
    o.kind = kind;
    o.NUM = r.text(QStringLiteral("NUM"));
    o.LOJA = r.text(QStringLiteral("LOJA"));
    o.CODCLI = r.real(QStringLiteral("CODCLI"));
    o.NOME = r.text(QStringLiteral("NOME"));
    o.CNPJ = r.text(QStringLiteral("CNPJ"));
    o.VEND = r.text(QStringLiteral("VEND"));
    o.PC1 = r.real(QStringLiteral("PC1"));
    o.PC1C = r.text(QStringLiteral("PC1C"));
    o.PC2 = r.real(QStringLiteral("PC2"));
    o.PC5 = r.real(QStringLiteral("PC5"));
    o.PCF = r.real(QStringLiteral("PCF"));
    o.PCEN = r.real(QStringLiteral("PCEN"));
    o.VBRU = r.real(QStringLiteral("VBRU"));
    o.DTE = r.date(QStringLiteral("DTE"));
    o.HORA = r.text(QStringLiteral("HORA"));
    o.TPENTREGA = r.real(QStringLiteral("TPENTREGA"));
    o.FORMAPG = r.text(QStringLiteral("FORMAPG"));
    o.OBS = r.text(QStringLiteral("OBS"));
    o.DTATRANSM = r.date(QStringLiteral("DTATRANSM"));
    o.USUARIO = r.text(QStringLiteral("USUARIO"));
    o.CODFORMA = r.real(QStringLiteral("CODFORMA"));
    // PRE01 … PRE10 go into PRE[0] … PRE[9]; the name is built with two zero-padded digits, as in
    // preField.
    for (int i = 0; i < 10; ++i)
        o.PRE[std::size_t(i)] = r.real(QStringLiteral("PRE%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    o.TRAN = r.text(QStringLiteral("TRAN"));
    o.FECHADO = r.text(QStringLiteral("FECHADO"));
    o.CODCONDPG = r.real(QStringLiteral("CODCONDPG"));
    o.NomeVend = r.text(QStringLiteral("NomeVend"));
    o.NomeTpEntrega = r.text(QStringLiteral("NomeTpEntrega"));
    o.NomeForma = r.text(QStringLiteral("NomeForma"));
    return o;
}

} // namespace

std::optional<ConcludedOrder> readConcludedOrder(const TDmDados &dm, OrderKind kind,
                                                 const QString &numero)
{
    const OrderTables tables = orderTables(dm, kind);
    const int header = concludedHeaderRow(dm, kind, numero);
    // No header means no order, even if item rows with that number exist.
    if (header < 0)
        return std::nullopt;
    ConcludedOrder o = readHeader(*tables.pedidos, header, kind);

    // The items in the order the items table shows them under their header.
    const Table &items = *tables.itensPedidos;
    const int num = items.field(QStringLiteral("NUM"));
    // Rows come in the order indexOrder gives for NUM, and only rows with this exact number are
    // kept.
    for (const quint32 row : items.indexOrder(QStringLiteral("NUM")))
        if (items.text(int(row), num) == numero)
            o.itens.push_back(readItem(items, int(row)));
    return o;
}

std::vector<ConcludedOrder> readConcludedOrders(const TDmDados &dm, OrderKind kind)
{
    const OrderTables tables = orderTables(dm, kind);
    const Table &headers = *tables.pedidos;
    std::vector<ConcludedOrder> orders;
    QHash<QString, std::size_t> byNumber;
    const int hnum = headers.field(QStringLiteral("NUM"));
    for (const quint32 row : headers.indexOrder(QStringLiteral("NUM"))) {
        const QString numero = headers.text(int(row), hnum);
        if (byNumber.contains(numero))
            continue; // a number is one order: its first header
        // byNumber maps a number to its position in orders, so each item row finds its order with
        // one lookup.
        byNumber.insert(numero, orders.size());
        orders.push_back(readHeader(headers, int(row), kind));
    }
    const Table &items = *tables.itensPedidos;
    const int num = items.field(QStringLiteral("NUM"));
    for (const quint32 row : items.indexOrder(QStringLiteral("NUM"))) {
        const auto at = byNumber.constFind(items.text(int(row), num));
        // Item rows whose number has no header are skipped.
        if (at != byNumber.constEnd())
            orders[*at].itens.push_back(readItem(items, int(row)));
    }
    return orders;
}

} // namespace vorpex
