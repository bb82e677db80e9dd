#include "catalog/ui/tfcaracteristicas.h"

#include "catalog/keyrangemodel.h"
#include "data/dmdados.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace vorpex {

namespace {
constexpr QSize WindowSize(620, 380);
} // namespace

TfCaracteristicas::TfCaracteristicas(TDmDados &dm, QWidget *parent)
    : ItemWindow(QStringLiteral("TfCaracteristicas"), QStringLiteral("APLICAÇÕES"), WindowSize,
                 parent)
{
    // The product table's own order and cursor stay as the main list left them: the rows
    // of the code are read through the code index.
    m_model = new KeyRangeModel(dm.TbProdutos, QStringLiteral("CODIGO"),
                                {{QStringLiteral("APLICAC"), QString(), 560}}, this);
    m_model->setCellCharacters(0); // the window is where a long application is read whole
    m_grid = new QTableView(this);
    m_grid->setAccessibleName(QStringLiteral("Aplicações"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->horizontalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->setWordWrap(true);
    closeOnKeys(m_grid);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, HeadingHeight + 14, 18, 16);
    layout->addWidget(m_grid);
    applyTheme();
}

void TfCaracteristicas::setItem(const QString &code)
{
    m_model->setKey(code);
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void TfCaracteristicas::showEvent(QShowEvent *event)
{
    ItemWindow::showEvent(event);
    m_grid->setFocus();
}

} // namespace vorpex
