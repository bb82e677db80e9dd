/*
 * Builds and runs the order window for a CurrentOrder of either kind: header choices, the item
 * grid, the item edits, the item buttons, the totals and the order's commands, over a frameless
 * dialog that paints its own frame. CurrentOrder holds the order's state; the window mirrors it
 * through the order's choicesChanged and totalsChanged signals and the item table's rowsReset,
 * cursorMoved and rowChanged, and sends the user's choices and commands back to it. m_syncing
 * stops the lists' own change signals from being sent back while the window sets them, m_held
 * freezes the view while a concluded order is printed or transmitted, and m_transmitting routes
 * Esc and the close pictures to cancelling the transmission. The mode (Browsing, Adding, Changing)
 * decides which controls are enabled, and the policy, open and save dialogs can be replaced
 * through setDialogs.
 */
#include "orders/ui/tfpedido.h"

#include "data/dmdados.h"
#include "data/funcoes.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "data/table.h"
#include "orders/itemlisttransfer.h"
#include "orders/orderlists.h"
#include "orders/orderrefresh.h"
#include "orders/orderslog.h"
#include "orders/transporterrule.h"
#include "orders/ui/orderitemsmodel.h"
#include "orders/ui/tfconsultapolprazos.h"
#include "widgets/accessiblenames.h"
#include "widgets/readablecolours.h"
#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"
#include "widgets/filedialogs.h"
#include "widgets/listview.h"
#include "widgets/textroom.h"
#include "widgets/transferpanel.h"
#include "widgets/uppercasevalidator.h"
#include "widgets/windowpictures.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace vorpex {

namespace {

// Fixed window size; the close picture's position and the transfer panel's centring are taken from
// it.
constexpr QSize WindowSize(1000, 640);
// Height of the painted title band, shared by the title label, the close picture, the top margin
// and paintWindowFrame.
constexpr int TitleHeight = 32;
// Most characters the quantity edit accepts.
constexpr int QuantityLength = 7;

QLabel *makeCaption(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// NoInsert keeps text typed into an editable list from being added as a new entry; at most 20
// entries show when it drops down.
QComboBox *makeList(const QString &name, bool editable, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(editable);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    combo->setMaxVisibleItems(20);
    return combo;
}

// Item edits start disabled and right aligned; setMode enables only the quantity edit.
QLineEdit *makeItemEdit(const QString &name, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    edit->setAlignment(Qt::AlignRight);
    edit->setEnabled(false);
    return edit;
}

QPushButton *makeButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(92, 28);
    return button;
}

// The list's entry equal to the text, or the text itself in an editable list.
void showInList(QComboBox *combo, const QString &text)
{
    // findText gives -1 when no entry matches, and setCurrentIndex(-1) leaves the list with no
    // entry chosen; an editable list then still shows the text, a fixed list shows nothing.
    const int index = combo->findText(text, Qt::MatchExactly);
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable())
        combo->setEditText(text);
}

void fill(QComboBox *combo, const QStringList &entries)
{
    // Signals are blocked while the entries are replaced, so clearing and filling do not reach the
    // handlers that send choices to the order.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(entries);
}

} // namespace

