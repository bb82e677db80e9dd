/*
 * Main window of the catalogue: it builds its panels, lists and button bar, runs the start-up
 * sequence, and hands the rest to hosted parts. The constructor builds the widgets, then
 * FormCreate runs the Startup steps, where any failure ends the program, and creates the list
 * models, the CatalogBrowser and the parts. The first show runs FormShow, and the first activation
 * shows the advertisement. The browser's item changes drive showItem, which fills the info,
 * related, price and photo panels. m_sizes holds splitter and column sizes: loaded by
 * CarregaConfig, applied by AjustarLeiaute, updated by moves and captures, saved on close. An
 * application-wide event filter restarts the idle hour, whose night-time timeout ends the program.
 */
#include "shell/ui/tfinicialvorpex.h"

#include "catalog/itempanels.h"
#include "catalog/photocipher.h"
#include "catalog/ui/catalogbrowser.h"
#include "catalog/ui/infopanel.h"
#include "catalog/ui/photopanel.h"
#include "catalog/ui/photoview.h"
#include "catalog/ui/productlistmenu.h"
#include "catalog/ui/productrowdelegate.h"
#include "catalog/ui/relatedlists.h"
#include "catalog/ui/reminderspart.h"
#include "catalog/ui/tfcaracteristicas.h"
#include "catalog/ui/tfgrupos.h"
#include "catalog/ui/tfinformacoesestoque.h"
#include "catalog/ui/tfzoom.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/edition.h"
#include "data/error.h"
#include "data/folders.h"
#include "data/globals.h"
#include "data/prompts.h"
#include "data/serversettings.h"
#include "data/session.h"
#include "data/storefields.h"
#include "data/summarytext.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tablemodel.h"
#include "data/tableschema.h"
#include "data/utils.h"
#include "orders/currentorder.h"
#include "orders/erpordertransmitter.h"
#include "orders/itemadder.h"
#include "orders/itemtiming.h"
#include "orders/ordertotals.h"
#include "orders/reminderrequest.h"
#include "orders/ui/tfconsultahisped.h"
#include "orders/ui/tfpedido.h"
#include "orders/ui/tfpedidosant.h"
#include "pricing/pricepanel.h"
#include "pricing/pricing.h"
#include "reports/ui/tfrpedido.h"
#include "quotations/currentquotation.h"
#include "quotations/ui/orderactions.h"
#include "quotations/ui/quotationwindows.h"
#include "services/transfers.h"
#include "shell/startuplog.h"
#include "shell/startup.h"
#include "shell/startuprules.h"
#include "shell/ui/auxiliarywindows.h"
#include "shell/ui/orderwindows.h"
#include "shell/ui/settingswindows.h"
#include "shell/ui/tfalertaresolucao.h"
#include "shell/ui/tfanuncio.h"
#include "shell/ui/tfhisversao.h"
#include "updates/startmark.h"
#include "updates/ui/contentwindows.h"
#include "widgets/accessiblenames.h"
#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"
#include "widgets/fittedlabel.h"
#include "widgets/listview.h"
#include "widgets/readablecolours.h"
#include "widgets/textroom.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace vorpex {

namespace {

// One hour in milliseconds: the idle time the night-time close waits for.
constexpr int IdleHourMs = 3600000;

// The summary labels take at most this much room in the toolbar, less when the window has no
// more to spare; a longer text is drawn smaller.
const QString TotalRoom = QStringLiteral("R$ 999.999.999,99");
const QString ItemsRoom = QStringLiteral("99.999 Itens");

// The columns of both product lists: field, title, default width (hidden ones last seen
// with their default).
QVector<ListColumn> productColumns()
{
    // Positions matter: a column's index in the models is its place in this list, which
    // longestValues and the saved widths refer to. The fourth member true marks SomaSaldo and
    // PREVEN as hidden.
    return {{QStringLiteral("ESPECIF"), QStringLiteral("Especificação"), 270},
            {QStringLiteral("APLICAC"), QStringLiteral("Aplicação"), 300},
            {QStringLiteral("SaldoLoja"), QStringLiteral("Saldo Lj"), 72},
            {QStringLiteral("SomaSaldo"), QStringLiteral("Saldo Geral"), 72, true},
            {QStringLiteral("CODIGO"), QStringLiteral("Código"), 58},
            {QStringLiteral("PREVEN"), QStringLiteral("Preço"), 56, true},
            {QStringLiteral("PreBru"), QStringLiteral("Preço"), 56},
            {QStringLiteral("NUMFAB"), QStringLiteral("Núm. Fábrica"), 240},
            {QStringLiteral("GRUPONOME"), QStringLiteral("Grupo"), 80}};
}

// A list whose rows come with a later step: only its columns for now.
QTableView *makeHeaderOnlyList(const QString &name, const QList<QPair<QString, int>> &columns, QWidget *parent)
{
    QTableView *view = makeListView(name, parent);
    // A model with no rows, only headers; it is parented to the view and deleted with it.
    auto *model = new QStandardItemModel(0, int(columns.size()), view);
    for (int i = 0; i < columns.size(); ++i)
        model->setHeaderData(i, Qt::Horizontal, columns[i].first);
    view->setModel(model);
    for (int i = 0; i < columns.size(); ++i)
        view->setColumnWidth(i, columns[i].second);
    // Titles at the start of their columns: a wide column scrolls out of a narrow list, and a
    // centred title would go with it.
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return view;
}

QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TfInicialVorpex::TfInicialVorpex(Session &session, StartupEnvironment environment, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_dm(session.dm())
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("TfInicialVorpex"));
    // A night-time close that came during a transfer runs once the transfers have ended.
    connect(&transfers(), &Transfers::busyChanged, this, [this](bool busy) {
        // Only a close that was left waiting runs here, and Timer2Timer checks the night hours
        // again, so a transfer that ends after daybreak does not close the program.
        if (!busy && m_nightCloseWaiting) {
            m_nightCloseWaiting = false;
            Timer2Timer();
        }
    });
    setWindowTitle(QStringLiteral("CATÁLOGO ELETRÔNICO DE PEÇAS"));
    // Without an injected clock the system clock is used, so later calls to m_env.now never meet
    // an empty function.
    if (!m_env.now)
        m_env.now = []() { return QDateTime::currentDateTime(); };
    // The widgets must exist first, because FormCreate sets splitter hints, models and filters on
    // them.
    buildWindow();
    FormCreate();
}

TfInicialVorpex::~TfInicialVorpex()
{
    // The application-wide filter installed in FormCreate must not outlive the window, and any
    // running transfers are cancelled.
    qApp->removeEventFilter(this);
    transfers().cancelAll();
}

Transfers &TfInicialVorpex::transfers() const
{
    return m_session.part<Transfers>();
}

Prompts &TfInicialVorpex::prompts() const
{
    return m_session.prompts();
}

QString TfInicialVorpex::statusText(int panel) const
{
    // Panels 0 to 2 exist; any other number gives an empty string.
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

// ------------------------------------------------------------------ building the window

QAbstractButton *TfInicialVorpex::addButton(QWidget *bar, const QString &name, const QString &caption, bool available)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(false);
    // A window that does not exist yet is named here but cannot be opened.
    button->setEnabled(available);
    bar->layout()->addWidget(button);
    // Kept by object name, so later steps and the hosted parts can find the buttons.
    m_buttons.insert(name, button);
    return button;
}

