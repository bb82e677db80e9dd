/*
 * Reads and acts on the concluded quotations kept in TbOrcGeral, where each quotation is a set of
 * item rows that share a NUMORC and repeat the header values. The list collapses those rows into
 * one line per distinct header, sorts it and searches it by prefix. The item and value functions
 * gather the rows of one number in stored order. Deleting removes those rows in one saved change.
 * quotationToOrder turns a quotation's items into the current VC order, and sets that order's
 * totals only after the write succeeds. Row lookups scan every physical row, so they do not depend
 * on the table's cursor.
 */
#include "quotations/concludedquotations.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "data/utils.h"
#include "orders/currentorder.h"
#include "orders/ordernumber.h"
#include "pricing/pricing.h"
#include "quotations/quotationfields.h"
#include "quotations/quotationslog.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vorpex {

namespace {

// The field is looked up by name on each call.
QString textOf(const Table &t, int row, const char *name)
{
    return t.text(row, t.field(QLatin1String(name)));
}

// NIVELCOMB stays unset when the stored value is null, so a null level and a zero level give
// different group keys.
QuotationListLine lineOf(const Table &t, int row)
{
    QuotationListLine l;
    l.NUMORC = t.real(row, t.field(QStringLiteral("NUMORC")));
    l.DATA = t.date(row, t.field(QStringLiteral("DATA")));
    l.CLIENTE = textOf(t, row, "CLIENTE");
    l.ENDERECO = textOf(t, row, "ENDERECO");
    l.FONECLIFIX = textOf(t, row, "FONECLIFIX");
    l.FONECLICEL = textOf(t, row, "FONECLICEL");
    l.IDENTIDADE = textOf(t, row, "IDENTIDADE");
    l.CPF = textOf(t, row, "CPF");
    l.PLACA = textOf(t, row, "PLACA");
    l.MARCA = textOf(t, row, "MARCA");
    l.MODELO = textOf(t, row, "MODELO");
    l.ANO = textOf(t, row, "ANO");
    l.COR = textOf(t, row, "COR");
    l.NASCIMENTO = textOf(t, row, "NASCIMENTO");
    l.VALIDADE = t.date(row, t.field(QStringLiteral("VALIDADE")));
    l.EMAIL = textOf(t, row, "EMAIL");
    l.DESCRICAO = textOf(t, row, "DESCRICAO");
    const int nivel = t.field(QStringLiteral("NIVELCOMB"));
    if (!t.isNull(row, nivel))
        l.NIVELCOMB = t.integer(row, nivel);
    return l;
}

// Every header value of a line, for grouping.
QString groupKey(const QuotationListLine &l)
{
    // The unit separator keeps adjacent values apart, so "AB"+"C" and "A"+"BC" give different
    // keys. NUMORC is printed with 17 significant digits, so two distinct doubles never share a
    // key.
    const QChar sep(0x1f);
    return QStringList{QString::number(l.NUMORC, 'g', 17),
                       l.DATA.toString(Qt::ISODate),
                       l.CLIENTE,
                       l.ENDERECO,
                       l.FONECLIFIX,
                       l.FONECLICEL,
                       l.IDENTIDADE,
                       l.CPF,
                       l.PLACA,
                       l.MARCA,
                       l.MODELO,
                       l.ANO,
                       l.COR,
                       l.NASCIMENTO,
                       l.VALIDADE.toString(Qt::ISODate),
                       l.EMAIL,
                       l.DESCRICAO,
                       l.NIVELCOMB ? QString::number(*l.NIVELCOMB) : QString()}
        .join(sep);
}

// Collects the physical row ids whose NUMORC equals the number exactly, in ascending order; the
// vector is empty when the number is not stored.
std::vector<int> rowsOf(const Table &t, double numorc)
{
    std::vector<int> rows;
    const int f = t.field(QStringLiteral("NUMORC"));
    for (int row = 0; row < t.physicalRowCount(); ++row)
        if (t.real(row, f) == numorc)
            rows.push_back(row);
    return rows;
}

} // namespace

double QuotationItemLine::total() const
{
    // Rounds half away from zero before multiplying. For example, PRECO 12.346 gives 1234.6, which
    // rounds to 1235, so the price is 12.35, and with QUANT 2 the total is 24.70. quotationValue
    // does not round.
    return std::round(PRECO * 100) / 100 * QUANT;
}

QStringList quotationSearchColumns()
{
    // The order must match the QuotationColumn enumerators, because quotationColumnNamed turns an
    // index in this list into the enum value.
    return {QStringLiteral("NumOrc"),     QStringLiteral("Cliente"),
            QStringLiteral("FoneCliFix"), QStringLiteral("FoneCliCel"),
            QStringLiteral("Identidade"), QStringLiteral("CPF"),
            QStringLiteral("Placa"),      QStringLiteral("Modelo")};
}

