/*
 * Shows the stored quotations in an upper grid and the items of the selected one in a lower grid,
 * with search, print, delete, reopen, copy and convert-to-order actions. The constructor only
 * builds widgets; each show by the program reads both lists sorted by quotation number, and every
 * change of the upper grid's current row refills the items grid through showItems. m_lines keeps
 * the read lines in the same order as the model's rows, so a row index maps back to its NUMORC.
 * Every action starts from selectedNumber, where 0 means no line, and the delete action re-reads
 * the lists in the order last used.
 */
#include "quotations/ui/tforcamentosg.h"

#include "data/dmdados.h"
#include "data/numberformat.h"
#include "data/prompts.h"
#include "data/session.h"
#include "quotations/currentquotation.h"
#include "quotations/quotationfields.h"
#include "quotations/ui/textrowsmodel.h"
#include "widgets/listview.h"
#include "widgets/textroom.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace vorpex {

namespace {

// Fixed outer size handed to FramedWindow.
constexpr QSize WindowSize(1100, 650);
// Used for the numeric columns, so figures line up on their last digit.
const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

QString dateText(const QDate &date)
{
    // An invalid date becomes an empty cell rather than text.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Keeps the button from becoming the default button, so Return does not click it by accident.
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
    return b;
}

// Columns at least as wide as their titles and their longest values (longest[c]) need.
QTableView *list(const QString &name, TextRowsModel *model, const QList<QStringList> &longest,
                 QWidget *parent)
{
    QTableView *view = makeListView(name, parent);
    view->setModel(model);
    // The model's declared widths come first, and fitColumns can then widen columns from the
    // sample texts.
    for (int c = 0; c < model->columns().size(); ++c)
        view->setColumnWidth(c, model->columns()[c].width);
    TextRoom::fitColumns(view, longest);
    return view;
}

} // namespace

TfOrcamentosG::TfOrcamentosG(Session &session, QWidget *parent)
    : FramedWindow(QStringLiteral("TfOrcamentosG"), QStringLiteral("::: ORÇAMENTOS CONCLUÍDOS :::"),
                   WindowSize, parent)
    , m_session(session)
{
    // Builds the widgets only; no data is read until the window is shown.
    buildWindow();
}