QWidget *TfInicialVorpex::buildMenuPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelMenu"));
    panel->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(4, 4, 4, 2);
    outer->setSpacing(2);

    auto *top = new QHBoxLayout();
    m_logoVR = makeLabel(QStringLiteral("ImgLogoVR"), {}, panel);
    m_logoZL = makeLabel(QStringLiteral("ImgLogoZL"), {}, panel);
    // Both logos are built; applyTheme shows only the current edition's logo.
    for (QLabel *logo : {m_logoVR, m_logoZL}) {
        logo->setFixedSize(150, 44);
        logo->setScaledContents(true);
        logo->setToolTip(QStringLiteral("Altere sua logo marca..."));
        top->addWidget(logo);
    }
    auto *user = new QVBoxLayout();
    m_lblUsuario = makeLabel(QStringLiteral("lblUsuario"), {}, panel);
    QFont bold = m_lblUsuario->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_lblUsuario->setFont(bold);
    user->addWidget(m_lblUsuario);
    auto *storeRow = new QHBoxLayout();
    storeRow->addWidget(makeLabel(QStringLiteral("lblLojaPadrao"), QStringLiteral("Loja:"), panel));
    m_cbxLojaPadrao = new QComboBox(panel);
    m_cbxLojaPadrao->setObjectName(QStringLiteral("CbxLojaPadrao"));
    m_cbxLojaPadrao->setMinimumWidth(260);
    storeRow->addWidget(m_cbxLojaPadrao);
    m_lblMargem = makeLabel(QStringLiteral("lblMargem"), QStringLiteral("Mark Up"), panel);
    // Stays hidden until FormShow or a saved configuration finds a non-zero MARGEM.
    m_lblMargem->setVisible(false);
    storeRow->addWidget(m_lblMargem);
    storeRow->addStretch();
    user->addLayout(storeRow);
    top->addLayout(user, 1);

    auto *dates = new QGridLayout();
    dates->addWidget(makeLabel(QStringLiteral("lblTituloDataDados"), QStringLiteral("Atualização dos dados:"), panel), 0, 0);
    // Placeholder dates, replaced in FormShow from the update-control record.
    m_lblDataDados = makeLabel(QStringLiteral("lblDataDados"), QStringLiteral("00/00/0000"), panel);
    dates->addWidget(m_lblDataDados, 0, 1);
    dates->addWidget(makeLabel(QStringLiteral("lblTituloDataFotos"), QStringLiteral("Atualização das fotos:"), panel), 1, 0);
    m_lblDataFotos = makeLabel(QStringLiteral("lblDataFotos"), QStringLiteral("00/00/0000"), panel);
    dates->addWidget(m_lblDataFotos, 1, 1);
    top->addLayout(dates);
    outer->addLayout(top);

    // The buttons in two rows, with the summary labels of the orders, the quotation and the
    // label list beside their buttons.
    QWidget *rows[2];
    // Two rows: the first for orders, quotation, labels and reminders, with their summaries; the
    // second for the other windows.
    for (int r = 0; r < 2; ++r) {
        rows[r] = new QWidget(panel);
        rows[r]->setObjectName(QStringLiteral("PanelBotoes%1").arg(r + 1));
        auto *rowLayout = new QHBoxLayout(rows[r]);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(3);
    }
    QWidget *bar = rows[0];
    // Each summary box holds a total and an item count, except "Etiquetas", which has only the
    // count. Their names, such as lblTotalVC and lblItensVC, are how the parts find them.
    const auto summary = [&](const QString &key) {
        auto *box = new QWidget(bar);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 4, 0);
        v->setSpacing(0);
        // A total of any size is drawn smaller rather than widening the window.
        if (key != QLatin1String("Etiquetas")) {
            auto *total = new FittedLabel(QStringLiteral("R$ 0,00"), TotalRoom, box);
            total->setObjectName(QStringLiteral("lblTotal") + key);
            v->addWidget(total);
        }
        auto *items = new FittedLabel(QStringLiteral("0 Itens"), ItemsRoom, box);
        items->setObjectName(QStringLiteral("lblItens") + key);
        v->addWidget(items);
        bar->layout()->addWidget(box);
    };
    // Created disabled; each part enables the buttons it wires. SettingsWindows does this for
    // btnClientes and btnConfiguracoes, for example.
    addButton(bar, QStringLiteral("btnPedidoVC"), QStringLiteral("Pedido atual &VC"), false);
    summary(QStringLiteral("VC"));
    addButton(bar, QStringLiteral("btnPedidoPD"), QStringLiteral("Pedido atual &PD"), false);
    summary(QStringLiteral("PD"));
    addButton(bar, QStringLiteral("btnOrcamento"), QStringLiteral("Orçamento A&tual"), false);
    summary(QStringLiteral("Orc"));
    addButton(bar, QStringLiteral("btnEtiquetas"), QStringLiteral("Etiquetas"), false);
    summary(QStringLiteral("Etiquetas"));
    addButton(bar, QStringLiteral("btnConcluidosVC"), QStringLiteral("Concluídos V&C"), false);
    addButton(bar, QStringLiteral("btnConcluidosPD"), QStringLiteral("Concluídos P&D"), false);
    addButton(bar, QStringLiteral("btnOrcamentos"), QStringLiteral("Concluídos Orça&mentos"), false);
    addButton(bar, QStringLiteral("btnConsultaOnLine"), QStringLiteral("Consulta OnLine"), false);
    addButton(bar, QStringLiteral("SpeedButton26"), QStringLiteral("Chegou !!!"), false)
        ->setToolTip(QStringLiteral("Itens que voltaram a ter estoque"));
    // The reminders counter comes from RemindersPart and sits after the last button of the first
    // row.
    m_pnlLembretes = RemindersPart::makeCounter(bar);
    bar->layout()->addWidget(m_pnlLembretes);
    bar = rows[1];
    addButton(bar, QStringLiteral("btnLancamentos"), QStringLiteral("Lançamentos"), false); // enabled with the lists
    addButton(bar, QStringLiteral("btnClientes"), QStringLiteral("Clie&ntes"), false);
    addButton(bar, QStringLiteral("btnRelatorios"), QStringLiteral("Relatórios"), false);
    connect(addButton(bar, QStringLiteral("btnAtualizacao"), QStringLiteral("Atuali&zação"), true),
            &QAbstractButton::clicked, this, &TfInicialVorpex::AtualizacaoClick);
    addButton(bar, QStringLiteral("btnConfiguracoes"), QStringLiteral("Config&urações"), false);
    addButton(bar, QStringLiteral("btnCalculadora"), QStringLiteral("Ca&lculadora"), false);
    connect(addButton(bar, QStringLiteral("btnAnuncio"), QStringLiteral("Anúncio"), true), &QAbstractButton::clicked,
            this, &TfInicialVorpex::AnuncioClick);
    connect(addButton(bar, QStringLiteral("SpeedButton5"), QStringLiteral("Restaurar Tela Padrão"), true),
            &QAbstractButton::clicked, this, &TfInicialVorpex::SpeedButton5Click);
    connect(addButton(bar, QStringLiteral("btnSuporteRemoto"), QStringLiteral("Suporte Remoto"), true),
            &QAbstractButton::clicked, this, [this]() {
                // The support address is read from the server settings in the program folder at
                // each click, so a changed file takes effect without a restart.
                QDesktopServices::openUrl(QUrl(ServerSettings::load(m_env.programFolder).remoteSupportAddress()));
            });
    connect(addButton(bar, QStringLiteral("btnHistoricoVersao"), QStringLiteral("Histórico de Versão"), true),
            &QAbstractButton::clicked, this, [this]() {
                TfHisVersao history(this);
                history.exec();
            });
    addButton(bar, QStringLiteral("btnCreditos"), QStringLiteral("Créditos"), false);
    // A stretch after the last widget keeps each row's buttons packed to the left.
    for (QWidget *row : rows) {
        static_cast<QHBoxLayout *>(row->layout())->addStretch();
        outer->addWidget(row);
    }
    return panel;
}