TfPedido::TfPedido(CurrentOrder &order, CatalogSource catalog, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_order(order)
    , m_catalog(std::move(catalog))
{
    // The object name follows the order's kind.
    setObjectName(order.kind() == OrderKind::VC ? QStringLiteral("TfPedido")
                                                : QStringLiteral("TfPedidoPD"));
    setModal(true);
    setFixedSize(WindowSize);
    // Without a catalogue source the window uses the products table, at row -1 and with false.
    if (!m_catalog) {
        TDmDados &dm = m_order.dm();
        m_catalog = [&dm] { return CatalogView{RowRef{dm.TbProdutos, -1}, false}; };
    }
    // Called with nothing so that each dialog falls back to its default.
    setDialogs({});
    buildWindow();
    connectControls();
    applyTheme();
    // A starting state; showWindow sets the mode again from the order on each opening.
    setMode(Mode::Browsing);
}

Prompts &TfPedido::prompts() const
{
    return m_order.session().prompts();
}

void TfPedido::setDialogs(const OrderWindowDialogs &dialogs)
{
    // Replaces all three; each one left empty is filled with a default below.
    m_dialogs = dialogs;
    // The default policy dialog is the payment-term window, opened modally over this one with the
    // order value and payment type.
    if (!m_dialogs.policy)
        m_dialogs.policy = [this](double valor, const QString &tipo) {
            return TfConsultaPolPrazos::choose(m_order.dm(), valor, tipo, this);
        };
    // Both file dialogs offer only text files; the save dialog adds the txt suffix.
    const QString filter = QStringLiteral("Arquivo de Texto (*.txt)");
    if (!m_dialogs.openItemList)
        m_dialogs.openItemList = [this, filter](const QString &folder) {
            return chooseFileToOpen(this, QString(), folder, filter);
        };
    if (!m_dialogs.saveItemList)
        m_dialogs.saveItemList = [this, filter](const QString &folder) {
            return chooseFileToSave(this, QString(), folder, filter, QStringLiteral("txt"));
        };
}

// ------------------------------------------------------------------ building

void TfPedido::buildWindow()
{
    // The VC kind gets keyboard accelerators on three buttons and a different object name for two
    // of the command buttons.
    const bool vc = m_order.kind() == OrderKind::VC;

    m_label12 = makeCaption(orderWindowTitle(m_order.kind()), QStringLiteral("Label12"), this);
    m_label12->setGeometry(16, 0, 520, TitleHeight);
    QFont titleFont = m_label12->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    m_label12->setFont(titleFont);

    m_image2 = makePictureButton(QStringLiteral("Image2"), closePicture(), this);
    m_image2->setToolTip(QStringLiteral("Fechar"));
    m_image2->move(WindowSize.width() - m_image2->width() - 10,
                   (TitleHeight - m_image2->height()) / 2);

    // Header choices.
    QLabel *empresa = makeCaption(QStringLiteral("Empresa"), QStringLiteral("lblEmpresa"), this);
    QLabel *cliente = makeCaption(QStringLiteral("Cliente"), QStringLiteral("lblCliente"), this);
    QLabel *vend = makeCaption(QStringLiteral("Vend."), QStringLiteral("lblVendedor"), this);
    QLabel *prazo = makeCaption(QStringLiteral("Prazo"), QStringLiteral("lblPrazo"), this);
    QLabel *tpEntr = makeCaption(QStringLiteral("Tp.entr."), QStringLiteral("lblTpEntrega"), this);
    QLabel *transp =
        makeCaption(QStringLiteral("Transp."), QStringLiteral("lblTransportadora"), this);
    QLabel *obs = makeCaption(QStringLiteral("Obs."), QStringLiteral("lblObs"), this);
    m_lblNumParc = makeCaption(QStringLiteral("Nº Parc."), QStringLiteral("lblNumParc"), this);
    // Clicks on these captions start changing the current item while Alterar is enabled; see
    // eventFilter.
    m_editCaptions = {prazo, obs, cliente, empresa, m_lblNumParc, m_label12};

    m_cbxLoja = makeList(QStringLiteral("CbxLoja"), false, this);
    m_cbxCliente = makeList(QStringLiteral("CbxCliente"), true, this);
    m_cbxVendedor = makeList(QStringLiteral("CbxVendedor"), true, this);
    // The validator is set on the seller list's edit, so typed seller names go through it.
    m_cbxVendedor->lineEdit()->setValidator(new UpperCaseValidator(m_cbxVendedor));
    m_cbxPrazo = makeList(QStringLiteral("CbxPrazo"), false, this);
    m_cbxPrazo->setEnabled(false); // chosen through the policy window only
    m_cbxTipoEntrega = makeList(QStringLiteral("CbxTipoEntrega"), true, this);
    m_cbxTransportadora = makeList(QStringLiteral("CbxTransportadora"), true, this);
    m_edtObs = new QLineEdit(this);
    m_edtObs->setObjectName(QStringLiteral("EdtObs"));
    // The observation is kept within the length the order's choices allow.
    m_edtObs->setMaxLength(OrderChoices::ObsLength);

    // Read only: what the split order was given; the closing asks the policy again.
    const auto instalmentField = [this](const QString &name, const QString &accessible) {
        auto *field = new QLineEdit(this);
        field->setObjectName(name);
        field->setAccessibleName(accessible);
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->setAlignment(Qt::AlignRight);
        // Wide enough for four digits plus 14 pixels.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 14);
        return field;
    };
    m_edtNumParc = instalmentField(QStringLiteral("EdtNumParc"), QStringLiteral("Nº Parc."));
    auto *instalments = new QHBoxLayout;
    instalments->setSpacing(4);
    instalments->addWidget(m_edtNumParc);
    instalments->addSpacing(10);
    // One read-only field per instalment, named with a two-digit number: the first is EdtPre01 and
    // "Dias da parcela 01".
    for (std::size_t i = 0; i < m_edtPre.size(); ++i) {
        const QString n = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        m_edtPre[i] = instalmentField(QStringLiteral("EdtPre") + n,
                                      QStringLiteral("Dias da parcela ") + n);
        instalments->addWidget(m_edtPre[i]);
    }
    instalments->addStretch(1);

    m_image5 = makePictureButton(QStringLiteral("Image5"), termPicture(), this);
    m_image5->setToolTip(QStringLiteral("Políticas de prazos"));

    // The three lights start hidden; showLight shows at most one, by the customer's light.
    const auto light = [this](const char *name, const QColor &colour) {
        auto *image = new QLabel(this);
        image->setObjectName(QLatin1String(name));
        image->setPixmap(lightPicture(colour));
        image->setFixedSize(18, 18);
        image->hide();
        return image;
    };
    m_imgVerde = light("ImgVerde", QColor(30, 170, 60));
    m_imgAmarela = light("ImgAmarela", QColor(235, 190, 20));
    m_imgVermelha = light("ImgVermelha", QColor(210, 40, 40));
    auto *lights = new QHBoxLayout;
    lights->setSpacing(2);
    lights->addWidget(m_imgVerde);
    lights->addWidget(m_imgAmarela);
    lights->addWidget(m_imgVermelha);
    lights->addStretch(1);

    // Four rows: store and seller with the lights, customer and term with the policy picture,
    // delivery type, transporter and observation, then the instalments.
    auto *header = new QGridLayout;
    header->setHorizontalSpacing(8);
    header->setVerticalSpacing(6);
    header->addWidget(empresa, 0, 0);
    header->addWidget(m_cbxLoja, 0, 1, 1, 3);
    header->addWidget(vend, 0, 4);
    header->addWidget(m_cbxVendedor, 0, 5);
    header->addLayout(lights, 0, 6);
    header->addWidget(cliente, 1, 0);
    header->addWidget(m_cbxCliente, 1, 1, 1, 3);
    header->addWidget(prazo, 1, 4);
    header->addWidget(m_cbxPrazo, 1, 5);
    header->addWidget(m_image5, 1, 6);
    header->addWidget(tpEntr, 2, 0);
    header->addWidget(m_cbxTipoEntrega, 2, 1);
    header->addWidget(transp, 2, 2);
    header->addWidget(m_cbxTransportadora, 2, 3);
    header->addWidget(obs, 2, 4);
    header->addWidget(m_edtObs, 2, 5, 1, 2);
    header->addWidget(m_lblNumParc, 3, 0);
    header->addLayout(instalments, 3, 1, 1, 6);
    // Only the columns that hold lists and the observation grow with the window.
    header->setColumnStretch(1, 3);
    header->setColumnStretch(3, 3);
    header->setColumnStretch(5, 4);
    header->setColumnMinimumWidth(6, 60);

    // The items.
    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    m_grid->setAccessibleName(QStringLiteral("Itens do pedido"));
    m_grid->setTabKeyNavigation(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The model reads the order's item table and shows the columns for the order's kind.
    m_model = new OrderItemsModel(&m_order.items(), m_order.kind(), m_grid);
    m_grid->setModel(m_model);
    // Descriptions and factory numbers as long as their fields, codes, prices, quantities
    // and totals whole in this font; the application takes what is left.
    {
        using namespace TextRoom;
        // One list of sample texts per column; columnWidth widens each column to fit them. The
        // last column has none, and columns past the list get an empty one through value().
        const QList<QStringList> longest{{fieldText(40)},
                                         {LongestCode},
                                         {LongestPrice},
                                         {QStringLiteral("9999999")},
                                         {LongestTotal},
                                         {fieldText(30)},
                                         {}};
        // The model's own width is the starting point for each column.
        for (int c = 0; c < m_model->columns().size(); ++c)
            m_grid->setColumnWidth(
                c, columnWidth(m_grid, c, m_model->columns()[c].width, longest.value(c)));
    }

    m_codigo = makeItemEdit(QStringLiteral("DBEdit1"), 86, this);
    // The code reads from the left, unlike the number edits.
    m_codigo->setAlignment(Qt::AlignLeft);
    m_preco = makeItemEdit(QStringLiteral("edtPreco"), 96, this);
    m_quantidade = makeItemEdit(QStringLiteral("DBEdit3"), 76, this);
    m_quantidade->setMaxLength(QuantityLength);
    m_total = makeItemEdit(QStringLiteral("DBEdit4"), 106, this);
    m_label23 = makeCaption(QStringLiteral("Item com embalagem padrão de"),
                            QStringLiteral("Label23"), this);
    m_label24 = makeCaption(QString(), QStringLiteral("Label24"), this);
    // The package notes stay hidden until showItem finds a package note for the item.
    for (QLabel *note : {m_label23, m_label24}) {
        QFont font = note->font();
        font.setBold(true);
        note->setFont(font);
        note->hide();
    }
    auto *item = new QHBoxLayout;
    item->setSpacing(6);
    // Each edit follows its caption, with 8 pixels before the next pair.
    const auto addEdit = [this, item](const QString &caption, const char *name, QLineEdit *edit) {
        item->addWidget(makeCaption(caption, QLatin1String(name), this));
        item->addWidget(edit);
        item->addSpacing(8);
    };
    addEdit(QStringLiteral("Código"), "lblCodigo", m_codigo);
    addEdit(QStringLiteral("Preço"), "lblPreco", m_preco);
    addEdit(QStringLiteral("Quant."), "lblQuant", m_quantidade);
    addEdit(QStringLiteral("Total"), "lblTotal", m_total);
    item->addStretch(1);
    item->addWidget(m_label23);
    item->addWidget(m_label24);

    m_alterar = makeButton(QStringLiteral("Alterar"), QStringLiteral("BitBtn1"), this);
    m_excluir = makeButton(QStringLiteral("Excluir"), QStringLiteral("BitBtn2"), this);
    m_cancelar = makeButton(QStringLiteral("Cancelar"), QStringLiteral("BitBtn3"), this);
    m_gravar = makeButton(QStringLiteral("Gravar"), QStringLiteral("BitBtn4"), this);
    m_confirma = makeButton(vc ? QStringLiteral("&Confirma") : QStringLiteral("Confirma"),
                            QStringLiteral("BitBtn5"), this);
    m_retornar = makeButton(vc ? QStringLiteral("&Retornar") : QStringLiteral("Retornar"),
                            QStringLiteral("BitBtn6"), this);
    m_excluirTodos = makeButton(QStringLiteral("Excluir todos"), QStringLiteral("BitBtn7"), this);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton *b : {m_alterar, m_excluir, m_excluirTodos})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton *b : {m_cancelar, m_gravar, m_confirma, m_retornar})
        buttons->addWidget(b);

    // Totals and the order's commands.
    m_label7 = makeCaption(QString(), QStringLiteral("Label7"), this);
    m_label14 = makeCaption(QString(), QStringLiteral("Label14"), this);
    m_label16 = makeCaption(QString(), QStringLiteral("Label16"), this);
    // The order total is larger, 12 points and at least 110 pixels, than the two counts, 10 points
    // and 70 pixels.
    for (QLabel *total : {m_label7, m_label14, m_label16}) {
        QFont font = total->font();
        font.setBold(true);
        font.setPointSize(total == m_label7 ? 12 : 10);
        total->setFont(font);
        total->setMinimumWidth(total == m_label7 ? 110 : 70);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    auto *totals = new QHBoxLayout;
    totals->setSpacing(6);
    totals->addWidget(
        makeCaption(QStringLiteral("Total do Pedido: R$"), QStringLiteral("lblTotalPedido"), this));
    totals->addWidget(m_label7);
    totals->addSpacing(18);
    totals->addWidget(
        makeCaption(QStringLiteral("Quant. Itens"), QStringLiteral("lblQuantItens"), this));
    totals->addWidget(m_label14);
    totals->addSpacing(18);
    totals->addWidget(
        makeCaption(QStringLiteral("Nº de Itens"), QStringLiteral("lblNumItens"), this));
    totals->addWidget(m_label16);
    totals->addStretch(1);

    // The import and save buttons swap object names between the two kinds.
    m_importar =
        makeButton(QStringLiteral("Importar itens"),
                   vc ? QStringLiteral("SpeedButton1") : QStringLiteral("SpeedButton3"), this);
    m_exportar = makeButton(QStringLiteral("Exportar itens"), QStringLiteral("SpeedButton4"), this);
    m_salvar =
        makeButton(QStringLiteral("Salvar Pedido"),
                   vc ? QStringLiteral("SpeedButton3") : QStringLiteral("SpeedButton1"), this);
    m_fechamento = makeButton(vc ? QStringLiteral("&Fechamento do pedido")
                                 : QStringLiteral("Fechamento do pedido"),
                              QStringLiteral("SpeedButton2"), this);
    QFont closing = m_fechamento->font();
    closing.setBold(true);
    m_fechamento->setFont(closing);
    m_fechamento->setMinimumWidth(170);
    m_image4 = makePictureButton(QStringLiteral("Image4"), returnPicture(), this);
    m_image4->setToolTip(QStringLiteral("Retornar"));
    auto *commands = new QHBoxLayout;
    commands->setSpacing(6);
    commands->addWidget(m_importar);
    commands->addWidget(m_exportar);
    commands->addStretch(1);
    commands->addWidget(m_salvar);
    commands->addWidget(m_fechamento);
    commands->addSpacing(6);
    commands->addWidget(m_image4);

    // Enter belongs to the quantity edit and the buttons, never to a default button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(b != m_fechamento && b != m_salvar && b != m_importar && b != m_exportar);

    // The top margin clears the title band: 32 + 12 = 44 pixels.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, TitleHeight + 12, 18, 14);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(item);
    layout->addLayout(buttons);
    layout->addSpacing(4);
    layout->addLayout(totals);
    layout->addLayout(commands);

    // Tab as a reader scans the window: the header row by row, the items, then the buttons.
    const QList<QWidget *> order{
        m_cbxLoja,           m_cbxVendedor, m_cbxCliente, m_cbxPrazo, m_cbxTipoEntrega,
        m_cbxTransportadora, m_edtObs,      m_grid,       m_codigo,   m_preco,
        m_quantidade,        m_total,       m_alterar,    m_excluir,  m_excluirTodos,
        m_cancelar,          m_gravar,      m_confirma,   m_retornar, m_importar,
        m_exportar,          m_salvar,      m_fechamento};
    // Chains each widget to the next: 23 widgets, 22 calls, from the store list to Fechamento.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Over the middle of the window while the order just closed is transmitted.
    m_transferPanel = new TransferPanel(this);
    // Centred in the window: x = (1000 - 520) / 2 = 240, y = (640 - 120) / 2 = 260.
    const QSize panel(520, 120);
    m_transferPanel->setGeometry(QRect(QPoint((WindowSize.width() - panel.width()) / 2,
                                              (WindowSize.height() - panel.height()) / 2),
                                       panel));
    // The panel's Cancelar ends the transmission the same way Esc does.
    connect(m_transferPanel, &TransferPanel::cancelRequested, this, &TfPedido::cancelTransmission);
}

void TfPedido::connectControls()
{
    Table &items = m_order.items();

    // The grid follows the item table's current row and moves it, like a data-aware grid.
    const auto follow = [this, &items] {
        // While the view is held the grid ignores the table; releaseView sets it in one step
        // afterwards.
        if (m_held)
            return;
        const int position = items.position();
        const QModelIndex current = m_grid->currentIndex();
        // The grid moves only when it differs from the table: position 3 with the grid on row 1
        // selects row 3 in the grid's current column, or column 0 when none; a position of -1
        // clears the grid's current index.
        if (position < 0 || !current.isValid() || current.row() != position) {
            const QModelIndex index = position >= 0
                                          ? m_model->index(position, std::max(current.column(), 0))
                                          : QModelIndex();
            m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
            if (index.isValid())
                m_grid->scrollTo(index);
        }
        // The item edits follow every move and reset, whether or not the grid had to move.
        showItem();
    };
    connect(&items, &Table::rowsReset, this, follow);
    connect(&items, &Table::cursorMoved, this, follow);
    connect(&items, &Table::rowChanged, this, [this] { showItem(); });
    // The table moves only in Browse state and only when the rows differ; after follow has put the
    // grid on the table's row the two match, so the change does not bounce back.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&items](const QModelIndex &current) {
                if (current.isValid() && current.row() != items.position() &&
                    items.state() == Table::State::Browse)
                    items.setPosition(current.row());
            });
    connect(m_grid, &QTableView::doubleClicked, this, [this, &items](const QModelIndex &index) {
        // A double-click toggles the priority of the item under the row, mapped to its table row
        // id, and shows the order's answer.
        showMessage(m_order.togglePriority(items.rowIdAt(index.row())));
    });

    connect(&m_order, &CurrentOrder::choicesChanged, this, &TfPedido::showChoices);
    connect(&m_order, &CurrentOrder::totalsChanged, this, &TfPedido::showTotals);

    // Header choices: a list's own change or the text typed and left.
    connect(m_cbxLoja, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_syncing)
            m_order.chooseStore(m_cbxLoja->currentText());
    });
    // The customer list reports through both signals; chooseCustomer itself drops a repeat of the
    // current customer.
    connect(m_cbxCliente, &QComboBox::currentIndexChanged, this, &TfPedido::chooseCustomer);
    connect(m_cbxCliente->lineEdit(), &QLineEdit::editingFinished, this, &TfPedido::chooseCustomer);
    const auto seller = [this] {
        // editingFinished also fires after an entry is picked, so a text already chosen is not
        // sent again.
        if (!m_syncing && m_cbxVendedor->currentText() != m_order.choices().vendedor)
            m_order.chooseSeller(m_cbxVendedor->currentText());
    };
    connect(m_cbxVendedor, &QComboBox::currentIndexChanged, this, seller);
    connect(m_cbxVendedor->lineEdit(), &QLineEdit::editingFinished, this, seller);
    const auto deliveryType = [this] {
        if (!m_syncing && m_cbxTipoEntrega->currentText() != m_order.choices().tipoEntrega)
            m_order.chooseDeliveryType(m_cbxTipoEntrega->currentText());
    };
    connect(m_cbxTipoEntrega, &QComboBox::currentIndexChanged, this, deliveryType);
    connect(m_cbxTipoEntrega->lineEdit(), &QLineEdit::editingFinished, this, deliveryType);
    const auto transporter = [this] {
        if (!m_syncing && m_cbxTransportadora->currentText() != m_order.choices().transportadora)
            m_order.chooseTransporter(m_cbxTransportadora->currentText());
    };
    connect(m_cbxTransportadora, &QComboBox::currentIndexChanged, this, transporter);
    connect(m_cbxTransportadora->lineEdit(), &QLineEdit::editingFinished, this, transporter);
    // textEdited fires only for typing, so showChoices' setText does not send the observation back
    // to the order.
    connect(m_edtObs, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_edtObs->setToolTip(text);
        m_order.setObservation(text);
    });

    connect(m_alterar, &QPushButton::clicked, this, &TfPedido::alterar);
    connect(m_excluir, &QPushButton::clicked, this, &TfPedido::excluir);
    connect(m_cancelar, &QPushButton::clicked, this, &TfPedido::cancelar);
    connect(m_gravar, &QPushButton::clicked, this, &TfPedido::gravar);
    connect(m_confirma, &QPushButton::clicked, this, &TfPedido::confirmar);
    connect(m_retornar, &QPushButton::clicked, this, &TfPedido::retornar);
    connect(m_excluirTodos, &QPushButton::clicked, this, &TfPedido::excluirTodos);
    // The close and return pictures both act as Retornar.
    connect(m_image2, &QToolButton::clicked, this, &TfPedido::retornar);
    connect(m_image4, &QToolButton::clicked, this, &TfPedido::retornar);
    connect(m_image5, &QToolButton::clicked, this, &TfPedido::escolherPrazo);
    connect(m_fechamento, &QPushButton::clicked, this, [this] { concluir(ClosingMode::Close); });
    connect(m_salvar, &QPushButton::clicked, this, [this] { concluir(ClosingMode::Save); });
    connect(m_importar, &QPushButton::clicked, this, &TfPedido::importarItens);
    connect(m_exportar, &QPushButton::clicked, this, &TfPedido::exportarItens);

    // The quantity edit's keys and focus, the grid's Delete key and clicks on the captions all
    // pass through eventFilter.
    m_quantidade->installEventFilter(this);
    m_grid->installEventFilter(this);
    for (QLabel *caption : m_editCaptions)
        caption->installEventFilter(this);
}