std::optional<QuotationColumn> quotationColumnNamed(const QString &name)
{
    // The name must match an entry exactly, including case; any other name gives nullopt.
    const int i = quotationSearchColumns().indexOf(name);
    if (i < 0)
        return std::nullopt;
    return QuotationColumn(i);
}

QString columnText(const QuotationListLine &l, QuotationColumn column)
{
    switch (column) {
    case QuotationColumn::NumOrc:
        // The number goes through quotationNumberText, so a prefix search compares against the
        // formatted text rather than the raw double.
        return quotationNumberText(l.NUMORC);
    case QuotationColumn::Cliente:
        return l.CLIENTE;
    case QuotationColumn::FoneCliFix:
        return l.FONECLIFIX;
    case QuotationColumn::FoneCliCel:
        return l.FONECLICEL;
    case QuotationColumn::Identidade:
        return l.IDENTIDADE;
    case QuotationColumn::Cpf:
        return l.CPF;
    case QuotationColumn::Placa:
        return l.PLACA;
    case QuotationColumn::Modelo:
        return l.MODELO;
    }
    return {};
}

std::vector<QuotationListLine> quotationList(const Table &orcGeral, QuotationColumn order)
{
    std::vector<QuotationListLine> lines;
    QSet<QString> seen;
    // The first row of each distinct header, in physical order, gives the line; later rows with
    // the same header values are dropped.
    for (int row = 0; row < orcGeral.physicalRowCount(); ++row) {
        QuotationListLine line = lineOf(orcGeral, row);
        const QString key = groupKey(line);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        lines.push_back(std::move(line));
    }
    // The sort is stable, so lines equal in the column and in number keep their physical order.
    // Ordering by NumOrc compares numbers, so 9 comes before 10. Other columns compare text
    // ignoring case and fall back to the number.
    std::stable_sort(lines.begin(), lines.end(),
                     [order](const QuotationListLine &a, const QuotationListLine &b) {
                         if (order != QuotationColumn::NumOrc) {
                             const int c = QString::compare(
                                 columnText(a, order), columnText(b, order), Qt::CaseInsensitive);
                             if (c != 0)
                                 return c < 0;
                         }
                         return a.NUMORC < b.NUMORC;
                     });
    return lines;
}