QWidget *TfInicialVorpex::buildLowerBand()
{
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("PanelInferior"));
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_splitterFotoLargura = new QSplitter(Qt::Horizontal, band);
    m_splitterFotoLargura->setObjectName(QStringLiteral("SplitterFotoLargura"));
    auto *lists = new QWidget(m_splitterFotoLargura);
    auto *listsLayout = new QHBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->setSpacing(2);
    m_infoPanel = new InfoPanel(lists);
    // As wide as described, or as its longest names and telephones need.
    m_infoPanel->setFixedWidth(std::max(300, m_infoPanel->minimumSizeHint().width()));
    listsLayout->addWidget(m_infoPanel);

    m_splitterSimilares = new QSplitter(Qt::Vertical, lists);
    m_splitterSimilares->setObjectName(QStringLiteral("SplitterSimilares"));
    // Header-only lists until connectLists hands them to RelatedLists.
    m_grid6 = makeHeaderOnlyList(QStringLiteral("DBGrid6"), {{QStringLiteral("Código"), 64}, {QStringLiteral("Especificação"), 700}},
                                 m_splitterSimilares);
    m_grid5 = makeHeaderOnlyList(QStringLiteral("DBGrid5"),
                                 {{QStringLiteral("Código"), 58},
                                  {QStringLiteral("Especificação"), 225},
                                  {QStringLiteral("Marca"), 140},
                                  {QStringLiteral("Preço"), 80},
                                  {QStringLiteral("Preço Promo."), 80},
                                  {QStringLiteral("Saldo"), 80},
                                  {QStringLiteral("Núm. Fábrica"), 176}},
                                 m_splitterSimilares);
    // Each list under its heading (the heading comes with the lists' unit).
    const auto box = [this](QTableView *grid) {
        auto *w = new QWidget(m_splitterSimilares);
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(grid, 1);
        return w;
    };
    // connectLists later inserts each list's heading at position 0 of these boxes.
    m_suggestedBox = box(m_grid6);
    m_similarBox = box(m_grid5);
    m_splitterSimilares->addWidget(m_suggestedBox);
    m_splitterSimilares->addWidget(m_similarBox);
    // In both splitters the first pane takes any extra height.
    m_splitterSimilares->setStretchFactor(0, 1);
    m_splitterSimilares->setStretchFactor(1, 0);
    listsLayout->addWidget(m_splitterSimilares, 1);

    // Prices of the selected item (filled by the pricing step).
    m_pricePanel = new QWidget(lists);
    m_pricePanel->setObjectName(QStringLiteral("PanelPrecos"));
    m_pricePanel->setAutoFillBackground(true);
    auto *prices = new QGridLayout(m_pricePanel);
    prices->setContentsMargins(6, 4, 6, 4);
    prices->setHorizontalSpacing(4);
    m_checkBox3 = new QCheckBox(m_pricePanel);
    m_checkBox3->setObjectName(QStringLiteral("CheckBox3"));
    m_checkBox3->setAccessibleName(QStringLiteral("Exibir preços"));
    prices->addWidget(m_checkBox3, 0, 0);
    const auto priceLabel = [&](const QString &name, const QString &text, int row, int column,
                                int span = 1) {
        QLabel *label = makeLabel(name, text, m_pricePanel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        prices->addWidget(label, row, column, 1, span);
        m_priceLabels.insert(name, label);
        return label;
    };
    priceLabel(QStringLiteral("Label74"), QStringLiteral("Preços"), 0, 1)
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    priceLabel(QStringLiteral("Label67"), QStringLiteral("Cdpr"), 1, 0);
    priceLabel(QStringLiteral("Label70"), {}, 1, 1);
    priceLabel(QStringLiteral("Label71"), {}, 2, 1);
    priceLabel(QStringLiteral("Label68"), QStringLiteral("CdprPro"), 3, 0);
    priceLabel(QStringLiteral("Label72"), {}, 3, 1);
    priceLabel(QStringLiteral("Label73"), {}, 4, 1);
    priceLabel(QStringLiteral("Label66"), QStringLiteral("Preço de Venda"), 5, 0);
    priceLabel(QStringLiteral("Label69"), {}, 5, 1);
    priceLabel(QStringLiteral("Label75"), QStringLiteral("VENDA BLOQUEADA"), 6, 0, 2)
        ->setVisible(false);
    priceLabel(QStringLiteral("Label76"), QStringLiteral("DESCONTO BLOQUEADO"), 7, 0, 2)
        ->setVisible(false);
    prices->setRowStretch(8, 1);
    // Room for the longest price of each label, bold as a promotion or a customer sees it,
    // in either form; the panel as wide as its rows need.
    using namespace TextRoom;
    const QStringList longestPrices{LongestPrice + u'a', LongestPrice + u'v',
                                    QStringLiteral("#99999@99a")};
    for (const char *name : {"Label70", "Label71", "Label72", "Label73"})
        reserveWidth(m_priceLabels.value(QLatin1String(name)), longestPrices, true);
    reserveWidth(m_priceLabels.value(QStringLiteral("Label69")),
                 {LongestSalePrice, LongestPrice + u'v'}, true);
    // (The warnings are hidden now, so the layout does not count them yet.)
    const int warnings =
        textWidth(m_priceLabels.value(QStringLiteral("Label76"))->font(),
                  {QStringLiteral("VENDA BLOQUEADA"), QStringLiteral("DESCONTO BLOQUEADO")}) +
        12 + 2;
    // The panel is as wide as the largest of 170, the grid's minimum width, and the warnings' text
    // width plus 14. For example, a 130-pixel warning and a 200-pixel grid give 200.
    m_pricePanel->setFixedWidth(std::max({170, prices->minimumSize().width(), warnings}));
    // Ticking "Exibir preços" shows or hides the price rows through ExibirPrecos.
    connect(m_checkBox3, &QCheckBox::toggled, this, &TfInicialVorpex::ExibirPrecos);
    listsLayout->addWidget(m_pricePanel);

    m_splitterFotoLargura->addWidget(lists);
    m_splitterFotoLargura->addWidget(buildPhotoPanel());
    m_splitterFotoLargura->setStretchFactor(0, 1);
    m_splitterFotoLargura->setStretchFactor(1, 0);
    layout->addWidget(m_splitterFotoLargura, 1);
    m_grid3 = makeHeaderOnlyList(QStringLiteral("DBGrid3"), {{QStringLiteral("Núm. Fábrica"), 179}}, band);
    m_grid3->setFixedWidth(200);
    layout->addWidget(m_grid3);
    return band;
}

QWidget *TfInicialVorpex::buildPhotoPanel()
{
    m_photoPanel = new QWidget(this);
    m_photoPanel->setObjectName(QStringLiteral("PanelFotos"));
    auto *layout = new QHBoxLayout(m_photoPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_splitterFotoAltura = new QSplitter(Qt::Vertical, m_photoPanel);
    m_splitterFotoAltura->setObjectName(QStringLiteral("SplitterFotoAltura"));
    m_photoTop = new QWidget(m_splitterFotoAltura);
    m_photoTop->setObjectName(QStringLiteral("PanelFotoTopo"));
    auto *top = new QVBoxLayout(m_photoTop);
    top->setContentsMargins(0, 0, 0, 0);
    // The identification takes the whole pane: long descriptions and factory numbers wrap
    // into every line it has.
    top->addWidget(m_infoPanel->identification(), 1);
    m_photos = new PhotoPanel(m_splitterFotoAltura);
    m_splitterFotoAltura->addWidget(m_photoTop);
    m_splitterFotoAltura->addWidget(m_photos);
    // Each splitter's second pane keeps the size the layout gives it; the first takes the rest.
    m_splitterFotoAltura->setStretchFactor(0, 1);
    m_splitterFotoAltura->setStretchFactor(1, 0);
    layout->addWidget(m_splitterFotoAltura, 1);
    return m_photoPanel;
}

void TfInicialVorpex::buildWindow()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuPanel = buildMenuPanel();
    layout->addWidget(m_menuPanel);

    m_splitterLista = new QSplitter(Qt::Vertical, central);
    m_splitterLista->setObjectName(QStringLiteral("SplitterLista"));
    auto *listArea = new QWidget(m_splitterLista);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    // Hidden at first; it is handed to the browser together with the lists.
    m_label8 = makeLabel(QStringLiteral("Label8"), {}, listArea);
    m_label8->setVisible(false);
    listLayout->addWidget(m_label8);
    m_lists = new QStackedWidget(listArea);
    // The full list and the search result, stacked; the browser switches between them.
    m_grid1 = makeListView(QStringLiteral("DBGrid1"), m_lists, QAbstractItemView::ExtendedSelection);
    m_grid2 = makeListView(QStringLiteral("DBGrid2"), m_lists, QAbstractItemView::ExtendedSelection);
    m_grid1->setAccessibleName(QStringLiteral("Lista de produtos"));
    m_grid2->setAccessibleName(QStringLiteral("Resultado da busca"));
    m_lists->addWidget(m_grid1);
    m_lists->addWidget(m_grid2);
    listLayout->addWidget(m_lists, 1);
    m_splitterLista->addWidget(listArea);
    m_lowerBand = buildLowerBand();
    m_splitterLista->addWidget(m_lowerBand);
    m_splitterLista->setStretchFactor(0, 1);
    m_splitterLista->setStretchFactor(1, 0);
    layout->addWidget(m_splitterLista, 1);
    // The search bar comes with the catalogue, once it is loaded.
    m_searchArea = new QWidget(central);
    m_searchArea->setObjectName(QStringLiteral("PanelBuscaArea"));
    auto *searchLayout = new QVBoxLayout(m_searchArea);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_searchArea);
    setCentralWidget(central);

    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        // Only the middle panel, holding the message of the day, stretches.
        statusBar()->addWidget(m_status[i], i == 1 ? 1 : 0);
    }
    m_status[0]->setMinimumWidth(65);
    m_status[1]->setMinimumWidth(520);
    m_status[1]->setAlignment(Qt::AlignCenter);
    m_status[2]->setMinimumWidth(90);
    m_status[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Single-shot timer started by the first activation, so the advertisement opens once the
    // activation has finished.
    m_timer1 = new QTimer(this);
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(5);
    connect(m_timer1, &QTimer::timeout, this, &TfInicialVorpex::AnuncioClick);
    // Repeats every hour. It starts in FormCreate, input stops it, and the next idle moment starts
    // it again.
    m_timer2 = new QTimer(this);
    m_timer2->setInterval(IdleHourMs);
    connect(m_timer2, &QTimer::timeout, this, &TfInicialVorpex::Timer2Timer);
    // activated fires only on a user choice, so setCurrentIndex in fillChoiceLists or in the
    // refusal path does not come back here.
    connect(m_cbxLojaPadrao, &QComboBox::activated, this, &TfInicialVorpex::CbxLojaPadraoChange);
    // A splitter the user moves keeps its new size for the next start.
    const auto remember = [this](QSplitter *s, int ScreenSizes::*size) {
        connect(s, &QSplitter::splitterMoved, this, [this, s, size]() {
            // Recorded only while AjustarLeiaute keeps the handles enabled. The second pane's size
            // is stored, which is the pane that place sizes.
            if (s->handle(1)->isEnabled())
                m_sizes.*size = s->sizes().value(1);
        });
    };
    remember(m_splitterLista, &ScreenSizes::ALTURA_PAINEL_GRIDS_INFERIORES);
    remember(m_splitterSimilares, &ScreenSizes::ALTURA_PAINEL_GRIDS_SIMILARIDADES);
    remember(m_splitterFotoLargura, &ScreenSizes::LARGURA_PAINEL_FOTOS);
    remember(m_splitterFotoAltura, &ScreenSizes::ALTURA_PAINEL_FOTOS);
    // Starting size; AjustarLeiaute then fits the panes.
    resize(1280, 720);
}

