/*
 * Shows the concluded orders of one order kind in a modal, frameless dialog. The user can change
 * an order's header or an item's quantity, delete orders or items, and start printing,
 * transmission, copy-back, splitting, simulation or quotation. showEvent refills the lookup lists
 * and calls reload, which reads the orders into ConcludedOrdersModel and picks a row;
 * orderSelected then copies that order's items into ConcludedItemsModel and fills the header and
 * item fields. m_mode (Browsing, Header, Item) decides through setMode which controls are enabled,
 * and every action returns early outside its mode. m_quiet keeps programmatic reselection from
 * showing term messages, and m_transmitting blocks closing while a transmission runs. Outside
 * actions come from ConcludedWindowHooks, which set the enabled state of their buttons.
 */
#include "orders/ui/tfpedidosant.h"

#include "data/datevalue.h"
#include "data/dmdados.h"
#include "data/funcoes.h"
#include "data/numberformat.h"
#include "data/prompts.h"
#include "data/session.h"
#include "orders/concludedactions.h"
#include "orders/currentorder.h"
#include "orders/ordercopyback.h"
#include "orders/orderlists.h"
#include "orders/orderslog.h"
#include "orders/ui/concludedordersmodel.h"
#include "orders/ui/tfconsultapolprazos.h"
#include "orders/ui/tfdividirpedido.h"
#include "widgets/accessiblenames.h"
#include "widgets/readablecolours.h"
#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"
#include "widgets/listview.h"
#include "widgets/textroom.h"
#include "widgets/transferpanel.h"
#include "widgets/windowpictures.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorpex {

namespace {

// As wide as a 1280-pixel screen allows: the orders' columns and a part of the observation.
constexpr QSize WindowSize(1240, 700);
// Height of the painted title band; the title label, the close button's vertical centring, the
// layout's top margin and paintWindowFrame all use it, so they stay aligned when it changes.
constexpr int TitleHeight = 32;
// Upper bound on the quantity text; since quantityKey lets only digits through, the user can type
// at most seven digits.
constexpr int QuantityLength = 7;

// Labels get object names so they can be told apart; applyTheme later recolours every QLabel
// child, whatever its name.
QLabel *caption(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Auto-default is off so that Enter in a field does not press a push button that has focus; Enter
// in the quantity field is handled by quantityKey instead.
QPushButton *button(const QString &text, const QString &name, QWidget *parent, int width = 92)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumSize(width, 28);
    b->setAutoDefault(false);
    return b;
}

// The combos start disabled; setMode enables the seller and delivery lists only in Header mode,
// and never enables the term and payment lists.
QComboBox *list(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
    combo->setMaxVisibleItems(20);
    combo->setEnabled(false);
    return combo;
}

// Item fields are right-aligned for figures and start disabled; setMode enables only the quantity
// field, and only in Item mode.
QLineEdit *itemEdit(const QString &name, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    edit->setAlignment(Qt::AlignRight);
    edit->setEnabled(false);
    return edit;
}

// Signals of the combo are blocked while its entries are replaced, so nothing connected to it sees
// the cleared state. Afterwards the first entry is current when the list is not empty.
void fill(QComboBox *combo, const QStringList &entries)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(entries);
}

// Shows the text in the list, adding it when the list does not hold it.
void showInList(QComboBox *combo, const QString &text)
{
    // Example: with the list {"ANA"}, the text "JOAO" is not found, so it is appended at index 1
    // and selected. An empty text is never added, so it leaves index -1 and the combo shows
    // nothing.
    int index = combo->findText(text, Qt::MatchExactly);
    if (index < 0 && !text.isEmpty()) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

// An absent value gives an empty field rather than a zero; a present one is formatted with the
// grouping pattern and two decimals.
QString money(const std::optional<double> &value)
{
    return value ? formatNumber(*value, u"##,##0.00") : QString();
}

} // namespace