void TfPedido::applyTheme()
{
    const EditionTheme theme = EditionTheme::current();
    // The window title comes from the edition theme.
    setWindowTitle(theme.title());
    for (QLabel *label : findChildren<QLabel *>()) {
        QPalette p = label->palette();
        // The title label is white on the painted band; every other label takes the theme's
        // message colour.
        p.setColor(QPalette::WindowText,
                   label == m_label12 ? QColor(Qt::white) : theme.messageText());
        label->setPalette(p);
    }
    m_grid->horizontalHeader()->setStyleSheet(gridHeaderStyle(theme));
    update();
}

void TfPedido::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EditionTheme::current().paintWindowFrame(p, rect(), TitleHeight);
}

// ------------------------------------------------------------------ opening

void TfPedido::open()
{
    // Totals are worked out before the window shows; exec then runs it modally.
    showBrowsing();
    exec();
}

void TfPedido::openEditing()
{
    // Opens without working the totals out again.
    showEditing();
    exec();
}

void TfPedido::showBrowsing()
{
    m_order.CalculaTotal();
    showWindow();
}

void TfPedido::showEditing()
{
    showWindow();
}

// The add keys are the only way in with an item pending; it is shown for editing whichever
// way the window opens, rather than dropped.
void TfPedido::showWindow()
{
    // An item still being edited in the order opens the window in adding mode.
    setMode(m_order.isEditing() ? Mode::Adding : Mode::Browsing);
    // Lists and values are put in place before the window shows.
    formShow();
    show();
    if (m_mode == Mode::Browsing) {
        m_grid->setFocus();
    } else {
        m_quantidade->setFocus();
        m_quantidade->selectAll();
    }
}