// ------------------------------------------------------------------ start-up

void TfInicialVorpex::endProgram(const QString &message)
{
    // An empty message ends the program without showing anything.
    if (!message.isEmpty())
        prompts().plain(message);
    // With both flags set, closeEvent accepts without asking; programEnded tells the owner.
    m_ended = true;
    m_ending = true;
    emit programEnded();
}

void TfInicialVorpex::FormCreate()
{
    // The steps without a window are Startup's; the window's own ones (the hints, the
    // edition's look, the splitter hints, the screen settings) come in between.
    Startup startup(m_session, m_env);
    // Each step Startup records is appended to m_log.
    startup.setRecorder([this](const QString &step) { m_log << step; });
    // Every failing step below returns through stop, so nothing after it runs and Startup's end
    // message is shown.
    const auto stop = [&]() { endProgram(startup.endMessage()); };
    // 1. Server pair for the whole run; "," and "." as number separators.
    startup.useSeparators();
    // 2. Hints in Arial 12 bold on white, shown for 15 seconds.
    QFont hintFont(QStringLiteral("Arial"), 12);
    hintFont.setBold(true);
    QToolTip::setFont(hintFont);
    QPalette hintPalette = QToolTip::palette();
    hintPalette.setColor(QPalette::ToolTipBase, Qt::white);
    hintPalette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hintPalette);
    // The application-wide filter sees all input, for the idle hour, and all tooltips, for the
    // 15-second display.
    qApp->installEventFilter(this);

    // 3. Date format; 4. the edition from the first argument; 5. free space.
    if (!startup.checkDateFormat())
        return stop();
    // The theme follows argument 1 when that argument names an edition. It is set before
    // readEdition's result is checked, so it applies even when start-up then stops.
    const bool editionRead = startup.readEdition();
    if (isEdition(m_env.arguments.value(1)))
        EditionTheme::setCurrent(m_session.Sistema);
    if (!editionRead || !startup.checkFreeSpace())
        return stop();
    const QString edition = m_session.Sistema;

    // 6. Splitter hints.
    for (Splitter which : {Splitter::ProductList, Splitter::SimilarItems, Splitter::PhotoWidth, Splitter::PhotoHeight})
        splitter(which)->handle(1)->setToolTip(splitterHint(which, edition));

    // 7. Base addresses; 8. the self-update; 9. the update-control record; 10. content
    // missing on a first installation, then the daily data update.
    startup.readBaseAddresses();
    if (!startup.selfUpdate() || !startup.markInstallation())
        return stop();
    if (!startup.updateContent())
        return stop();
    // 11. Screen settings; 12. the user data folder.
    CarregaConfig();
    startup.record(QStringLiteral("configuração de tela"));
    startup.createUserFolder();
    // 13. Every table, then the backup; 14. the account identity.
    if (!startup.loadTables() || !startup.readIdentity())
        return stop();

    // The lists over the loaded tables.
    m_model1 = new TableModel(m_dm.TbProdutos, productColumns(), this);
    m_model2 = new TableModel(m_dm.TbFiltro, productColumns(), this);
    m_grid1->setModel(m_model1);
    m_grid2->setModel(m_model2);
    for (QTableView *grid : {m_grid1, m_grid2}) {
        const auto *model = static_cast<TableModel *>(grid->model());
        for (int c = 0; c < model->columnCount(); ++c)
            grid->setColumnHidden(c, model->columns()[c].hidden);
    }
    // Filters on viewports and headers bring resizes (description fitting) and mouse releases
    // (column capture) to eventFilter.
    for (QTableView *grid : {m_grid1, m_grid2, m_grid5, m_grid6}) {
        grid->viewport()->installEventFilter(this);
        grid->horizontalHeader()->viewport()->installEventFilter(this);
    }
    m_browser = new CatalogBrowser(m_session, {m_lists, m_grid1, m_grid2, m_label8}, m_searchArea);
    m_browser->setToday([this]() { return m_env.now().date(); });
    // A cancelled groups window returns false and leaves the three outputs untouched.
    m_browser->setGroupsWindow(
        [this](const QString &group, QString *grupo, QString *montadora, QString *segmento) {
            TfGrupos window(m_session, this);
            window.setGrupoItem(group);
            if (window.exec() != QDialog::Accepted)
                return false;
            *grupo = window.grupo();
            *montadora = window.montadora();
            *segmento = window.segmento();
            return true;
        });
    m_searchArea->layout()->addWidget(m_browser->searchBar());
    connect(m_buttons.value(QStringLiteral("btnLancamentos")), &QAbstractButton::clicked, m_browser,
            &CatalogBrowser::Lancamentos);
    // Enabled only now, because its slot needs the browser.
    m_buttons.value(QStringLiteral("btnLancamentos"))->setEnabled(true);
    // The button copies the browser's new-items caption after each click.
    connect(m_browser->newItemsButton(), &QAbstractButton::clicked, this, [this]() {
        m_buttons.value(QStringLiteral("btnLancamentos"))->setText(m_browser->newItemsButton()->text());
    });
    connect(m_browser, &CatalogBrowser::itemChanged, this, &TfInicialVorpex::showItem);
    // connectLists creates m_related, the zoom window and the list delegates that showItem and the
    // keys rely on. hostParts then creates the order, auxiliary, settings and quotation parts, and
    // AjustarLeiaute can now size the search side.
    connectLists();
    hostParts();
    AjustarLeiaute();

    // 15. The idle hour starts counting.
    m_timer2->start();
    // 16. Title of the edition.
    setWindowTitle(editionTitle(edition));
    // Until this is set to 1, FormActivate ignores activations, so none that happen during
    // start-up show the advertisement.
    m_wVezActive = 1;
    startup.record(QStringLiteral("título"));
    // 17. The back-in-stock reminders and their counter.
    if (!m_env.refreshReminders)
        m_env.refreshReminders = [this]() { m_auxiliary->reminders().AtualizaLembretes(); };
    m_env.refreshReminders();
}

// ------------------------------------------------------------------ showing

void TfInicialVorpex::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Runs once, and never when FormCreate already ended the program.
    if (!m_shownOnce && !m_ended) {
        m_shownOnce = true;
        FormShow();
        nameForAssistiveTechnology(this, windowTitle());
        // Once the window is up and events flow, a self-update's replacement knows that this
        // version runs here.
        if (!m_env.startMark.isEmpty())
            QTimer::singleShot(0, this, [mark = m_env.startMark]() {
                writeStartMark(mark, QCoreApplication::applicationPid());
            });
    }
}

