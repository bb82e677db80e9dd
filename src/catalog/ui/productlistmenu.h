#pragma once

#include "catalog/listexport.h"
#include "catalog/ui/productrowdelegate.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QTableView;
class QUrl;

namespace vorpex {

class Session;
class Table;

// The context menu of a product list: "Copiar Código" and "Copiar Números de Fábrica" copy
// a field of the table's current row; the result list adds "Exportar lista para Excel",
// which writes the list to a spreadsheet file and opens it.
class ProductListMenu : public QObject
{
    Q_OBJECT

public:
    // grid shows table (TbProdutos for the full list, TbFiltro for the result list); the
    // messages go to the session's prompts.
    ProductListMenu(QTableView *grid, Table &table, ProductList list, Session &session);

    // The folder of the exported files (the temporary folder by default) and what opens one
    // (the desktop's program for spreadsheets by default).
    void setExportFolder(const QString &folder) { m_exportFolder = folder; }
    void setOpener(std::function<bool(const QUrl &)> opener) { m_opener = std::move(opener); }

    QAction *action(const QString &text) const; // by its caption, nullptr when absent

    void copiarCodigo();
    void copiarNumerosFabrica();
    // Returns the file written (also when opening it failed), empty when none was.
    QString exportarListaExcel();

private:
    void copyField(const QString &field, const QString &nothingSelected);
    QAction *addAction(const QString &name, const QString &text, std::function<void()> run);

    QTableView *m_grid;
    Table &m_table;
    Session &m_session;
    QString m_exportFolder;
    std::function<bool(const QUrl &)> m_opener;
};

} // namespace vorpex
