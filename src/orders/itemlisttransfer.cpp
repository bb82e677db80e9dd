/*
 * Moves item lists between text files and the current order's item table. importItemList reads and
 * parses the whole file before touching the order. Then, inside one TableChange on the items, it
 * updates or appends a row for each line whose code is in TbProdutos, priced by PrecoCompra for
 * the chosen seller. Only after the save succeeds does it recompute the total, move to the first
 * item and keep a copy of the file. exportItemList writes every item row through
 * ItemListFile::formatLine into a QSaveFile.
 */
#include "orders/itemlisttransfer.h"

#include "data/dmdados.h"
#include "data/folders.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/currentorder.h"
#include "orders/itemlistfile.h"
#include "orders/itemtiming.h"
#include "orders/sellers.h"
#include "pricing/pricing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vorpex {

namespace {

// Keeps a copy of the imported file; a failure leaves everything as it was.
void keepCopy(const QString &path, const QString &backupFolder)
{
    // Nothing is copied when no backup folder is given or it cannot be created.
    if (backupFolder.isEmpty() || !QDir().mkpath(backupFolder))
        return;
    const QString base = QFileInfo(path).completeBaseName();
    const QString copy = Folders::file(backupFolder, base + QStringLiteral(".bkp"));
    // An older copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return; // the list itself is never deleted without its copy
    // The backup folder's "<name>.txt" is removed only after the copy succeeded.
    QFile::remove(Folders::file(backupFolder, base + QStringLiteral(".txt")));
}

} // namespace

QString itemListFolder(const TDmDados &dm)
{
    return Folders::file(dm.folders().program(), QStringLiteral("txt"));
}

QString itemListBackupFolder(const TDmDados &dm)
{
    // This folder's name differs from itemListFolder's only in letter case.
    return Folders::file(dm.folders().program(), QStringLiteral("TXT"));
}

ItemListImport importItemList(CurrentOrder &order, const QString &path, const QString &backupFolder)
{
    ItemListImport result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.message =
            OrderMessage::error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        return result;
    }
    const ItemListFile::Content content = ItemListFile::parse(file.readAll());
    file.close();
    if (!content.ok()) {
        result.message = OrderMessage::error(content.error);
        return result;
    }

    TDmDados &dm = order.dm();
    Pricing &pricing = order.pricing();
    // A seller with no code gives an empty string, and PrecoCompra is still asked with it.
    const QString seller =
        sellerCode(*dm.TbVendedores, order.choices().vendedor, order.choices().lojaCodigo())
            .value_or(QString());
    Table &items = order.items();
    // Any unconfirmed edit or insert is dropped before rows are written directly by row id.
    items.cancel();
    const Table &products = *dm.TbProdutos;
    const int cod = items.field(QStringLiteral("COD"));
    const auto field = [&](const char *name) { return items.field(QLatin1String(name)); };

    // Every item write below goes through this change; nothing is stored until save is called.
    TableChange change(dm, {&items});
    ItemTiming timing(order.session().DiagnosticTiming, order.kind());
    for (const ItemListFile::Line &line : content.lines) {
        // Lines whose code is not in TbProdutos are skipped uncounted, so processados can be lower
        // than the number of item lines.
        if (products.findRow({QStringLiteral("CODIGO")}, {line.codigo}) < 0)
            continue;
        QString descricao;
        const double pre = pricing.PrecoCompra(line.codigo, seller, &descricao);
        // A code repeated in the file, or already in the order, updates the same row, and the
        // later line wins. For example, lines for 123 with 250 and then 400 leave quantity 4.
        int row = items.findRow({QStringLiteral("COD")}, {line.codigo});
        if (row < 0) {
            // A new row starts with every stored field null except COD; the fields set below fill
            // the rest.
            QVariantList values(items.storedFieldCount());
            values[cod] = line.codigo;
            row = items.appendRow(values);
        }
        items.setValue(row, field("QUA"), line.quantidade);
        items.setValue(row, field("PRE"), pre);
        // TOTAL is price times quantity, for example 10.00 × 2.5 = 25.
        items.setValue(row, field("TOTAL"), pre * line.quantidade);
        items.setValue(row, field("ESPECIF"), descricao);
        ++result.processados;
        timing.lap(line.codigo);
    }
    // When the save fails, the error is returned, no copy is kept and the total is not recomputed.
    if (const QString error = change.save(); !error.isEmpty()) {
        result.message = OrderMessage::error(error);
        return result;
    }
    order.CalculaTotal();
    items.first();
    keepCopy(path, backupFolder);

    result.timing = timing.messages(QStringLiteral("GERAL = "));
    result.imported = true;
    // linhas counts every line of the file, blank ones included, so it can exceed processados.
    result.linhas = content.lineCount;
    result.message = OrderMessage::information(QStringLiteral("Qtd. de itens na lista         : ") +
                                               formatNumber(result.linhas, u"###,##0") + u'\n' +
                                               QStringLiteral("Qtd. de Itens processados : ") +
                                               QString::number(result.processados));
    return result;
}

ItemListExport exportItemList(const CurrentOrder &order, const QString &path)
{
    ItemListExport result;
    const Table &items = order.items();
    const int cod = items.field(QStringLiteral("COD"));
    const int qua = items.field(QStringLiteral("QUA"));
    QByteArray text;
    // Rows are taken in the table's current order through rowIdAt.
    for (int pos = 0; pos < items.rowCount(); ++pos) {
        const int row = items.rowIdAt(pos);
        // Each line ends in "\r\n", which parse accepts when the file is read back.
        text +=
            ItemListFile::formatLine(items.text(row, cod), items.real(row, qua)).toUtf8() + "\r\n";
        ++result.itens;
    }
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failure leaves any existing file as it
    // was. The count is then reset to 0.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        result.message =
            OrderMessage::error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        result.itens = 0;
        return result;
    }
    result.exported = true;
    result.message = OrderMessage::information(
        QStringLiteral("Exportação finalizada com sucesso!\nQtd. de itens exportados : ") +
        QString::number(result.itens) + u'\n' + QStringLiteral("Arquivo salvo em: ") +
        QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return result;
}

} // namespace vorpex