void TfInicialVorpex::FormShow()
{
    const QString edition = m_session.Sistema;
    // 1. The totals of the current orders, the quotation and the labels; the edition's look.
    Layout();
    // 2. The user's logo in the edition's logo image.
    Table &main = *m_dm.TbMain;
    const QString logoPath = main.text(QStringLiteral("LOGOPATH"));
    QLabel *logo = edition == SisZL ? m_logoZL : m_logoVR;
    // A saved logo is used only if the path names an existing file; otherwise the edition's
    // picture set by applyTheme stays.
    if (!logoPath.isEmpty() && QFileInfo(logoPath).isFile())
        logo->setPixmap(QPixmap(logoPath));
    // 3. The division and the photo folder of the edition.
    m_wDivisao = StartupRules::divisionCode(main.value(QStringLiteral("IDEMPFAT")));
    m_wDirBin = m_dm.folders().photos(edition);
    m_photos->setPhotoFolder(m_wDirBin, edition);
    // 4. Last updates.
    try {
        const UpdateControl control = m_dm.updateControl();
        m_lblDataDados->setText(StartupRules::updateDateText(control.DataUltimaAtualizacaoDados()));
        m_lblDataFotos->setText(StartupRules::updateDateText(control.DataUltimaAtualizacaoFotos()));
    } catch (const Error &) {
    }
    // 5. Message of the day and the status bar.
    const QDate today = m_env.now().date();
    Table &messages = *m_dm.TbMens;
    // When no message matches today's key, the first message is shown.
    if (!messages.locate({QStringLiteral("DDMM")}, {StartupRules::messageOfTheDayKey(today)}))
        messages.first();
    m_status[0]->setText(today.toString(QLocale().dateFormat(QLocale::ShortFormat)));
    m_status[1]->setText(messages.text(QStringLiteral("MENSAGEM")) + QStringLiteral(" - ") + messages.text(QStringLiteral("VERSO")));
    m_status[2]->setText(StartupRules::serverPanelText(m_session.ServidorFTPPrimario,
                                                       NomedoComputador(), VersaoExe()));
    // 6. Choice lists of the windows that exist.
    fillChoiceLists();
    // 7. User type and name.
    m_buttons.value(QStringLiteral("btnClientes"))
        ->setVisible(m_session.TipoUsu != QLatin1String("1"));
    m_lblUsuario->setText(decipher(main.text(QStringLiteral("NOMEUSU")), edition));
    // 8. Prices shown as saved.
    m_checkBox3->setChecked(m_sizes.CheckBoxPrecosMarcadoNoIni);
    // Called directly because setChecked emits toggled only when the state changes.
    ExibirPrecos();
    // 9. Margin indicator.
    m_lblMargem->setVisible(main.real(QStringLiteral("MARGEM")) != 0);
    m_lists->setCurrentWidget(m_grid1);
    m_grid1->setFocus();
    // The first row is selected only when the product list has rows.
    if (m_dm.TbProdutos->rowCount() > 0)
        m_grid1->setCurrentIndex(m_model1->index(0, 0));
    // 10. The selected item's panels.
    refreshItemViews();
}

void TfInicialVorpex::fillChoiceLists()
{
    Table &stores = *m_dm.TbLojas;
    // m_lojaAtual becomes the first position whose CODLOJA, read as a number, equals IDEMPFAT. It
    // stays -1 when none matches, and then any choice in the box asks for confirmation.
    const int idempfat = int(m_dm.TbMain->integer(QStringLiteral("IDEMPFAT")));
    m_cbxLojaPadrao->clear();
    m_lojaAtual = -1;
    for (int pos = 0; pos < stores.rowCount(); ++pos) {
        const int row = stores.rowIdAt(pos);
        const QString code = stores.text(row, stores.field(QStringLiteral("CODLOJA")));
        m_cbxLojaPadrao->addItem(code + QStringLiteral(" - ") + stores.text(row, stores.field(QStringLiteral("NOMELOJA"))).trimmed()
                                 + QStringLiteral(" - ") + stores.text(row, stores.field(QStringLiteral("UF"))));
        if (code.toInt() == idempfat && m_lojaAtual < 0)
            m_lojaAtual = pos;
    }
    // The selection goes by the two-digit prefix of the item text. For example, IDEMPFAT 3 gives
    // "03", which selects the first item starting "03".
    const QString two = QStringLiteral("%1").arg(idempfat, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < m_cbxLojaPadrao->count(); ++i) {
        if (m_cbxLojaPadrao->itemText(i).left(2) == two) {
            m_cbxLojaPadrao->setCurrentIndex(i);
            break;
        }
    }
}

void TfInicialVorpex::ExibirPrecos()
{
    const bool shown = m_checkBox3->isChecked();
    // The sale price and the two warnings are not affected by the check box.
    for (const char *name : {"Label67", "Label68", "Label70", "Label71", "Label72", "Label73"})
        m_priceLabels.value(QString::fromLatin1(name))->setVisible(shown);
}

void TfInicialVorpex::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Every activation calls FormActivate, which acts only on the first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    // Maximizing or restoring lays the panes out again.
    if (event->type() == QEvent::WindowStateChange)
        AjustarLeiaute();
}

void TfInicialVorpex::FormActivate()
{
    if (m_wVezActive != 1)
        return;
    // Moving to 2 makes later activations return at once.
    m_wVezActive = 2;
    // The advertisement shows once the window is up; the list starts reorganized.
    m_timer1->start();
    if (m_browser)
        m_browser->Reorganizar();
}

void TfInicialVorpex::AnuncioClick()
{
    // Without an advertisement file for the edition and division, nothing opens.
    const QString file = advertisementFile(m_env.programFolder, m_session.Sistema, m_wDivisao);
    if (file.isEmpty())
        return;
    // One advertisement window, created on first use and reused afterwards.
    if (!m_anuncio)
        m_anuncio = new TfAnuncio(this);
    // The advertisement's resolution check uses the same screen callback as the main window.
    m_anuncio->setScreenSize(m_env.screenSize);
    m_anuncio->Mostrar(file, m_session.Sistema, m_sizes.ExibirHistorico);
}

// ------------------------------------------------------------------ frame behaviour

bool TfInicialVorpex::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::KeyPress:
        // Input stops the idle hour; the next idle moment starts it again.
        m_timer2->stop();
        m_nightCloseWaiting = false;
        // Queued, so AppIdle runs after the event has been handled. Any input also drops a
        // night-time close that was waiting for a transfer.
        QTimer::singleShot(0, this, &TfInicialVorpex::AppIdle);
        break;
    case QEvent::ToolTip: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && !widget->toolTip().isEmpty()) {
            // Each hint stays up for 15 seconds; the event is consumed, so Qt's default tooltip
            // does not also show.
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), widget->toolTip(), widget, {}, 15000);
            return true;
        }
        break;
    }
    case QEvent::Resize:
        // The related lists' description follows the room its list has.
        if (m_grid5 && watched == m_grid5->viewport())
            fitRelatedDescription(m_grid5, Grid::Similar);
        else if (m_grid6 && watched == m_grid6->viewport())
            fitRelatedDescription(m_grid6, Grid::Suggested);
        break;
    case QEvent::MouseButtonRelease:
        // A mouse release over a list or its header captures all the list's widths, so a column
        // dragged by the user is saved.
        for (QTableView *grid : {m_grid1, m_grid2, m_grid5, m_grid6})
            if (watched == grid->viewport() || watched == grid->horizontalHeader()->viewport())
                captureColumns(grid);
        break;
    default: break;
    }
    // Every event except a shown tooltip continues to its target.
    return QMainWindow::eventFilter(watched, event);
}

void TfInicialVorpex::AppIdle()
{
    // Restarts only if the program has not ended and the timer is not already running.
    if (!m_ended && !m_timer2->isActive())
        m_timer2->start();
}