int findQuotation(const std::vector<QuotationListLine> &lines, QuotationColumn column,
                  const QString &text)
{
    // Scans the lines in their current order, so the result is an index into this vector. An empty
    // text matches the first line.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (columnText(lines[i], column).startsWith(text, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

QString notFoundMessage()
{
    return QStringLiteral("Registro não localizado");
}

std::vector<QuotationItemLine> quotationItems(const Table &t, double numorc)
{
    std::vector<QuotationItemLine> items;
    for (int row : rowsOf(t, numorc)) {
        QuotationItemLine i;
        i.NUMORC = numorc;
        i.DATA = t.date(row, t.field(QStringLiteral("DATA")));
        i.CODIGO = textOf(t, row, "CODIGO");
        i.ESPECIF = textOf(t, row, "ESPECIF");
        i.PRECO = t.real(row, t.field(QStringLiteral("PRECO")));
        i.QUANT = t.real(row, t.field(QStringLiteral("QUANT")));
        i.VALIDADE = t.date(row, t.field(QStringLiteral("VALIDADE")));
        items.push_back(i);
    }
    return items;
}

double quotationValue(const Table &t, double numorc)
{
    // Sums the raw PRECO × QUANT without the cent rounding of total(); the sum is 0 for a number
    // with no rows.
    double value = 0;
    for (const QuotationItemLine &i : quotationItems(t, numorc))
        value += i.PRECO * i.QUANT;
    return value;
}

OrderMessage deleteQuotation(TDmDados &dm, double numorc)
{
    Table &t = *dm.TbOrcGeral;
    // Discards any pending edit first, so that edit is not part of the change saved below.
    t.cancel();
    const std::vector<int> rows = rowsOf(t, numorc);
    TableChange change(dm, {&t});
    // Removes from the last id down, so one removal never shifts the ids still to be removed.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        t.removeRow(*it);
    // On a failed save the error is returned and nothing is logged. With no matching rows the save
    // still runs, and the log reports 0 rows.
    if (const QString error = change.save(); !error.isEmpty())
        return OrderMessage::error(error);
    qCInfo(lcQuotations) << "quotation" << quotationNumberText(numorc) << "deleted," << rows.size()
                         << "rows";
    return {};
}

QString reopenQuestion(double numorc)
{
    return QStringLiteral(
               "Essa opção não gera um novo orçamento. \r\rUtilize-a se desejar reabrir o "
               "orçamento de código ") +
           quotationNumberText(numorc) + QStringLiteral(". Confirma a reabertura do orçamento?");
}

QString copyQuestion(double numorc)
{
    return QStringLiteral("Essa opção gerar um novo orçamento. \r\rDeseja gerar um novo orçamento "
                          "com os mesmos dados do orçamento ") +
           quotationNumberText(numorc) + QStringLiteral(" ?");
}

QuotationToOrder quotationToOrder(Session &session, double numorc, Prompts &prompts,
                                  const QDate &today)
{
    QuotationToOrder result;
    // Declining this question or the replacement question returns done false, with no items
    // counted and no message.
    if (!prompts.confirm(QStringLiteral("Confirma Processo ?")))
        return result;
    TDmDados &dm = session.dm();
    CurrentOrder &order = currentOrder(session, OrderKind::VC);
    Table &items = order.items();
    // A pending item edit is discarded before the open order's rows are counted.
    items.cancel();
    if (items.physicalRowCount() > 0 &&
        !prompts.confirm(
            QStringLiteral("Existe um pedido \"Venda Casada\" em aberto com ") +
            StrZero(items.physicalRowCount(), 3) +
            QStringLiteral(" item(s) informado(s). Confirma substição do pedido atual?")))
        return result;

    LimpaFormsPedidos(session, QStringLiteral("VC"));
    // The order number is taken before any write. The account margin is recorded on every item as
    // MARGEM.
    const QString numero = formatOrderNumber(IncNumPedNew(dm, 1));
    const double margem = pricing(session).PerMargem();
    const Table &products = *dm.TbProdutos;
    OrderTotals totals;
    TableChange change(dm, {&items});
    // The items are cleared inside the same change as the appends below, so a single save writes
    // both.
    items.clear();
    for (const QuotationItemLine &line : quotationItems(*dm.TbOrcGeral, numorc)) {
        const QString code = line.CODIGO.trimmed();
        // Codes starting with 8, and codes missing from the catalogue, are skipped without being
        // counted in leftOut.
        if (code.startsWith(u'8'))
            continue;
        const int p = products.findRow({QStringLiteral("CODIGO")}, {code});
        if (p < 0)
            continue;
        // Zero or negative store stock, an inventory mark or a sale block at the store leaves the
        // item out and counts it.
        if (products.real(p, products.field(QStringLiteral("SaldoLoja"))) <= 0 ||
            textOf(products, p, "InventarioLoja") == u"S" ||
            textOf(products, p, "BloqVendaLoja") == u"S") {
            ++result.leftOut;
            continue;
        }
        // The quoted PRECO is not used. The price comes from the catalogue, taken from the
        // promotional wholesale column when the store mark is set; only the quantity is carried
        // over from the quotation.
        const bool promotion = !textOf(products, p, "Exp_OkLoja").trimmed().isEmpty();
        const double pre = products.real(
            p, products.field(promotion ? QStringLiteral("PreAtaPro") : QStringLiteral("PreAta")));
        // Fields not set below stay null in the appended row. PREBRU and PRE both receive the
        // wholesale price, and TOTAL is price × quantity without rounding.
        QVariantList values(items.storedFieldCount());
        const auto set = [&](const char *name, const QVariant &value) {
            values[items.field(QLatin1String(name))] = value;
        };
        set("NUM", numero);
        set("COD", code);
        set("PREBRU", pre);
        set("PRE", pre);
        set("MARGEM", margem);
        set("QUA", line.QUANT);
        set("TOTAL", pre * line.QUANT);
        set("DAT", today);
        set("LOCAL", textOf(products, p, "LOCAL"));
        set("ESPECIF", textOf(products, p, "ESPECIF"));
        set("NUMFAB", textOf(products, p, "NUMFAB"));
        set("PEDIR", QStringLiteral("SIM"));
        set("USUARIO", QString());
        items.appendRow(values);
        // The order totals are accumulated from the same price and quantity that were written to
        // the row.
        totals.addItem(pre, line.QUANT);
        ++result.added;
    }
    // Leaves the cursor on the first appended item.
    items.first();
    if (const QString error = change.save(); !error.isEmpty()) {
        result.message = OrderMessage::error(error);
        return result;
    }
    // The totals are set only after a successful save. On failure, added and leftOut still report
    // what the loop did, but done stays false.
    order.setTotals(totals);
    result.done = true;
    qCInfo(lcQuotations) << "quotation" << quotationNumberText(numorc)
                         << "turned into a VC order:" << result.added << "items," << result.leftOut
                         << "left out";
    // The closing note tells apart no exclusions from one or several; when items were left out, it
    // gives the count and the reasons.
    if (result.leftOut == 0)
        result.message = OrderMessage::information(QStringLiteral("Processo concluído."));
    else
        result.message = OrderMessage::information(
            QStringLiteral("ATENÇÃO: O processo foi concluido mas tivemos ") +
            QString::number(result.leftOut) +
            (result.leftOut == 1 ? QStringLiteral(" item excluido")
                                 : QStringLiteral("itens excluidos")) +
            QStringLiteral(
                " no pedido. Isso ocorre quando o item se encontra: bloqueados para venda, "
                "em balanço ou com estoque zerado."));
    return result;
}

} // namespace vorpex