void TfPedido::formShow()
{
    // The order is readied first, and the lists are filled before showChoices looks their entries
    // up.
    m_order.prepareWindow();
    fillLists();
    showChoices();
    // The customer list is enabled on every opening.
    m_cbxCliente->setEnabled(true);
    showTotals();
    showLight();
    showItem();
}

void TfPedido::setVisible(bool visible)
{
    if (visible && !isVisible())
        centreOnScreen(this); // before it is mapped: see centreOnScreen
    QDialog::setVisible(visible);
}

void TfPedido::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Window-system shows, such as restoring from minimized, skip the theme and accessibility
    // work.
    if (event->spontaneous())
        return;
    applyTheme();
    nameForAssistiveTechnology(this, m_label12->text());
    makeDisabledFieldsReadable(this);
}

void TfPedido::fillLists()
{
    const TDmDados &dm = m_order.dm();
    fill(m_cbxLoja, storeEntries(*dm.TbLojas));
    fill(m_cbxCliente, customerEntries(*dm.TbCliente));
    fill(m_cbxTipoEntrega, deliveryTypeEntries(*dm.TbTpEntrega));
    fill(m_cbxTransportadora, transporterEntries(*dm.TbTransp));
    fill(m_cbxPrazo, policyEntries(*dm.TbPolPrazos));
    // Resets the mark showSellers compares with, so its next call for any store other than "?"
    // refills the seller list.
    m_sellerStore = QStringLiteral("?"); // the seller list is rebuilt for the order store
}