void TfInicialVorpex::Timer2Timer()
{
    // Outside the night hours a timeout only stops the timer; the next input starts the count
    // again.
    if (!StartupRules::isNightTime(m_env.now().time())) {
        m_timer2->stop();
        return;
    }
    // Never in the middle of a transfer (a transmission writes its outcome when it ends).
    if (transfers().busy()) {
        m_timer2->stop();
        m_nightCloseWaiting = true;
        qCInfo(lcStartup) << "night-time close waits for" << transfers().inFlight()
                          << "transfer(s)";
        return;
    }
    // One hour without input at night: drop pending edits and end, asking nothing.
    qCInfo(lcStartup) << "night-time close after an hour without input";
    // Pending edits in every table are cancelled, so nothing half-edited is saved. endProgram's
    // flags then make closeEvent accept without FormCloseQuery or FormClose, so the screen
    // settings are not saved either.
    for (const TableSchema &schema : tableSchemas())
        if (Table *t = m_dm.table(schema.name))
            t->cancel();
    endProgram();
    close();
}

void TfInicialVorpex::CbxLojaPadraoChange(int index)
{
    // Re-choosing the current store does nothing.
    if (index == m_lojaAtual)
        return;
    const bool yes =
        prompts().confirm(QStringLiteral("ATENÇÃO !!!\nMudando a loja a aplicação será "
                                         "fechada!\n\nDeseja prosseguir com a mudança ?"));
    if (!yes) {
        // The box returns to the current store; setCurrentIndex does not emit activated, so this
        // handler does not run again.
        m_cbxLojaPadrao->setCurrentIndex(m_lojaAtual);
        return;
    }
    // The store code is the first two characters of the item text: "03 - ..." gives "03", stored
    // in IDEMPFAT as 3.
    const QString code = m_cbxLojaPadrao->itemText(index).left(2);
    Table &main = *m_dm.TbMain;
    main.edit();
    main.setField(QStringLiteral("IDEMPFAT"), code.isEmpty() ? 0.0 : code.toDouble());
    main.post();
    m_wDivisao = code;
    // Stored zero-padded to two digits, so code "3" and code "03" both become "03".
    m_session.vLojaPadrao = QStringLiteral("%1").arg(code.toInt(), 2, 10, QLatin1Char('0'));
    try {
        m_dm.saveUserTable(&main);
    } catch (const Error &e) {
        // On a failed save, the message is shown and the program keeps running.
        prompts().plain(e.message());
        return;
    }
    endProgram();
    close();
}

// ------------------------------------------------------------------ closing

bool TfInicialVorpex::FormCloseQuery()
{
    // A "yes" clears the items, saves the table and returns true; a "no" returns false.
    const auto dropCurrent = [this](Table *items, const QString &question) {
        if (!prompts().confirm(question))
            return false;
        items->clear();
        m_dm.saveUserTable(items);
        return true;
    };
    try {
        // For the two order kinds, a "no" keeps the order and lets the window close at once. For
        // the quotation, the answer itself decides whether closing goes on.
        if (m_dm.TbItensPE->physicalRowCount() > 0
            && !dropCurrent(m_dm.TbItensPE, QStringLiteral("Existe um pedido VENDA CASADA em andamento. Deseja excluir o pedido?")))
            return true; // keeps the order and closes at once
        if (m_dm.TbItensPao->physicalRowCount() > 0
            && !dropCurrent(m_dm.TbItensPao, QStringLiteral("Existe um pedido PÃO DIÁRIO em andamento. Deseja excluir o pedido?")))
            return true;
        if (m_dm.TbItensOrc->physicalRowCount() > 0)
            return dropCurrent(m_dm.TbItensOrc, QStringLiteral("Existe um ORÇAMENTO em andamento. Se fechar o sistema sem finalizar o Orçamento, o mesmo será excluído.\n\n Confirma?"));
    } catch (const Error &e) {
        // Nothing is lost: the order stays in memory and on disk as it was.
        prompts().plain(e.message());
        // A failed save shows its message and cancels the close.
        return false;
    }
    return true;
}

void TfInicialVorpex::closeEvent(QCloseEvent *event)
{
    // A close started by endProgram skips the questions and FormClose.
    if (m_ending || m_ended) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // The screen settings are saved and the resolution warning shown before the window accepts the
    // close.
    FormClose();
    m_ended = true;
    event->accept();
    emit programEnded();
}

void TfInicialVorpex::FormClose()
{
    SalvaConfig();
    const QSize screen = m_env.screenSize ? m_env.screenSize() : QSize();
    AlertarResolucao(screen, this);
}

void TfInicialVorpex::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    AjustarLeiaute();
}

// ------------------------------------------------------------------ layout and settings

QSplitter *TfInicialVorpex::splitter(Splitter which) const
{
    switch (which) {
    case Splitter::ProductList: return m_splitterLista;
    case Splitter::SimilarItems: return m_splitterSimilares;
    case Splitter::PhotoWidth: return m_splitterFotoLargura;
    case Splitter::PhotoHeight: return m_splitterFotoAltura;
    }
    return nullptr;
}

void TfInicialVorpex::CarregaConfig()
{
    // Loaded from the user folder for this executable's version; AjustarLeiaute applies the sizes
    // at once.
    m_sizes = vorpex::CarregaConfig(m_dm.folders().user(), VersaoExe());
    AjustarLeiaute();
}

void TfInicialVorpex::SalvaConfig()
{
    // A failed save is only reported; the close goes on.
    if (!vorpex::SalvaConfig(m_dm.folders().user(), m_sizes, m_checkBox3->isChecked(), VersaoExe()))
        prompts().plain(QStringLiteral("Não foi possível gravar as configurações de tela em ") +
                        Folders::native(Folders::file(m_dm.folders().user(), ConfigIniName)));
}

// The longest value a saved column must show whole; none for the free-text columns.
QStringList TfInicialVorpex::longestValues(const GridColumn &c)
{
    using namespace TextRoom;
    // The positions follow the column lists. For example, product position 4 is CODIGO and gets
    // the longest code.
    switch (c.grid) {
    case Grid::Products:
        switch (c.position) {
        case 2:
            return {LongestBalance};
        case 4:
            return {LongestCode};
        case 6:
            return {LongestPrice};
        case 8:
            return {LongestBrand};
        }
        break;
    case Grid::Suggested:
        if (c.position == 0)
            return {LongestCode};
        break;
    case Grid::Similar:
        switch (c.position) {
        case 0:
            return {LongestCode};
        case 2:
            return {LongestBrand};
        case 3:
        case 4:
            return {LongestPrice};
        case 5:
            return {LongestBalance};
        }
        break;
    }
    return {};
}

// The default of this font: as wide as the described width or as the column's longest value
// and title need, whichever is wider. The related lists are narrower than their described
// columns on most screens: where the list's edge would cut the description or the column
// after it, the description ends at the edge, so a long text ends in "…" and no column shows
// a piece of its values (the rest are a scroll away).
int TfInicialVorpex::defaultScreenWidth(const QTableView *grid, const GridColumn &c) const
{
    const int fitted = TextRoom::columnWidth(grid, c.position, c.defaultWidth, longestValues(c));
    // Only the related lists' description column, at position 1, is fitted to the list's edge.
    if (c.grid == Grid::Products || c.position != 1)
        return fitted;
    int next = 0;
    for (const GridColumn &after : savedColumns(c.grid))
        if (after.position == c.position + 1)
            next = screenWidth(grid, after);
    // For example, a 600-pixel viewport with a 60-pixel code column leaves 540 of room. A fitted
    // width of 300 plus 280 for the next column exceeds 540, so the description gets the larger of
    // its title-only width and 540.
    const int room = grid->viewport()->width() - grid->columnWidth(0);
    if (fitted + next <= room)
        return fitted;
    return std::max(TextRoom::columnWidth(grid, c.position, 0, {}), room);
}

// A saved width at its described default stands for the default of this font; any other
// width is the user's own and shown as it is.
int TfInicialVorpex::screenWidth(const QTableView *grid, const GridColumn &c) const
{
    const int saved = m_sizes.*(c.width);
    // For example, a saved 225 that equals the described default of 225 is recomputed for this
    // font, while a saved 250 is shown as 250.
    return saved == c.defaultWidth ? defaultScreenWidth(grid, c) : saved;
}

void TfInicialVorpex::fitRelatedDescription(QTableView *grid, Grid which)
{
    for (const GridColumn &c : savedColumns(which))
        if (c.position == 1)
            grid->setColumnWidth(c.position, screenWidth(grid, c));
}

void TfInicialVorpex::applyColumnWidths()
{
    const auto apply = [this](QTableView *grid, Grid which) {
        for (const GridColumn &c : savedColumns(which))
            grid->setColumnWidth(c.position, screenWidth(grid, c));
    };
    apply(m_grid1, Grid::Products);
    apply(m_grid2, Grid::Products);
    apply(m_grid6, Grid::Suggested);
    apply(m_grid5, Grid::Similar);
}

