/*
 * Builds the payment-term policy window: a search edit above a grid that views the policies table
 * through a TableModel with its own order and row filter. Each programmatic show clears the
 * earlier choice, works out the allowed average term from the order value set beforehand, returns
 * to description order and filters the rows by payment type, average term and search text. Enter
 * in the search edit filters again, a header click reorders by that column's field when the table
 * has an index definition for it, and a double-click records the row's description and accepts.
 * choose() wraps these steps in one modal call.
 */
#include "orders/ui/tfconsultapolprazos.h"

#include "data/dmdados.h"
#include "data/table.h"
#include "data/tablemodel.h"
#include "orders/paymentterms.h"
#include "widgets/listview.h"
#include "widgets/textroom.h"
#include "widgets/uppercasevalidator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

namespace vorpex {

namespace {

// Fixed size handed to FramedWindow.
constexpr QSize WindowSize(600, 430);
// Field name shared by the first column, the default order and the value read back when a policy
// is chosen.
const QString ByDescription = QStringLiteral("DESCRICAO");

} // namespace

TfConsultaPolPrazos::TfConsultaPolPrazos(TDmDados &dm, QWidget *parent)
    : FramedWindow(QStringLiteral("TfConsultaPolPrazos"),
                   QStringLiteral("::: CONSULTA DE POLÍTICAS DE PRAZOS :::"), WindowSize, parent)
    , m_dm(dm)
{
    auto *caption = new QLabel(QStringLiteral("Consultar"), this);
    caption->setObjectName(QStringLiteral("lblConsultar"));
    m_consulta = new QLineEdit(this);
    m_consulta->setObjectName(QStringLiteral("EdtConsultar"));
    m_consulta->setValidator(new UpperCaseValidator(m_consulta));
    // The filter is applied again only on Enter, not on each key typed.
    connect(m_consulta, &QLineEdit::returnPressed, this, &TfConsultaPolPrazos::applyFilter);

    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    m_grid->setAccessibleName(QStringLiteral("Políticas de prazos"));
    m_grid->setTabKeyNavigation(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const QVector<ListColumn> columns = {{ByDescription, QStringLiteral("Condição"), 300},
                                         {QStringLiteral("PRAZOMEDIO"),
                                          QStringLiteral("Prazo médio"), 90},
                                         {QStringLiteral("DESCFORVORPEX"),
                                          QStringLiteral("Tipo de Forma"), 140}};
    // The list keeps its own order and filter; the policies table stays as it is.
    m_model = new TableModel(m_dm.TbPolPrazos, columns, m_grid);
    // Set here for the first show as well; showEvent sets it again on every show.
    m_model->setOrder(ByDescription);
    m_grid->setModel(m_model);
    // The fixed widths go in first so fitColumns has a starting width for each column.
    for (int c = 0; c < columns.size(); ++c)
        m_grid->setColumnWidth(c, columns[c].width);
    TextRoom::fitColumns(m_grid); // titles whole in this font
    // A click on a title reorders the list; titleClicked decides whether the column can be
    // ordered.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfConsultaPolPrazos::titleClicked);
    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { choosePolicy(index.row()); });

    auto *search = new QHBoxLayout;
    search->setSpacing(8);
    search->addWidget(caption);
    search->addWidget(m_consulta, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, HeadingHeight + 14, 18, 16);
    layout->setSpacing(10);
    layout->addLayout(search);
    layout->addWidget(m_grid, 1);
    applyTheme();
}

// The window lives on the stack for the one call; the value and payment type are set before exec
// so that showEvent, which runs inside exec, computes the average term and filter from them.
std::optional<QString> TfConsultaPolPrazos::choose(TDmDados &dm, double vValorPd,
                                                   const QString &TipoPagamento, QWidget *parent)
{
    TfConsultaPolPrazos window(dm, parent);
    window.setValorPedido(vValorPd);
    window.setTipoPagamento(TipoPagamento);
    // A rejected window and an accepted one with an empty description both give no choice.
    if (window.exec() != Accepted || window.chosen().isEmpty())
        return std::nullopt;
    return window.chosen();
}

void TfConsultaPolPrazos::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Shows that come from the window system, such as restoring a minimized window, keep the
    // current filter and choice; only a show by the program starts afresh.
    if (event->spontaneous())
        return;
    m_chosen.clear();
    // The allowed average term depends on the order value and the terms table; it feeds the filter
    // and is readable through wPzMd.
    m_pzMd = allowedAverageTerm(*m_dm.TbPrazos, m_valorPd);
    m_model->setOrder(ByDescription);
    // Filtered after the order is reset, so the row selected first is the first by description.
    applyFilter();
    m_consulta->setFocus();
}

void TfConsultaPolPrazos::applyFilter()
{
    // Replaces any earlier filter; the search text is read afresh on each call.
    m_model->setRowFilter(policyWindowFilter(m_tipoPagamento, m_pzMd, m_consulta->text()));
    // With no rows left by the filter nothing is selected.
    if (m_grid->model()->rowCount() > 0)
        m_grid->selectRow(0);
}

void TfConsultaPolPrazos::titleClicked(int column)
{
    // The column's field name comes from the header's Qt::UserRole data, not from its visible
    // title.
    const QString field =
        m_grid->model()->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
    // Clicks on columns whose field has no index definition leave the order unchanged.
    if (m_dm.TbPolPrazos->indexDef(field))
        m_model->setOrder(field);
}

void TfConsultaPolPrazos::choosePolicy(int position)
{
    const Table &policies = *m_dm.TbPolPrazos;
    // The grid row is a position in the filtered and ordered view; rowIdAt maps it to the table
    // row, and a negative id leaves the window open with no choice.
    const int row = m_model->rowIdAt(position);
    if (row < 0)
        return;
    // The description is read from the policies table itself, so the value returned is the stored
    // text, not what the grid shows.
    m_chosen = policies.text(row, policies.field(ByDescription));
    accept();
}



} // namespace vorpex
