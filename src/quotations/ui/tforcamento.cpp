/*
 * Builds and drives the modal quotation window: customer and vehicle fields on two tabs, the item
 * grid over the quotation's item table, the item edits, the command buttons and the totals. Each
 * command is handed to CurrentQuotation; a returned OrderMessage is shown and may move focus, and
 * the window then sets its mode and repaints the item and the totals. The mode decides what is
 * enabled: Browsing enables the grid and the row commands, Adding and Changing the item edits and
 * the save buttons. Customer fields flow both ways, with a guard flag so that filling the edits is
 * not copied straight back.
 */
#include "quotations/ui/tforcamento.h"

#include "data/dmdados.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "data/table.h"
#include "orders/ordertotals.h"
#include "quotations/ui/numberkeys.h"
#include "quotations/ui/quotationitemsmodel.h"
#include "widgets/listview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr QSize WindowSize(1000, 660);
// Character cap on the quantity edit; the price edit gets no cap of its own here.
constexpr int QuantityLength = 7;
// QPlainTextEdit has no maximum length, so the textChanged handler cuts the complaint to this many
// characters.
constexpr int DescriptionLength = 200;
// Qt input mask: each 0 requires a digit, and the part after ';' is the character shown for
// blanks. Both phone edits share it.
const QString PhoneMask = QStringLiteral("(00)0000-0000;_");

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

QLineEdit *edit(const QString &name, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // A maxLength of zero or less keeps Qt's default limit, which the masked and item edits rely
    // on.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(28);
    // Enter is also swallowed by keyPressEvent, so only a focused autoDefault button reacts to it.
    b->setAutoDefault(true); // Enter presses the focused button ("&Confirma", "&Retornar")
    return b;
}

QLineEdit *itemEdit(const QString &name, int width, QWidget *parent)
{
    QLineEdit *e = edit(name, 0, parent);
    e->setFixedWidth(width);
    e->setAlignment(Qt::AlignRight);
    // Every item edit starts disabled. setMode later enables quantity and price outside Browsing;
    // code and total are never enabled here.
    e->setEnabled(false);
    return e;
}

} // namespace

TfOrcamento::TfOrcamento(CurrentQuotation &quotation, QWidget *parent)
    : FramedWindow(QStringLiteral("TfOrcamento"), QStringLiteral("::: ORÇAMENTO DE VENDA :::"),
                   WindowSize, parent)
    , m_quotation(quotation)
{
    // Order matters: connectControls needs the widgets and the model that buildWindow creates, and
    // setMode needs the buttons.
    buildWindow();
    connectControls();
    setMode(Mode::Browsing);
}

