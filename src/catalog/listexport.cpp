/*
 * Turns the product result list into export rows and writes them to an .xlsx file with
 * libxlsxwriter. listExportTitles and listExportRow both choose the price columns by the same test
 * on the account (representative, else a non-zero margin, else none), so titles and cells always
 * line up. writeListWorkbook writes the title row first and then one row per visible list row, all
 * as text cells, and reports how many product rows made it.
 */
#include "catalog/listexport.h"

#include "data/error.h"
#include "data/numberformat.h"
#include "data/table.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <memory>

namespace vorpex {

namespace {

// The tipoUsu value that gets the two representative price columns.
const QString Representative = QStringLiteral("2");
const QString PriceMask = QStringLiteral("##,##0.00");

// Every price cell goes through this one mask, so all price columns share one format.
QString price(double value)
{
    return formatNumber(value, PriceMask);
}

// Lets a unique_ptr own the workbook, so each early return still closes it.
struct WorkbookCloser
{
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

} // namespace

QStringList listExportTitles(const ListExportAccount &account)
{
    QStringList titles = {QStringLiteral("Código"), QStringLiteral("Especificação"),
                          QStringLiteral("Aplicação"), QStringLiteral("Grupo")};
    // The representative test comes first, so a representative with a margin still gets the two
    // price columns and no "Valor Venda".
    if (account.tipoUsu == Representative)
        titles << QStringLiteral("Valor Normal") << QStringLiteral("Valor Promoc.");
    else if (account.margem != 0)
        titles << QStringLiteral("Valor Venda");
    return titles;
}

QStringList listExportRow(const Table &list, int rowId, const ListExportAccount &account)
{
    // Each cell looks its field up by name on every call.
    const auto text = [&](const char *field) {
        return list.text(rowId, list.field(QLatin1String(field)));
    };
    const auto real = [&](const char *field) {
        return list.real(rowId, list.field(QLatin1String(field)));
    };
    QStringList cells = {text("CODIGO"), text("ESPECIF"), text("APLICAC"), text("GRUPO")};
    if (account.tipoUsu == Representative) {
        cells << price(real("PreBru")) << price(real("PreBruPro"));
    } else if (account.margem != 0) {
        // A blank or all-space Exp_OkLoja means the item is not on promotion.
        const bool promoted = !text("Exp_OkLoja").trimmed().isEmpty();
        const double ata = real(promoted ? "PreAtaPro" : "PreAta");
        // The margin is a percentage added to the wholesale price: PreAta 10.00 with margem 25
        // gives 10 + 25 * 10 / 100 = 12.5, then formatted with the mask.
        cells << price(ata + account.margem * ata / 100);
    }
    return cells;
}

ListExportResult writeListWorkbook(const Table &list, const ListExportAccount &account,
                                   const QString &path)
{
    ListExportResult result;
    // Rows go to the file as they are written: a list of any length takes little memory.
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    // options.tmpdir points into tmpdir, which is declared before the workbook and so outlives it.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(QFile::encodeName(path).constData(), &options));
    // workbook_new_opt gives null when the file cannot be created, and then no sheet is asked for.
    lxw_worksheet *sheet = workbook ? workbook_add_worksheet(workbook.get(), nullptr) : nullptr;
    if (!sheet) {
        result.error = QStringLiteral("não foi possível criar a planilha");
        return result;
    }

    const auto writeRow = [&](lxw_row_t row, const QStringList &cells) {
        for (int c = 0; c < cells.size(); ++c) {
            const lxw_error error = worksheet_write_string(sheet, row, lxw_col_t(c),
                                                           cells[c].toUtf8().constData(), nullptr);
            if (error != LXW_NO_ERROR) {
                result.error = QString::fromUtf8(lxw_strerror(error));
                return false;
            }
        }
        return true;
    };

    bool written = writeRow(0, listExportTitles(account));
    try {
        // The loop stops at the first failed row, so rowsWritten counts only the rows that made
        // it. List row pos goes to sheet row pos + 1, below the titles.
        for (int pos = 0; written && pos < list.rowCount(); ++pos) {
            written = writeRow(lxw_row_t(pos + 1), listExportRow(list, list.rowIdAt(pos), account));
            if (written)
                ++result.rowsWritten;
        }
    } catch (const Error &e) {
        written = false;
        result.error = e.message();
    }

    // Closing writes the file, with whatever rows made it.
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR) {
        // An error from writing the rows comes first and is kept. A close error is reported only
        // when nothing failed before.
        if (result.error.isEmpty())
            result.error = QString::fromUtf8(lxw_strerror(closed));
        written = false;
    }
    result.ok = written;
    return result;
}

} // namespace vorpex
