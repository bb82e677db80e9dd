#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

namespace vorpex {

class Table;
class TableModel;

// The legend of the rules below, one line each: the hint of "LEGENDA DE ITENS".
inline QString itemLegend()
{
    return QStringLiteral("NEGRITO: Item em promoção\nSUBLINHADO: Item lançamento\n"
                          "VERMELHO: Item em curva\nLARANJA: Item bloqueado para venda");
}

// Colours of the item legend.
inline const QColor SelectedRowBackground(40, 101, 156);
inline const QColor CurveItemBackground(204, 238, 255);
inline const QColor BlockedForSaleText(255, 69, 0);
inline const QColor CurveItemText(255, 0, 0);

// How one row is drawn; an invalid colour keeps the list's own.
struct RowLook
{
    bool bold = false;
    bool underline = false;
    QColor text;
    QColor background;

    bool operator==(const RowLook &) const = default;
};

enum class ProductList { Full, Result }; // DBGrid1 over TbProdutos, DBGrid2 over TbFiltro

// What the drawing of a product row depends on.
struct ProductRowFacts
{
    QString mark;        // Exp_OkLoja: "*" on promotion, "!" curve item
    QString saleBlocked; // BloqVendaLoja
    QDate registered;    // date of DATACAD; null when there is none
};

// The legend's rules: bold on promotion; underlined instead when registered at most 90 days
// before today; red on the curve background for a curve item, else the blocked colour when
// sale is blocked (in the result list neither colour for a promoted row); white on the
// selected background when selected.
RowLook productRowLook(const ProductRowFacts &facts, ProductList list, bool selected,
                       const QDate &today);

// The factory-number and suggestion lists: only the selected row has colours of its own.
RowLook selectedRowLook(bool selected);

// A delegate that paints each cell the standard way with a row look applied over it.
class RowLookDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void paintWithLook(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index, const RowLook &look) const;
};

// Draws the rows of a product list (model: a TableModel over TbProdutos or TbFiltro).
class ProductRowDelegate : public RowLookDelegate
{
    Q_OBJECT

public:
    ProductRowDelegate(const Table &table, ProductList list, QObject *parent = nullptr);

    void setToday(std::function<QDate()> today) { m_today = std::move(today); }
    ProductList list() const { return m_list; }
    // The list's model when it keeps an order of its own (rows then follow it, not the
    // table's visible order).
    void setListModel(const TableModel *model) { m_model = model; }
    ProductRowFacts facts(int row) const; // row of the list, in its order
    RowLook look(int row, bool selected) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    const Table &m_table;
    const TableModel *m_model = nullptr;
    ProductList m_list;
    std::function<QDate()> m_today;
    int m_mark;
    int m_saleBlocked;
    int m_registered;
};

// Draws the selected row white on the selected background, the rest the standard way.
class SelectedRowDelegate : public RowLookDelegate
{
    Q_OBJECT

public:
    using RowLookDelegate::RowLookDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace vorpex
