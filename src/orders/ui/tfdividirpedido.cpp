/*
 * Builds the order-split dialog: a frameless modal window that paints its own frame and title
 * band, a grid over a working list of items, a mark-all check box, two counters and the Confirmar
 * and Cancelar buttons. SplitRowsModel holds the dialog's TbItensTmp by reference and reads it on
 * every call, so each change to the list must be followed by reset() or rowChanged() for the grid
 * to see it. Each show rebuilds the list from the current order and the given order number, ticks
 * the check box and shows the build's message; toggle and markAll change the list and refresh the
 * model and counters. confirmar hands the list to splitOrder and accepts only when it reports
 * done, and done() empties the list however the dialog closes.
 */
#include "orders/ui/tfdividirpedido.h"

#include "data/numberformat.h"
#include "data/prompts.h"
#include "data/session.h"
#include "orders/currentorder.h"
#include "widgets/accessiblenames.h"
#include "widgets/readablecolours.h"
#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"
#include "widgets/listview.h"
#include "widgets/textroom.h"
#include "widgets/windowpictures.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorpex {

namespace {
// Fixed dialog size; the close button is placed from its width.
constexpr QSize WindowSize(760, 480);
// Height of the painted title band; the title label, the close button's position, the top margin
// and paintWindowFrame all use it.
constexpr int TitleHeight = 32;
} // namespace

// The rows of the working list: "Código", "Descrição", "Quantidade", "Preço", "OK".
class SplitRowsModel : public QAbstractTableModel
{
public:
    // Holds only a reference: the list must outlive the model, which holds here because both
    // belong to TfDividirPedido.
    SplitRowsModel(const TbItensTmp &itens, QObject *parent)
        : QAbstractTableModel(parent)
        , m_itens(itens)
    {}

    // The list is replaced or changed outside the model, so an empty reset is how views learn to
    // ask for every row again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Refreshes the five columns of one row, enough after a single row is marked or unmarked.
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, 4)); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: no index has children.
        return parent.isValid() ? 0 : int(m_itens.rows().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 5;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Rows past the list's current size give nothing, in case a view asks before a reset
        // reached it.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const SplitRow &r = m_itens.rows()[std::size_t(index.row())];
        // Quantity and price are right aligned, the mark centred, code and description left; all
        // are centred vertically.
        if (role == Qt::TextAlignmentRole)
            return int((index.column() == 2 || index.column() == 3 ? Qt::AlignRight
                        : index.column() == 4                      ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return r.CODIGO;
        case 1:
            return r.DESCRICAO;
        case 2:
            // Quantity with one decimal and price with two, through formatNumber patterns.
            return formatNumber(r.QUANT, u"##,##0.0");
        case 3:
            return formatNumber(r.PRECO, u"##,##0.00");
        case 4:
            // Column 4 shows whatever MARCAR() gives for the row.
            return r.MARCAR();
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char *const titles[] = {"Código", "Descrição", "Quantidade", "Preço", "OK"};
        // Sections outside 0 to 4 give an empty value.
        return section >= 0 && section < 5 ? QString::fromUtf8(titles[section]) : QVariant();
    }

private:
    const TbItensTmp &m_itens;
};

TfDividirPedido::TfDividirPedido(CurrentOrder &current, const QString &numero, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_current(current)
    , m_numero(numero)
{
    setObjectName(QStringLiteral("TfDividirPedido"));
    setModal(true);
    setFixedSize(WindowSize);
    setWindowTitle(QStringLiteral("Divisão de Pedido"));

    auto *title = new QLabel(QStringLiteral("Divisão de Pedido"), this);
    title->setObjectName(QStringLiteral("lblTitulo"));
    // The title sits inside the painted band by fixed geometry, outside the layout below.
    title->setGeometry(16, 0, 400, TitleHeight);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(12);
    title->setFont(font);
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(white);
    // The close picture goes at the right end of the band, centred in its height: a button 20
    // pixels high would sit at y = (32 - 20) / 2 = 6, and at x = 760 minus its width minus 10.
    m_close = makePictureButton(QStringLiteral("Image2"), closePicture(), this);
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->move(WindowSize.width() - m_close->width() - 10,
                  (TitleHeight - m_close->height()) / 2);

    // The model views m_itens, which is empty until the first show.
    m_model = new SplitRowsModel(m_itens, this);
    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    m_grid->setAccessibleName(QStringLiteral("Itens do pedido"));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Starting widths for the five columns; the last section then stretches over the rest of the
    // grid.
    const int widths[] = {90, 330, 90, 100, 40};
    for (int c = 0; c < 5; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    TextRoom::fitColumns(m_grid); // titles whole in this font

    m_todos = new QCheckBox(this);
    m_todos->setObjectName(QStringLiteral("CheckBox1"));
    m_todos->setToolTip(QStringLiteral("Marcar/Desmarcar todos"));
    // Only a starting state; showEvent ticks it again on every show.
    m_todos->setChecked(true);
    auto *todos = new QLabel(QStringLiteral("Marcar/Desmarcar todos ->"), this);
    todos->setObjectName(QStringLiteral("Label1"));
    m_numItens = new QLabel(this);
    m_numItens->setObjectName(QStringLiteral("Label2"));
    m_totalBruto = new QLabel(this);
    m_totalBruto->setObjectName(QStringLiteral("Label3"));
    // Bold, and at least 180 pixels wide, so the counters keep their place as their texts change.
    for (QLabel *label : {m_numItens, m_totalBruto}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setMinimumWidth(180);
    }
    m_confirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    m_confirmar->setObjectName(QStringLiteral("BitBtn1"));
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {m_confirmar, m_cancelar}) {
        b->setMinimumSize(100, 28);
        // No button becomes the dialog's default, so Enter does not confirm or cancel by itself.
        b->setAutoDefault(false);
    }

    auto *marks = new QHBoxLayout;
    marks->addStretch(1);
    marks->addWidget(todos);
    marks->addWidget(m_todos);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_numItens);
    bottom->addWidget(m_totalBruto);
    bottom->addStretch(1);
    bottom->addWidget(m_confirmar);
    bottom->addWidget(m_cancelar);
    auto *layout = new QVBoxLayout(this);
    // The top margin clears the title band: 32 + 12 = 44 pixels.
    layout->setContentsMargins(18, TitleHeight + 12, 18, 14);
    layout->addLayout(marks);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // The labels take the edition theme's message colour and the grid header its style.
    const EditionTheme theme = EditionTheme::current();
    for (QLabel *label : {todos, m_numItens, m_totalBruto}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, theme.messageText());
        label->setPalette(p);
    }
    m_grid->horizontalHeader()->setStyleSheet(gridHeaderStyle(theme));

    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { toggle(index.row()); });
    // clicked fires only on a user click, so showEvent's setChecked does not mark or unmark the
    // whole list.
    connect(m_todos, &QCheckBox::clicked, this, [this](bool checked) { markAll(checked); });
    connect(m_confirmar, &QPushButton::clicked, this, &TfDividirPedido::confirmar);
    // Cancelar and the close picture both reject; done() then empties the list.
    connect(m_cancelar, &QPushButton::clicked, this, &TfDividirPedido::reject);
    connect(m_close, &QToolButton::clicked, this, &TfDividirPedido::reject);
}

