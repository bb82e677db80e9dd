/*
 * Shows one item's photo next to a grid built on the shared price table TbParPr, which is filtered
 * to that item's rows while the window is up. setItem has to come before the window is shown,
 * because the filter is built from the stored code when the program shows the window. done and the
 * destructor both clear the filter. m_restricted makes sure the filter is cleared only once per
 * restriction and never when it was not set.
 */
#include "catalog/ui/tfinformacoesestoque.h"

#include "catalog/keyrangemodel.h"
#include "data/dmdados.h"
#include "data/table.h"
#include "data/tablemodel.h"
#include "widgets/listview.h"
#include "widgets/textroom.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QTableView>

#include <algorithm>

namespace vorpex {

namespace {
constexpr QSize WindowSize(800, 320);
constexpr QSize PhotoSize(240, 240);
} // namespace

TfInformacoesEstoque::TfInformacoesEstoque(TDmDados &dm, QWidget *parent)
    : ItemWindow(QStringLiteral("TfInformacoesEstoque"), QStringLiteral("INFORMAÇÕES DE ESTOQUE"),
                 WindowSize, parent)
    , m_dm(dm)
{
    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("ImgPeca"));
    m_photo->setFixedSize(PhotoSize);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setFrameShape(QFrame::StyledPanel);
    m_photo->setStyleSheet(QStringLiteral("background-color: white;"));

    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    m_grid->setAccessibleName(QStringLiteral("Estoque por loja"));
    m_grid->setTabKeyNavigation(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const QVector<ListColumn> columns = {
        {QStringLiteral("LA"), QStringLiteral("Loja"), 40},
        {QStringLiteral("NomeLoja"), QStringLiteral("Nome"), 190},
        {QStringLiteral("PreAta"), QStringLiteral("Pç Venda"), 80},
        {QStringLiteral("PreAtaPro"), QStringLiteral("Pç Prom."), 80},
        {QStringLiteral("Saldo"), QStringLiteral("Saldo"), 70},
        {QStringLiteral("Curva"), QStringLiteral("Curva"), 50}};
    // The model is built on the same TbParPr table that restrictPrices filters, so the grid lists
    // only the item's rows while the restriction holds.
    m_model = new TableModel(dm.TbParPr, columns, this);
    m_grid->setModel(m_model);
    for (int c = 0; c < columns.size(); ++c)
        m_grid->setColumnWidth(c, columns[c].width);
    // Prices and balances whole in this font.
    TextRoom::fitColumns(
        m_grid,
        {{}, {}, {TextRoom::LongestPrice}, {TextRoom::LongestPrice}, {TextRoom::LongestBalance}});
    closeOnKeys(m_grid);

    auto *layout = new QHBoxLayout(this);
    // The top margin adds HeadingHeight so the photo and grid start below the window's heading.
    layout->setContentsMargins(18, HeadingHeight + 14, 18, 16);
    layout->setSpacing(12);
    layout->addWidget(m_photo, 0, Qt::AlignTop);
    layout->addWidget(m_grid, 1);
    applyTheme();
}

TfInformacoesEstoque::~TfInformacoesEstoque()
{
    // The destructor also releases the filter, so the shared table is cleared even if the window
    // is destroyed without done; after done the m_restricted guard makes this call do nothing.
    releasePrices();
}

void TfInformacoesEstoque::setItem(const QString &code, const QPixmap &photo)
{
    m_code = code;
    m_picture = photo;
    // A null photo clears the label. Any other photo is scaled to fit 236x236 while keeping its
    // aspect ratio, so an 800x600 picture becomes 236x177.
    m_photo->setPixmap(photo.isNull() ? QPixmap()
                                      : photo.scaled(PhotoSize - QSize(4, 4), Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation));
}

void TfInformacoesEstoque::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, such as a restore after minimising. Only a
    // show requested by the program rebuilds the filter and moves the table back to its first row.
    if (!event->spontaneous())
        restrictPrices();
    ItemWindow::showEvent(event);
    m_grid->setFocus();
}

void TfInformacoesEstoque::done(int result)
{
    // The filter is released before the base class closes the window.
    releasePrices();
    ItemWindow::done(result);
}

void TfInformacoesEstoque::restrictPrices()
{
    Table &prices = *m_dm.TbParPr;
    // The item's rows come from one search of the code's index range; the filter then
    // only asks whether a row is one of them.
    std::vector<quint32> rows = keyRange(prices, QStringLiteral("CODIGO_LA"), m_code);
    // binary_search in the filter needs sorted ids, and keyRange does not promise any order.
    std::sort(rows.begin(), rows.end());
    // The filter owns the sorted ids, so each row test is a logarithmic search. An empty range
    // makes the filter reject every row, and the grid is empty.
    prices.setFilter([rows = std::move(rows)](const Table &, int rowId) {
        return std::binary_search(rows.begin(), rows.end(), quint32(rowId));
    });
    // Puts the table's cursor on the first of the item's rows under the new filter.
    prices.first();
    m_restricted = true;
}

void TfInformacoesEstoque::releasePrices()
{
    // Without this guard, a second call, such as done followed by the destructor, would clear the
    // filter again.
    if (!m_restricted)
        return;
    m_restricted = false;
    m_dm.TbParPr->clearFilter();
}

} // namespace vorpex