void TfOrcamento::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    // The top margin clears HeadingHeight so the layout starts below the framed window's heading.
    outer->setContentsMargins(12, HeadingHeight + 6, 12, 10);
    outer->setSpacing(6);

    // The number of a reopened quotation.
    auto *numberRow = new QHBoxLayout();
    m_lblNumero = caption(QStringLiteral("Nº Orçamento:"), this);
    m_lblNumero->setObjectName(QStringLiteral("lblNumOrcamento"));
    // Left empty here; showState fills it and shows it only for a reopened quotation.
    m_numero = caption(QString(), this);
    m_numero->setObjectName(QStringLiteral("lblNumero"));
    QFont bold = m_numero->font();
    bold.setBold(true);
    m_numero->setFont(bold);
    m_lblNumero->setFont(bold);
    numberRow->addWidget(m_lblNumero);
    numberRow->addWidget(m_numero);
    numberRow->addStretch();
    outer->addLayout(numberRow);

    // The two pages of the customer and the vehicle.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto *main = new QWidget(m_pages);
    auto *g = new QGridLayout(main);
    g->setHorizontalSpacing(6);
    // The numbers passed to edit() are character caps; a 0 leaves the edit to its input mask or to
    // Qt's default.
    m_cliente = edit(QStringLiteral("edtCliente"), 200, main);
    m_fone = edit(QStringLiteral("edtFone"), 0, main);
    m_fone->setInputMask(PhoneMask);
    m_vendedor = edit(QStringLiteral("edtVendedor"), 20, main);
    m_marca = edit(QStringLiteral("edtMarca"), 15, main);
    m_modelo = edit(QStringLiteral("edtModelo"), 15, main);
    m_placa = edit(QStringLiteral("edtPlaca"), 8, main);
    m_cor = edit(QStringLiteral("edtCor"), 15, main);
    m_km = edit(QStringLiteral("edtKm"), 8, main);
    m_celular = edit(QStringLiteral("edtCelular"), 0, main);
    m_celular->setInputMask(PhoneMask);
    m_ano = edit(QStringLiteral("edtAno"), 4, main);
    m_validade = edit(QStringLiteral("edtValidade"), 0, main);
    m_validade->setInputMask(QStringLiteral("00/00/00;_"));
    m_margem = edit(QStringLiteral("edtMargem"), 8, main);
    m_margem->setAlignment(Qt::AlignRight);
    g->addWidget(caption(QStringLiteral("Cliente"), main), 0, 0);
    g->addWidget(m_cliente, 0, 1, 1, 5);
    g->addWidget(caption(QStringLiteral("Fone"), main), 0, 6);
    g->addWidget(m_fone, 0, 7);
    g->addWidget(caption(QStringLiteral("Vend."), main), 0, 8);
    g->addWidget(m_vendedor, 0, 9, 1, 2);
    g->addWidget(caption(QStringLiteral("Marca"), main), 1, 0);
    g->addWidget(m_marca, 1, 1);
    g->addWidget(caption(QStringLiteral("Modelo"), main), 1, 2);
    g->addWidget(m_modelo, 1, 3);
    g->addWidget(caption(QStringLiteral("Placa"), main), 1, 4);
    g->addWidget(m_placa, 1, 5);
    g->addWidget(caption(QStringLiteral("Cel"), main), 1, 6);
    g->addWidget(m_celular, 1, 7);
    g->addWidget(caption(QStringLiteral("Cor"), main), 1, 8);
    g->addWidget(m_cor, 1, 9, 1, 2);
    g->addWidget(caption(QStringLiteral("Km"), main), 2, 0);
    g->addWidget(m_km, 2, 1);
    g->addWidget(caption(QStringLiteral("Ano"), main), 2, 2);
    g->addWidget(m_ano, 2, 3);
    g->addWidget(caption(QStringLiteral("Validade"), main), 2, 4);
    g->addWidget(m_validade, 2, 5);
    g->addWidget(caption(QStringLiteral("Margem"), main), 2, 6);
    g->addWidget(m_margem, 2, 7);
    g->addWidget(caption(QStringLiteral("%"), main), 2, 8);
    // Only the edit columns stretch, so the captions keep their natural width.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);
    g->setColumnStretch(7, 2);
    g->setColumnStretch(9, 2);
    m_pages->addTab(main, QStringLiteral("Informações Principais"));

    auto *more = new QWidget(m_pages);
    auto *m = new QGridLayout(more);
    m_endereco = edit(QStringLiteral("edtEndereco"), 80, more);
    m_identidade = edit(QStringLiteral("edtIdentidade"), 15, more);
    m_cpf = edit(QStringLiteral("edtCPF"), 11, more);
    m_nascimento = edit(QStringLiteral("edtNascimento"), 0, more);
    m_nascimento->setInputMask(QStringLiteral("00/00;_"));
    m_email = edit(QStringLiteral("edtEmail"), 50, more);
    m_descricao = new QPlainTextEdit(more);
    m_descricao->setObjectName(QStringLiteral("mmoDescricao"));
    // The complaint beside the fields, as tall as the page allows.
    m->addWidget(caption(QStringLiteral("Endereço"), more), 0, 0);
    m->addWidget(m_endereco, 0, 1, 1, 3);
    m->addWidget(caption(QStringLiteral("Identidade"), more), 1, 0);
    m->addWidget(m_identidade, 1, 1);
    m->addWidget(caption(QStringLiteral("CPF"), more), 1, 2);
    m->addWidget(m_cpf, 1, 3);
    m->addWidget(caption(QStringLiteral("Nasc."), more), 2, 0);
    m->addWidget(m_nascimento, 2, 1);
    m->addWidget(caption(QStringLiteral("Email"), more), 2, 2);
    m->addWidget(m_email, 2, 3);
    m->addWidget(caption(QStringLiteral("Descrição do problema por parte do cliente"), more), 0, 4);
    // The complaint spans rows 1 to 3 of column 4, and row 3 stretches, so the memo grows with the
    // page beside the fields.
    m->addWidget(m_descricao, 1, 4, 3, 1);
    m->setRowStretch(3, 1);
    m->setColumnStretch(1, 1);
    m->setColumnStretch(3, 2);
    m->setColumnStretch(4, 3);
    m_pages->addTab(more, QStringLiteral("Complementos"));
    // The fixed height keeps the tab pages from taking space from the item grid, which gets the
    // outer layout's only stretch factor.
    m_pages->setFixedHeight(150);
    outer->addWidget(m_pages);

    // The items.
    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    m_grid->setAccessibleName(QStringLiteral("Itens do orçamento"));
    // The model reads the quotation's own item table, along with the product table held in dm().
    m_model = new QuotationItemsModel(&m_quotation.items(), m_quotation.dm().TbProdutos, this);
    m_grid->setModel(m_model);
    // Column widths come from the model's column descriptions, index for index.
    for (int c = 0; c < m_model->columns().size(); ++c)
        m_grid->setColumnWidth(c, m_model->columns()[c].width);
    outer->addWidget(m_grid, 1);

    // The item edits and their buttons.
    auto *itemRow = new QHBoxLayout();
    m_codigo = itemEdit(QStringLiteral("DBEdit1"), 90, this);
    // Code and total are read-only displays that showItem fills; the code is left-aligned because
    // it is text, not a number.
    m_codigo->setAlignment(Qt::AlignLeft);
    m_codigo->setReadOnly(true);
    m_preco = itemEdit(QStringLiteral("DBEdit2"), 100, this);
    m_quantidade = itemEdit(QStringLiteral("DBEdit3"), 80, this);
    m_quantidade->setMaxLength(QuantityLength);
    m_total = itemEdit(QStringLiteral("DBEdit4"), 110, this);
    m_total->setReadOnly(true);
    itemRow->addWidget(caption(QStringLiteral("Código"), this));
    itemRow->addWidget(m_codigo);
    itemRow->addWidget(caption(QStringLiteral("Preço"), this));
    itemRow->addWidget(m_preco);
    itemRow->addWidget(caption(QStringLiteral("Quant."), this));
    itemRow->addWidget(m_quantidade);
    itemRow->addWidget(caption(QStringLiteral("Total"), this));
    itemRow->addWidget(m_total);
    itemRow->addStretch();
    outer->addLayout(itemRow);

    auto *buttons = new QHBoxLayout();
    m_alterar = button(QStringLiteral("Alterar"), QStringLiteral("btnAlterar"), this);
    m_excluir = button(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), this);
    m_cancelar = button(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), this);
    m_gravar = button(QStringLiteral("Gravar"), QStringLiteral("btnGravar"), this);
    m_confirma = button(QStringLiteral("&Confirma"), QStringLiteral("btnConfirma"), this);
    m_retornar = button(QStringLiteral("&Retornar"), QStringLiteral("btnRetornar"), this);
    m_excluirTodos =
        button(QStringLiteral("Excluir todos"), QStringLiteral("btnExcluirTudo"), this);
    for (QPushButton *b :
         {m_alterar, m_excluir, m_cancelar, m_gravar, m_confirma, m_retornar, m_excluirTodos})
        buttons->addWidget(b);
    buttons->addStretch();
    outer->addLayout(buttons);

    // Totals and the quotation's own actions.
    auto *bottom = new QHBoxLayout();
    auto *totals = new QGridLayout();
    // Adds a caption and a bold, right-aligned value label showing "0,00" until showTotals runs,
    // and returns the value label.
    const auto total = [&](int row, const QString &text, const QString &name) {
        totals->addWidget(caption(text, this), row, 0);
        QLabel *value = caption(QStringLiteral("0,00"), this);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(110);
        value->setFont(bold);
        totals->addWidget(value, row, 1);
        return value;
    };
    m_valor = total(0, QStringLiteral("Total do Orçamento: R$"), QStringLiteral("lblTotal"));
    m_quantidades = total(1, QStringLiteral("Quant. Itens"), QStringLiteral("lblQuantidade"));
    m_itens = total(2, QStringLiteral("Nº de Itens"), QStringLiteral("lblItens"));
    bottom->addLayout(totals);
    bottom->addStretch();
    m_simulador =
        button(QStringLiteral("Simulador financeiro"), QStringLiteral("btnSimulador"), this);
    m_cancelarReabertura = button(QStringLiteral("Cancelar Reabertura"),
                                  QStringLiteral("btnCancelarReabertura"), this);
    m_fechar =
        button(QStringLiteral("&Fechar Orçamento"), QStringLiteral("btnFecharOrcamento"), this);
    // These three stay out of Enter's reach, so a stray Enter cannot close the quotation.
    for (QPushButton *b : {m_simulador, m_cancelarReabertura, m_fechar}) {
        b->setAutoDefault(false); // the quotation's own actions are never pressed by Enter
        b->setMinimumHeight(36);
        b->setMinimumWidth(150);
        bottom->addWidget(b, 0, Qt::AlignBottom);
    }
    outer->addLayout(bottom);
}