TfDividirPedido::~TfDividirPedido() = default;

void TfDividirPedido::setVisible(bool visible)
{
    // Centred only when going from hidden to visible, before the base class maps the window.
    if (visible && !isVisible())
        centreOnParent(this); // before it is mapped: see centreOnScreen
    QDialog::setVisible(visible);
}

void TfDividirPedido::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    nameForAssistiveTechnology(this, windowTitle());
    makeDisabledFieldsReadable(this);
    // The old list is emptied before the new one is built.
    m_itens.clear();
    // The list comes from the current order and the order number given at construction; the build
    // also returns a message to show.
    SplitList list = buildSplitList(m_current, m_numero);
    m_itens = std::move(list.itens);
    // The whole list was replaced, so the model is reset rather than told of single rows.
    m_model->reset();
    m_todos->setChecked(true);
    showCounters();
    // Shown after the list and counters are in place, so the window stands filled behind the
    // message.
    m_current.session().prompts().show(list.message.kind, list.message.text);
    // The first row, if any, becomes current.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void TfDividirPedido::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The dialog has no system frame, so its frame and title band are painted here on every paint;
    // the event itself is not needed.
    EditionTheme::current().paintWindowFrame(p, rect(), TitleHeight);
}

void TfDividirPedido::showCounters()
{
    // Both texts come from the list, so they are set again after every change to it.
    m_numItens->setText(m_itens.itemsText());
    m_totalBruto->setText(m_itens.totalText());
}

void TfDividirPedido::toggle(int row)
{
    // The list changes first, since the model only reads it; then the row is repainted and the
    // counters redone.
    m_itens.toggle(row);
    m_model->rowChanged(row);
    showCounters();
}

void TfDividirPedido::markAll(bool marked)
{
    m_itens.markAll(marked);
    // Every row may change, so the whole model is reset.
    m_model->reset();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0)); // back to the first row
    showCounters();
}

void TfDividirPedido::confirmar()
{
    Prompts &prompts = m_current.session().prompts();
    // splitOrder works on the current order and the marked list and is handed the prompts as well.
    const SplitResult result = splitOrder(m_current, m_numero, m_itens, prompts);
    // The message is shown in either case; on failure the dialog stays open so the marks can be
    // changed and confirmed again.
    prompts.show(result.message.kind, result.message.text);
    if (result.done) {
        // Read back by the caller through split() after the dialog closes.
        m_split = true;
        accept();
    }
}

void TfDividirPedido::done(int result)
{
    // Every close, accepted or not, empties the list and resets the model before the base class
    // ends the dialog.
    m_itens.clear();
    m_model->reset();
    QDialog::done(result);
}

} // namespace vorpex