void TfInicialVorpex::AjustarLeiaute()
{
    // Resizes and state changes can arrive before buildWindow has made the splitters; until then
    // there is nothing to lay out.
    if (!m_splitterLista)
        return;
    applyColumnWidths();
    const QSize screen = m_env.screenSize ? m_env.screenSize() : QSize();
    // panelLayout chooses the pane sizes and whether the handles can move, from the saved sizes,
    // the maximized state and the screen width.
    const PanelLayout panels = panelLayout(m_sizes, isMaximized(), screen.width());
    const QColor colour = panels.splittersEnabled ? EditionTheme::current().panel() : palette().color(QPalette::Button);
    for (QSplitter *s : {m_splitterLista, m_splitterSimilares, m_splitterFotoLargura, m_splitterFotoAltura}) {
        s->handle(1)->setEnabled(panels.splittersEnabled);
        s->handle(1)->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
        s->setHandleWidth(panels.splittersEnabled ? 5 : 3);
    }
    m_photoPanel->setToolTip(panels.splittersEnabled
                                 ? splitterHint(Splitter::PhotoWidth, m_session.Sistema)
                                 : QString());
    // Splitter sizes: the second pane of each gets its size, the first the rest.
    const auto place = [](QSplitter *s, int second) {
        // The first pane always keeps at least 40 pixels. For example, a 100-pixel-high splitter
        // with a 200-pixel second pane gets sizes 40 and 200.
        const int total = std::max(s->orientation() == Qt::Vertical ? s->height() : s->width(), second + 40);
        s->setSizes({total - second, second});
    };
    place(m_splitterLista, panels.lowerBandHeight);
    place(m_splitterSimilares, panels.similarListHeight);
    place(m_splitterFotoLargura, panels.photoPanelWidth);
    place(m_splitterFotoAltura, panels.photoPanelHeight);
    // The panel beside the search bar as wide as the one above the photo.
    if (m_browser)
        m_browser->searchSide()->setFixedWidth(std::max(0, m_photoTop->width()));
}

void TfInicialVorpex::captureColumns(QTableView *grid)
{
    QList<int> widths;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        widths << grid->columnWidth(c);
    // Both product lists share one set of saved widths; grid5 holds the similar items and any
    // other grid the suggested ones.
    const Grid which = grid == m_grid1 || grid == m_grid2 ? Grid::Products
                       : grid == m_grid5                  ? Grid::Similar
                                                          : Grid::Suggested;
    // A column left at this font's default keeps the described default in the settings.
    QList<int> saved = widths;
    for (const GridColumn &c : savedColumns(which)) {
        // For example, a description left at exactly this font's computed default is saved as the
        // described default, so another font computes its own default next time.
        if (c.position < saved.size() && saved[c.position] == defaultScreenWidth(grid, c))
            saved[c.position] = c.defaultWidth;
    }
    if (which == Grid::Products) {
        captureColumnWidths(m_sizes, Grid::Products, saved);
        // Both lists keep the same widths.
        QTableView *other = grid == m_grid1 ? m_grid2 : m_grid1;
        // The raw widths are copied to the other product list, skipping the columns hidden in this
        // one.
        for (int c = 0; c < widths.size(); ++c)
            if (!grid->isColumnHidden(c))
                other->setColumnWidth(c, widths[c]);
    } else {
        captureColumnWidths(m_sizes, which, saved);
    }
}

void TfInicialVorpex::SpeedButton5Click()
{
    // Restoring works only when the window is maximized; otherwise the user is told and nothing
    // changes.
    if (!isMaximized()) {
        prompts().information(QStringLiteral(
            "Para usar essa opção você deve antes colocar o sistema em tela cheia."));
        return;
    }
    if (!prompts().confirm(QStringLiteral("Deseja realmente restaurar os tamanhos originais das "
                                          "informações apresentadas na tela ?")))
        return;
    // The defaults are also the fixed sizes, so the layout rule gives them either way.
    restoreDefaultSizes(m_sizes);
    AjustarLeiaute();
}

void TfInicialVorpex::Layout()
{
    // Totals and item counts of the current orders, the quotation and the label list.
    currentOrder(m_session, OrderKind::VC).CalculaTotal();
    currentOrder(m_session, OrderKind::PD).CalculaTotal();
    currentQuotation(m_session).CalculaTotalOR();
    m_auxiliary->refreshLabelCount();
    applyTheme();
}

// Everything shown about the selected item, in its fixed order: panels, similar items,
// factory numbers, suggestions, prices, photos.
void TfInicialVorpex::refreshItemViews()
{
    showItem(m_browser->selectedItem());
}

void TfInicialVorpex::showItem(const RowRef &item)
{
    // With no selected item, the panels and prices are cleared and the related lists and photos
    // keep what they showed.
    if (!item.isValid()) {
        m_infoPanel->LimpaDadosPaineis();
        LimpaPrecos();
        return;
    }
    QDate lastUpdate;
    try {
        // Without a readable update-control record the date stays null and is passed on as null.
        lastUpdate = m_dm.updateControl().DataUltimaAtualizacaoDados();
    } catch (const Error &) {
    }
    const ItemPanelValues values = ItemPanels::AtualizaDadosPaineis(m_dm, item, lastUpdate);
    m_infoPanel->show(values);
    // The two warnings follow the item's blocked flags each time.
    m_priceLabels.value(QStringLiteral("Label75"))->setVisible(values.saleBlocked);
    m_priceLabels.value(QStringLiteral("Label76"))->setVisible(values.discountBlocked);
    m_related->atualizar(item);
    AtualizaPrecos(item);
    // Photos are looked up by the item's trimmed code and its group.
    m_photos->AtualizaImagens(values.code.trimmed(), values.group);
}

// The lists under the products, the zoom window, the lists' colours and menus.
void TfInicialVorpex::connectLists()
{
    m_related = new RelatedLists(m_session, *m_browser, {m_grid3, m_grid5, m_grid6}, this);
    static_cast<QVBoxLayout *>(m_suggestedBox->layout())->insertWidget(0, m_related->sugeridosHeading());
    static_cast<QVBoxLayout *>(m_similarBox->layout())
        ->insertWidget(0, m_related->similaresHeading());
    m_related->setDispatcher([this](int key) { m_browser->TeclaBusca(key); });

    TfZoom::Hooks hooks;
    hooks.dispatch = [this](int key) { m_browser->TeclaBusca(key); };
    // Sends a key press and release to whichever list is showing and returns the item selected
    // after the move, so the zoom window can step through the list.
    hooks.moveList = [this](int key) {
        QTableView *list = m_browser->resultListShown() ? m_grid2 : m_grid1;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
        QCoreApplication::sendEvent(list, &release);
        return m_browser->selectedItem();
    };
    // The zoom shows the sale price as the label last showed it.
    hooks.salePrice = [this]() { return m_priceLabels.value(QStringLiteral("Label69"))->text(); };
    hooks.today = [this]() { return m_env.now().date(); };
    m_zoom = new TfZoom(m_session, *m_photos, hooks, this);
    m_related->setZoom([this]() { m_zoom->showModal(m_browser->selectedItem()); });
    connect(m_photos, &PhotoPanel::zoomRequested, m_zoom,
            [this]() { m_zoom->showNonModal(m_browser->selectedItem()); });
    connect(m_browser, &CatalogBrowser::zoomRequested, this, [this](bool modal) {
        if (modal)
            m_zoom->showModal(m_browser->selectedItem());
        else
            m_zoom->showNonModal(m_browser->selectedItem());
    });
    connect(m_browser, &CatalogBrowser::photoPageRequested, this, [this](int step) {
        if (step > 0)
            m_photos->nextPhoto();
        else
            m_photos->previousPhoto();
    });
    connect(m_browser, &CatalogBrowser::windowKeyPressed, this, &TfInicialVorpex::windowKey);
    // The info panel's buttons do the same as F3 and F4.
    connect(m_infoPanel, &InfoPanel::stockRequested, this, [this]() { windowKey(Qt::Key_F3); });
    connect(m_infoPanel, &InfoPanel::applicationsRequested, this, [this]() { windowKey(Qt::Key_F4); });

    // Each product list gets a row delegate and a context menu bound to its own table: the full
    // list to TbProdutos, the result list to TbFiltro.
    for (auto [grid, table, kind] : {std::tuple{m_grid1, m_dm.TbProdutos, ProductList::Full},
                                     std::tuple{m_grid2, m_dm.TbFiltro, ProductList::Result}}) {
        auto *delegate = new ProductRowDelegate(*table, kind, grid);
        delegate->setListModel(static_cast<const TableModel *>(grid->model()));
        delegate->setToday([this]() { return m_env.now().date(); });
        grid->setItemDelegate(delegate);
        new ProductListMenu(grid, *table, kind, m_session);
    }
}

