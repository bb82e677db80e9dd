/*
 * Decides how each row of the catalog's lists is drawn and paints it. productRowLook turns a
 * product row's facts into a RowLook following the item legend, and selectedRowLook colours only
 * the selected row. RowLookDelegate applies a look over the standard item painting.
 * ProductRowDelegate reads the facts from the table's mark, sale-block and registration fields,
 * whose indexes it looks up once at construction, and gets today's date through a replaceable
 * function.
 */
#include "catalog/ui/productrowdelegate.h"

#include "data/table.h"
#include "data/tablemodel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace vorpex {

namespace {
// Registration at most this many days before today counts as new: a date 90 days back is new, one
// 91 days back is not.
constexpr int NewItemDays = 90;
const QString Promotion = QStringLiteral("*");
const QString CurveItem = QStringLiteral("!");
const QString Yes = QStringLiteral("S");
} // namespace

RowLook productRowLook(const ProductRowFacts &facts, ProductList list, bool selected,
                       const QDate &today)
{
    RowLook look;
    const bool promoted = facts.mark == Promotion;
    look.bold = promoted;
    // A new item is underlined, and then not bold even on promotion.
    if (facts.registered.isValid() && facts.registered.daysTo(today) <= NewItemDays) {
        look.bold = false;
        look.underline = true;
    }
    // The result list keeps a promoted row in the normal colours.
    if (list == ProductList::Full || !promoted) {
        if (facts.mark == CurveItem) {
            look.text = CurveItemText;
            look.background = CurveItemBackground;
        } else if (facts.saleBlocked == Yes) {
            look.text = BlockedForSaleText;
        }
    }
    // Selection is applied last, so it overrides the curve and blocked colours while keeping bold
    // and underline.
    if (selected) {
        look.text = Qt::white;
        look.background = SelectedRowBackground;
    }
    return look;
}

RowLook selectedRowLook(bool selected)
{
    RowLook look;
    if (selected) {
        look.text = Qt::white;
        look.background = SelectedRowBackground;
    }
    return look;
}

void RowLookDelegate::paintWithLook(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index, const RowLook &look) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.font.setBold(look.bold);
    opt.font.setUnderline(look.underline);
    // The look decides the selected colours too, focused or not.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (look.text.isValid())
        opt.palette.setColor(QPalette::Text, look.text);
    if (look.background.isValid())
        opt.backgroundBrush = look.background;
    const QWidget *widget = option.widget;
    // Falls back to the application style when the option names no widget.
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

ProductRowDelegate::ProductRowDelegate(const Table &table, ProductList list, QObject *parent)
    : RowLookDelegate(parent)
    , m_table(table)
    , m_list(list)
    , m_today([]() { return QDate::currentDate(); })
    , m_mark(table.field(QStringLiteral("Exp_OkLoja")))
    , m_saleBlocked(table.field(QStringLiteral("BloqVendaLoja")))
    , m_registered(table.field(QStringLiteral("DATACAD")))
{}

ProductRowFacts ProductRowDelegate::facts(int row) const
{
    // With a list model set, the view's row is mapped through that model's order, otherwise
    // through the table's visible order. A negative id gives empty facts, which are drawn in the
    // plain look.
    const int rowId = m_model ? m_model->rowIdAt(row) : m_table.rowIdAt(row);
    if (rowId < 0)
        return {};
    ProductRowFacts f;
    f.mark = m_table.text(rowId, m_mark);
    f.saleBlocked = m_table.text(rowId, m_saleBlocked);
    // A null DATACAD leaves registered invalid, so the row is never treated as new.
    if (!m_table.isNull(rowId, m_registered))
        f.registered = m_table.dateTime(rowId, m_registered).date();
    return f;
}

RowLook ProductRowDelegate::look(int row, bool selected) const
{
    return productRowLook(facts(row), m_list, selected, m_today());
}

void ProductRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    paintWithLook(painter, option, index,
                  look(index.row(), option.state.testFlag(QStyle::State_Selected)));
}

void SelectedRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    paintWithLook(painter, option, index,
                  selectedRowLook(option.state.testFlag(QStyle::State_Selected)));
}

} // namespace vorpex