void TfOrcamento::connectControls()
{
    connect(m_alterar, &QPushButton::clicked, this, &TfOrcamento::alterar);
    // false marks the delete as coming from the button, not from the grid's Delete key.
    connect(m_excluir, &QPushButton::clicked, this, [this] { excluir(false); });
    connect(m_cancelar, &QPushButton::clicked, this, &TfOrcamento::cancelar);
    connect(m_gravar, &QPushButton::clicked, this, &TfOrcamento::gravar);
    connect(m_confirma, &QPushButton::clicked, this, &TfOrcamento::confirmar);
    connect(m_retornar, &QPushButton::clicked, this, &TfOrcamento::retornar);
    connect(m_excluirTodos, &QPushButton::clicked, this, &TfOrcamento::excluirTodos);
    connect(m_cancelarReabertura, &QPushButton::clicked, this, &TfOrcamento::cancelarReabertura);
    connect(m_simulador, &QPushButton::clicked, this, &TfOrcamento::simulador);
    connect(m_fechar, &QPushButton::clicked, this, &TfOrcamento::fecharOrcamento);
    // editingFinished also fires when focus leaves, so the margin is applied on Tab or click as
    // well as on Enter, which the event filter handles.
    connect(m_margem, &QLineEdit::editingFinished, this, &TfOrcamento::leaveMargin);
    // Every customer edit except the margin, which takes effect only through leaveMargin.
    for (QLineEdit *e :
         {m_cliente, m_fone, m_vendedor, m_marca, m_modelo, m_placa, m_cor, m_km, m_celular, m_ano,
          m_validade, m_endereco, m_identidade, m_cpf, m_nascimento, m_email})
        connect(e, &QLineEdit::textChanged, this, &TfOrcamento::takeCustomer);
    // The cut runs under a QSignalBlocker so that setPlainText does not re-enter this handler. The
    // cursor is then moved to the end, because setPlainText resets it.
    connect(m_descricao, &QPlainTextEdit::textChanged, this, [this] {
        // The complaint holds at most its field's length.
        const QString text = m_descricao->toPlainText();
        if (text.size() > DescriptionLength) {
            const QSignalBlocker blocker(m_descricao);
            m_descricao->setPlainText(text.left(DescriptionLength));
            m_descricao->moveCursor(QTextCursor::End);
        }
        takeCustomer();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The grid moves the item table's current row only while browsing. The model's
                // pending row is skipped.
                if (m_mode != Mode::Browsing || !current.isValid() ||
                    current.row() == m_model->pendingRow())
                    return;
                Table &t = m_quotation.items();
                // View rows and table row ids differ, so the row id is looked up before the table
                // moves.
                t.moveToRow(t.rowIdAt(current.row()));
                showItem();
            });
    // Changes made elsewhere in CurrentQuotation repaint the matching parts of the window.
    connect(&m_quotation, &CurrentQuotation::totalsChanged, this, &TfOrcamento::showTotals);
    connect(&m_quotation, &CurrentQuotation::customerChanged, this, &TfOrcamento::showCustomer);
    connect(&m_quotation, &CurrentQuotation::stateChanged, this, &TfOrcamento::showState);
    // Filtered for number keys, Enter and Esc (see eventFilter); the grid is filtered for Delete.
    for (QLineEdit *e : {m_quantidade, m_preco, m_margem})
        e->installEventFilter(this);
    m_grid->installEventFilter(this);
}