// Builds the widgets before connectControls wires them and before applyTheme recolours them.
// setHooks({}) installs the default policy and split hooks, and setMode then enables the controls
// for browsing. The object name depends on the order kind.
TfPedidosAnt::TfPedidosAnt(Session &session, OrderKind kind, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_session(session)
    , m_kind(kind)
{
    setObjectName(kind == OrderKind::VC ? QStringLiteral("TfPedidosAnt")
                                        : QStringLiteral("TfPedidosAntPao"));
    setModal(true);
    setFixedSize(WindowSize);
    buildWindow();
    connectControls();
    applyTheme();
    setHooks({});
    setMode(Mode::Browsing);
}

// Replaces every hook at once. Empty policy and split hooks get defaults bound to this session,
// while empty transmit, print, simulation and quotation hooks stay empty and keep their buttons
// disabled. setMode is run again so the buttons follow the new hooks at once.
void TfPedidosAnt::setHooks(const ConcludedWindowHooks &hooks)
{
    m_hooks = hooks;
    if (!m_hooks.policy)
        m_hooks.policy = [this](double valor, const QString &tipo) {
            // The default policy hook opens the policy window for the order value and payment type
            // and returns its choice, or nothing.
            return TfConsultaPolPrazos::choose(m_session.dm(), valor, tipo, this);
        };
    if (!m_hooks.split)
        m_hooks.split = [this](const QString &numero) {
            // The default split hook runs the split dialog modally on the session's current order
            // of this kind.
            TfDividirPedido window(currentOrder(m_session, m_kind), numero, this);
            window.exec();
        };
    setMode(m_mode);
}

// ------------------------------------------------------------------ building

void TfPedidosAnt::buildWindow()
{
    const bool vc = m_kind == OrderKind::VC;
    m_title = caption(vc ? QStringLiteral("::: PEDIDOS CONCLUIDOS - VENDA CASADA :::")
                         : QStringLiteral("::: PEDIDOS CONCLUIDOS - PÃO DIÁRIO :::"),
                      QStringLiteral("Label1"), this);
    m_title->setGeometry(16, 0, 620, TitleHeight);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    m_title->setFont(titleFont);
    // The close button sits in the title band, 10 pixels from the right edge and centred
    // vertically; for a 24-pixel button that is x = 1240 - 24 - 10 = 1206 and y = (32 - 24) / 2 =
    // 4.
    m_close = makePictureButton(QStringLiteral("Image2"), closePicture(), this);
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->move(WindowSize.width() - m_close->width() - 10,
                  (TitleHeight - m_close->height()) / 2);

    // The orders.
    m_orders = new ConcludedOrdersModel(m_kind, this);
    m_gridPedidos = makeListView(QStringLiteral("DBGridPedidos"), this);
    m_gridPedidos->setAccessibleName(QStringLiteral("Pedidos concluídos"));
    m_gridPedidos->setModel(m_orders);
    // Model widths are set first; fitColumns then widens the columns so the sample texts fit in
    // the list's font.
    for (int c = 0; c < m_orders->columnCount(); ++c)
        m_gridPedidos->setColumnWidth(c, ConcludedOrdersModel::columnWidth(c));
    // Names, dates, totals, sellers and payment forms whole in this font; the observation
    // takes the room left inside the list and may end in "…".
    TextRoom::fitColumns(m_gridPedidos, {{QStringLiteral("999999")},
                                         {TextRoom::fieldText(40)},
                                         {QStringLiteral("99/99/9999")},
                                         {TextRoom::LongestTotal},
                                         {QStringLiteral("99/99/9999")},
                                         {TextRoom::fieldText(20)},
                                         {},
                                         {QStringLiteral("CONTRA APRESENTACAO")}});
    // The observation column takes whatever width the other columns leave.
    fillWidthWith(m_gridPedidos, ConcludedOrdersModel::ObservationColumn);

    // Builds four buttons whose index goes to navigate: 0 first, 1 previous, 2 next, 3 last.
    // Object names end in 1 to 4. Both rows append to m_navigation, so setMode enables or disables
    // the buttons of both rows together, and each of them moves through the orders.
    const auto navigation = [this](const QString &prefix) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        const QStringList arrows = {QStringLiteral("|◀"), QStringLiteral("◀"), QStringLiteral("▶"),
                                    QStringLiteral("▶|")};
        const QStringList hints = {QStringLiteral("Primeiro"), QStringLiteral("Anterior"),
                                   QStringLiteral("Próximo"), QStringLiteral("Último")};
        for (int i = 0; i < 4; ++i) {
            QPushButton *b = button(arrows[i], prefix + QString::number(i + 1), this, 36);
            b->setToolTip(hints[i]);
            connect(b, &QPushButton::clicked, this, [this, i] { navigate(i); });
            m_navigation << b;
            row->addWidget(b);
        }
        return row;
    };

    // The header of the selected order.
    m_obs = new QLineEdit(this);
    m_obs->setObjectName(QStringLiteral("DBEdit1"));
    m_obs->setMaxLength(78);
    m_obs->setEnabled(false);
    m_vendedor = list(QStringLiteral("DBLookupComboBox1"), this);
    m_tipoEntrega = list(QStringLiteral("DBLookupComboBox2"), this);
    m_formaPag = list(QStringLiteral("DBLookupComboBox3"), this);
    // The term list is only ever set in code, from the order's policy or the policy window,
    // because setMode keeps it disabled.
    m_prazo = list(QStringLiteral("CbxPrazo"), this);
    m_image5 = makePictureButton(QStringLiteral("Image5"), termPicture(), this);
    m_image5->setToolTip(QStringLiteral("Políticas de prazos"));

    auto *header = new QGridLayout;
    header->setHorizontalSpacing(8);
    header->setVerticalSpacing(6);
    header->addWidget(caption(QStringLiteral("Vendedor"), QStringLiteral("lblVendedor"), this), 0,
                      0);
    header->addWidget(m_vendedor, 0, 1);
    header->addWidget(
        caption(QStringLiteral("Tipo de entrega"), QStringLiteral("lblTipoEntrega"), this), 0, 2);
    header->addWidget(m_tipoEntrega, 0, 3);
    header->addWidget(caption(QStringLiteral("Forma Pag."), QStringLiteral("lblFormaPag"), this), 0,
                      4);
    header->addWidget(m_formaPag, 0, 5);
    header->addWidget(caption(QStringLiteral("Observação"), QStringLiteral("lblObs"), this), 1, 0);
    header->addWidget(m_obs, 1, 1, 1, 3);
    header->addWidget(caption(QStringLiteral("Prazo"), QStringLiteral("lblPrazo"), this), 1, 4);
    auto *term = new QHBoxLayout;
    term->addWidget(m_prazo, 1);
    term->addWidget(m_image5);
    header->addLayout(term, 1, 5);
    // The three columns that hold lists or the observation share the spare width equally.
    header->setColumnStretch(1, 3);
    header->setColumnStretch(3, 3);
    header->setColumnStretch(5, 3);

    m_altPed = button(QStringLiteral("Alterar"), QStringLiteral("btnAltPed"), this);
    m_excPed = button(QStringLiteral("Excluir"), QStringLiteral("btnExcPed"), this);
    m_graPed = button(QStringLiteral("Gravar"), QStringLiteral("btnGraPed"), this);
    m_canPed = button(QStringLiteral("Cancelar"), QStringLiteral("btnCanPed"), this);
    auto *headerButtons = new QHBoxLayout;
    headerButtons->setSpacing(6);
    headerButtons->addWidget(caption(QStringLiteral("Pedido:"), QStringLiteral("lblPedido"), this));
    for (QPushButton *b : {m_altPed, m_excPed, m_graPed, m_canPed})
        headerButtons->addWidget(b);
    headerButtons->addStretch(1);
    headerButtons->addLayout(navigation(QStringLiteral("btnNavPed")));

    // The items of the selected order.
    m_items = new ConcludedItemsModel(this);
    m_gridItens = makeListView(QStringLiteral("DBGridItens"), this);
    m_gridItens->setAccessibleName(QStringLiteral("Itens do pedido"));
    m_gridItens->setModel(m_items);
    // The last item column takes the width left over, so the items list has no empty band on the
    // right.
    m_gridItens->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < m_items->columnCount(); ++c)
        m_gridItens->setColumnWidth(c, ConcludedItemsModel::columnWidth(c));
    TextRoom::fitColumns(m_gridItens, {{TextRoom::fieldText(40)},
                                       {TextRoom::LongestCode},
                                       {TextRoom::LongestPrice},
                                       {QStringLiteral("99.999,0")},
                                       {TextRoom::LongestTotal},
                                       {TextRoom::fieldText(30)}});

    m_codigo = itemEdit(QStringLiteral("DBEdit2"), 90, this);
    // The code is text, so it is left-aligned, unlike the figures beside it.
    m_codigo->setAlignment(Qt::AlignLeft);
    m_preco = itemEdit(QStringLiteral("DBEdit3"), 96, this);
    m_quantidade = itemEdit(QStringLiteral("DBEdit4"), 76, this);
    m_quantidade->setMaxLength(QuantityLength);
    m_total = itemEdit(QStringLiteral("DBEdit5"), 106, this);
    m_altItem = button(QStringLiteral("Alterar"), QStringLiteral("BtnAltItem"), this);
    m_excItem = button(QStringLiteral("Excluir"), QStringLiteral("BtnExcItem"), this);
    m_graItem = button(QStringLiteral("Gravar"), QStringLiteral("BtnGraItem"), this);
    m_canItem = button(QStringLiteral("Cancelar"), QStringLiteral("BtnCanItem"), this);
    auto *item = new QHBoxLayout;
    item->setSpacing(6);
    // Puts a caption, its field and a gap into the item row, in that order.
    const auto addEdit = [this, item](const QString &text, const char *name, QLineEdit *edit) {
        item->addWidget(caption(text, QLatin1String(name), this));
        item->addWidget(edit);
        item->addSpacing(6);
    };
    addEdit(QStringLiteral("N.Número"), "lblCodigo", m_codigo);
    addEdit(QStringLiteral("Preço"), "lblPreco", m_preco);
    addEdit(QStringLiteral("Quant."), "lblQuant", m_quantidade);
    addEdit(QStringLiteral("Total"), "lblTotal", m_total);
    item->addStretch(1);
    auto *itemButtons = new QHBoxLayout;
    itemButtons->setSpacing(6);
    itemButtons->addWidget(caption(QStringLiteral("Item:"), QStringLiteral("lblItem"), this));
    for (QPushButton *b : {m_altItem, m_excItem, m_graItem, m_canItem})
        itemButtons->addWidget(b);
    itemButtons->addStretch(1);
    itemButtons->addLayout(navigation(QStringLiteral("btnNavItens")));

    // The order's actions.
    m_imprimir = button(QStringLiteral("Imprimir Ped."), QStringLiteral("btnImprimir"), this, 110);
    m_transmitir =
        button(vc ? QStringLiteral("Transmitir Pedido") : QStringLiteral("Transmitir Ped."),
               QStringLiteral("btnTransmitir"), this, 130);
    m_simulacao = button(QStringLiteral("Simulação"), QStringLiteral("btnSimulacao"), this, 100);
    m_salvarComo = button(QStringLiteral("Salvar Como / Reativar"), QStringLiteral("btnSalvarComo"),
                          this, 170);
    m_gerarOrcamento =
        button(QStringLiteral("Gerar Orçamento"), QStringLiteral("btnGerarOrcamento"), this, 130);
    m_dividir = button(QStringLiteral("Dividir Pedido"), QStringLiteral("btnDividir"), this, 120);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    for (QPushButton *b :
         {m_imprimir, m_transmitir, m_simulacao, m_salvarComo, m_gerarOrcamento, m_dividir})
        actions->addWidget(b);
    actions->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    // The top margin leaves room for the painted title band: 32 + 12 = 44 pixels.
    layout->setContentsMargins(18, TitleHeight + 12, 18, 14);
    layout->setSpacing(8);
    // Orders and items share the spare height in the ratio 3 to 2.
    layout->addWidget(m_gridPedidos, 3);
    layout->addLayout(headerButtons);
    layout->addLayout(header);
    layout->addSpacing(4);
    layout->addWidget(m_gridItens, 2);
    layout->addLayout(item);
    layout->addLayout(itemButtons);
    layout->addSpacing(4);
    layout->addLayout(actions);

    // The transfer panel is centred over the fixed-size window: x = (1240 - 520) / 2 = 360 and y =
    // (700 - 120) / 2 = 290.
    m_transferPanel = new TransferPanel(this);
    const QSize panel(520, 120);
    m_transferPanel->setGeometry(QRect(QPoint((WindowSize.width() - panel.width()) / 2,
                                              (WindowSize.height() - panel.height()) / 2),
                                       panel));
    connect(m_transferPanel, &TransferPanel::cancelRequested, this,
            &TfPedidosAnt::cancelTransmission);
}