void TfOrcamentosG::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    // The larger top margin leaves room for FramedWindow's heading band.
    outer->setContentsMargins(12, HeadingHeight + 6, 12, 10);
    outer->setSpacing(6);

    auto *search = new QHBoxLayout();
    search->addWidget(new QLabel(QStringLiteral("Buscar por"), this));
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("cbxCampo"));
    // buscar maps the chosen text back to a column with quotationColumnNamed, so these names and
    // that lookup must agree.
    m_column->addItems(quotationSearchColumns());
    search->addWidget(m_column);
    search->addWidget(new QLabel(QStringLiteral("Buscar"), this));
    m_buscar = new QLineEdit(this);
    m_buscar->setObjectName(QStringLiteral("edtBuscar"));
    // Lets eventFilter catch Return and Enter here and run the search.
    m_buscar->installEventFilter(this);
    search->addWidget(m_buscar, 1);
    outer->addLayout(search);

    // Builds the first, previous, next and last buttons for one grid, named prefix plus 1 to 4.
    const auto nav = [this](QTableView *view, const QString &prefix) {
        auto *row = new QHBoxLayout();
        const QStringList captions{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                                   QStringLiteral(">|")};
        const QStringList hints{QStringLiteral("Primeiro"), QStringLiteral("Anterior"),
                                QStringLiteral("Próximo"), QStringLiteral("Último")};
        for (int i = 0; i < 4; ++i) {
            QPushButton *b = button(captions[i], prefix + QString::number(i + 1), this);
            b->setToolTip(hints[i]);
            b->setFixedWidth(40);
            row->addWidget(b);
            // The target row is worked out at click time from the model's current row count, so
            // the buttons follow later re-reads.
            connect(b, &QPushButton::clicked, this, [view, i] {
                const int rows = view->model()->rowCount();
                if (rows == 0)
                    return;
                // No current row counts as row 0. For example, with 5 rows ">" goes to row 1, and
                // on row 4 ">" stays at min(4, 5) = 4.
                const int current = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
                const int target = i == 0   ? 0
                                   : i == 1 ? std::max(0, current - 1)
                                   : i == 2 ? std::min(rows - 1, current + 1)
                                            : rows - 1;
                // On the upper grid this fires currentRowChanged, which refills the items grid.
                view->setCurrentIndex(view->model()->index(target, 0));
            });
        }
        row->addStretch();
        return row;
    };

    // Seventeen columns. Their order must match the fields that readLists puts into each row.
    m_listModel = new TextRowsModel({{QStringLiteral("Número do Orçamento"), 160, Right},
                                     {QStringLiteral("Data"), 80},
                                     {QStringLiteral("Cliente"), 220},
                                     {QStringLiteral("Modelo"), 110},
                                     {QStringLiteral("Placa"), 80},
                                     {QStringLiteral("Ano"), 50},
                                     {QStringLiteral("Cor"), 80},
                                     {QStringLiteral("Endereço"), 220},
                                     {QStringLiteral("Fone Fixo"), 110},
                                     {QStringLiteral("Celular"), 110},
                                     {QStringLiteral("Identidade"), 100},
                                     {QStringLiteral("CPF"), 100},
                                     {QStringLiteral("Marca"), 100},
                                     {QStringLiteral("Nascimento"), 80},
                                     {QStringLiteral("Validade"), 80},
                                     {QStringLiteral("Email"), 180},
                                     {QStringLiteral("Descrição do Problema"), 300}},
                                    this);
    // The address, e-mail and problem may end in "…"; the rest shows whole.
    const QString phone = QStringLiteral("(099) 99999-9999");
    const QString date = QStringLiteral("99/99/9999");
    // One sample per column, in the same order as the columns. A column with an empty or missing
    // sample is not widened by text.
    m_list = list(QStringLiteral("DBGrid1"), m_listModel,
                  {{QStringLiteral("999999")},
                   {date},
                   {TextRoom::fieldText(41)},
                   {TextRoom::fieldText(16)},
                   {QStringLiteral("WWW9W99")},
                   {QStringLiteral("9999")},
                   {TextRoom::fieldText(16)},
                   {},
                   {phone},
                   {phone},
                   {QStringLiteral("999999999999999")},
                   {QStringLiteral("99999999999")},
                   {TextRoom::fieldText(16)},
                   {QStringLiteral("99/99")},
                   {date}},
                  this);
    m_list->setAccessibleName(QStringLiteral("Orçamentos concluídos"));
    outer->addWidget(m_list, 3);
    // Each navigation row sits directly under the grid it moves.
    outer->addLayout(nav(m_list, QStringLiteral("btnNavOrc")));

    m_itemsModel = new TextRowsModel({{QStringLiteral("Código"), 90},
                                      {QStringLiteral("Especificação"), 400},
                                      {QStringLiteral("Preço"), 100, Right},
                                      {QStringLiteral("Quantidade"), 90, Right},
                                      {QStringLiteral("Total"), 110, Right}},
                                     this);
    // Same layout scheme for the items: code, description, then three right-aligned figures.
    m_items = list(QStringLiteral("DBGrid2"), m_itemsModel,
                   {{TextRoom::LongestCode},
                    {TextRoom::fieldText(40)},
                    {TextRoom::LongestPrice},
                    {QStringLiteral("99.999")},
                    {TextRoom::LongestTotal}},
                   this);
    m_items->setAccessibleName(QStringLiteral("Itens do orçamento"));
    outer->addWidget(m_items, 2);
    outer->addLayout(nav(m_items, QStringLiteral("btnNavItem")));

    auto *actions = new QHBoxLayout();
    QPushButton *imprimir = button(QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), this);
    QPushButton *novo =
        button(QStringLiteral("Gerar novo orçamento"), QStringLiteral("btnGerarNovo"), this);
    novo->setToolTip(QStringLiteral("Use essa opção para gerar um orçamento, igual ao selecionado, "
                                    "mas com um novo código ."));
    QPushButton *excluir = button(QStringLiteral("Excluir"), QStringLiteral("btnExcluir"), this);
    QPushButton *pedido =
        button(QStringLiteral("Gerar Pedido"), QStringLiteral("btnGerarPedido"), this);
    QPushButton *reabrir = button(QStringLiteral("Reabrir"), QStringLiteral("btnReabrir"), this);
    reabrir->setToolTip(
        QStringLiteral("Use essa opção para alterar os dados de um orçamento já existente."));
    // All five actions get the same minimum width and sit left of a stretch.
    for (QPushButton *b : {imprimir, novo, excluir, pedido, reabrir}) {
        b->setMinimumWidth(150);
        actions->addWidget(b);
    }
    actions->addStretch();
    outer->addLayout(actions);
    connect(imprimir, &QPushButton::clicked, this, &TfOrcamentosG::imprimir);
    connect(novo, &QPushButton::clicked, this, &TfOrcamentosG::gerarNovo);
    connect(excluir, &QPushButton::clicked, this, &TfOrcamentosG::excluir);
    connect(pedido, &QPushButton::clicked, this, &TfOrcamentosG::gerarPedido);
    connect(reabrir, &QPushButton::clicked, this, &TfOrcamentosG::reabrir);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection made earlier would go to the old one.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfOrcamentosG::showItems);
}

void TfOrcamentosG::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Shows coming from the window system, such as a restore, keep the current list and position;
    // only a show by the program reloads.
    if (event->spontaneous())
        return;
    // Reloads in quotation-number order and empties the search text.
    readLists(QuotationColumn::NumOrc);
    m_buscar->clear();
}