// ------------------------------------------------------------------ showing

void TfOrcamento::openBrowsing()
{
    showBrowsing();
    // exec() blocks until retornar, fecharOrcamento or reject ends the dialog.
    exec();
}

void TfOrcamento::openEditing()
{
    showEditing();
    exec();
}

void TfOrcamento::showBrowsing()
{
    setMode(Mode::Browsing);
    m_confirma->setEnabled(false);
    show();
}

void TfOrcamento::showEditing()
{
    // Adding when the item table is already in Insert state (an item being added), otherwise
    // Changing.
    setMode(m_quotation.items().state() == Table::State::Insert ? Mode::Adding : Mode::Changing);
    show();
}

void TfOrcamento::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Spontaneous shows, such as the window system restoring the window, skip the refresh, so the
    // fields are not overwritten by the stored values.
    if (event->spontaneous())
        return;
    // The quotation is prepared before anything is read from it for display.
    m_quotation.prepareWindow();
    showCustomer();
    showState();
    const RowRef item = m_selected ? m_selected() : RowRef{};
    const bool editing = m_quotation.isEditing();
    // This narrows setMode's enable: the price is editable only while editing, and only when the
    // quotation allows it for the selected product (an empty RowRef when no product hook is set).
    m_preco->setEnabled(editing && m_quotation.priceEditable(item));
    if (!editing)
        m_quotation.CalculaTotalOR();
    showTotals();
    showItem();
    if (editing) {
        m_quantidade->setFocus();
        // Editing opens in the quantity edit with its text selected, so typing replaces it.
        m_quantidade->selectAll();
    }
}