void TfPedidosAnt::connectControls()
{
    // gravarItem and excluirItem reselect the order row in code while in Header mode; the mode
    // check keeps that from refilling the header and items the user is editing. m_quiet decides
    // whether a missing-term message is shown.
    connect(m_gridPedidos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // While an order is changed its row stays; the window reads it afresh itself.
        if (m_mode == Mode::Browsing)
            orderSelected(!m_quiet);
    });
    // Any change of the current item, by the user or in code, refreshes the four item fields.
    connect(m_gridItens->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showItem(); });
    // The close button goes through reject, which cancels a running transmission before it will
    // close anything.
    connect(m_close, &QToolButton::clicked, this, &TfPedidosAnt::reject);
    connect(m_altPed, &QPushButton::clicked, this, &TfPedidosAnt::alterarPedido);
    connect(m_excPed, &QPushButton::clicked, this, &TfPedidosAnt::excluirPedido);
    connect(m_graPed, &QPushButton::clicked, this, &TfPedidosAnt::gravarPedido);
    connect(m_canPed, &QPushButton::clicked, this, &TfPedidosAnt::cancelarPedido);
    connect(m_altItem, &QPushButton::clicked, this, &TfPedidosAnt::alterarItem);
    connect(m_excItem, &QPushButton::clicked, this, &TfPedidosAnt::excluirItem);
    connect(m_graItem, &QPushButton::clicked, this, &TfPedidosAnt::gravarItem);
    connect(m_canItem, &QPushButton::clicked, this, &TfPedidosAnt::cancelarItem);
    connect(m_image5, &QToolButton::clicked, this, &TfPedidosAnt::escolherPrazo);
    connect(m_imprimir, &QPushButton::clicked, this, &TfPedidosAnt::imprimir);
    connect(m_transmitir, &QPushButton::clicked, this, &TfPedidosAnt::transmitir);
    connect(m_simulacao, &QPushButton::clicked, this, &TfPedidosAnt::simulacao);
    connect(m_salvarComo, &QPushButton::clicked, this, &TfPedidosAnt::salvarComo);
    connect(m_gerarOrcamento, &QPushButton::clicked, this, &TfPedidosAnt::gerarOrcamento);
    connect(m_dividir, &QPushButton::clicked, this, &TfPedidosAnt::dividir);
    // Key presses in the quantity field reach quantityKey before the field sees them.
    m_quantidade->installEventFilter(this);
}

