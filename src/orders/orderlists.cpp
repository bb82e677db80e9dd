/*
 * Builds the entry lists of the order window from the catalogue tables. Stores, delivery types,
 * transporters and policies are read through the table's row order and row count, while customers
 * and sellers are read over every physical row. Each list gains an empty first entry, added after
 * any sorting so that it stays first.
 */
#include "orders/orderlists.h"

#include "data/table.h"
#include "data/utils.h"

namespace vorpex {

namespace {

// The non-empty texts of a field, in the table's visible order.
QStringList texts(const Table &t, const char *name)
{
    // Rows are read in visible order through rowIdAt, and empty texts are dropped.
    const int f = t.field(QLatin1String(name));
    QStringList list;
    for (int pos = 0; pos < t.rowCount(); ++pos) {
        const QString text = t.text(t.rowIdAt(pos), f);
        if (!text.isEmpty())
            list << text;
    }
    return list;
}

QStringList withEmptyFirst(QStringList list, bool sorted)
{
    if (sorted)
        list.sort();
    list.prepend(QString());
    return list;
}

} // namespace

QStringList storeEntries(const Table &tbLojas)
{
    QStringList list;
    for (int pos = 0; pos < tbLojas.rowCount(); ++pos) {
        const int row = tbLojas.rowIdAt(pos);
        QStringList parts;
        for (const char *name : {"CODLOJA", "NOMELOJA", "CIDADE", "UF"})
            parts << tbLojas.text(row, tbLojas.field(QLatin1String(name)));
        list << parts.join(QStringLiteral(" - "));
    }
    // Stores keep the table's order unsorted; an entry reads like "01 - Name - City - UF", and
    // every row gives one, even with empty parts.
    return withEmptyFirst(list, false);
}

QString customerEntry(const QString &razao, qint64 codigo)
{
    // The code is zero-padded to six digits, so "ACME" with code 123 gives "ACME-000123".
    return razao + u'-' + StrZero(double(codigo), 6);
}

QStringList customerEntries(const Table &tbCliente)
{
    const int razao = tbCliente.field(QStringLiteral("RAZAO"));
    const int codigo = tbCliente.field(QStringLiteral("CODIGO"));
    QStringList list;
    // Physical rows are read whatever filter the table shows. Customers without a company name are
    // skipped.
    for (int row = 0; row < tbCliente.physicalRowCount(); ++row) {
        const QString name = tbCliente.text(row, razao);
        if (!name.isEmpty())
            list << customerEntry(name, qint64(tbCliente.real(row, codigo)));
    }
    return withEmptyFirst(list, true);
}

QStringList sellerNames(const Table &tbVendedores, const QString &loja)
{
    const int store = tbVendedores.field(QStringLiteral("CODLOJA"));
    const int name = tbVendedores.field(QStringLiteral("NOME"));
    QStringList list;
    for (int row = 0; row < tbVendedores.physicalRowCount(); ++row)
        if (tbVendedores.text(row, store) == loja && !tbVendedores.text(row, name).isEmpty())
            list << tbVendedores.text(row, name);
    return withEmptyFirst(list, true);
}

QStringList deliveryTypeEntries(const Table &tbTpEntrega)
{
    return withEmptyFirst(texts(tbTpEntrega, "DESCRICAO"), true);
}

QStringList transporterEntries(const Table &tbTransp)
{
    return withEmptyFirst(texts(tbTransp, "FANTASIA"), true);
}

QStringList policyEntries(const Table &tbPolPrazos)
{
    const int f = tbPolPrazos.field(QStringLiteral("DESCRICAO"));
    QStringList list;
    // The DESCRICAO index already gives the order, so this list is not sorted again.
    for (const quint32 row : tbPolPrazos.indexOrder(QStringLiteral("DESCRICAO")))
        if (!tbPolPrazos.text(int(row), f).isEmpty())
            list << tbPolPrazos.text(int(row), f);
    return withEmptyFirst(list, false);
}

QString storeEntryOf(const QStringList &entries, const QString &loja)
{
    // An empty store code gives an empty entry. Only the first two characters of each entry are
    // compared, so a code of any other length never matches.
    if (loja.isEmpty())
        return {};
    for (const QString &entry : entries)
        if (entry.left(2) == loja)
            return entry;
    return {};
}

} // namespace vorpex