void TfOrcamento::showState()
{
    const bool reopened = m_quotation.reopened();
    m_lblNumero->setVisible(reopened);
    m_numero->setVisible(reopened);
    // The number text is set even while hidden, so it is already current when a reopen shows it.
    m_numero->setText(quotationNumberText(m_quotation.wNumPedOR()));
    m_cancelarReabertura->setVisible(reopened);
}

void TfOrcamento::showCustomer()
{
    // Each setText below emits textChanged, which runs takeCustomer. The flag makes those calls
    // return, so half-filled fields are never written back.
    m_showingCustomer = true;
    const QuotationCustomer &c = m_quotation.customer();
    m_cliente->setText(c.cliente);
    m_fone->setText(c.fone);
    m_vendedor->setText(c.vendedor);
    m_marca->setText(c.marca);
    m_modelo->setText(c.modelo);
    m_placa->setText(c.placa);
    m_cor->setText(c.cor);
    m_km->setText(c.km);
    m_celular->setText(c.celular);
    m_ano->setText(c.ano);
    m_validade->setText(c.validade);
    // Shown, but never read back by takeCustomer; only leaveMargin changes the stored margin.
    m_margem->setText(c.margem);
    m_endereco->setText(c.endereco);
    m_identidade->setText(c.identidade);
    m_cpf->setText(c.cpf);
    m_nascimento->setText(c.nascimento);
    m_email->setText(c.email);
    // Comparing first avoids resetting the memo's cursor, and its textChanged, when the complaint
    // already matches.
    if (m_descricao->toPlainText() != c.descricao)
        m_descricao->setPlainText(c.descricao);
    m_showingCustomer = false;
}

