/*
 * Builds the customer register window. A read-only grid shows TbCliente through a TableModel, a
 * block of read-only line edits mirrors the current row, and buttons search, refresh one customer,
 * delete, import one customer, or import a text file of codes. Single-customer work goes through
 * CustomerRegister and is tracked by m_request. File imports run through CustomerBatch, whose
 * progressed, serviceStatus and finished signals feed the batch panel. While either kind of work
 * runs, setBusy disables the search field, the grid and every button but "Parar", and done()
 * refuses to close for as long as busy() is true.
 */
#include "customers/ui/tfcadastroclientes.h"

#include "customers/customerbatch.h"
#include "customers/customerrecord.h"
#include "customers/customerregister.h"
#include "customers/customerslog.h"
#include "customers/ui/tfconsultacliente.h"
#include "data/dmdados.h"
#include "data/folders.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "data/tablemodel.h"
#include "widgets/listview.h"
#include "widgets/textroom.h"
#include "widgets/transferpanel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr QSize WindowSize(1040, 660);
const QString Pending = QStringLiteral("Operação pendente. Finalize antes de sair.");

// One entry per shown field: the TbCliente field name, its caption and its starting pixel width.
// The same array drives the grid columns, the detail edits and showDetails, so adding an entry
// adds all three.
struct RegisterColumn
{
    const char *field;
    const char *title;
    int width;
};

// The grid's columns, which are also the read-only fields below it.
const RegisterColumn Columns[] = {
    {"CODIGO", "Código", 60},  {"RAZAO", "Razão Social", 230}, {"FANTASIA", "Fantasia", 140},
    {"ENDE", "Endereço", 220}, {"BAIR", "Bairro", 110},        {"FONE", "Fone", 80},
    {"FAX", "Fax", 100},       {"CGC", "CNPJ", 130},           {"CGF", "CGF", 120},
    {"CEP", "Cep", 75},        {"CIDADE", "Cidade", 110},      {"UF", "UF", 30},
    {"EMAIL", "Email", 260},
};

// autoDefault is off so no button becomes the dialog's Enter target, which matches keyPressEvent
// swallowing Return.
QPushButton *makeButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(96);
    return b;
}

} // namespace