// Runs once after buildWindow, so every caption created there is recoloured. The title is white
// over the frame's band, and the other labels take the theme's message colour.
void TfPedidosAnt::applyTheme()
{
    const EditionTheme theme = EditionTheme::current();
    setWindowTitle(theme.title());
    for (QLabel *label : findChildren<QLabel *>()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText,
                   label == m_title ? QColor(Qt::white) : theme.messageText());
        label->setPalette(p);
    }
    for (QTableView *grid : {m_gridPedidos, m_gridItens})
        grid->horizontalHeader()->setStyleSheet(gridHeaderStyle(theme));
    update();
}

// The window has no system frame, so its frame and title band are painted here on every repaint.
void TfPedidosAnt::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EditionTheme::current().paintWindowFrame(p, rect(), TitleHeight);
}

// The window is centred only on the change from hidden to shown, so a repeated setVisible(true)
// does not move it.
void TfPedidosAnt::setVisible(bool visible)
{
    if (visible && !isVisible())
        centreOnParent(this); // before it is mapped: see centreOnScreen
    QDialog::setVisible(visible);
}

// Each showing rereads the delivery types and term policies before reload. The term list must be
// filled first so showTerm can find the policy description, and reload keeps the order that was
// selected before.
void TfPedidosAnt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    nameForAssistiveTechnology(this, m_title->text());
    makeDisabledFieldsReadable(this);
    TDmDados &dm = m_session.dm();
    fill(m_tipoEntrega, deliveryTypeEntries(*dm.TbTpEntrega));
    fill(m_prazo, policyEntries(*dm.TbPolPrazos));
    reload(selectedNumber());
    setMode(Mode::Browsing);
    m_gridPedidos->setFocus();
}

// ------------------------------------------------------------------ showing

