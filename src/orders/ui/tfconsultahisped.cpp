/*
 * A dialog that queries the status history of one order. The user picks a store and types an order
 * number; Enter in the number field calls consultar(), which passes the store's leading two digits
 * and the number to TWebQuorel::ConsultarPedido. Progress goes to the TransferPanel, and the
 * answer reaches showResult(), which fills MemTableConsulta for the grid to show through
 * StatusModel. m_query holds the running request; cancelar(), done() and the destructor cancel it.
 * setBusy() locks the inputs meanwhile, and consultar() starts nothing while busy.
 */
#include "orders/ui/tfconsultahisped.h"

#include "data/dmdados.h"
#include "data/table.h"
#include "data/tablemodel.h"
#include "orders/orderlists.h"
#include "orders/orderslog.h"
#include "services/memtableconsulta.h"
#include "services/twebquorel.h"
#include "widgets/dialogs.h"
#include "widgets/listview.h"
#include "widgets/transferpanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace vorpex {

namespace {

constexpr QSize WindowSize(640, 420);
// Order numbers take at most eight characters, and the validator below accepts only digits.
constexpr int NumberLength = 8;

// The status rows, the time of each shown as hours, minutes and seconds.
class StatusModel : public TableModel
{
public:
    using TableModel::TableModel;

    // Only the display text of the HR_STATUS column is reformatted through statusTime; other roles
    // and columns pass through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid() &&
            columns().value(index.column()).field == QLatin1String("HR_STATUS"))
            return statusTime(TableModel::data(index, role).toString());
        return TableModel::data(index, role);
    }
};

} // namespace

TfConsultaHisPed::TfConsultaHisPed(TDmDados &dm, Transfers &transfers,
                                   const HttpCredentials &credentials, QWidget *parent)
    : FramedWindow(QStringLiteral("TfConsultaHisPed"),
                   QStringLiteral("Consulta de Histórico de Pedido"), WindowSize, parent)
    , m_dm(dm)
    , m_webQuorel(std::make_unique<TWebQuorel>(transfers, credentials))
    , m_memTableConsulta(new Table(QStringLiteral("MemTableConsulta"), this))
    , m_error([](const QString &text) { ShowCancel(text); })
{
    defineMemTableConsulta(*m_memTableConsulta);

    auto *lojaCaption = new QLabel(QStringLiteral("Loja"), this);
    lojaCaption->setObjectName(QStringLiteral("lblLoja"));
    m_loja = new QComboBox(this);
    m_loja->setObjectName(QStringLiteral("ComboBox1"));
    m_loja->addItems(storeEntries(*dm.TbLojas));
    // No store is preselected, so consultar() refuses until the user picks one.
    m_loja->setCurrentIndex(-1);
    // The filter turns Enter in the store list into a move to the number field (see eventFilter).
    m_loja->installEventFilter(this);

    auto *pedidoCaption = new QLabel(QStringLiteral("Pedido"), this);
    pedidoCaption->setObjectName(QStringLiteral("lblPedido"));
    m_pedido = new QLineEdit(this);
    m_pedido->setObjectName(QStringLiteral("Edit1"));
    m_pedido->setMaxLength(NumberLength);
    m_pedido->setFixedWidth(110);
    m_pedido->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pedido));
    // Enter in the number field runs the query; at window level Enter is swallowed by
    // keyPressEvent.
    connect(m_pedido, &QLineEdit::returnPressed, this, &TfConsultaHisPed::consultar);

    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    m_grid->setAccessibleName(QStringLiteral("Histórico do pedido"));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const QVector<ListColumn> columns = {{QStringLiteral("DataFormatada"), QStringLiteral("Data"), 90},
                                         {QStringLiteral("HR_STATUS"), QStringLiteral("Hora"), 70},
                                         {QStringLiteral("Descricao"), QStringLiteral("Situação"), 200},
                                         {QStringLiteral("NM_USU"), QStringLiteral("Operador"), 200}};
    m_grid->setModel(new StatusModel(m_memTableConsulta, columns, m_grid));
    for (int c = 0; c < columns.size(); ++c)
        m_grid->setColumnWidth(c, columns[c].width);

    auto *keys = new QHBoxLayout;
    keys->setSpacing(8);
    keys->addWidget(lojaCaption);
    keys->addWidget(m_loja, 1);
    keys->addSpacing(12);
    keys->addWidget(pedidoCaption);
    keys->addWidget(m_pedido);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, HeadingHeight + 14, 18, 16);
    layout->setSpacing(10);
    layout->addLayout(keys);
    layout->addWidget(m_grid, 1);
    m_transferPanel = new TransferPanel(this);
    connect(m_transferPanel, &TransferPanel::cancelRequested, this, &TfConsultaHisPed::cancelar);
    layout->addWidget(m_transferPanel);
    applyTheme();
}

