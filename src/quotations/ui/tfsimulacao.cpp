/*
 * Financial simulator over the Simulation's table: a grid of item lines (order form) or a single
 * line, the editable figures of the current line, three calculation modes and the order totals.
 * setVisible sizes the form before it appears; each show by the program recalculates every row in
 * margin-from-price mode, totals the order and selects row 0. Selecting a row adopts that row's
 * stored TIPOCALC mode and recalculates it. Leaving an edited field sends only the figures the
 * user changed to Simulation::leaveField, then shows the row and the totals again. m_busy blocks
 * row-change and focus handlers while rows are recalculated or the grid is moved by code, and done
 * closes the simulation.
 */
#include "quotations/ui/tfsimulacao.h"

#include "data/numberformat.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablemodel.h"
#include "quotations/quotationfields.h"
#include "quotations/ui/numberkeys.h"
#include "widgets/listview.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vorpex {

namespace {

// The order form, with the grid and totals box.
constexpr QSize OrderFormSize(1120, 660);
// The single form keeps the width and uses this height as a ceiling; setForm may shrink it
// further.
constexpr QSize SingleFormSize(1120, 440);

QString money(double value)
{
    // Two decimals with grouping, used for money and percentages alike.
    return formatNumber(value, u"##,##0.00");
}

// Values of 0 or more in navy, negative ones in red.
void showSigned(QLabel *label, double value)
{
    label->setText(money(value));
    // Zero counts as non-negative and shows in navy.
    label->setStyleSheet(value >= 0 ? QStringLiteral("color: navy; font-weight: bold;")
                                    : QStringLiteral("color: red; font-weight: bold;"));
}

QLineEdit *numberEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    // Up to 12 characters, right-aligned like the result labels.
    e->setMaxLength(12);
    e->setFixedWidth(90);
    return e;
}

QLabel *resultLabel(const QString &name, QWidget *parent)
{
    // Starts at "0,00" until a row is shown.
    auto *l = new QLabel(QStringLiteral("0,00"), parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(100);
    return l;
}

} // namespace

TfSimulacao::TfSimulacao(Simulation &simulation, QWidget *parent)
    : FramedWindow(QStringLiteral("TfSimulacao"), QStringLiteral("::: SIMULADOR FINANCEIRO :::"),
                   OrderFormSize, parent)
    , m_simulation(simulation)
{
    // Which form to show is decided later, in setForm, each time the window appears.
    buildWindow();
}