void TfPedidosAnt::reload(const QString &numero)
{
    // The old rows are kept so the selection can be placed near where it was once the list is
    // replaced.
    const int oldRow = m_gridPedidos->currentIndex().row();
    const int oldItem = m_gridItens->currentIndex().row();
    // While quiet, the row change raised by setCurrentIndex shows no term message;
    // orderSelected(false) below does the refresh once.
    m_quiet = true;
    m_orders->setOrders(readConcludedOrders(m_session.dm(), m_kind));
    // Row choice: the wanted number's row when it is listed, otherwise the old position clamped to
    // the new list. Example: old row 5 with 3 orders left gives row 2; an empty list gives min(0,
    // -1) = -1, so nothing is selected.
    int row = numero.isEmpty() ? -1 : m_orders->rowOf(numero);
    const bool same = row >= 0;
    if (row < 0)
        row = std::min(std::max(oldRow, 0), m_orders->rowCount() - 1);
    if (row >= 0) {
        m_gridPedidos->setCurrentIndex(m_orders->index(row, 0));
        m_gridPedidos->scrollTo(m_orders->index(row, 0));
    }
    // Called even when the row index did not change, because setCurrentIndex emits no signal then
    // while the data under it may be new.
    orderSelected(false);
    // The item row is restored only when the same order was found, and it is clamped. Example: old
    // item 4 with 2 items left gives 1; with no items it gives -1, which selectItem refuses.
    if (same && oldItem >= 0)
        selectItem(std::min(oldItem, m_items->rowCount() - 1));
    m_quiet = false;
}

// Gives the order under the grid's current row, or null. Callers copy the number they need before
// reload or setOrders replace the list.
const ConcludedOrder *TfPedidosAnt::selected() const
{
    const int row = m_gridPedidos->currentIndex().row();
    return row >= 0 && row < int(m_orders->orders().size()) ? &m_orders->orders()[std::size_t(row)]
                                                            : nullptr;
}

const ConcludedOrderItem *TfPedidosAnt::selectedItem() const
{
    const int row = m_gridItens->currentIndex().row();
    return row >= 0 && row < int(m_items->items().size()) ? &m_items->items()[std::size_t(row)]
                                                          : nullptr;
}

QString TfPedidosAnt::selectedNumber() const
{
    const ConcludedOrder *order = selected();
    return order ? order->NUM : QString();
}

// Refuses a number that is not listed, and any selection while the grid is disabled, that is
// outside Browsing mode.
bool TfPedidosAnt::selectOrder(const QString &numero)
{
    const int row = m_orders->rowOf(numero);
    if (row < 0 || !m_gridPedidos->isEnabled())
        return false;
    m_gridPedidos->setCurrentIndex(m_orders->index(row, 0));
    return true;
}

// Rejects any row outside the items list, including -1 from clamping an empty list.
bool TfPedidosAnt::selectItem(int row)
{
    if (row < 0 || row >= m_items->rowCount())
        return false;
    m_gridItens->setCurrentIndex(m_items->index(row, 0));
    return true;
}

QString TfPedidosAnt::termText() const
{
    return m_prazo->currentText();
}

// Items go in before showItem reads them. The first item is made current so the item fields show
// something whenever the order has items.
void TfPedidosAnt::orderSelected(bool tellMissingTerm)
{
    const ConcludedOrder *order = selected();
    m_items->setItems(order ? order->itens : std::vector<ConcludedOrderItem>{});
    if (m_items->rowCount() > 0)
        m_gridItens->setCurrentIndex(m_items->index(0, 0));
    showHeader();
    showTerm(tellMissingTerm);
    showItem();
}

// The seller list holds the sellers of the order's store. The payment list is emptied and then
// holds only the order's own form, added by showInList.
void TfPedidosAnt::showHeader()
{
    const ConcludedOrder *order = selected();
    m_obs->setText(order ? order->OBS : QString());
    m_obs->setCursorPosition(0);
    fill(m_vendedor,
         order ? sellerNames(*m_session.dm().TbVendedores, order->LOJA) : QStringList());
    showInList(m_vendedor, order ? order->NomeVend : QString());
    showInList(m_tipoEntrega, order ? order->NomeTpEntrega : QString());
    fill(m_formaPag, {});
    showInList(m_formaPag, order ? order->NomeForma : QString());
}

// Without an order the term list is cleared. Otherwise the order's policy is looked up by
// description, and one that is not listed also clears it; the message is shown only when asked
// for.
void TfPedidosAnt::showTerm(bool tellMissingTerm)
{
    const ConcludedOrder *order = selected();
    if (!order) {
        m_prazo->setCurrentIndex(-1);
        return;
    }
    const OrderTerm term = termOfOrder(*m_session.dm().TbPolPrazos, *order);
    m_prazo->setCurrentIndex(term.policy ? m_prazo->findText(term.policy->descricao) : -1);
    if (tellMissingTerm)
        showMessage(term.message);
}

// With no current item all four fields are emptied; price and total use the money format and
// quantity uses the model's own text.
void TfPedidosAnt::showItem()
{
    const ConcludedOrderItem *item = selectedItem();
    m_codigo->setText(item ? item->COD : QString());
    m_preco->setText(item ? money(item->PRE) : QString());
    m_quantidade->setText(item ? ConcludedItemsModel::quantityText(*item) : QString());
    m_total->setText(item ? money(item->TOTAL) : QString());
}