// m_customers is created in the initializer list from the session's data module, prompts,
// credentials and Sistema. It must exist before the body runs, because CustomerBatch is built on a
// reference to it.
TfCadastroClientes::TfCadastroClientes(Session &session, Transfers &transfers, QWidget *parent)
    : FramedWindow(QStringLiteral("TfCadastroClientes"),
                   QStringLiteral("::: CADASTRO DE CLIENTES :::"), WindowSize, parent)
    , m_session(session)
    , m_customers(std::make_unique<CustomerRegister>(session.dm(), session.prompts(), transfers,
                                                     session.httpCredentials, session.Sistema))
{
    TDmDados &dm = session.dm();
    // The batch is parented to the window and shares m_customers with the single-customer actions.
    m_batch = new CustomerBatch(*m_customers, this);
    connect(m_batch, &CustomerBatch::progressed, this, &TfCadastroClientes::batchProgressed);
    connect(m_batch, &CustomerBatch::serviceStatus, this,
            [this](const QString &status) { m_batchService->setText(status); });
    // finished carries a CustomerBatch::End, which is passed as an int to batchEnded and turned
    // back into End there.
    connect(m_batch, &CustomerBatch::finished, this,
            [this](CustomerBatch::End end) { batchEnded(int(end)); });
    // Both functions are empty here, so setDialogs installs both of the program's own choosers.
    setDialogs({});

    m_busca = new QLineEdit(this);
    m_busca->setObjectName(QStringLiteral("EdtBusca"));
    m_busca->setMaxLength(40);
    m_busca->setPlaceholderText(QStringLiteral("Razão Social"));
    connect(m_busca, &QLineEdit::returnPressed, this, &TfCadastroClientes::buscar);

    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    m_grid->setAccessibleName(QStringLiteral("Clientes"));
    QVector<ListColumn> columns;
    for (const RegisterColumn &c : Columns)
        columns.append({QLatin1String(c.field), QString::fromUtf8(c.title), c.width});
    // The model reads TbCliente with the same columns as the grid. Grid positions are display
    // positions, which rowIdAt and positionOf map to and from table row ids.
    m_model = new TableModel(dm.TbCliente, columns, m_grid);
    m_grid->setModel(m_model);
    for (int c = 0; c < columns.size(); ++c)
        m_grid->setColumnWidth(c, columns[c].width);
    // Names, documents and places whole in this font; the address and e-mail may end in "…".
    TextRoom::fitColumns(m_grid, {{QStringLiteral("99999999")},
                                  {TextRoom::fieldText(40)},
                                  {TextRoom::fieldText(20)},
                                  {},
                                  {TextRoom::fieldText(15)},
                                  {QStringLiteral("999999999")},
                                  {QStringLiteral("(099)9999-9999")},
                                  {QStringLiteral("99.999.999/9999-99")},
                                  {QStringLiteral("99.999.999/9999-99")},
                                  {QStringLiteral("99999-999")},
                                  {TextRoom::fieldText(15)},
                                  {QStringLiteral("WW")}});
    // Both a current-row change and a model reset refresh the edits. A reset can change the rows
    // without moving the current index, as after a deletion or an import.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfCadastroClientes::showDetails);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfCadastroClientes::showDetails);

    // The current customer's data, read-only, under the grid.
    auto *details = new QGridLayout;
    details->setHorizontalSpacing(8);
    details->setVerticalSpacing(4);
    int i = 0;
    for (const RegisterColumn &c : Columns) {
        auto *caption = new QLabel(QString::fromUtf8(c.title), this);
        caption->setObjectName(QStringLiteral("lbl") + QLatin1String(c.field));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit") + QLatin1String(c.field));
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        m_details.insert(QLatin1String(c.field), edit);
        // Three pairs a line; the long texts take two pairs' room.
        const int line = i / 3;
        const int pair = i % 3;
        details->addWidget(caption, line, pair * 2);
        details->addWidget(edit, line, pair * 2 + 1);
        ++i;
    }
    // Only the edit columns 1, 3 and 5 stretch, so the captions keep their natural width.
    for (int col = 1; col < 6; col += 2)
        details->setColumnStretch(col, 1);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *buscaCaption = new QLabel(QStringLiteral("Busca"), this);
    buscaCaption->setObjectName(QStringLiteral("lblBusca"));
    top->addWidget(buscaCaption);
    top->addWidget(m_busca, 1);
    top->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const auto add = [&](const QString &name, const QString &text,
                         void (TfCadastroClientes::*slot)()) {
        QPushButton *b = makeButton(name, text, this);
        connect(b, &QPushButton::clicked, this, slot);
        m_buttons.insert(name, b);
        buttons->addWidget(b);
    };
    add(QStringLiteral("btnAtualizar"), QStringLiteral("Atualizar"),
        &TfCadastroClientes::atualizar);
    add(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"), &TfCadastroClientes::excluir);
    add(QStringLiteral("btnImportar"), QStringLiteral("Importar"), &TfCadastroClientes::importar);
    add(QStringLiteral("btnImportarPorCodigo"), QStringLiteral("Importar Clientes por Código"),
        &TfCadastroClientes::importarPorCodigo);
    buttons->addStretch(1);
    QPushButton *sair = makeButton(QStringLiteral("btnSair"), QStringLiteral("Sair"), this);
    connect(sair, &QPushButton::clicked, this, &TfCadastroClientes::reject);
    m_buttons.insert(QStringLiteral("btnSair"), sair);
    buttons->addWidget(sair);

    m_transferPanel = new TransferPanel(this);
    // The transfer panel's "Cancelar" and the batch panel's "Parar" share one slot, which works
    // out which kind of work is running.
    connect(m_transferPanel, &TransferPanel::cancelRequested, this, &TfCadastroClientes::cancelar);

    // The file import's progress: lines done, the code being imported, the service, "Parar".
    m_batchPanel = new QFrame(this);
    m_batchPanel->setObjectName(QStringLiteral("PanelImportacao"));
    // m_batchPanel is held as a QWidget, so the cast is needed to reach QFrame's frame shape.
    static_cast<QFrame *>(m_batchPanel)->setFrameShape(QFrame::StyledPanel);
    m_batchPanel->setAutoFillBackground(true);
    QPalette white = m_batchPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_batchPanel->setPalette(white);
    m_batchLines = new QLabel(m_batchPanel);
    m_batchLines->setObjectName(QStringLiteral("lblLinhas"));
    QFont bold = m_batchLines->font();
    bold.setBold(true);
    m_batchLines->setFont(bold);
    m_batchCode = new QLabel(m_batchPanel);
    m_batchCode->setObjectName(QStringLiteral("lblCodigoAtual"));
    m_batchService = new QLabel(m_batchPanel);
    m_batchService->setObjectName(QStringLiteral("lblServidor"));
    m_batchBar = new QProgressBar(m_batchPanel);
    m_batchBar->setObjectName(QStringLiteral("pbImportacao"));
    auto *parar = new QPushButton(QStringLiteral("Parar"), m_batchPanel);
    parar->setObjectName(QStringLiteral("btnParar"));
    parar->setAutoDefault(false);
    connect(parar, &QPushButton::clicked, this, &TfCadastroClientes::cancelar);
    // "Parar" is kept in m_buttons so that setBusy can skip it by name and importarPorCodigo can
    // focus it.
    m_buttons.insert(QStringLiteral("btnParar"), parar);
    auto *batchBar = new QHBoxLayout;
    batchBar->setSpacing(10);
    batchBar->addWidget(m_batchBar, 1);
    batchBar->addWidget(parar);
    auto *batchLayout = new QVBoxLayout(m_batchPanel);
    batchLayout->setContentsMargins(14, 10, 14, 10);
    batchLayout->setSpacing(6);
    batchLayout->addWidget(m_batchLines);
    batchLayout->addWidget(m_batchCode);
    batchLayout->addWidget(m_batchService);
    batchLayout->addLayout(batchBar);
    // The panel stays hidden until importarPorCodigo starts a file.
    m_batchPanel->hide();

    auto *layout = new QVBoxLayout(this);
    // The top margin leaves HeadingHeight free for the framed window's heading.
    layout->setContentsMargins(18, HeadingHeight + 14, 18, 16);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(details);
    layout->addWidget(m_transferPanel);
    layout->addWidget(m_batchPanel);
    layout->addLayout(buttons);
    applyTheme();
    // This fills the edits from whatever row is current, which may be none yet.
    showDetails();
}

TfCadastroClientes::~TfCadastroClientes()
{
    // The request's callbacks capture this, so any request still pending is cancelled before the
    // window goes away.
    m_request.cancel();
}

// Only empty functions are replaced, so a caller can supply one chooser and keep the default for
// the other. The default customerId runs TfConsultaCliente modally and returns its id only on
// Accepted. The default codeFile offers *.txt files starting in the given folder.
void TfCadastroClientes::setDialogs(const Dialogs &dialogs)
{
    m_dialogs = dialogs;
    if (!m_dialogs.customerId)
        m_dialogs.customerId = [this]() {
            TfConsultaCliente dialog(m_session.prompts(), m_session.Sistema, this);
            return dialog.exec() == QDialog::Accepted ? dialog.id() : QString();
        };
    if (!m_dialogs.codeFile)
        m_dialogs.codeFile = [this](const QString &folder) {
            return QFileDialog::getOpenFileName(this, QString(), folder,
                                                QStringLiteral("Arquivo Texto (*.txt)"));
        };
}

bool TfCadastroClientes::busy() const
{
    // This is true while a single-customer request is pending or a file import is running. Either
    // one blocks the other actions and closing.
    return m_request.active() || m_batch->running();
}

// Converts the grid's current position to a TbCliente row id; there is no current index when the
// grid is empty or nothing is selected.
int TfCadastroClientes::currentRowId() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return -1;
    return m_session.dm().TbCliente->rowIdAt(current.row());
}