void TfPedido::refreshCustomerList()
{
    // The shown text is kept and written back after the refill; m_syncing keeps showInList's index
    // change from choosing a customer.
    const QString shown = m_cbxCliente->currentText();
    m_syncing = true;
    fill(m_cbxCliente, customerEntries(*m_order.dm().TbCliente));
    showInList(m_cbxCliente, shown);
    m_syncing = false;
}

// ------------------------------------------------------------------ showing the order

void TfPedido::setMode(Mode mode)
{
    // Browsing enables the grid and the item-list buttons; adding or changing enables the quantity
    // edit, Cancelar and Confirma instead, and Gravar only while changing; Retornar stays enabled
    // in every mode.
    m_mode = mode;
    const bool browsing = mode == Mode::Browsing;
    m_grid->setEnabled(browsing);
    m_alterar->setEnabled(browsing);
    m_excluir->setEnabled(browsing);
    m_excluirTodos->setEnabled(browsing);
    m_retornar->setEnabled(true);
    m_quantidade->setEnabled(!browsing);
    m_cancelar->setEnabled(!browsing);
    m_confirma->setEnabled(!browsing);
    m_gravar->setEnabled(mode == Mode::Changing);
    // On entering an edit the quantity is written once; from then on the edit holds what the user
    // types.
    if (!browsing)
        m_quantidade->setText(quantityText());
    showItem();
}