// After the prompt, focus goes to the field the message points at, but only if that field can take
// it in the current mode.
void TfPedidosAnt::showMessage(const OrderMessage &message)
{
    m_session.prompts().show(message.kind, message.text);
    if (message.focus == OrderField::Prazo && m_image5->isEnabled())
        m_image5->setFocus();
    if (message.focus == OrderField::Quantidade && m_quantidade->isEnabled())
        m_quantidade->setFocus();
}

// The three modes and what each allows.
void TfPedidosAnt::setMode(Mode mode)
{
    // Browsing allows the grids, navigation, order change or delete and the actions. Header allows
    // the header fields, saving or cancelling the order, and changing or deleting an item. Item
    // allows only the quantity and saving or cancelling it. The items grid is locked only in Item
    // mode.
    m_mode = mode;
    const bool browsing = mode == Mode::Browsing;
    const bool header = mode == Mode::Header;
    const bool item = mode == Mode::Item;
    for (QWidget *w : std::initializer_list<QWidget *>{m_vendedor, m_tipoEntrega, m_obs, m_image5})
        w->setEnabled(header);
    m_prazo->setEnabled(false); // chosen through the policy window only
    m_formaPag->setEnabled(false);
    m_altPed->setEnabled(browsing);
    m_excPed->setEnabled(browsing);
    m_graPed->setEnabled(header);
    m_canPed->setEnabled(header);
    m_altItem->setEnabled(header);
    m_excItem->setEnabled(header);
    m_graItem->setEnabled(item);
    m_canItem->setEnabled(item);
    m_quantidade->setEnabled(item);
    m_gridPedidos->setEnabled(browsing);
    m_gridItens->setEnabled(!item);
    for (QPushButton *b : m_navigation)
        b->setEnabled(browsing);
    // No other action while an order is being changed.
    m_imprimir->setEnabled(browsing);
    // Transmission also needs a transmit hook, so without one the button stays disabled even while
    // browsing.
    m_transmitir->setEnabled(browsing && m_hooks.transmit);
    m_salvarComo->setEnabled(browsing);
    m_dividir->setEnabled(browsing);
    // The quotations work connects these two; until then they stay visibly disabled.
    m_simulacao->setEnabled(browsing && m_hooks.simulation);
    m_gerarOrcamento->setEnabled(browsing && m_hooks.quotation);
    // Printing needs a print hook as well as Browsing mode.
    if (!m_hooks.print)
        m_imprimir->setEnabled(false);
}

// Example: with 5 orders and row 4 current, "next" gives min(5, 4) = 4, the same row, so only the
// term message is shown again. With no current row, "previous" gives max(-2, 0) = 0.
void TfPedidosAnt::navigate(int to)
{
    const int count = m_orders->rowCount();
    if (count == 0 || m_mode != Mode::Browsing)
        return;
    const int now = m_gridPedidos->currentIndex().row();
    int row = now;
    switch (to) {
    case 0:
        row = 0;
        break;
    case 1:
        row = std::max(now - 1, 0);
        break;
    case 2:
        row = std::min(now + 1, count - 1);
        break;
    default:
        row = count - 1;
        break;
    }
    // A real row change raises currentRowChanged, and because the window is not quiet,
    // orderSelected(true) shows the term message there.
    if (row == now)
        showTerm(true); // the term is shown again, as after any navigation
    else
        m_gridPedidos->setCurrentIndex(m_orders->index(row, 0));
}

// ------------------------------------------------------------------ the header

void TfPedidosAnt::alterarPedido()
{
    // checkChange may refuse the order; otherwise the header fields open with focus on the seller.
    const ConcludedOrder *order = selected();
    if (!order)
        return;
    if (const OrderMessage refused = checkChange(*order); !refused.isEmpty())
        return showMessage(refused);
    setMode(Mode::Header);
    m_vendedor->setFocus();
}

void TfPedidosAnt::escolherPrazo()
{
    const ConcludedOrder *order = selected();
    if (!order || m_mode != Mode::Header)
        return;
    // A client without a code is looked up with 0. The policy hook gets the order's items value
    // and that payment type; a chosen description not in the list clears the term, and no choice
    // keeps the current one.
    const QString tipo = ConsultaTipoPagamentoCliente(
        *m_session.dm().TbCDVF, qint64(order->CODCLI.value_or(0)), m_session.Sistema);
    const std::optional<QString> chosen = m_hooks.policy(order->itemsValue(), tipo);
    if (chosen)
        m_prazo->setCurrentIndex(m_prazo->findText(*chosen));
}

// The draft takes the texts shown in the lists, including names that showInList added. A refusal
// leaves the window in Header mode with the edits kept.
void TfPedidosAnt::gravarPedido()
{
    const ConcludedOrder *order = selected();
    if (!order || m_mode != Mode::Header)
        return;
    const ConcludedHeaderDraft draft{m_vendedor->currentText(), m_tipoEntrega->currentText(),
                                     m_obs->text(), m_prazo->currentText()};
    // The number is copied before saving, because reload replaces the list that the order pointer
    // points into.
    const QString numero = order->NUM;
    const OrderMessage refused = saveConcludedHeader(m_session.dm(), m_kind, numero, draft);
    if (!refused.isEmpty())
        return showMessage(refused);
    // Browsing is set before reload so the refreshed row change is handled as a normal selection.
    setMode(Mode::Browsing);
    reload(numero);
}