void TfOrcamento::takeCustomer()
{
    if (m_showingCustomer)
        return;
    // Starting from the stored customer keeps the fields the form does not copy, such as the
    // margin.
    QuotationCustomer c = m_quotation.customer();
    c.cliente = m_cliente->text();
    c.fone = m_fone->text();
    c.vendedor = m_vendedor->text();
    c.marca = m_marca->text();
    c.modelo = m_modelo->text();
    c.placa = m_placa->text();
    c.cor = m_cor->text();
    c.km = m_km->text();
    c.celular = m_celular->text();
    c.ano = m_ano->text();
    c.validade = m_validade->text();
    c.endereco = m_endereco->text();
    c.identidade = m_identidade->text();
    c.cpf = m_cpf->text();
    c.nascimento = m_nascimento->text();
    c.email = m_email->text();
    c.descricao = m_descricao->toPlainText();
    m_quotation.setCustomer(c);
}

void TfOrcamento::showTotals()
{
    const OrderTotals t = m_quotation.totals();
    m_valor->setText(windowValueText(t));
    m_quantidades->setText(windowQuantityText(t));
    m_itens->setText(windowItemsText(t));
    // Same rule as in setMode: closing needs Browsing and a non-zero total.
    m_fechar->setEnabled(m_mode == Mode::Browsing && t.valor != 0);
}

void TfOrcamento::showItem()
{
    // The model is refreshed first so that pendingRow is current. The pending row is then selected
    // and scrolled into view.
    m_model->showPending();
    if (const int pending = m_model->pendingRow(); pending >= 0) {
        m_grid->selectRow(pending);
        m_grid->scrollTo(m_model->index(pending, 0));
    }
    const Table &t = m_quotation.items();
    // An item is shown while the table is being edited or has a current row. Otherwise the edits
    // are cleared, and m_shownPrice too, so takeItemEdits does not compare against a stale price.
    const bool any = t.state() != Table::State::Browse || t.currentRowId() >= 0;
    if (!any) {
        for (QLineEdit *e : {m_codigo, m_preco, m_quantidade, m_total})
            e->clear();
        m_shownPrice.clear();
        return;
    }
    const double preco = t.real(QStringLiteral("PRECO"));
    const double quant = t.real(QStringLiteral("QUANT"));
    m_codigo->setText(t.text(QStringLiteral("CODIGO")));
    // A focused edit is left alone, so a repaint cannot overwrite what the user is typing.
    if (!m_preco->hasFocus()) {
        // Recording the rounded text lets takeItemEdits tell an edit from a redisplay. For
        // example, a stored 10.456 shows with two decimals; if that text is unchanged, the stored
        // 10.456 is kept.
        m_shownPrice = formatNumber(preco, u"0.00");
        m_preco->setText(m_shownPrice);
    }
    if (!m_quantidade->hasFocus())
        m_quantidade->setText(formatPlainNumber(quant));
    // Line total from the stored values, e.g. price 2.5 × quantity 4 gives 10 with two decimals
    // and thousands grouping.
    m_total->setText(formatNumber(preco * quant, u"###,##0.00"));
}

void TfOrcamento::setMode(Mode mode)
{
    m_mode = mode;
    const bool browsing = mode == Mode::Browsing;
    m_grid->setEnabled(browsing);
    m_alterar->setEnabled(browsing);
    m_excluir->setEnabled(browsing);
    m_excluirTodos->setEnabled(browsing);
    m_retornar->setEnabled(true);
    m_quantidade->setEnabled(!browsing);
    // Enables the price for any non-browsing mode; showEvent and alterar narrow this afterwards.
    m_preco->setEnabled(!browsing);
    // Cancelar, Gravar and Confirma are enabled only while an item is being added or changed,
    // which is the opposite of the row commands.
    m_cancelar->setEnabled(!browsing);
    m_gravar->setEnabled(!browsing);
    m_confirma->setEnabled(!browsing);
    m_fechar->setEnabled(browsing && m_quotation.totals().valor != 0);
}