// An item edit that ended elsewhere (an import drops it) leaves the editing controls.
void TfPedido::syncMode()
{
    // Goes back to browsing only when the window is editing and the order no longer is.
    if (m_mode != Mode::Browsing && !m_order.isEditing())
        setMode(Mode::Browsing);
}

void TfPedido::showChoices()
{
    // While held, the header keeps showing the concluded order.
    if (m_held)
        return;
    // Every list set below emits its change signals; m_syncing makes their handlers ignore them.
    m_syncing = true;
    const OrderChoices &c = m_order.choices();
    showInList(m_cbxLoja, c.loja);
    // The seller list is refilled for the store before the seller is looked up in it.
    showSellers(c.lojaCodigo());
    showInList(m_cbxVendedor, c.vendedor);
    showInList(m_cbxCliente, c.cliente);
    showInList(m_cbxPrazo, c.prazo);
    showInList(m_cbxTipoEntrega, c.tipoEntrega);
    // The transporter can only be chosen for delivery types that need one.
    m_cbxTransportadora->setEnabled(transporterNeeded(c.tipoEntrega));
    showInList(m_cbxTransportadora, c.transportadora);
    // setText moves the cursor to the end, so an unchanged text is left alone when showChoices
    // runs while the user types.
    if (m_edtObs->text() != c.obs)
        m_edtObs->setText(c.obs);
    m_edtObs->setToolTip(c.obs);
    // The instalment caption and fields show only when the order has instalments; each field takes
    // the days of its instalment in turn.
    const bool instalments = c.parcelas.has_value();
    m_lblNumParc->setVisible(instalments);
    m_edtNumParc->setVisible(instalments);
    m_edtNumParc->setText(instalments ? QString::number(c.parcelas->numParc) : QString());
    for (std::size_t i = 0; i < m_edtPre.size(); ++i) {
        m_edtPre[i]->setVisible(instalments);
        m_edtPre[i]->setText(instalments ? QString::number(c.parcelas->days[i]) : QString());
    }
    m_syncing = false;
}

void TfPedido::showSellers(const QString &loja)
{
    // The seller list is refilled only when the store differs from the one it was last filled for.
    if (loja == m_sellerStore)
        return;
    m_sellerStore = loja;
    fill(m_cbxVendedor, sellerNames(*m_order.dm().TbVendedores, loja));
}

void TfPedido::showTotals()
{
    if (m_held)
        return;
    const OrderTotals totals = m_order.totals();
    m_label7->setText(windowValueText(totals));
    m_label14->setText(windowQuantityText(totals));
    m_label16->setText(windowItemsText(totals));
    // The order can be closed only while its value is not zero.
    m_fechamento->setEnabled(totals.valor != 0);
}

// The quantity is always written without grouping, so what the edit holds reads back exactly.
QString TfPedido::quantityText() const
{
    const Table &items = m_order.items();
    // A null quantity shows as an empty edit.
    if (items.isNull(QStringLiteral("QUA")))
        return {};
    return formatPlainNumber(items.real(QStringLiteral("QUA")));
}

void TfPedido::showItem()
{
    if (m_held)
        return;
    const Table &items = m_order.items();
    // There is an item to show while the table is being edited or inserted into, or when it has a
    // current row; an empty table in Browse state blanks the edits.
    const bool has = items.state() != Table::State::Browse || items.currentRowId() >= 0;
    // Prices and totals show with two decimals, and empty when there is no item or the field is
    // null.
    const auto money = [&](const char *name) {
        return !has || items.isNull(QLatin1String(name))
                   ? QString()
                   : formatNumber(items.real(QLatin1String(name)), u"##,##0.00");
    };
    m_codigo->setText(has ? items.text(QStringLiteral("COD")) : QString());
    m_preco->setText(money("PRE"));
    m_total->setText(money("TOTAL"));
    // While an item is edited the quantity edit holds what the user types.
    if (m_mode == Mode::Browsing)
        m_quantidade->setText(has ? quantityText() : QString());
    // Both package labels show only with a package note; the size text is set in either case.
    const bool note = !m_order.packageNote().isEmpty();
    m_label23->setVisible(note);
    m_label24->setText(m_order.packageSize());
    m_label24->setVisible(note);
}

void TfPedido::showLight()
{
    if (m_held)
        return;
    const CustomerLight light = m_order.customerLight();
    m_imgVerde->setVisible(light == CustomerLight::Green);
    m_imgAmarela->setVisible(light == CustomerLight::Yellow);
    m_imgVermelha->setVisible(light == CustomerLight::Red);
}

void TfPedido::showMessage(const OrderMessage &message)
{
    // An empty message neither shows a dialog nor moves the focus.
    if (message.isEmpty())
        return;
    switch (message.kind) {
    case MessageKind::Information:
        prompts().information(message.text);
        break;
    case MessageKind::Plain:
        prompts().plain(message.text);
        break;
    case MessageKind::Error:
    // A message of no kind is shown as an error.
    case MessageKind::None:
        prompts().error(message.text);
        break;
    }
    // After the dialog closes, the focus goes to the field the message names.
    focusField(message.focus);
}

void TfPedido::showTiming(const QStringList &messages)
{
    for (const QString &text : messages)
        prompts().plain(text);
}

void TfPedido::focusField(OrderField field)
{
    QWidget *target = nullptr;
    switch (field) {
    case OrderField::None:
        return;
    case OrderField::Loja:
        target = m_cbxLoja;
        break;
    case OrderField::Cliente:
        target = m_cbxCliente;
        break;
    case OrderField::Vendedor:
        target = m_cbxVendedor;
        break;
    case OrderField::Prazo:
        target = m_cbxPrazo;
        break;
    case OrderField::TipoEntrega:
        target = m_cbxTipoEntrega;
        break;
    case OrderField::Transportadora:
        target = m_cbxTransportadora;
        break;
    case OrderField::Quantidade:
        target = m_quantidade;
        break;
    case OrderField::Preco:
        // Price falls back to the quantity edit when the price edit is disabled.
        target = m_preco->isEnabled() ? m_preco : m_quantidade;
        break;
    }
    // A disabled field is left without focus.
    if (target->isEnabled())
        target->setFocus();
}