void TfSimulacao::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, HeadingHeight + 6, 12, 10);
    outer->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("Simulação Financeira de Pedido"), this);
    title->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    outer->addWidget(title);

    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    // Each entry is the table field, then the column title, then the width; the model reads the
    // Simulation's table directly.
    m_model = new TableModel(&m_simulation.table(),
                             {{QStringLiteral("COD"), QStringLiteral("Código"), 80},
                              {QStringLiteral("ESPECIF"), QStringLiteral("Descrição"), 320},
                              {QStringLiteral("QUA"), QStringLiteral("Quant."), 70},
                              {QStringLiteral("PRECOMPRA"), QStringLiteral("Pr.Compra"), 90},
                              {QStringLiteral("PREVENDA"), QStringLiteral("Pr.Venda"), 90},
                              {QStringLiteral("MARGEM"), QStringLiteral("Margem"), 80},
                              {QStringLiteral("TOTAL"), QStringLiteral("Total"), 100}},
                             this);
    m_grid->setModel(m_model);
    for (int c = 0; c < m_model->columns().size(); ++c)
        m_grid->setColumnWidth(c, m_model->columns()[c].width);
    outer->addWidget(m_grid, 1);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Ignores changes made by code while m_busy is set, so selectRow moving the grid
                // does not call itself again.
                if (m_busy || !current.isValid())
                    return;
                selectRow(current.row());
            });

    m_produto = new QLabel(this);
    m_produto->setObjectName(QStringLiteral("lblProduto"));
    m_produto->setFont(bold);
    outer->addWidget(m_produto);

    auto *middle = new QHBoxLayout();
    m_modeBox = new QGroupBox(QStringLiteral(" Tipo de cálculo "), this);
    m_modeBox->setObjectName(QStringLiteral("rgTipoCalculo"));
    auto *modeLayout = new QVBoxLayout(m_modeBox);
    // Button ids 0 to 2 are the CalcMode values that mode and setMode convert to and from.
    m_modes = new QButtonGroup(this);
    const QStringList names{QStringLiteral("Margem a partir do preço"),
                            QStringLiteral("Preço a partir da margem"),
                            QStringLiteral("Preço a partir do custo - Mark-Up")};
    for (int i = 0; i < names.size(); ++i) {
        auto *radio = new QRadioButton(names[i], m_modeBox);
        radio->setObjectName(QStringLiteral("rbTipo%1").arg(i));
        m_modes->addButton(radio, i);
        modeLayout->addWidget(radio);
    }
    m_modes->button(0)->setChecked(true);
    // Only user clicks emit idClicked. The change switches which field is editable and
    // recalculates the current row in the new mode.
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int) {
        VerLabels();
        CalcSimula();
    });
    middle->addWidget(m_modeBox);

    auto *fields = new QGridLayout();
    m_precompra = numberEdit(QStringLiteral("edtPreCompra"), this);
    // The purchase price is display only; it is also left out of the event filter.
    m_precompra->setReadOnly(true);
    m_margem = numberEdit(QStringLiteral("edtMargem"), this);
    m_prevenda = numberEdit(QStringLiteral("edtPreVenda"), this);
    m_qua = numberEdit(QStringLiteral("edtQuantidade"), this);
    m_icms = numberEdit(QStringLiteral("edtICMS"), this);
    m_pisCofins = numberEdit(QStringLiteral("edtPisCofins"), this);
    m_comissao = numberEdit(QStringLiteral("edtComissao"), this);
    m_despFin = numberEdit(QStringLiteral("edtDespFin"), this);
    m_desconto = numberEdit(QStringLiteral("edtDesconto"), this);
    fields->setHorizontalSpacing(6);
    // Places label, edit and unit in three grid columns starting at col; the second group starts
    // at column 3.
    const auto field = [&](int row, int col, const QString &text, QLineEdit *edit,
                           const QString &unit) {
        auto *label = new QLabel(text, this);
        label->setMinimumWidth(label->sizeHint().width());
        fields->addWidget(label, row, col);
        fields->addWidget(edit, row, col + 1);
        auto *unitLabel = new QLabel(unit, this);
        unitLabel->setMinimumWidth(22);
        fields->addWidget(unitLabel, row, col + 2);
    };
    field(0, 0, QStringLiteral("Preço de compra"), m_precompra, QStringLiteral("R$"));
    field(1, 0, QStringLiteral("Margem"), m_margem, QStringLiteral("%"));
    field(2, 0, QStringLiteral("Preço de venda"), m_prevenda, QStringLiteral("R$"));
    field(3, 0, QStringLiteral("Quantidade"), m_qua, QString());
    field(0, 3, QStringLiteral("ICMS"), m_icms, QStringLiteral("%"));
    field(1, 3, QStringLiteral("PIS/COFINS"), m_pisCofins, QStringLiteral("%"));
    field(2, 3, QStringLiteral("Comissão"), m_comissao, QStringLiteral("%"));
    field(3, 3, QStringLiteral("Desp. Financeira"), m_despFin, QStringLiteral("%"));
    field(4, 3, QStringLiteral("Desconto"), m_desconto, QStringLiteral("%"));
    middle->addLayout(fields);

    auto *results = new QGridLayout();
    m_custo = resultLabel(QStringLiteral("lblCustoFinal"), this);
    m_result1Caption = new QLabel(this);
    m_result1Caption->setObjectName(QStringLiteral("lblResultado1"));
    m_result1 = resultLabel(QStringLiteral("lblValor1"), this);
    m_result1Unit = new QLabel(this);
    m_result2 = resultLabel(QStringLiteral("lblValor2"), this);
    m_precoInicial = resultLabel(QStringLiteral("lblPrecoInicial"), this);
    m_precoNegociado = resultLabel(QStringLiteral("lblPrecoNegociado"), this);
    m_diferenca = resultLabel(QStringLiteral("lblDiferenca"), this);
    // m_result1 is added by hand because VerLabels rewrites its caption and unit for each mode.
    int r = 0;
    const auto line = [&](QLabel *caption, QLabel *value, const QString &unit) {
        results->addWidget(caption, r, 0);
        results->addWidget(value, r, 1);
        results->addWidget(new QLabel(unit, this), r, 2);
        ++r;
    };
    line(new QLabel(QStringLiteral("Custo de Aquisição Final"), this), m_custo,
         QStringLiteral("R$"));
    results->addWidget(m_result1Caption, r, 0);
    results->addWidget(m_result1, r, 1);
    results->addWidget(m_result1Unit, r, 2);
    ++r;
    line(new QLabel(QStringLiteral("Valor da margem de contribuição"), this), m_result2,
         QStringLiteral("R$"));
    line(new QLabel(QStringLiteral("Preço inicial"), this), m_precoInicial, QStringLiteral("R$"));
    line(new QLabel(QStringLiteral("Preço negociado"), this), m_precoNegociado,
         QStringLiteral("R$"));
    line(new QLabel(QStringLiteral("Diferença"), this), m_diferenca, QStringLiteral("R$"));
    middle->addLayout(results);
    outer->addLayout(middle);

    m_totalsBox = new QGroupBox(QStringLiteral(" Totais do pedido "), this);
    m_totalsBox->setObjectName(QStringLiteral("gbTotais"));
    auto *totals = new QHBoxLayout(m_totalsBox);
    totals->setSpacing(6);
    m_totalPedido = resultLabel(QStringLiteral("lblTotalPedido"), this);
    m_totalMargem = resultLabel(QStringLiteral("lblTotalMargem"), this);
    m_margemPedido = resultLabel(QStringLiteral("lblMargemPedido"), this);
    for (QLabel *l : {m_totalPedido, m_totalMargem, m_margemPedido})
        l->setMinimumWidth(80);
    totals->addWidget(new QLabel(QStringLiteral("Total do pedido"), this));
    totals->addWidget(m_totalPedido);
    totals->addSpacing(12);
    auto *marginCaption = new QLabel(QStringLiteral("Total de margem de contribuição"), this);
    marginCaption->setMinimumWidth(marginCaption->sizeHint().width());
    totals->addWidget(marginCaption);
    totals->addWidget(m_totalMargem);
    totals->addSpacing(12);
    totals->addWidget(new QLabel(QStringLiteral("Margem do pedido"), this));
    totals->addWidget(m_margemPedido);
    totals->addWidget(new QLabel(QStringLiteral("%"), this));
    totals->addStretch();
    m_totalizar = new QPushButton(QStringLiteral("<<- Totalizar Pedido"), this);
    m_totalizar->setObjectName(QStringLiteral("btnTotalizar"));
    m_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    m_imprimir->setObjectName(QStringLiteral("btnImprimir"));
    for (QPushButton *b : {m_totalizar, m_imprimir}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        b->setMinimumWidth(b->sizeHint().width() + 12);
        totals->addWidget(b);
    }
    outer->addWidget(m_totalsBox);
    connect(m_totalizar, &QPushButton::clicked, this, &TfSimulacao::CalcPed);
    // Totals are recalculated first; the print hook runs only when one is set.
    connect(m_imprimir, &QPushButton::clicked, this, [this] {
        CalcPed();
        if (m_print)
            m_print();
    });

    // m_precompra is not filtered, so it never triggers leaveField.
    for (QLineEdit *e :
         {m_margem, m_prevenda, m_qua, m_icms, m_pisCofins, m_comissao, m_despFin, m_desconto})
        e->installEventFilter(this);
}