void TfOrcamento::showMessage(const OrderMessage &message)
{
    // The message is shown first, then focus moves to the field the message names, if any.
    m_quotation.session().prompts().show(message.kind, message.text);
    switch (message.focus) {
    case OrderField::Quantidade:
        m_quantidade->setFocus();
        break;
    case OrderField::Preco:
        m_preco->setFocus();
        break;
    case OrderField::Cliente:
        // Cliente lives on the first tab, so that tab is brought forward before the edit takes
        // focus.
        m_pages->setCurrentIndex(0);
        m_cliente->setFocus();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------ item commands

void TfOrcamento::takeItemEdits()
{
    // Outside editing, the item edits are not copied into the quotation.
    if (!m_quotation.isEditing())
        return;
    // The quantity is always copied while editing; the price only when it is enabled and its text
    // differs from what showItem put there.
    m_quotation.setQuantityText(m_quantidade->text());
    // The field shows the price rounded; only a price the user typed replaces the stored one.
    if (m_preco->isEnabled() && m_preco->text() != m_shownPrice)
        m_quotation.setPriceText(m_preco->text());
}

void TfOrcamento::alterar()
{
    // A refused edit keeps the window in Browsing and only shows the reason.
    if (const OrderMessage refused = m_quotation.startEdit(); !refused.isEmpty()) {
        showMessage(refused);
        return;
    }
    setMode(Mode::Changing);
    const RowRef item = m_selected ? m_selected() : RowRef{};
    m_preco->setEnabled(m_quotation.priceEditable(item));
    showItem();
    m_quantidade->setFocus();
    m_quantidade->selectAll();
}

void TfOrcamento::excluir(bool fromKey)
{
    // fromKey reaches checkDeleteItem, so a Delete key press and a button press can be refused
    // differently.
    if (const OrderMessage refused = m_quotation.checkDeleteItem(fromKey); !refused.isEmpty()) {
        showMessage(refused);
        return;
    }
    Prompts &prompts = m_quotation.session().prompts();
    if (!prompts.confirm(OrderQuestions::deleteItem()))
        return;
    // Deletes the table's current row after confirmation. Whatever message deleteItem returns is
    // shown before the repaint.
    showMessage(m_quotation.deleteItem(m_quotation.items().currentRowId()));
    showItem();
}

void TfOrcamento::cancelar()
{
    // The quotation drops the pending item first, then the controls return to Browsing.
    m_quotation.cancelItem();
    setMode(Mode::Browsing);
    showItem();
}

void TfOrcamento::gravar()
{
    // The edits are copied first, so a value still being typed is saved even though focus never
    // left the edit.
    takeItemEdits();
    if (const OrderMessage refused = m_quotation.saveItem(); !refused.isEmpty()) {
        showMessage(refused);
        return;
    }
    setMode(Mode::Browsing);
    showItem();
}

void TfOrcamento::confirmar()
{
    takeItemEdits();
    // On refusal the mode stays as it is, so the user can correct the edits.
    const ItemConfirmation c = m_quotation.confirmItem();
    if (!c.confirmed) {
        showMessage(c.message);
        return;
    }
    setMode(Mode::Browsing);
    showItem();
    // The totals repaint here as well, so the new line's value appears right after confirmation.
    showTotals();
    // After a confirmed item, focus rests on Retornar, so a following Enter leaves the window.
    m_retornar->setFocus();
}

void TfOrcamento::retornar()
{
    // Any pending item is dropped before the dialog is accepted, and the model's pending row is
    // refreshed to match.
    m_quotation.cancelItem();
    setMode(Mode::Browsing);
    m_model->showPending();
    accept();
}

void TfOrcamento::reject()
{
    // Esc and the close box take this path, so a pending item is dropped exactly as with Retornar
    // before exec() returns.
    m_quotation.cancelItem();
    setMode(Mode::Browsing);
    m_model->showPending();
    FramedWindow::reject();
}

void TfOrcamento::excluirTodos()
{
    // Deletes every item only after a confirmation; the outcome message is then shown.
    if (!m_quotation.session().prompts().confirm(OrderQuestions::deleteAll()))
        return;
    showMessage(m_quotation.deleteAllItems());
    showItem();
}

void TfOrcamento::leaveMargin()
{
    // Skipped while showCustomer is filling the fields.
    if (m_showingCustomer)
        return;
    showMessage(m_quotation.applyMargin(m_margem->text()));
    // After applyMargin the edit is rewritten with the stored margin, so a refused or adjusted
    // value is shown as stored; its signals are blocked during the rewrite.
    const QSignalBlocker blocker(m_margem);
    m_margem->setText(m_quotation.customer().margem);
    // The item edits repaint after the margin is applied.
    showItem();
}

void TfOrcamento::cancelarReabertura()
{
    // The question comes from the quotation, and nothing happens without confirmation.
    if (!m_quotation.session().prompts().confirm(m_quotation.cancelReopenQuestion()))
        return;
    showMessage(m_quotation.cancelReopen());
    setMode(Mode::Browsing);
    showItem();
}

void TfOrcamento::simulador()
{
    // The simulator is an optional hook; with none set, the button does nothing.
    if (!m_simulator)
        return;
    const RowRef item = m_selected ? m_selected() : RowRef{};
    m_simulator(item);
}

void TfOrcamento::fecharOrcamento()
{
    // The latest field text is copied first, so closing validates what is on screen.
    takeCustomer();
    const QuotationClosing closing = m_quotation.close(m_quotation.session().prompts());
    if (!closing.closed) {
        showMessage(closing.message);
        // A validity problem brings the first tab forward and focuses the validity edit.
        if (closing.focusValidity) {
            m_pages->setCurrentIndex(0);
            m_validade->setFocus();
        }
        return;
    }
    showItem();
    // Printing is an optional hook, given the closing's number and value before the dialog is
    // accepted.
    if (m_print)
        m_print(closing.numero, closing.valor);
    accept();
}

// ------------------------------------------------------------------ keys

void TfOrcamento::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Swallowing Enter here stops the dialog from pressing a default button; a focused
        // autoDefault button still handles Enter itself.
        return; // a focused button takes its own Enter, never a default button
    default:
        FramedWindow::keyPressEvent(event);
    }
}