// customerRow finds the row id for the code, and positionOf turns it into a display position. When
// either step gives a negative value, the selection is left as it was.
void TfCadastroClientes::selectCustomer(qint64 code)
{
    const Table &clientes = *m_session.dm().TbCliente;
    const int row = customerRow(clientes, code);
    const int position = row < 0 ? -1 : clientes.positionOf(row);
    if (position < 0)
        return;
    m_grid->setCurrentIndex(m_model->index(position, 0));
    m_grid->scrollTo(m_grid->currentIndex());
}

// row may be -1 when nothing is current, and it is still passed to cellText for every field. EMAIL
// is lower-cased for display only. The cursor is reset to 0 so a long text shows its start, and
// the tooltip carries the full text.
void TfCadastroClientes::showDetails()
{
    const Table &clientes = *m_session.dm().TbCliente;
    const int row = currentRowId();
    for (const RegisterColumn &c : Columns) {
        QString text = cellText(clientes, row, clientes.field(QLatin1String(c.field)), 0);
        if (qstrcmp(c.field, "EMAIL") == 0)
            text = text.toLower();
        QLineEdit *edit = m_details.value(QLatin1String(c.field));
        edit->setText(text);
        edit->setCursorPosition(0);
        edit->setToolTip(text);
    }
}

// Scans in display order and stops at the first Razão Social that starts with the typed text,
// ignoring case. For example, "sup" matches "SUPERMERCADO". An empty search matches the first row
// whenever the table has any rows.
void TfCadastroClientes::buscar()
{
    const Table &clientes = *m_session.dm().TbCliente;
    const QString wanted = m_busca->text();
    const int razao = clientes.field(QStringLiteral("RAZAO"));
    for (int position = 0; position < clientes.rowCount(); ++position) {
        if (clientes.text(clientes.rowIdAt(position), razao)
                .startsWith(wanted, Qt::CaseInsensitive)) {
            m_grid->setCurrentIndex(m_model->index(position, 0));
            m_grid->scrollTo(m_grid->currentIndex());
            return;
        }
    }
    m_session.prompts().plain(QStringLiteral("Razão Social não encontrada."));
    m_busca->setFocus();
}