CurrentOrder *TfInicialVorpex::order(OrderKind kind) const
{
    return &currentOrder(m_session, kind);
}

TfPedido *TfInicialVorpex::orderWindow(OrderKind kind) const
{
    // Null until hostParts has created the order windows.
    return m_orders ? m_orders->window(kind) : nullptr;
}

// The parts beside the catalogue, each taking its controls from this window by name.
void TfInicialVorpex::hostParts()
{
    // Each part takes this window as its host. SettingsWindows is kept only through its QObject
    // parent, the host window.
    m_orders = new OrderWindows(*this, *m_browser);
    m_auxiliary = new AuxiliaryWindows(*this);
    new SettingsWindows(*this);
    m_quotations = new QuotationWindows(*this);
    connect(m_browser, &CatalogBrowser::labelsChanged, m_auxiliary,
            &AuxiliaryWindows::refreshLabelCount);
}

Session &TfInicialVorpex::session() const
{
    return m_session;
}

QWidget *TfInicialVorpex::hostWindow() const
{
    // The host interface is const, but the parts need a mutable window to parent to and search.
    return const_cast<TfInicialVorpex *>(this);
}

RowRef TfInicialVorpex::selectedItem() const
{
    return m_browser ? m_browser->selectedItem() : RowRef{};
}

QDate TfInicialVorpex::today() const
{
    return m_env.now().date();
}

QString TfInicialVorpex::programFolder() const
{
    return m_env.programFolder;
}

void TfInicialVorpex::requestProgramEnd()
{
    // endProgram's flags make the following close skip the questions and FormClose.
    endProgram();
    close();
}

void TfInicialVorpex::AtualizacaoClick()
{
    // After the downloads window closes, the photo date is read again; a failed read leaves the
    // label as it was.
    openDownloads(m_session, m_env.programFolder, this);
    try {
        m_lblDataFotos->setText(StartupRules::updateDateText(m_dm.updateControl().DataUltimaAtualizacaoFotos()));
    } catch (const Error &) {
    }
}

// Insert (VC) and the keypad plus (PD) on the selected item: the blocking checks, then the
// order window on the item.
void TfInicialVorpex::addToOrder(OrderKind kind)
{
    const RowRef item = m_browser->selectedItem();
    // Only Added and Duplicate reach the order window; Duplicate first tells the user. The other
    // outcomes return after their own message or reminder.
    const AddItemResult r = addSelectedItem(*order(kind), item);
    switch (r.outcome) {
    case AddItemResult::Outcome::NoItem: return;
    case AddItemResult::Outcome::Blocked:
        // A "yes" records a back-in-stock reminder; the item is not added either way.
        m_auxiliary->reminders().GravarLembrete(*item.table, item.rowId,
                                                ReminderOrigin(r.reminderOrigin), r.question);
        return;
    case AddItemResult::Outcome::NotForOrders:
        prompts().error(r.message.text);
        return;
    case AddItemResult::Outcome::NoLocation:
        prompts().plain(r.message.text);
        return;
    case AddItemResult::Outcome::Duplicate:
        prompts().information(r.message.text);
        break;
    case AddItemResult::Outcome::Added: break;
    }
    // Relies on hostParts having created the order windows.
    orderWindow(kind)->openEditing();
}

// F3 and F4 open the selected item's windows; Insert and the keypad plus add it to the
// current orders; O puts it into the current quotation.
void TfInicialVorpex::windowKey(int key)
{
    const RowRef item = m_browser->selectedItem();
    // With no selected item, none of the keys does anything.
    if (!item.isValid())
        return;
    if (key == Qt::Key_Insert || key == Qt::Key_Plus) {
        addToOrder(key == Qt::Key_Insert ? OrderKind::VC : OrderKind::PD);
        return;
    }
    if (key == Qt::Key_O) {
        m_quotations->addSelected();
        return;
    }
    const QString code = item.text(QStringLiteral("CODIGO"));
    if (key == Qt::Key_F3) {
        TfInformacoesEstoque window(m_dm, this);
        // The stock window gets the photo currently shown for the item.
        window.setItem(code, QPixmap::fromImage(m_photos->imgPeca()->picture()));
        window.exec();
    } else if (key == Qt::Key_F4) {
        m_browser->restrictToProduct(code);
        // The guard lifts the product restriction when the function returns, however the window
        // ends.
        const auto lift = qScopeGuard([this] { m_browser->liftProductRestriction(); });
        TfCaracteristicas window(m_dm, this);
        window.setItem(code);
        window.exec();
    }
}

void TfInicialVorpex::AtualizaPrecos(const RowRef &item)
{
    if (!item.isValid())
        return;
    Table &main = *m_dm.TbMain;
    // The price mode is stored enciphered and is passed deciphered, together with the margin and
    // the user type.
    const PricePanelValues v = PricePanel::AtualizaPrecos(
        item, decipher(main.text(QStringLiteral("MODOPRECO")), m_session.Sistema),
        main.real(QStringLiteral("MARGEM")), m_session.TipoUsu);
    const auto label = [this](const char *name) { return m_priceLabels.value(QLatin1String(name)); };
    const auto setBold = [](QLabel *l, bool bold) {
        QFont f = l->font();
        f.setBold(bold);
        l->setFont(f);
    };
    // Bold for a customer account; the promotional row then goes by the promotion alone.
    setBold(label("Label70"), v.normalBold);
    // Without an update, only the bold state changes and the four price texts keep their values.
    setBold(label("Label72"), v.update ? v.promotion : v.normalBold);
    if (v.update) {
        setBold(label("Label73"), v.promotion);
        label("Label70")->setText(v.wholesale);
        label("Label71")->setText(v.retail);
        label("Label72")->setText(v.promoWholesale);
        label("Label73")->setText(v.promoRetail);
    }
    label("Label69")->setVisible(v.showSale);
    // When the sale row copies the retail label, it takes Label73's text for a promotion and
    // Label71's otherwise; otherwise it shows the computed sale price.
    label("Label69")->setText(v.saleCopiesRetailLabel ? label(v.promotion ? "Label73" : "Label71")->text() : v.sale);
}

void TfInicialVorpex::LimpaPrecos()
{
    // The warnings are not cleared here; showItem sets their visibility.
    for (const char *name : {"Label69", "Label70", "Label71", "Label72", "Label73"})
        m_priceLabels.value(QLatin1String(name))->clear();
}

void TfInicialVorpex::applyTheme()
{
    const EditionTheme theme = EditionTheme::current();
    const bool zl = theme.isZL();
    m_logoVR->setVisible(!zl);
    m_logoZL->setVisible(zl);
    for (QLabel *logo : {m_logoVR, m_logoZL})
        if (logo->pixmap().isNull())
            logo->setPixmap(EditionTheme(logo == m_logoZL ? SisZL : SisVR).logoPicture(logo->size()));
    makeDisabledFieldsReadable(this);
    const auto paint = [](QWidget *w, const QColor &colour) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    };
    if (m_browser) {
        paint(m_browser->searchBar(), theme.panel());
        paint(m_browser->searchBar()->findChild<QWidget *>(QStringLiteral("PanelTeclas")), theme.buttonBar());
    }
    paint(m_pricePanel, theme.panel());
    paint(m_menuPanel, theme.buttonBar());
    // White text on the coloured price panel.
    for (QLabel *label : m_priceLabels)
        label->setStyleSheet(QStringLiteral("color: white;"));
    m_checkBox3->setStyleSheet(QStringLiteral("color: white;"));
    const QString header = QStringLiteral("QHeaderView::section { background-color: %1; color: %2; padding: 2px; "
                                          "border: 1px solid %3; }")
                               .arg(theme.gridTitle().name(), theme.gridTitleText().name(), theme.gridTitle().darker(130).name());
    for (QTableView *grid : {m_grid1, m_grid2, m_grid3, m_grid5, m_grid6})
        grid->horizontalHeader()->setStyleSheet(header);
}

} // namespace vorpex
