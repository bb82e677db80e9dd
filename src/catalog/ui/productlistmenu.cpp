/*
 * Builds the context menu of a product grid and carries out its commands. The constructor adds
 * actions to the grid, which shows them as its context menu. Two copy commands put a field of the
 * table's current row on the clipboard. The result list also gets an export that writes the table
 * to a new spreadsheet file in the export folder and passes it to the opener. Messages go through
 * the session's prompts.
 */
#include "catalog/ui/productlistmenu.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryFile>
#include <QUrl>

namespace vorpex {

ProductListMenu::ProductListMenu(QTableView *grid, Table &table, ProductList list, Session &session)
    : QObject(grid)
    , m_grid(grid)
    , m_table(table)
    , m_session(session)
    , m_exportFolder(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
    , m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // With ActionsContextMenu the grid's own actions form its context menu, so adding an action to
    // the grid is all that puts it in the menu.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(QStringLiteral("CopiarCodigo"), QStringLiteral("Copiar Código"),
              [this]() { copiarCodigo(); });
    addAction(QStringLiteral("CopiarNumerosFabrica"), QStringLiteral("Copiar Números de Fábrica"),
              [this]() { copiarNumerosFabrica(); });
    if (list == ProductList::Result)
        addAction(QStringLiteral("ExportarListaExcel"), QStringLiteral("Exportar lista para Excel"),
                  [this]() { exportarListaExcel(); });
}

QAction *ProductListMenu::addAction(const QString &name, const QString &text,
                                    std::function<void()> run)
{
    // The grid owns the action; this object, itself a child of the grid, receives its triggered
    // signal.
    auto *action = new QAction(text, m_grid);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, std::move(run));
    m_grid->addAction(action);
    return action;
}

// Matches the caption, not the object name; the first match wins.
QAction *ProductListMenu::action(const QString &text) const
{
    for (QAction *a : m_grid->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

void ProductListMenu::copyField(const QString &field, const QString &nothingSelected)
{
    // A negative row id means the table has no current row; the user is told and the clipboard is
    // left as it was.
    const int row = m_table.currentRowId();
    if (row < 0) {
        m_session.prompts().information(nothingSelected);
        return;
    }
    QGuiApplication::clipboard()->setText(m_table.text(row, m_table.field(field)));
}

void ProductListMenu::copiarCodigo()
{
    copyField(QStringLiteral("CODIGO"),
              QStringLiteral("Não foi possível copiar o código pois nenhum item foi selecionado."));
}

void ProductListMenu::copiarNumerosFabrica()
{
    copyField(QStringLiteral("NUMFAB"),
              QStringLiteral("Não foi possível copiar o número de "
                             "fábrica pois nenhum item foi selecionado."));
}

QString ProductListMenu::exportarListaExcel()
{
    const QString failure = QStringLiteral("Ocorreu erro ao executar a transferência para excel");
    const auto fail = [&]() { m_session.prompts().plain(failure); };

    ListExportAccount account;
    account.tipoUsu = m_session.TipoUsu;
    const Table &settings = *m_session.dm().TbMain;
    // The margin is read only when the settings table stands on a row; otherwise the account keeps
    // the margin it was created with.
    if (settings.currentRowId() >= 0)
        account.margem = settings.real(QStringLiteral("MARGEM"));

    // A new file each time: the spreadsheet program may still hold the last one open.
    QDir().mkpath(m_exportFolder);
    // QTemporaryFile replaces XXXXXX with unique characters, giving a name like
    // ListaItens_k3Fq9a.xlsx; auto-remove is off so the file outlives this function for the
    // spreadsheet program.
    QTemporaryFile file(QDir(m_exportFolder).filePath(QStringLiteral("ListaItens_XXXXXX.xlsx")));
    file.setAutoRemove(false);
    if (!file.open()) {
        fail();
        return {};
    }
    const QString path = file.fileName();
    // Only the unique name is needed; the handle is closed and the workbook is written by path.
    file.close();

    const ListExportResult result = writeListWorkbook(m_table, account, path);
    // Whatever was written before a failure is still shown, as the rows stay in the sheet.
    const bool opened = QFileInfo(path).size() > 0 && m_opener(QUrl::fromLocalFile(path));
    // An empty file is never opened; a failed write and a failed open both show the same single
    // error message.
    if (!result.ok || !opened)
        fail();
    // The path is returned even after a failure, because the file exists on disk.
    return path;
}

} // namespace vorpex