CalcMode TfSimulacao::mode() const
{
    // checkedId is -1 when no button is checked, and this maps that case to mode 0.
    return CalcMode(std::max(0, m_modes->checkedId()));
}

void TfSimulacao::setForm()
{
    const bool order = m_simulation.orderForm();
    m_grid->setVisible(order);
    m_grid->setEnabled(order);
    m_totalsBox->setVisible(order);
    // The single form keeps quantity read-only; only the order form lets it change.
    m_qua->setReadOnly(!order);
    // The single form is as tall as what it shows: no band is left where the list was.
    layout()->invalidate();
    // The height is min(440, layout hint), so a short layout gives a shorter window.
    const int singleHeight = std::min(SingleFormSize.height(), layout()->sizeHint().height());
    setFixedSize(order ? OrderFormSize : QSize(SingleFormSize.width(), singleHeight));
    // The heading and close button follow the new width. For 1120, the heading becomes 1060 wide
    // and the close button sits 10 pixels from the right edge.
    heading()->setFixedWidth(width() - 60);
    closeButton()->move(width() - closeButton()->width() - 10, closeButton()->y());
}

void TfSimulacao::setVisible(bool visible)
{
    // Only the hidden-to-visible change resizes the window, before the base class places it.
    if (visible && !isVisible())
        setForm(); // sized before the frame centres it
    FramedWindow::setVisible(visible);
}