// Edits are dropped by rereading the order from the data rather than restoring the fields one by
// one.
void TfPedidosAnt::cancelarPedido()
{
    if (m_mode != Mode::Header)
        return;
    setMode(Mode::Browsing);
    reload(selectedNumber());
}

// Only when the user confirms; the result message is shown either way.
void TfPedidosAnt::excluirPedido()
{
    const ConcludedOrder *order = selected();
    if (!order || m_mode != Mode::Browsing)
        return;
    if (!m_session.prompts().confirm(ConcludedQuestions::deleteOrder(*order)))
        return;
    const QString numero = order->NUM;
    showMessage(deleteConcludedOrder(m_session.dm(), m_kind, numero));
    // Without a number, reload keeps the old position. Example: deleting row 2 of 5 selects the
    // order that followed it, and deleting the last row 4 selects row 3.
    reload(QString());
}

// ------------------------------------------------------------------ the items

void TfPedidosAnt::alterarItem()
{
    // Items can be changed only while the header is open and an item is current, and the order
    // must still pass checkChange.
    const ConcludedOrder *order = selected();
    if (!order || !selectedItem() || m_mode != Mode::Header)
        return;
    if (const OrderMessage refused = checkChange(*order); !refused.isEmpty())
        return showMessage(refused);
    setMode(Mode::Item);
    m_quantidade->setFocus();
    // All the text is selected, so the first digit typed replaces the old quantity.
    m_quantidade->selectAll();
}

void TfPedidosAnt::gravarItem()
{
    const ConcludedOrder *order = selected();
    const ConcludedOrderItem *item = selectedItem();
    if (!order || !item || m_mode != Mode::Item)
        return;
    const QString numero = order->NUM;
    // Written as shown ("2,5" for a fractional one); an empty or unreadable text is 0.
    const double quantidade = parseDecimal(m_quantidade->text(), nullptr);
    const OrderMessage refused =
        saveConcludedItem(m_session.dm(), m_kind, numero, item->rowId, quantidade);
    if (!refused.isEmpty())
        return showMessage(refused);
    // The order's new value and items; the header edit goes on, its term to be chosen again.
    const int itemRow = m_gridItens->currentIndex().row();
    m_quiet = true;
    // If the order is no longer listed, rowOf gives -1 and an invalid index, selected() then
    // returns null and the items list is emptied.
    m_orders->setOrders(readConcludedOrders(m_session.dm(), m_kind));
    m_gridPedidos->setCurrentIndex(m_orders->index(m_orders->rowOf(numero), 0));
    m_items->setItems(selected() ? selected()->itens : std::vector<ConcludedOrderItem>{});
    selectItem(itemRow);
    m_quiet = false;
    m_prazo->setCurrentIndex(-1);
    // Back in Header mode; showItem shows the stored figures of the reread item, such as its new
    // total.
    setMode(Mode::Header);
    showItem();
}

// Nothing is written: the fields go back to the item's stored values.
void TfPedidosAnt::cancelarItem()
{
    if (m_mode != Mode::Item)
        return;
    setMode(Mode::Header);
    showItem();
}

// checkDeleteItem comes before the question, so a refused order is never asked about.
void TfPedidosAnt::excluirItem()
{
    const ConcludedOrder *order = selected();
    const ConcludedOrderItem *item = selectedItem();
    if (!order || !item || m_mode != Mode::Header)
        return;
    if (const OrderMessage refused = checkDeleteItem(*order); !refused.isEmpty())
        return showMessage(refused);
    if (!m_session.prompts().confirm(ConcludedQuestions::deleteItem()))
        return;
    const QString numero = order->NUM;
    const ItemDeletion deleted = deleteConcludedItem(m_session.dm(), m_kind, numero, item->rowId);
    // The message is shown before the outcome is known. When the whole order went with its last
    // item, the window returns to browsing at the old position.
    showMessage(deleted.message);
    if (deleted.orderDeleted) {
        setMode(Mode::Browsing);
        reload(QString());
        return;
    }
    if (!deleted.message.isEmpty())
        return; // nothing was written
    // On success the list is reread as in gravarItem, the first item is selected and the term is
    // cleared, while Header mode stays.
    m_quiet = true;
    m_orders->setOrders(readConcludedOrders(m_session.dm(), m_kind));
    m_gridPedidos->setCurrentIndex(m_orders->index(m_orders->rowOf(numero), 0));
    m_items->setItems(selected() ? selected()->itens : std::vector<ConcludedOrderItem>{});
    selectItem(0);
    m_quiet = false;
    m_prazo->setCurrentIndex(-1);
    showItem();
}

// Returning true swallows the key. Enter saves and Escape cancels; editing and focus keys pass
// through. Other keys pass only when they type a single digit, so "5" is typed while "," or "-" is
// dropped.
bool TfPedidosAnt::quantityKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        gravarItem();
        return true;
    case Qt::Key_Escape:
        cancelarItem();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    const QString text = event->text();
    return !(text.size() == 1 && text.at(0).isDigit()); // only digits are typed
}