// ------------------------------------------------------------------ the item

bool TfPedido::quantityKey(QKeyEvent *event)
{
    // Returning true swallows the key; false lets the edit handle it.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The typed quantity is committed first; the focus then moves to Confirma, or to Gravar
        // when Confirma is disabled.
        leaveQuantity();
        (m_confirma->isEnabled() ? m_confirma : m_gravar)->setFocus();
        return true;
    case Qt::Key_Escape:
        // Esc goes through reject, which cancels a transmission or leaves the window.
        reject();
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // Keys without printable text, such as Backspace and the arrows, reach the edit.
    if (text.isEmpty() || !text.front().isPrint())
        return false; // Backspace and the editing keys
    const QChar c = text.front();
    // A single digit passes; a printable key with more than one character of text does not.
    if (c.isDigit() && text.size() == 1)
        return false;
    // For fractional quantities a comma passes and a dot is swallowed with a comma inserted
    // instead, so typing 2.5 gives 2,5; any other printable key is swallowed, as is every
    // separator when quantities are whole.
    if (m_order.fractional() && (c == u',' || c == u'.') && text.size() == 1) {
        if (c == u'.')
            m_quantidade->insert(QStringLiteral(","));
        return c == u'.';
    }
    return true;
}

void TfPedido::leaveQuantity()
{
    // Only the item being edited takes the text; a disabled edit has nothing to give.
    if (!m_quantidade->isEnabled() || !m_order.isEditing())
        return;
    // The order parses the text, then the edit shows the quantity as the order stored it.
    m_order.setQuantityText(m_quantidade->text());
    m_quantidade->setText(quantityText()); // an empty text is 0
    showItem();
}

void TfPedido::alterar()
{
    // A refusal is shown and the mode is kept.
    if (const OrderMessage refused = m_order.startEdit(); !refused.isEmpty()) {
        showMessage(refused);
        return;
    }
    // Without a message and without an edit started, the window stays browsing.
    if (!m_order.isEditing())
        return;
    setMode(Mode::Changing);
    m_quantidade->setFocus();
    m_quantidade->selectAll();
}

void TfPedido::confirmar()
{
    leaveQuantity();
    // The item is confirmed against the catalogue view m_catalog returns at this moment.
    const ItemConfirmation result = m_order.confirmItem(m_catalog());
    if (!result.confirmed) {
        showMessage(result.message);
        // A refusal may have ended the edit, so the mode follows the order.
        syncMode();
        return;
    }
    // A stock warning is shown after the item is confirmed and does not undo it.
    if (!result.stockWarning.isEmpty())
        prompts().information(result.stockWarning);
    setMode(Mode::Browsing);
    m_retornar->setFocus();
}

void TfPedido::gravar()
{
    leaveQuantity();
    // Saves the changed item; a refusal is shown and the mode follows the order.
    if (const OrderMessage refused = m_order.saveItem(); !refused.isEmpty()) {
        showMessage(refused);
        syncMode();
        return;
    }
    setMode(Mode::Browsing);
    m_retornar->setFocus();
}

void TfPedido::cancelar()
{
    // Drops the edit and returns to browsing with the focus in the grid.
    m_order.cancelItem();
    setMode(Mode::Browsing);
    m_grid->setFocus();
}

void TfPedido::excluir()
{
    // The order checks first, so the question is asked only when the item can go.
    if (const OrderMessage refused = m_order.checkDeleteItem(); !refused.isEmpty()) {
        showMessage(refused);
        return;
    }
    if (!prompts().confirm(OrderQuestions::deleteItem()))
        return;
    // Deletes the table's current row by its id.
    showMessage(m_order.deleteItem(m_order.items().currentRowId()));
    showItem();
}

void TfPedido::excluirTodos()
{
    // Asks before removing every item.
    if (!prompts().confirm(OrderQuestions::deleteAll()))
        return;
    showMessage(m_order.deleteAllItems());
    showItem();
}

void TfPedido::retornar()
{
    // The order leaves first; its message, if any, is shown before the window tries to close.
    const OrderMessage failed = m_order.leave();
    setMode(Mode::Browsing);
    showMessage(failed);
    // done() may still keep the window open if the order reports something pending.
    done(Rejected);
}

void TfPedido::reject()
{
    // During a transmission Esc and the close pictures cancel it instead of leaving.
    if (m_transmitting) {
        cancelTransmission();
        return;
    }
    retornar();
}

void TfPedido::done(int result)
{
    // A pending state keeps the window open and shows why.
    if (const OrderMessage pending = m_order.checkCanCloseWindow(); !pending.isEmpty()) {
        showMessage(pending);
        return;
    }
    // The view is released before the order is told the window closed, so the grid and edits read
    // the tables again.
    releaseView();
    m_order.windowClosed();
    showItem();
    QDialog::done(result);
}

// ------------------------------------------------------------------ the header

void TfPedido::chooseCustomer()
{
    const QString entry = m_cbxCliente->currentText();
    // Ignores the signals while the window sets the list, and a text equal to the current
    // customer.
    if (m_syncing || entry == m_order.choices().cliente)
        return;
    if (const OrderMessage refused = m_order.chooseCustomer(entry); !refused.isEmpty()) {
        showMessage(refused);
        return;
    }
    refresh(); // the customer's discounts price the items
}

void TfPedido::refresh()
{
    // Updates the order and shows its timing notes as plain messages, then the light and the
    // outcome; the catalogue is asked to reorder only when the update ran.
    const RefreshResult result = AtualizaPedido(m_order, prompts());
    showTiming(result.timing);
    showLight();
    showMessage(result.message);
    if (result.ran)
        emit catalogueReorderRequested();
    syncMode();
    showItem();
}

