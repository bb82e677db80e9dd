/*
 * Keeps the label list table in step with its file: each edit first cancels any pending cursor
 * edit, changes rows inside a TableChange over the list table, then saves it, rolling back when
 * rows cannot be added. Candidates come from TbProdutos rows found through the CODIGO key range or
 * by scanning GRUPO. They are filtered by whether a photo file exists and by a scan of the list
 * for the same code. Results reach the caller as LabelListMessage values, empty when nothing needs
 * saying.
 */
#include "reports/labellist.h"

#include "catalog/keyrangemodel.h"
#include "catalog/photocipher.h"
#include "data/dmdados.h"
#include "data/error.h"
#include "data/summarytext.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "reports/reportlog.h"

#include <QSet>

namespace vorpex {

using report::lcReports;

LabelList::LabelList(TDmDados &dm, PhotoFolder &photos)
    : m_dm(dm)
    , m_table(*dm.TbEtiquetas)
    , m_products(*dm.TbProdutos)
    , m_photos(photos)
{}

int LabelList::count() const
{
    // Counts physical rows, the same rows entries() walks.
    return m_table.physicalRowCount();
}

QString LabelList::countText(int count)
{
    return labelCountText(count);
}

QString LabelList::reload()
{
    try {
        // Drops any unposted cursor edit before the file replaces the table's contents.
        m_table.cancel();
        m_dm.CarregarTabela(&m_table, QStringLiteral("ETIQUETAS.FDS"));
    } catch (const Error &e) {
        qCWarning(lcReports).noquote() << "label list not read:" << e.message();
        return e.message();
    }
    // Puts the cursor on the first entry, only once the load succeeded.
    m_table.first();
    return {};
}

QString LabelList::save()
{
    m_table.cancel();
    return TableChange(m_dm, {&m_table}).save();
}

LabelList::Product LabelList::productAt(int row) const
{
    const auto text = [&](const char *name) {
        return m_products.text(row, m_products.field(QLatin1String(name)));
    };
    // The catalogue's ESPECIF travels as especif and is stored in the list's DESCRICAO column by
    // append().
    return {text("CODIGO"), text("ESPECIF"), text("APLICAC"), text("GRUPO"), text("NUMFAB")};
}

int LabelList::catalogueRow(const QString &code) const
{
    // The first row of the code in the file's order (the index keeps it within one key); the
    // index ignores case, the code must be equal.
    const int codigo = m_products.field(QStringLiteral("CODIGO"));
    // Rows come back unsorted, so the smallest one passing the exact comparison wins; typing abc
    // finds an ABC key but is rejected, and -1 stays.
    int first = -1;
    for (quint32 row : keyRange(m_products, QStringLiteral("CODIGO"), code))
        if (m_products.text(int(row), codigo) == code && (first < 0 || int(row) < first))
            first = int(row);
    return first;
}

QString LabelList::catalogueGroup(const QString &code) const
{
    const int row = catalogueRow(code.trimmed());
    return row < 0 ? QString() : m_products.text(row, m_products.field(QStringLiteral("GRUPO")));
}

bool LabelList::listed(const QString &code) const
{
    const int codigo = m_table.field(QStringLiteral("CODIGO"));
    // Exact, untrimmed comparison over every row, so the same code with different blanks counts as
    // not listed.
    for (int row = 0; row < m_table.physicalRowCount(); ++row)
        if (m_table.text(row, codigo) == code)
            return true;
    return false;
}

bool LabelList::hasPhoto(const QString &code) const
{
    // The photo file name is the trimmed code with .MS appended; an empty result from find counts
    // as no photo.
    return !m_photos.find(code.trimmed() + QStringLiteral(".MS")).isEmpty();
}

LabelListMessage LabelList::append(const std::vector<Product> &products)
{
    if (products.empty())
        return {};
    // Created before any row is added, so rollback() can undo rows already appended when a later
    // one throws.
    TableChange change(m_dm, {&m_table});
    try {
        m_table.cancel();
        // One buffer serves all products: each pass overwrites the same five fields, and the other
        // fields keep their empty default values.
        QVariantList values(m_table.storedFieldCount());
        for (const Product &p : products) {
            values[m_table.field(QStringLiteral("CODIGO"))] = p.code;
            values[m_table.field(QStringLiteral("DESCRICAO"))] = p.especif;
            values[m_table.field(QStringLiteral("APLICAC"))] = p.aplicac;
            values[m_table.field(QStringLiteral("GRUPO"))] = p.grupo;
            values[m_table.field(QStringLiteral("NUMFAB"))] = p.numfab;
            // Moving to each new row leaves the cursor on the last one added.
            m_table.moveToRow(m_table.appendRow(values));
        }
    } catch (const Error &e) {
        change.rollback();
        return LabelListMessage::error(e.message());
    }
    // All appended rows are written in one save; its error text, if any, is logged and goes to the
    // user.
    const QString error = change.save();
    if (!error.isEmpty()) {
        qCWarning(lcReports).noquote() << "label list not written:" << error;
        return LabelListMessage::error(error);
    }
    qCInfo(lcReports) << "label list:" << products.size() << "added," << count() << "listed";
    return {};
}

LabelListMessage LabelList::addCode(const QString &typedCode)
{
    const QString code = typedCode.trimmed();
    // An empty code skips the catalogue lookup and reports the code as not found.
    const int row = code.isEmpty() ? -1 : catalogueRow(code);
    if (row < 0)
        return LabelListMessage::error(QStringLiteral("Código não encontrado"));
    // The checks run in this order, so a code that has no photo and is also listed reports the
    // missing photo.
    const Product product = productAt(row);
    if (!hasPhoto(product.code))
        return LabelListMessage::error(QStringLiteral("Foto não encontrada para esse produto"));
    if (listed(product.code))
        return LabelListMessage::error(
            QStringLiteral("O item informado já se encontra na lista de etiquetas."));
    return append({product});
}

LabelListMessage LabelList::addGroup(const QString &typedGroup, Prompts &prompts)
{
    // Returns an empty message, so short texts give no feedback at all.
    if (typedGroup.size() < 3)
        return {};
    const int grupo = m_products.field(QStringLiteral("GRUPO"));
    std::vector<int> rows;
    // Exact comparison of the typed text against every catalogue row, in row order, before the
    // user is asked anything.
    for (int row = 0; row < m_products.physicalRowCount(); ++row)
        if (m_products.text(row, grupo) == typedGroup)
            rows.push_back(row);
    if (rows.empty())
        return LabelListMessage::error(QStringLiteral("Não há produtos nesse Grupo"));
    if (!prompts.confirm(groupQuestion(typedGroup)))
        return {};
    // Products without photo, and those listed already, are passed over without a word.
    std::vector<Product> added;
    // listed() only sees rows already in the table, so codes repeated within the group are caught
    // here: a group with rows A, A and B, where B has no photo, adds A once.
    QSet<QString> codes;
    for (int row : rows) {
        Product p = productAt(row);
        if (codes.contains(p.code) || listed(p.code) || !hasPhoto(p.code))
            continue;
        codes.insert(p.code);
        added.push_back(std::move(p));
    }
    // When every product was passed over, the vector is empty and append() returns at once with no
    // message.
    return append(added);
}

LabelListMessage LabelList::addRow(const Table &list, int rowId)
{
    // A negative id means no row is selected, and nothing is reported.
    if (rowId < 0)
        return {};
    const auto text = [&](const char *name) {
        return list.text(rowId, list.field(QLatin1String(name)));
    };
    // Fields come from the given table, not from the catalogue, and unlike addCode no photo check
    // is made.
    const Product product{text("CODIGO"), text("ESPECIF"), text("APLICAC"), text("GRUPO"),
                          text("NUMFAB")};
    if (listed(product.code))
        return LabelListMessage::error(
            QStringLiteral("O item selecionado já se encontra na lista de etiquetas."));
    // A failed write returns its error, so the success note only follows a saved row.
    const LabelListMessage failed = append({product});
    if (!failed.isEmpty())
        return failed;
    return LabelListMessage::information(
        QStringLiteral("O item ") + product.code +
        QStringLiteral(" foi incluido na lista de etiquetas com sucesso."));
}

LabelListMessage LabelList::remove(int rowId)
{
    // rowId is a physical row of the list table; ids outside it give no message.
    if (rowId < 0 || rowId >= m_table.physicalRowCount())
        return {};
    TableChange change(m_dm, {&m_table});
    m_table.cancel();
    m_table.removeRow(rowId);
    const QString error = change.save();
    return error.isEmpty() ? LabelListMessage() : LabelListMessage::error(error);
}

LabelListMessage LabelList::removeAll()
{
    TableChange change(m_dm, {&m_table});
    m_table.cancel();
    // Every row goes, and the same save writes the empty list.
    m_table.clear();
    const QString error = change.save();
    return error.isEmpty() ? LabelListMessage() : LabelListMessage::error(error);
}

QString LabelList::removeAllQuestion()
{
    return QStringLiteral("Deseja realmente excluir todos os itens ta lista ?");
}

QString LabelList::groupQuestion(const QString &group)
{
    return QStringLiteral("Confirma inclusão dos produtos do Grupo: ") + group + u'?';
}

QString LabelList::emptyListMessage()
{
    return QStringLiteral("Inclua pelo menos um item para gerar o relatório.");
}

std::vector<report::LabelEntry> LabelList::entries() const
{
    const auto f = [&](const char *name) { return m_table.field(QLatin1String(name)); };
    const int codigo = f("CODIGO"), descricao = f("DESCRICAO"), numfab = f("NUMFAB"),
              grupo = f("GRUPO"), aplicac = f("APLICAC");
    std::vector<report::LabelEntry> list;
    list.reserve(std::size_t(m_table.physicalRowCount()));
    for (int row = 0; row < m_table.physicalRowCount(); ++row) {
        report::LabelEntry e;
        e.code = m_table.text(row, codigo);
        e.description = m_table.text(row, descricao);
        e.factoryNumber = m_table.text(row, numfab);
        e.group = m_table.text(row, grupo);
        e.application = m_table.text(row, aplicac);
        list.push_back(std::move(e));
    }
    return list;
}

} // namespace vorpex