bool TfOrcamento::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_quantidade || watched == m_preco) {
            if (key->key() == Qt::Key_Escape) {
                // Esc inside an item edit closes the window as reject does, instead of reaching
                // the edit.
                reject(); // the pending edit is cancelled with the window
                return true;
            }
            // Enter copies the edits and moves on. From quantity it goes to price if price is
            // enabled; otherwise it goes to Confirma, or to Gravar when Confirma is disabled.
            if (enter) {
                takeItemEdits();
                showItem();
                if (watched == m_quantidade && m_preco->isEnabled())
                    m_preco->setFocus();
                else
                    (m_confirma->isEnabled() ? m_confirma : m_gravar)->setFocus();
                return true;
            }
            // Other keys go to filterNumberKey. Decimals are allowed for the price always, and for
            // the quantity only when the quotation is fractional.
            return filterNumberKey(static_cast<QLineEdit *>(watched), key,
                                   watched == m_preco || m_quotation.fractional(), false);
        }
        if (watched == m_margem) {
            if (enter) {
                leaveMargin();
                return true;
            }
            return filterNumberKey(m_margem, key, false, true);
        }
        // Delete on the grid deletes the current item, marked as coming from the key.
        if (watched == m_grid && key->key() == Qt::Key_Delete) {
            excluir(true);
            return true;
        }
    }
    // Leaving quantity or price while editing copies them, so clicking a button still uses the
    // typed values. The event is not consumed.
    if (event->type() == QEvent::FocusOut && (watched == m_quantidade || watched == m_preco) &&
        m_quotation.isEditing()) {
        takeItemEdits();
        showItem();
    }
    return FramedWindow::eventFilter(watched, event);
}

} // namespace vorpex