// This needs a current row and no work in hand. CODIGO is read as a real and narrowed to qint64
// for the request and the panel text.
void TfCadastroClientes::atualizar()
{
    const int row = currentRowId();
    if (busy() || row < 0)
        return;
    const Table &clientes = *m_session.dm().TbCliente;
    const qint64 code = qint64(clientes.real(row, clientes.field(QStringLiteral("CODIGO"))));
    // The window goes busy before the call so that no other action starts while the request is
    // being set up.
    setBusy(true);
    m_transferPanel->start(QStringLiteral("Atualizando o cliente %1…").arg(code));
    // The handle is kept so that busy() and cancelar can see the request. The end callback selects
    // the result and the progress callback shows which service is being asked.
    m_request = m_customers->AtualizarCliente(
        code, this, [this](const CustomerReport &r) { requestEnded(r); },
        [this](const TransferProgress &p) { m_transferPanel->setStatus(p.status); });
    if (!m_request.active())
        setBusy(false); // it ended before it started
}

// Deletes the current customer after confirmation. The removal is saved through TableChange; on a
// save error the message is shown and the selection is left alone.
void TfCadastroClientes::excluir()
{
    const int row = currentRowId();
    if (busy() || row < 0)
        return;
    Prompts &prompts = m_session.prompts();
    if (!prompts.confirm(QStringLiteral("Confirma exclusão ?")))
        return;
    TDmDados &dm = m_session.dm();
    Table &clientes = *dm.TbCliente;
    // The display position is taken before removeRow, because the row ids and positions shift once
    // the row is gone.
    const int position = m_grid->currentIndex().row();
    const qint64 code = qint64(clientes.real(row, clientes.field(QStringLiteral("CODIGO"))));
    // The change is opened on TbCliente before the removal, and its save() reports failure as a
    // non-empty message.
    TableChange change(dm, {&clientes});
    clientes.removeRow(row);
    if (const QString error = change.save(); !error.isEmpty()) {
        prompts.error(error);
        return;
    }
    qCInfo(lcCustomers) << "customer" << code << "deleted";
    // The same position is selected again, clamped to the new last row. For example, deleting
    // position 4 of 5 rows leaves 4 rows and selects position 3.
    if (clientes.rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::min(position, clientes.rowCount() - 1), 0));
    showDetails();
}

void TfCadastroClientes::importar()
{
    if (busy())
        return;
    // An empty id means the chooser was closed without accepting, so nothing starts.
    const QString id = m_dialogs.customerId();
    if (id.isEmpty())
        return;
    setBusy(true);
    m_transferPanel->start(QStringLiteral("Importando o cliente %1…").arg(id));
    m_request = m_customers->ImportarCliente(
        id, true, this, [this](const CustomerReport &r) { requestEnded(r); },
        [this](const TransferProgress &p) { m_transferPanel->setStatus(p.status); });
    if (!m_request.active())
        setBusy(false);
}

void TfCadastroClientes::requestEnded(const CustomerReport &report)
{
    // The handle is cleared first so that busy() is already false when setBusy(false) runs.
    m_request = {};
    setBusy(false);
    // These three outcomes leave the customer in the table, so it is selected. Any other outcome
    // only refreshes the edits.
    if (report.outcome == CustomerOutcome::Added || report.outcome == CustomerOutcome::Updated ||
        report.outcome == CustomerOutcome::AlreadyRegistered)
        selectCustomer(report.codigo);
    showDetails();
}