void TfPedido::escolherPrazo()
{
    // Brought up to date first so the order value handed to the policy window is current.
    refresh();
    const OrderChoices &c = m_order.choices();
    // The policy depends on the customer's payment type, so a customer is required.
    if (c.cliente.isEmpty()) {
        prompts().error(QStringLiteral("Informe o cliente para prosseguir!"));
        return;
    }
    // A customer without a code is looked up as 0.
    const QString tipo = ConsultaTipoPagamentoCliente(
        *m_order.dm().TbCDVF, c.clienteCodigo().value_or(0), m_order.session().Sistema);
    // No choice leaves the term as it was.
    const std::optional<QString> chosen = m_dialogs.policy(m_order.totals().valor, tipo);
    if (!chosen)
        return;
    m_order.chooseTerm(*chosen);
    // Updated again after the term is set.
    refresh(); // the term's payment form prices the items
}

// ------------------------------------------------------------------ the order

void TfPedido::concluir(ClosingMode mode)
{
    // Once the order leaves the current tables the window goes on showing it, behind the
    // print and transmission questions and the transmission panel, until it closes.
    const ClosingResult result = concludeOrder(m_order, mode, prompts(), [this] { holdView(); });
    // Timing notes are shown whether or not the order was concluded.
    showTiming(result.timing);
    if (!result.concluded)
        releaseView(); // nothing was written
    showLight();
    // The catalogue is asked to reorder after every attempt, concluded or not.
    emit catalogueReorderRequested();
    if (!result.concluded) {
        showMessage(result.message);
        syncMode();
        showItem();
        return;
    }
    // Printing is offered before transmission, and each only when its handler is set.
    if (result.offersPrintAndTransmission()) {
        if (m_print && prompts().confirm(OrderQuestions::print()))
            m_print(result.numero);
        if (m_transmit && prompts().confirm(OrderQuestions::transmit())) {
            startTransmission(result.numero, result.policy);
            return; // the window closes once the outcome was shown
        }
    }
    // Goes through done(), so the order can still keep the window open.
    done(Accepted);
}

void TfPedido::startTransmission(const QString &numero, const PaymentPolicy &policy)
{
    // Set before the transfer starts, so Esc and the close pictures already cancel it.
    setTransmitting(true);
    m_transferPanel->start(QStringLiteral("Transmitindo o pedido %1…").arg(numero));
    TransmissionObserver observer;
    observer.receiver = this;
    // Each progress report replaces the panel's status text.
    observer.progress = [this](const TransferProgress &progress) {
        m_transferPanel->setStatus(progress.status);
    };
    observer.finished = [this]() { endTransmission(); };
    // The handle is kept so cancelTransmission can stop the transfer.
    m_transmission = m_transmit(numero, policy, observer);
}

void TfPedido::endTransmission()
{
    // Runs once: a finish that arrives after a cancel, or a second finish, does nothing.
    if (!m_transmitting)
        return;
    setTransmitting(false);
    done(Accepted);
}

void TfPedido::cancelTransmission()
{
    if (!m_transmitting)
        return;
    // The transfer is cancelled, then the window closes as accepted, since the order was concluded
    // before transmission began.
    m_transmission.cancel();
    qCInfo(lcOrders) << "order transmission cancelled by the user";
    endTransmission();
}

// Every action of the window waits while the transmission runs; the panel stays.
void TfPedido::setTransmitting(bool transmitting)
{
    // Setting the same state twice does nothing.
    if (transmitting == m_transmitting)
        return;
    m_transmitting = transmitting;
    if (transmitting) {
        // Holding the window keeps its actions waiting; finish ends the panel's display.
        m_transferPanel->holdWindow();
    } else {
        m_transferPanel->releaseWindow();
        m_transferPanel->finish();
    }
}

void TfPedido::holdView()
{
    // A second hold does nothing, so concludeOrder may call it more than once.
    if (m_held)
        return;
    m_model->hold();
    m_held = true;
}

void TfPedido::releaseView()
{
    if (!m_held)
        return;
    // Cleared before the show calls below, which return early while held.
    m_held = false;
    m_model->release();
    const Table &items = m_order.items();
    const int position = items.position();
    // The grid's current row is put back on the table's position, or cleared when there is none.
    m_grid->selectionModel()->setCurrentIndex(
        position >= 0 ? m_model->index(position, 0) : QModelIndex(),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showChoices();
    showTotals();
    showLight();
    showItem();
}

void TfPedido::importarItens()
{
    // Asks first, then offers the file dialog in the item-list folder; an empty path cancels.
    if (!prompts().confirm(OrderQuestions::import()))
        return;
    const TDmDados &dm = m_order.dm();
    const QString path = m_dialogs.openItemList(itemListFolder(dm));
    if (path.isEmpty())
        return;
    // The import also gets a backup folder.
    const ItemListImport result = importItemList(m_order, path, itemListBackupFolder(dm));
    showTiming(result.timing);
    // The mode and item edits are brought in line before the message is shown.
    syncMode();
    showItem();
    showMessage(result.message);
    // The catalogue is asked to reorder only when items were imported.
    if (result.imported)
        emit catalogueReorderRequested();
}

void TfPedido::exportarItens()
{
    // An empty path cancels the export.
    const QString path = m_dialogs.saveItemList(itemListFolder(m_order.dm()));
    if (path.isEmpty())
        return;
    showMessage(exportItemList(m_order, path).message);
}

// ------------------------------------------------------------------ keys and clicks

void TfPedido::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc always goes through reject, even with the focus away from the quantity edit.
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // a focused button takes its own Enter
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TfPedido::eventFilter(QObject *watched, QEvent *event)
{
    // Quantity keys go to quantityKey; losing the focus commits the typed quantity; other events
    // reach the edit.
    if (watched == m_quantidade) {
        if (event->type() == QEvent::KeyPress)
            return quantityKey(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::FocusOut)
            leaveQuantity();
        return false;
    }
    // Delete in the grid deletes the current item, with the same checks and question as Excluir,
    // and is swallowed.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        excluir();
        return true;
    }
    // A click on one of the edit captions starts changing the item, but only while Alterar is
    // enabled; qobject_cast gives null for anything but a label.
    if (event->type() == QEvent::MouseButtonRelease && m_alterar->isEnabled() &&
        m_editCaptions.contains(qobject_cast<QLabel *>(watched))) {
        alterar();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vorpex