// Only key presses of the quantity field are filtered; every other event goes to QDialog's default
// handling.
bool TfPedidosAnt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_quantidade && event->type() == QEvent::KeyPress)
        return quantityKey(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ the actions

void TfPedidosAnt::imprimir()
{
    // Printing needs a selected order, Browsing mode and a print hook.
    const ConcludedOrder *order = selected();
    if (!order || m_mode != Mode::Browsing || !m_hooks.print)
        return;
    const QString numero = order->NUM;
    // preparePrint may recompute the order, so the list is reread before the print hook runs with
    // the saved number.
    const ActionPlan plan =
        preparePrint(currentOrder(m_session, m_kind), *order, m_session.prompts());
    showMessage(plan.message);
    reload(numero); // the value was recomputed
    if (plan.go)
        m_hooks.print(numero);
}

void TfPedidosAnt::transmitir()
{
    const ConcludedOrder *order = selected();
    // m_transmitting keeps a second transmission from starting while one runs.
    if (!order || m_mode != Mode::Browsing || !m_hooks.transmit || m_transmitting)
        return;
    const ActionPlan plan =
        prepareTransmission(currentOrder(m_session, m_kind), *order, m_session.prompts());
    showMessage(plan.message);
    if (!plan.go)
        return;
    const QString numero = order->NUM;
    // The window is held before the hook is called, and only the finished callback or
    // cancelTransmission releases it.
    setTransmitting(true);
    m_transferPanel->start(QStringLiteral("Transmitindo o pedido %1…").arg(numero));
    TransmissionObserver observer;
    observer.receiver = this;
    observer.progress = [this](const TransferProgress &progress) {
        m_transferPanel->setStatus(progress.status);
    };
    // The number is captured by value, so the finished callback reloads that order whatever the
    // selection is then.
    observer.finished = [this, numero] {
        setTransmitting(false);
        reload(numero);
    };
    // The returned handle is kept so cancelTransmission can stop this transmission.
    m_transmission = m_hooks.transmit(numero, plan.policy, observer);
}

void TfPedidosAnt::cancelTransmission()
{
    // A cancel from the panel after the transmission ended does nothing.
    if (!m_transmitting)
        return;
    m_transmission.cancel();
    qCInfo(lcOrders) << "transmission from the concluded orders cancelled by the user";
    setTransmitting(false);
    reload(selectedNumber());
}

// Every action waits while the transmission runs; the panel stays.
void TfPedidosAnt::setTransmitting(bool transmitting)
{
    // Repeated calls with the same state are ignored, so the panel is never held or finished
    // twice.
    if (transmitting == m_transmitting)
        return;
    m_transmitting = transmitting;
    // When released, the panel both frees the window and is finished, so a cancelled or completed
    // transmission closes it the same way.
    if (transmitting) {
        m_transferPanel->holdWindow();
    } else {
        m_transferPanel->releaseWindow();
        m_transferPanel->finish();
    }
}

void TfPedidosAnt::salvarComo()
{
    // Copy-back works only while browsing with an order selected.
    const ConcludedOrder *order = selected();
    if (!order || m_mode != Mode::Browsing)
        return;
    const QString numero = order->NUM;
    const CopyBackResult result =
        copyBackConcluded(currentOrder(m_session, m_kind), numero, m_session.prompts());
    showMessage(result.message);
    // A reactivated order is reloaded by position rather than by number; otherwise the same order
    // is selected again.
    reload(result.reactivated ? QString() : numero);
}

void TfPedidosAnt::dividir()
{
    const ConcludedOrder *order = selected();
    if (!order || m_mode != Mode::Browsing)
        return;
    // checkSplit may refuse; the split hook, by default a modal dialog, runs before the list is
    // reread.
    if (const OrderMessage refused = checkSplit(*order); !refused.isEmpty())
        return showMessage(refused);
    const QString numero = order->NUM;
    m_hooks.split(numero);
    reload(numero);
}

void TfPedidosAnt::simulacao()
{
    // Simulation needs an order, Browsing mode and a hook, and the order must pass checkClosed.
    // The hook gets the order from the model, which nothing has replaced since it was selected.
    const ConcludedOrder *order = selected();
    if (!order || m_mode != Mode::Browsing || !m_hooks.simulation)
        return;
    if (const OrderMessage refused = checkClosed(*order); !refused.isEmpty())
        return showMessage(refused);
    m_hooks.simulation(*order);
}

void TfPedidosAnt::gerarOrcamento()
{
    // Works like simulacao, with the same checkClosed rule but handing the order to the quotation
    // hook.
    const ConcludedOrder *order = selected();
    if (!order || m_mode != Mode::Browsing || !m_hooks.quotation)
        return;
    if (const OrderMessage refused = checkClosed(*order); !refused.isEmpty())
        return showMessage(refused);
    m_hooks.quotation(*order);
}

// ------------------------------------------------------------------ closing

void TfPedidosAnt::done(int result)
{
    // QDialog's accept and reject both end here, so no path closes the window during a
    // transmission.
    if (m_transmitting)
        return; // "Cancelar" of the panel first
    if (m_mode != Mode::Browsing) {
        // An open header or item edit keeps the window open, with an error telling the user to
        // finish it first.
        m_session.prompts().error(ConcludedMessages::pending());
        return;
    }
    QDialog::done(result);
}

void TfPedidosAnt::reject()
{
    // Escape and the close button both come here. The first one during a transmission only cancels
    // it; a later one closes the window if no edit is open.
    if (m_transmitting) {
        cancelTransmission();
        return;
    }
    done(Rejected);
}

} // namespace vorpex