void TfSimulacao::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Shows from the window system keep the current state; only a show by the program
    // recalculates.
    if (event->spontaneous())
        return;
    // The busy flag keeps row-change and focus handlers quiet during the bulk recalculation.
    m_busy = true;
    // setChecked does not emit idClicked, so this resets the mode without triggering a
    // calculation.
    m_modes->button(0)->setChecked(true);
    VerLabels();
    Table &t = m_simulation.table();
    // Every physical row is recalculated in margin-from-price mode, whatever its stored mode, and
    // each message is shown.
    for (int row = 0; row < t.physicalRowCount(); ++row)
        showOutcome(m_simulation.CalcSimula(row, CalcMode::MarginFromPrice));
    m_busy = false;
    CalcPed();
    // Selecting row 0 then applies that row's own mode and calculates it again.
    selectRow(0);
}

int TfSimulacao::currentRowId() const
{
    const Table &t = m_simulation.table();
    // Without a current row this falls back to 0 when the table has rows, and -1 when it is empty.
    return t.currentRowId() >= 0 ? t.currentRowId() : (t.physicalRowCount() > 0 ? 0 : -1);
}

void TfSimulacao::selectRow(int position)
{
    Table &t = m_simulation.table();
    // position counts visible rows; rowIdAt turns it into the id that moveToRow needs.
    if (position < 0 || position >= t.rowCount())
        return;
    t.moveToRow(t.rowIdAt(position));
    // When this runs from the grid's own signal, the flag stops the second signal that
    // setCurrentIndex could send.
    if (!m_busy) {
        m_busy = true;
        m_grid->setCurrentIndex(m_model->index(position, 0));
        m_busy = false;
    }
    // The row's own calculation mode.
    const int tipo = int(t.real(QStringLiteral("TIPOCALC")));
    // TIPOCALC is stored as a real and clamped to a valid button, so 5 becomes 2 and -1 becomes 0.
    // setChecked does not fire idClicked, which is why VerLabels and CalcSimula are called
    // explicitly.
    if (QAbstractButton *b = m_modes->button(std::clamp(tipo, 0, 2)))
        b->setChecked(true);
    VerLabels();
    CalcSimula();
}

void TfSimulacao::setMode(CalcMode mode)
{
    // Changes the radio and labels only; callers use it after the Simulation has already
    // calculated in that mode.
    m_modes->button(int(mode))->setChecked(true);
    VerLabels();
}

void TfSimulacao::VerLabels()
{
    const bool fromPrice = mode() == CalcMode::MarginFromPrice;
    // Margin-from-price edits the price and reads the margin; both price-finding modes do the
    // reverse.
    m_prevenda->setReadOnly(!fromPrice);
    m_margem->setReadOnly(fromPrice);
    m_result1Caption->setText(fromPrice ? QStringLiteral("Margem de contribuição")
                                        : QStringLiteral("Preço de venda sugerido"));
    m_result1Unit->setText(fromPrice ? QStringLiteral("%") : QStringLiteral("R$"));
    // Moving focus can send FocusOut to the previously focused field, which runs leaveField when
    // not busy.
    if (isVisible())
        (fromPrice ? m_prevenda : m_margem)->setFocus();
}

void TfSimulacao::showOutcome(const CalcOutcome &outcome)
{
    // An empty message means nothing to report.
    if (outcome.message.isEmpty())
        return;
    Prompts &prompts = m_simulation.session().prompts();
    if (outcome.computed)
        prompts.information(outcome.message); // computed after a fallback
    else
        prompts.error(outcome.message);
}

void TfSimulacao::CalcSimula()
{
    const int row = currentRowId();
    // An empty table has no row to calculate.
    if (row < 0)
        return;
    const CalcOutcome outcome = m_simulation.CalcSimula(row, mode());
    showOutcome(outcome);
    // When the Simulation calculated in another mode, the radio follows it without a second
    // calculation.
    if (outcome.computed && outcome.mode != mode())
        setMode(outcome.mode);
    showRow();
}

