#pragma once

// The label list (TbEtiquetas, ETIQUETAS.FDS in the user data folder): the products whose
// illustrated labels the user prints. Products are added by code or by group from the
// catalogue's product table, only when they have a photo; every change is written to the file
// at once, all or nothing, and a failed write leaves the list as it was.

#include "data/prompts.h"
#include "reports/labelreport.h"

#include <QString>

#include <vector>

namespace vorpex {

class PhotoFolder;
class Prompts;
class Table;
class TDmDados;

// What an operation of the list has to tell the user; an empty text: nothing.
struct LabelListMessage
{
    MessageKind kind = MessageKind::None;
    QString text;

    bool isEmpty() const { return text.isEmpty(); }
    static LabelListMessage error(const QString &text) { return {MessageKind::Error, text}; }
    static LabelListMessage information(const QString &text)
    {
        return {MessageKind::Information, text};
    }
};

class LabelList
{
public:
    // Over the data module's TbEtiquetas; products are looked up in TbProdutos (the loaded
    // PRODUTO.FDS) by row, never through its cursor; photos in the edition's photo folder.
    LabelList(TDmDados &dm, PhotoFolder &photos);

    Table &table() const { return m_table; }
    int count() const;
    // The main window's label counter: "1 Item", "0 Itens", "2 Itens".
    static QString countText(int count);

    // Reads ETIQUETAS.FDS again (the window does this each time it is opened). An error text
    // when the file cannot be read; the list then stays as it was.
    QString reload();
    // Writes the list as it stands (closing the window, "Marcar Todas", "Desmarcar Todas").
    QString save();

    // "Código" + Enter: the typed code, blanks around it ignored.
    LabelListMessage addCode(const QString &typedCode);
    // "Grupo" + Enter: texts shorter than three characters are ignored. A group with
    // products asks the user to confirm, then adds each of its products that has a photo and
    // is not listed yet, in the catalogue's order.
    LabelListMessage addGroup(const QString &typedGroup, Prompts &prompts);
    // The main window's E on a list row (the product list or the result list).
    LabelListMessage addRow(const Table &list, int rowId);

    // "Excluir": one entry by row id; none outside the list.
    LabelListMessage remove(int rowId);
    // "Excluir Todos", "Apagar Lista" (after removeAllQuestion()).
    LabelListMessage removeAll();
    static QString removeAllQuestion();
    static QString groupQuestion(const QString &group);
    // A layout button with an empty list.
    static QString emptyListMessage();

    // The entries in list order, without their pictures.
    std::vector<report::LabelEntry> entries() const;
    // The product's group in the catalogue, empty when the code is not there.
    QString catalogueGroup(const QString &code) const;

private:
    struct Product
    {
        QString code, especif, aplicac, grupo, numfab;
    };
    Product productAt(int rowId) const;
    int catalogueRow(const QString &code) const;
    bool listed(const QString &code) const;
    bool hasPhoto(const QString &code) const;
    LabelListMessage append(const std::vector<Product> &products);

    TDmDados &m_dm;
    Table &m_table;
    const Table &m_products;
    PhotoFolder &m_photos;
};

} // namespace vorpex