void TfOrcamentosG::readLists(QuotationColumn order)
{
    // Remembered so excluir can reload in the same order.
    m_order = order;
    m_lines = quotationList(*m_session.dm().TbOrcGeral, order);
    QVector<QStringList> rows;
    rows.reserve(int(m_lines.size()));
    // Each row is built in column order, and m_lines keeps the same index as the model row.
    for (const QuotationListLine &l : m_lines)
        rows << QStringList{quotationNumberText(l.NUMORC),
                            dateText(l.DATA),
                            l.CLIENTE,
                            l.MODELO,
                            l.PLACA,
                            l.ANO,
                            l.COR,
                            l.ENDERECO,
                            l.FONECLIFIX,
                            l.FONECLICEL,
                            l.IDENTIDADE,
                            l.CPF,
                            l.MARCA,
                            l.NASCIMENTO,
                            dateText(l.VALIDADE),
                            l.EMAIL,
                            l.DESCRICAO};
    m_listModel->setRows(rows);
    // The first line is selected after every reload, so any earlier selection is lost.
    selectLine(0);
    // Called directly because with no lines selectLine selects nothing, no row change fires, and
    // the items grid would otherwise keep stale rows.
    showItems();
}

void TfOrcamentosG::selectLine(int line)
{
    // Out-of-range indexes are ignored, which keeps an empty list without a current row.
    if (line >= 0 && line < lineCount())
        m_list->setCurrentIndex(m_listModel->index(line, 0));
}

double TfOrcamentosG::selectedNumber() const
{
    const QModelIndex current = m_list->currentIndex();
    // A row past m_lines also gives 0, the value every action treats as "nothing selected".
    if (!current.isValid() || current.row() >= lineCount())
        return 0;
    return m_lines[std::size_t(current.row())].NUMORC;
}

void TfOrcamentosG::showItems()
{
    QVector<QStringList> rows;
    const double numero = selectedNumber();
    // With no selection the rows stay empty, so setRows clears the items grid.
    if (numero != 0)
        for (const QuotationItemLine &i : quotationItems(*m_session.dm().TbOrcGeral, numero))
            rows << QStringList{i.CODIGO, i.ESPECIF, formatNumber(i.PRECO, u"##,##0.00"),
                                formatPlainNumber(i.QUANT), formatNumber(i.total(), u"##,##0.00")};
    m_itemsModel->setRows(rows);
}

void TfOrcamentosG::buscar()
{
    const std::optional<QuotationColumn> column = quotationColumnNamed(m_column->currentText());
    const QString text = m_buscar->text().trimmed();
    // An unknown column or blank text does nothing, and the list keeps its order.
    if (!column || text.isEmpty())
        return;
    // Reloads sorted by the chosen column before searching, so the found index refers to the new
    // m_lines order.
    readLists(*column);
    const int found = findQuotation(m_lines, *column, text);
    if (found < 0) {
        // When nothing is found, the list stays in the new order with its first line selected.
        m_session.prompts().information(notFoundMessage());
        return;
    }
    selectLine(found);
}

void TfOrcamentosG::imprimir()
{
    const double numero = selectedNumber();
    // Needs both a selected line and a hook set through setPrinter.
    if (numero == 0 || !m_print)
        return;
    m_print(numero, quotationValue(*m_session.dm().TbOrcGeral, numero));
}

void TfOrcamentosG::excluir()
{
    const double numero = selectedNumber();
    if (numero == 0)
        return;
    // The message is shown whatever its kind, and the list is reloaded in the same order even when
    // the deletion failed.
    const OrderMessage error = deleteQuotation(m_session.dm(), numero);
    m_session.prompts().show(error.kind, error.text);
    readLists(m_order);
}

void TfOrcamentosG::reabrir()
{
    const double numero = selectedNumber();
    // Declining the question leaves everything as it is.
    if (numero == 0 || !m_session.prompts().confirm(reopenQuestion(numero)))
        return;
    // Loads the stored quotation into the current quotation. The window closes with accept on any
    // outcome that is not an error.
    const OrderMessage done = currentQuotation(m_session).reopen(numero);
    m_session.prompts().show(done.kind, done.text);
    if (done.kind != MessageKind::Error)
        accept();
}

void TfOrcamentosG::gerarNovo()
{
    const double numero = selectedNumber();
    if (numero == 0 || !m_session.prompts().confirm(copyQuestion(numero)))
        return;
    // Same flow as reabrir, but the copy gets a new number.
    const OrderMessage done = currentQuotation(m_session).copyAsNew(numero);
    m_session.prompts().show(done.kind, done.text);
    if (done.kind != MessageKind::Error)
        accept();
}

void TfOrcamentosG::gerarPedido()
{
    const double numero = selectedNumber();
    if (numero == 0)
        return;
    // quotationToOrder receives the prompts so it can ask its own questions. The window stays open
    // afterwards.
    const QuotationToOrder r = quotationToOrder(m_session, numero, m_session.prompts());
    m_session.prompts().show(r.message.kind, r.message.text);
}

bool TfOrcamentosG::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter in the search field are consumed; every other key and widget goes on
    // to the base filter.
    if (watched == m_buscar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            buscar();
            return true;
        }
    }
    return FramedWindow::eventFilter(watched, event);
}

} // namespace vorpex