void TfCadastroClientes::importarPorCodigo()
{
    if (busy())
        return;
    Prompts &prompts = m_session.prompts();
    if (!prompts.confirm(QStringLiteral("Caso o arquivo possua código de clientes já cadastros, "
                                        "estes não terão seus dados atualizados. Confirma "
                                        "importação?")))
        return;
    // The chooser starts from the path Folders::file gives for the program folder and "txt". An
    // empty result means no file was chosen.
    const QString path = m_dialogs.codeFile(
        Folders::file(m_session.dm().folders().program(), QStringLiteral("txt")));
    if (path.isEmpty())
        return;
    // The panel's labels are cleared before start(), so no text from an earlier file is left over.
    m_batchLines->clear();
    m_batchCode->clear();
    m_batchService->clear();
    // start() returns a non-empty message when it refuses the file. In that case the window never
    // goes busy and the panel stays hidden.
    if (const QString error = m_batch->start(path); !error.isEmpty()) {
        prompts.error(error);
        return;
    }
    // The range is at least 0..1, so a file with no lines still gives the bar a valid range.
    m_batchBar->setRange(0, std::max(1, m_batch->totalLines()));
    m_batchBar->setValue(0);
    setBusy(true);
    m_batchPanel->show();
    m_buttons.value(QStringLiteral("btnParar"))->setFocus();
}

// Runs on each progressed signal. The service label is cleared here and filled again by the next
// serviceStatus signal, so it only ever names the current code's service.
void TfCadastroClientes::batchProgressed()
{
    m_batchLines->setText(QStringLiteral("Linhas lidas: %1 de %2  —  clientes importados: %3")
                              .arg(m_batch->linesRead())
                              .arg(m_batch->totalLines())
                              .arg(m_batch->imported()));
    // An empty current code means the line just read had none.
    m_batchCode->setText(m_batch->currentCode().isEmpty()
                             ? QStringLiteral("Linha sem código")
                             : QStringLiteral("Cliente: ") + m_batch->currentCode());
    m_batchService->clear();
    m_batchBar->setValue(m_batch->linesRead());
}

// The panel is hidden and the window leaves busy before the summary is shown, so the prompt does
// not sit over a blocked window.
void TfCadastroClientes::batchEnded(int end)
{
    m_batchPanel->hide();
    setBusy(false);
    QString text = CustomerBatch::summaryText(m_batch->linesRead(), m_batch->imported());
    // Any end other than Completed is reported as an interruption, with the same line and import
    // counts.
    if (CustomerBatch::End(end) != CustomerBatch::End::Completed)
        text = QStringLiteral("Importação interrompida.\n") + text;
    m_session.prompts().information(text);
    showDetails();
}

// A running batch takes precedence. stop() is asked for here, and the panel and busy state are
// left for batchEnded to clear.
void TfCadastroClientes::cancelar()
{
    if (m_batch->running()) {
        m_batch->stop();
        return;
    }
    // With neither kind of work in hand, Cancelar does nothing.
    if (!m_request.active())
        return;
    m_request.cancel();
    // After a cancel the window leaves busy at once, without going through requestEnded.
    m_request = {};
    qCInfo(lcCustomers) << "customer request cancelled by the user";
    setBusy(false);
}

void TfCadastroClientes::setBusy(bool busy)
{
    // "Parar" is the one button never disabled, so a running file import can always be stopped.
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        if (it.key() != QLatin1String("btnParar"))
            it.value()->setEnabled(!busy);
    m_busca->setEnabled(!busy);
    m_grid->setEnabled(!busy);
    // On leaving busy, the transfer panel is closed and focus returns to the grid.
    if (!busy) {
        m_transferPanel->finish();
        m_grid->setFocus();
    }
}

// Closing waits for the work in hand: it is cancelled or stopped first.
void TfCadastroClientes::done(int result)
{
    // This refusal covers Sair and Esc alike, since both go through done().
    if (busy()) {
        m_session.prompts().plain(Pending);
        return;
    }
    FramedWindow::done(result);
}

void TfCadastroClientes::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Only a show asked for by the program resets the window. A spontaneous show from the window
    // system keeps the search text and the selection.
    if (event->spontaneous())
        return;
    m_busca->clear();
    // The first row is made current only when nothing is, so a selection kept from an earlier
    // opening survives.
    if (!m_grid->currentIndex().isValid() && m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    showDetails();
    m_busca->setFocus();
}

void TfCadastroClientes::keyPressEvent(QKeyEvent *event)
{
    // QLineEdit emits returnPressed and then passes the key on, so "Busca" still searches while
    // the window itself never acts on Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;                         // never a default button
    FramedWindow::keyPressEvent(event); // Esc closes
}

} // namespace vorpex