void TfSimulacao::showRow()
{
    const int row = currentRowId();
    if (row < 0)
        return;
    const Table &t = m_simulation.table();
    const SimulationValues v = m_simulation.values(row);
    // The product caption is the code and the description joined by " - ".
    m_produto->setText(t.text(row, t.field(QStringLiteral("COD"))) + QStringLiteral(" - ") +
                       t.text(row, t.field(QStringLiteral("ESPECIF"))));
    m_precompra->setText(money(v.precompra));
    m_margem->setText(money(v.margem));
    m_prevenda->setText(money(v.prevenda));
    m_qua->setText(formatPlainNumber(v.qua));
    m_icms->setText(money(v.icmssai));
    m_pisCofins->setText(money(v.piscofsai));
    m_comissao->setText(money(v.comissao));
    m_despFin->setText(money(v.despfin));
    m_desconto->setText(money(v.desconto));
    // Records each editable field's shown text, which leaveField compares against to find the
    // user's edits.
    for (QLineEdit *e :
         {m_margem, m_prevenda, m_qua, m_icms, m_pisCofins, m_comissao, m_despFin, m_desconto})
        m_shown.insert(e, e->text());
    showSigned(m_custo, v.cusfinal);
    // The first result is the margin percentage when calculating from price, otherwise the
    // suggested price.
    if (mode() == CalcMode::MarginFromPrice)
        showSigned(m_result1, v.margem);
    else
        showSigned(m_result1, v.prevenda);
    showSigned(m_result2, v.vmarcont);
    showSigned(m_precoInicial, v.preini);
    showSigned(m_precoNegociado, v.prevenda);
    // Difference is negotiated minus initial price: 110 - 100 = 10 shows in navy, and 90 - 100 =
    // -10 shows in red.
    showSigned(m_diferenca, v.prevenda - v.preini);
}

void TfSimulacao::leaveField()
{
    const int row = currentRowId();
    // Does nothing while busy, without a row, or after the simulation is closed.
    if (row < 0 || m_busy || !m_simulation.isOpen())
        return;
    // The fields show the line rounded; only what the user typed replaces a stored value.
    SimulationValues v = m_simulation.values(row);
    // A stored margin of 12.345 shows rounded to two decimals; if that field is left untouched,
    // 12.345 stays as it is and is not replaced by the rounded text.
    const auto take = [this](const QLineEdit *edit, double &value) {
        if (edit->text() != m_shown.value(edit))
            value = typedNumber(edit->text());
    };
    take(m_margem, v.margem);
    take(m_prevenda, v.prevenda);
    take(m_qua, v.qua);
    take(m_icms, v.icmssai);
    take(m_pisCofins, v.piscofsai);
    take(m_comissao, v.comissao);
    take(m_despFin, v.despfin);
    take(m_desconto, v.desconto);
    // A refused calculation leaves the line as it was: the fields show it again.
    const CalcOutcome outcome = m_simulation.leaveField(row, v, mode());
    showOutcome(outcome);
    // As in CalcSimula, the radio follows a mode the Simulation fell back to.
    if (outcome.computed && outcome.mode != mode())
        setMode(outcome.mode);
    showRow();
    // Any change to a line can move the order totals, so they are recalculated each time.
    CalcPed();
}

void TfSimulacao::CalcPed()
{
    const SimulationTotals t = m_simulation.CalcPed();
    showSigned(m_totalPedido, t.orderTotal);
    showSigned(m_totalMargem, t.marginTotal);
    showSigned(m_margemPedido, t.marginPercent);
}

bool TfSimulacao::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return and Enter move to the next field, which fires FocusOut and so leaveField on
            // the field being left.
            focusNextChild();
            return true;
        }
        if (edit->isReadOnly())
            return false;
        return filterNumberKey(edit, key, true, false);
    }
    // Leaving an editable field starts the recalculation unless a bulk update is running.
    if (edit && event->type() == QEvent::FocusOut && !edit->isReadOnly() && !m_busy)
        leaveField();
    return FramedWindow::eventFilter(watched, event);
}

void TfSimulacao::done(int result)
{
    // The simulation is closed before the window hides, so focus changes during hiding reach
    // leaveField's isOpen check.
    m_simulation.close();
    FramedWindow::done(result);
}

} // namespace vorpex