TfConsultaHisPed::~TfConsultaHisPed()
{
    // Cancelled here so the result callback, which captures this, does not reach a destroyed
    // window.
    m_query.cancel();
}

void TfConsultaHisPed::consultar()
{
    const QString loja = m_loja->currentText();
    if (m_loja->currentIndex() < 0 || loja.trimmed().isEmpty()) {
        m_error(QStringLiteral("Informe a Loja"));
        m_loja->setFocus();
        return;
    }
    const QString numero = m_pedido->text().trimmed();
    if (numero.isEmpty()) {
        m_error(QStringLiteral("Informe número do pedido"));
        m_pedido->setFocus();
        return;
    }
    // The busy check comes after the field checks, so a missing store or number is reported even
    // while a query runs.
    if (busy())
        return; // one query at a time
    try {
        // The store number comes from the first two characters of the list entry: an entry
        // beginning "07" gives 7, shown in the panel as 07. Non-digit characters give 0.
        const int store = loja.left(2).toInt();
        // At most eight digits, so the value always fits in qint64.
        const qint64 order = numero.toLongLong();
        // Busy is set before the request starts, so the inputs are already locked if the callbacks
        // come at once; the catch undoes it if starting throws.
        setBusy(true);
        m_transferPanel->start(QStringLiteral("Consultando o pedido %1 da loja %2…")
                                   .arg(order)
                                   .arg(store, 2, 10, QLatin1Char('0')));
        m_query = m_webQuorel->ConsultarPedido(
            store, order, this, [this](const OrderStatusResult &result) { showResult(result); },
            [this](const TransferProgress &progress) {
                m_transferPanel->setStatus(progress.status);
            });
    } catch (const std::exception &) {
        setBusy(false);
        m_error(QStringLiteral("Erro inesperado. Não foi possível consultar o pedido."));
        m_pedido->setFocus();
    }
}

void TfConsultaHisPed::showResult(const OrderStatusResult &result)
{
    // The inputs are unlocked before the outcome is handled, so the window is usable again when an
    // error message appears.
    setBusy(false);
    try {
        // A refused query leaves the rows of the last one.
        if (result.ok)
            fillMemTableConsulta(*m_memTableConsulta, result.records);
        else
            m_error(QStringLiteral("Não foi possível consultar o pedido.\r\rDETALHE: ") +
                    result.message);
    } catch (const std::exception &) {
        m_error(QStringLiteral("Erro inesperado. Não foi possível consultar o pedido."));
    }
    m_pedido->setFocus();
}

void TfConsultaHisPed::cancelar()
{
    if (!busy())
        return;
    m_query.cancel();
    qCInfo(lcOrders) << "order status query cancelled by the user";
    // setBusy(false) also finishes the panel, since no result follows the cancel.
    setBusy(false);
    m_pedido->setFocus();
}

void TfConsultaHisPed::setBusy(bool busy)
{
    m_loja->setEnabled(!busy);
    m_pedido->setEnabled(!busy);
    // The panel is only finished here; starting it is left to consultar().
    if (!busy)
        m_transferPanel->finish();
}

// Closing the window ends its query: nothing arrives afterwards.
void TfConsultaHisPed::done(int result)
{
    if (busy()) {
        m_query.cancel();
        setBusy(false);
    }
    FramedWindow::done(result);
}

void TfConsultaHisPed::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only a show requested by the program moves focus to the store list.
    if (event->spontaneous())
        return;
    m_loja->setFocus();
}

void TfConsultaHisPed::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // never a default button
    FramedWindow::keyPressEvent(event); // Esc closes
}

// Enter in the store list moves on to the number.
bool TfConsultaHisPed::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_loja && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_pedido->setFocus();
            // Returning true consumes the key, so the combo box never sees this Enter.
            return true;
        }
    }
    return FramedWindow::eventFilter(watched, event);
}

} // namespace vorpex
