// Every window of the program, filled with the longest values its data allows, shows each
// of its texts whole on screen: labels, fields, buttons, list titles and the cells of the
// columns that hold codes, prices, quantities and names.

#include "accessibilitycheck.h"
#include "elisioncheck.h"
#include "recordingprompts.h"
#include "samplecatalogue.h"
#include "testfiles.h"

#include "catalog/ui/catalogbrowser.h"
#include "catalog/ui/tfcaracteristicas.h"
#include "catalog/ui/tfgrupos.h"
#include "catalog/ui/tfinformacoesestoque.h"
#include "catalog/ui/tflembretes.h"
#include "catalog/ui/tfzoom.h"
#include "config/ui/tfcarregalogo.h"
#include "config/ui/tfconfiguracao.h"
#include "customers/ui/tfcadastroclientes.h"
#include "customers/ui/tfconsultacliente.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/session.h"
#include "data/table.h"
#include "data/utils.h"
#include "orders/currentorder.h"
#include "orders/orderkind.h"
#include "orders/ordertotals.h"
#include "orders/ui/tfconsultahisped.h"
#include "orders/ui/tfconsultapolprazos.h"
#include "orders/ui/tfdividirpedido.h"
#include "orders/ui/tfpedido.h"
#include "orders/ui/tfpedidosant.h"
#include "quotations/currentquotation.h"
#include "quotations/simulation.h"
#include "quotations/ui/tforcamento.h"
#include "quotations/ui/tforcamentosg.h"
#include "quotations/ui/tfsimulacao.h"
#include "reports/ui/tfrelatorios.h"
#include "reports/ui/tfreletiquetailustrada.h"
#include "services/transfers.h"
#include "services/twebm.h"
#include "shell/inifile.h"
#include "shell/ui/tfalertaresolucao.h"
#include "shell/ui/tfcalculadora.h"
#include "shell/ui/tfcreditos.h"
#include "shell/ui/tfhisversao.h"
#include "shell/ui/tfinicialvorpex.h"
#include "shell/ui/tfsplash.h"
#include "updates/ui/tfdownloads.h"
#include "updates/ui/tfstatusredehttp.h"
#include "widgets/dialogs.h"
#include "widgets/filedialogs.h"
#include "widgets/fittedlabel.h"
#include "widgets/framedwindow.h"
#include "widgets/progresswindow.h"
#include "widgets/qttranslations.h"
#include "widgets/tfconfirmapedido.h"
#include "widgets/transferpanel.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace vorpex;
using namespace testfiles;

namespace {

// The edition is passed as the program's second argument. It also names the documents subfolder
// that holds Config.Ini and the photo folder, and it is the key every enciphered price field is
// written with. All of these have to agree for the program to read back what the fixture stores.
const QString Edition = QStringLiteral("VR");

// The longest values of the fields the windows show.
const QString TopPrice = QStringLiteral("9999999,99"); // 9.999.999,99
// LongGroup is the group code written into products, similar items and reminders. It is also the
// key of the TbGrupos row that fill adds, so the group window and the brand columns find the same
// long brand.
const QString LongGroup = QStringLiteral("999");
const QString LongBrand = QStringLiteral("MAGNETI MARELLI");

// Builds a row as wide as the table's stored fields, puts each given value at the index field()
// reports for its name, and appends the row. Fields not named stay null QVariants. The result is
// whatever appendRow returns, and setRow passes it on as the row's id.
int addRow(Table &t, const QVariantMap &values)
{
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

// A text of capitals and words, as the catalogue writes its descriptions, of this length.
QString words(int count)
{
    // The sentence is repeated as often as needed, so any requested length is reached.
    static const QString sentence =
        QStringLiteral("JOGO DE PASTILHAS DE FREIO DIANTEIRAS CERAMICAS COM SENSOR DE "
                       "DESGASTE PARA GOL G6 1.0 12V E VOYAGE 1.6 MSI 2016 EM DIANTE ");
    QString text;
    // Whole sentences are appended until the text is at least count characters long. With a count
    // of 0 the loop never runs and the result is empty.
    while (text.size() < count)
        text += sentence;
    // The text is cut to exactly count characters and then trimmed, so a cut that lands on a space
    // comes out one character shorter. For example, words(5) takes "JOGO " and returns "JOGO",
    // which is four characters.
    return text.left(count).trimmed();
}

// Free-text columns: their cells may end in "…", their titles may not.
elisioncheck::Options listOptions(const QString &window = QStringLiteral("TfInicialVorpex"))
{
    // Each named window's branch returns its own set. Only the main window and names not listed
    // here fall through to the catalogue lists' defaults at the end.
    elisioncheck::Options o;
    // The three order rows share one set because all three of them measure the same TfPedido
    // window.
    if (window == "TfPedido" || window == "TfPedidoPao" || window == "TfPedidoTransmitindo") {
        o.freeText << QStringLiteral("DBGrid1/Aplicação");
        return o;
    }
    // startsWith matches both TfPedidosAnt and TfPedidosAntPao, so the concluded VC and PD windows
    // get the same free-text and wholeWidth names.
    if (window.startsWith(QLatin1String("TfPedidosAnt"))) {
        o.freeText << QStringLiteral("DBGridPedidos/Observação");
        o.wholeWidth << QStringLiteral("DBGridPedidos") << QStringLiteral("DBGridItens");
        return o;
    }
    if (window == "TfLembretes") {
        o.freeText << QStringLiteral("DBGrid1/Especificação");
        o.wholeWidth << QStringLiteral("DBGrid1");
        return o;
    }
    if (window == "TfOrcamentosG") {
        o.freeText << QStringLiteral("DBGrid1/Endereço") << QStringLiteral("DBGrid1/Email")
                   << QStringLiteral("DBGrid1/Descrição do Problema");
        return o;
    }
    if (window == "TfCadastroClientes") {
        o.freeText << QStringLiteral("DBGrid1/Endereço") << QStringLiteral("DBGrid1/Email");
        return o;
    }
    if (window == "TfZoom") {
        o.freeText << QStringLiteral("Label6")
                   << QStringLiteral("Label5"); // factory numbers, application
        return o;
    }
    // Builds names of the form "list/column title". This matches how freeTextCut joins a list's
    // objectName with its header text.
    for (const char *list : {"DBGrid1", "DBGrid2"})
        for (const char *column : {"Especificação", "Aplicação", "Núm. Fábrica"})
            o.freeText << QString::fromUtf8(list) + u'/' + QString::fromUtf8(column);
    // Label40 is named on its own, not as list/column, so the label as a whole is treated as free
    // text.
    o.freeText << QStringLiteral("Label40") // the factory numbers, each whole in DBGrid3
               << QStringLiteral("DBGrid5/Especificação") << QStringLiteral("DBGrid5/Núm. Fábrica")
               << QStringLiteral("DBGrid6/Especificação");
    return o;
}

// An installation whose catalogue holds, besides the sample, a product with every field at
// its longest: 7-digit prices on promotion, sale and discount blocked, a similar item, a
// suggestion, its location, coordinator and buyer with names and phones at their field sizes.
struct Fixture
{
    // Holds the copied catalogue and the documents folder. The directory is removed with the
    // fixture, so each Fixture starts from an untouched copy of the sample.
    QTemporaryDir dir;
    QString program;
    QString documents;
    // The startup environment supplies the clock, the free disk space, the screen size and the
    // folders. Every run therefore sees the same fixed moment, 100 free gigabytes and the screen
    // size the test row chose.
    StartupEnvironment env;
    RecordingPrompts prompts;
    // Created in start(). dm points into it and the window is built from it; because window is
    // declared after session, the window is destroyed first.
    std::unique_ptr<Session> session;
    TDmDados *dm = nullptr;
    std::unique_ptr<TfInicialVorpex> window;
    QString longCode; // the product filled with the longest values

    Fixture(const QString &catalogue, const QSize &screen)
    {
        // The program and documents folders both live inside the temporary directory, so nothing
        // outside it is written.
        program = dir.filePath("programa");
        documents = dir.filePath("documentos");
        copyTree(catalogue, program);
        QDir().mkpath(documents);
        env.arguments = {"Vorpex", Edition};
        env.shortDateFormat = "dd/MM/yyyy";
        env.programFolder = program;
        env.documentsFolder = documents;
        env.freeGigabytes = []() { return qint64(100); };
        env.driveRoot = "C:\\";
        env.now = []() { return QDateTime(QDate(2026, 3, 5), QTime(10, 0)); };
        env.screenSize = [screen]() { return screen; };
        env.primaryServer = true;
        // Config.Ini is written under the edition's documents folder before any session exists.
        // Its history entry is set to the running executable's version.
        IniFile ini;
        ini.setValue("Historico Versao", "Ultima Visualizada", VersaoExe());
        QDir().mkpath(QDir(documents).filePath(Edition));
        ini.save(QDir(documents).filePath(Edition + "/Config.Ini"));
    }

    // Call this once after construction and before fill or defaultStore, because those read dm and
    // window.
    TfInicialVorpex &start()
    {
        // The session is built first because dm is taken from it and the main window is
        // constructed from it and from env.
        session = std::make_unique<Session>(prompts);
        dm = &session->dm();
        window = std::make_unique<TfInicialVorpex>(*session, env);
        return *window;
    }

    // The store the main window has selected. It keys the price rows (LA) and is the store of the
    // long reminder.
    QString defaultStore() const { return window->wDivisao(); }

    // Sets the values of a table row by field name; a row is appended when rowId is -1.
    static int setRow(Table &t, int rowId, const QVariantMap &values)
    {
        // Any negative id, not only -1, appends a new row that holds just the given values.
        // Otherwise the named fields of the existing row are overwritten one by one.
        if (rowId < 0)
            return addRow(t, values);
        for (auto it = values.begin(); it != values.end(); ++it)
            t.setValue(rowId, t.field(it.key()), it.value());
        return rowId;
    }

    // A catalogue product (kept in its place in the lists) given the longest values.
    void makeLong(const QString &code, const QString &similar)
    {
        // Prices, stock and the flags in the price table are stored enciphered with the edition as
        // key, so those values pass through enc. Dates, quantities and the plain flags such as INV
        // are written as they are.
        const auto enc = [](const QString &plain) { return encipher(plain, Edition); };
        Table &products = *dm->TbProdutos;
        // The product row is looked up by code and changed in place, so it keeps its position in
        // the lists sorted by code.
        setRow(products, products.findRow({"CODIGO"}, {code}),
               {{"ESPECIF", words(101)},
                {"APLICAC", words(300)},
                {"NUMFAB", words(120)},
                {"GRUPO", LongGroup},
                {"GRUPONOME", LongBrand},
                {"CLASSABC", "C"},
                {"CLASSIFIC", "8708.99.90"},
                {"MES", 99999.0},
                {"MES01", 99999.0},
                {"MES02", 99999.0},
                {"MES03", 99999.0},
                {"BLOQDESC", "S"}});
        // The price row is keyed by code and store. If none matches, setRow appends one, which
        // then needs CODIGO and LA as well; that is why they appear among the values.
        Table &prices = *dm->TbParPr;
        setRow(prices, prices.findRow({"CODIGO", "LA"}, {code, defaultStore()}),
               {{"CODIGO", code},
                {"LA", defaultStore()},
                {"PC_AT", enc(TopPrice)},
                {"PC_AT_PR", enc(TopPrice)},
                {"PC_VA", enc(TopPrice)},
                {"PC_VA_PR", enc(TopPrice)},
                {"PC_BT", enc(TopPrice)},
                {"PC_BT_PR", enc(TopPrice)},
                {"EO", enc("*")},
                {"CA", enc("C")},
                {"SD", enc("99999")},
                {"SDT", enc("999999")},
                {"DTUENT", QDate(2026, 2, 28)},
                {"QTUENT", 99999.0},
                {"DTUPED", QDate(2026, 2, 28)},
                {"QTUPED", 99999.0},
                {"INV", "N"},
                {"BLDES", "S"},
                {"BLVENDA", "S"}});
        // Each call adds one similarity, one suggestion and one factory-number row, pointing from
        // this product to its partner.
        addRow(*dm->TbSimilaridades2, {{"CODORIGINAL", code},
                                       {"CODSIMILA", similar},
                                       {"STATUS", "A"},
                                       {"CODGRUPO", LongGroup},
                                       {"GRUPO", LongBrand},
                                       {"ESPECIF", words(101)},
                                       {"NUMFAB", words(120)}});
        addRow(*dm->TbSugestoes,
               {{"COMPRADO", code}, {"SUGERIDO", similar}, {"ESPECIF_SUGERIDO", words(101)}});
        addRow(*dm->TbNumFab, {{"CODIGO", code},
                               {"NUMFAB", QStringLiteral("0986BB01230986BB01245")},
                               {"TIPO", "1"},
                               {"PADRAO", "S"}});
    }

    // The long product selected in the main window, prices shown in the given form.
    void fill(const QString &priceMode, double margin)
    {
        // Sorting by CODIGO first makes rowIdAt(0) and rowIdAt(1) the two lowest codes. The same
        // two products are therefore chosen on every run over the same sample.
        Table &products = *dm->TbProdutos;
        products.setActiveIndex(QStringLiteral("CODIGO"));
        longCode = products.text(products.rowIdAt(0), products.field("CODIGO"));
        const QString similarCode = products.text(products.rowIdAt(1), products.field("CODIGO"));
        // Each of the two products is made long with the other as its similar item. Whichever one
        // is shown, its similar and suggestion lists then hold a long row.
        makeLong(longCode, similarCode);
        makeLong(similarCode, longCode);
        addRow(*dm->TbGrupos, {{"CODIGO", LongGroup},
                               {"NOME", LongBrand},
                               {"GERENTE", QStringLiteral("MAXIMILIANO")},
                               {"FONE", QStringLiteral("(099) 9999-9999")}});
        // Every location of the catalogue with the longest description, coordinator and phone.
        Table &places = *dm->TbLocal;
        // physicalRowCount covers every stored row, so every location gets the long texts, not
        // only those in the current view.
        for (int row = 0; row < places.physicalRowCount(); ++row)
            setRow(places, row,
                   {{"DESCRICAO", QStringLiteral("DEPOSITO CENTRAL")},
                    {"COORDENA", QStringLiteral("MARCOS DOMINGUES")},
                    {"FONE", QStringLiteral("(99) 9999-9999")}});
        // MODOPRECO and MARGEM live in the first row of TbMain, which is edited and posted like a
        // record. The price mode is enciphered like the prices.
        Table &main = *dm->TbMain;
        main.first();
        main.edit();
        main.setField("MODOPRECO", encipher(priceMode, Edition));
        main.setField("MARGEM", margin);
        main.post();
        // The tables were written directly, so the calculated values are invalidated and each
        // touched table is refreshed. This happens before the browser searches, so the search and
        // the item views work on the values just written.
        Table::invalidateCalculations();
        for (Table *t : {dm->TbProdutos, dm->TbParPr, dm->TbSimilaridades2, dm->TbSugestoes,
                         dm->TbNumFab, dm->TbGrupos, dm->TbLocal})
            t->refresh();
        // A search by code for longCode selects the long product. refreshItemViews then brings the
        // panes that show the selected item up to date.
        CatalogBrowser &browser = *window->browser();
        browser.switchMode(CatalogBrowser::Mode::Codigo);
        browser.field(QStringLiteral("EditCodigo"))->setText(longCode);
        browser.ExecutaBusca_F6();
        window->refreshItemViews();
    }
};

// Three passes of the event loop let posted layout, resize and paint events run, along with the
// events those post in turn, before anything is measured.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// With SCREENTEXTS_SHOTS naming a folder, each window measured is saved there as a picture.
void saveShot(QWidget *w, const QString &name)
{
    // Nothing is saved when the variable is unset or empty, or when the folder cannot be created.
    const QString folder = qEnvironmentVariable("SCREENTEXTS_SHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The widget is shown and the event loop settled first, so the check measures laid-out controls
// and not their sizes from before showing. The tests treat an empty description as nothing found
// cut.
QString findings(QWidget *w, const elisioncheck::Options &options = {})
{
    w->show();
    settle();
    return elisioncheck::describe(elisioncheck::check(w, options));
}

// A list's last column, free text, ends its long cells in "…" only where the list shows the
// whole column: one that runs past the list's edge is cut there, mid-word, with no sign of it.
QString freeTextCut(QWidget *w, const elisioncheck::Options &options)
{
    QStringList cut;
    for (QTableView *list : w->findChildren<QTableView *>()) {
        // Lists hidden within w, and lists without a model, are skipped.
        if (!list->isVisibleTo(w) || !list->model())
            continue;
        // The viewport's width is the list's visible edge, in the same coordinates that
        // columnViewportPosition uses.
        const int edge = list->viewport()->width();
        // This loop runs at most once. It starts at the last column and its step sets c to -1, so
        // only the last column is measured; a continue for a column that is not free text, or is
        // hidden, also ends it.
        for (int c = list->model()->columnCount() - 1; c >= 0; c = -1) {
            const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
            if (!options.freeText.contains(list->objectName() + u'/' + title) ||
                list->isColumnHidden(c))
                continue;
            const int start = list->columnViewportPosition(c);
            const int end = start + list->columnWidth(c);
            // Only a column that straddles the edge is reported. A column starting at 100 and 300
            // wide ends at 400; against an edge at 350 it is reported. A column lying wholly to
            // the left or right of the edge is not.
            if (start < edge && end > edge)
                cut << list->objectName() + u'/' + title + QStringLiteral(" ends at ") +
                           QString::number(end) + QStringLiteral(", the list at ") +
                           QString::number(edge);
        }
    }
    return cut.join(u'\n');
}

// Where a control shows something, top and bottom in its parent: a label its lines of text,
// placed by its alignment (a label stretched taller shows blank above and below them), any
// other control its whole height.
std::pair<int, int> shownSpan(const QWidget *c)
{
    const QRect g = c->geometry();
    const auto *label = qobject_cast<const QLabel *>(c);
    // Pictures, word-wrapped labels and controls that are not labels count their whole geometry.
    // Only plain text labels are narrowed to the lines they draw.
    if (!label || !label->pixmap().isNull() || label->wordWrap())
        return {g.top(), g.bottom()};
    // The height is the number of lines times the font height. A two-line text at a font height of
    // 15 takes 30 pixels.
    const int height = int(label->text().count(u'\n') + 1) * label->fontMetrics().height();
    // contentsRect is in the label's own coordinates, so it is moved by the label's top-left
    // corner into the parent's coordinates.
    const QRect room = label->contentsRect().translated(g.topLeft());
    int top = room.top();
    // With room from 10 to 59 (50 tall) and 30 pixels of text, centring gives a top of 10 + 10 =
    // 20 and a span of 20 to 49. Bottom alignment gives a top of 60 − 30 = 30. With neither flag
    // the text starts at the room's top.
    if (label->alignment() & Qt::AlignVCenter)
        top += (room.height() - height) / 2;
    else if (label->alignment() & Qt::AlignBottom)
        top = room.bottom() + 1 - height;
    return {top, top + height - 1};
}

// The tallest band across the window, below its title, where no visible control shows
// anything.
int emptyBand(QWidget *w)
{
    std::vector<std::pair<int, int>> spans;
    // Only direct children count, so a container's controls are covered by the container's own
    // span.
    for (QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const auto *label = qobject_cast<const QLabel *>(c);
        // Hidden controls, child windows and labels with no text are left out, since they show
        // nothing.
        if (c->isVisibleTo(w) && !c->isWindow() && !(label && label->text().isEmpty()))
            spans.push_back(shownSpan(c));
    }
    // Sorting by top lets one sweep find the gaps. covered always holds one past the lowest bottom
    // seen so far, and overlapping spans never lower it.
    std::sort(spans.begin(), spans.end());
    // The sweep starts below the framed window's heading, so the title strip never counts as a
    // band.
    int covered = FramedWindow::HeadingHeight;
    int widest = 0;
    for (const auto &[top, bottom] : spans) {
        // Take a heading of 20 and spans 25–40, 30–80 and 100–120. The gaps are 5, then negative,
        // then 100 − 81 = 19. A window 130 tall leaves 130 − 121 = 9 at the foot, so the result is
        // 19.
        widest = std::max(widest, top - covered);
        covered = std::max(covered, bottom + 1);
    }
    // The space between the lowest control and the window's bottom edge counts as a band too.
    return std::max(widest, w->height() - covered);
}

// Where a window stood when it was first shown, and whether anything moved it afterwards.
class PlacementProbe : public QObject
{
public:
    // The filter is installed on the whole application, so it sees the Show and Move events of
    // windows created after the probe, including windows opened by the call being measured.
    explicit PlacementProbe(const QWidget *main)
        : m_main(main)
    {
        qApp->installEventFilter(this);
    }
    // The filter is removed on destruction, so each probe records only the showing it was made
    // for.
    ~PlacementProbe() override { qApp->removeEventFilter(this); }

    QWidget *window = nullptr; // the first window shown besides the main one
    QPoint shownAt;            // its place when the show began
    bool placedBySelf = false; // moved by the program before it was shown
    QPoint nativeAt;           // where its native window was created
    QList<QPoint> movedTo;     // every place it was moved to after the show began

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        // Non-widgets, child widgets and the main window are ignored. Every event is passed on
        // unchanged, because the filter always returns false.
        if (!w || !w->isWindow() || w == m_main)
            return false;
        // Only the first Show is recorded. Later windows, and later shows of the same window,
        // leave the record as it is.
        if (event->type() == QEvent::Show && !window) {
            window = w;
            shownAt = w->pos();
            // Qt sets WA_Moved when the program gave the window a position itself. It tells a
            // window placed by the program from one placed by the system.
            placedBySelf = w->testAttribute(Qt::WA_Moved);
            // (-1, -1) stands for a window that has no native window yet when its Show arrives.
            nativeAt = w->windowHandle() ? w->windowHandle()->position() : QPoint(-1, -1);
        } else if (event->type() == QEvent::Move && w == window) {
            // Moves to the place the window already had are not recorded, so movedTo holds only
            // real relocations.
            if (w->pos() != shownAt)
                movedTo << w->pos();
        }
        return false;
    }

private:
    const QWidget *m_main;
};

// Seven-digit prices, the longest names and observations: a concluded order of the kind.
void addLongConcludedOrder(TDmDados &dm, OrderKind kind, const QString &numero, const QString &code)
{
    // The kind selects which pair of order tables is written, so VC and PD each get the same long
    // order in their own tables.
    const OrderTables t = orderTables(dm, kind);
    double value = 0;
    // The two items give the largest line total and the largest quantity: 9,999,999.99 × 99 =
    // 989,999,999.01 and 0.01 × 99,999 = 999.99.
    for (const auto &[price, quantity] : {std::pair{9999999.99, 99.0}, std::pair{0.01, 99999.0}}) {
        addRow(*t.itensPedidos, {{"NUM", numero},
                                 {"COD", code},
                                 {"ESPECIF", words(40)},
                                 {"NUMFAB", QStringLiteral("0986BB0123 / N-1234 / HQJ2195A")},
                                 {"LOCAL", "Z9"},
                                 {"PEDIR", "SIM"},
                                 {"PRE", price},
                                 {"QUA", quantity},
                                 {"TOTAL", price * quantity},
                                 {"DAT", QDate(2026, 2, 28)},
                                 {"PROMOCAO", "S"}});
        // The sum, 990,000,999.00, becomes the order's VBRU, so the header value agrees with its
        // items.
        value += price * quantity;
    }
    // The seller and delivery type come from the first rows of their tables, so the order refers
    // to entries that exist in the sample.
    const Table &sellers = *dm.TbVendedores;
    const Table &delivery = *dm.TbTpEntrega;
    addRow(*t.pedidos, {{"NUM", numero},
                        {"LOJA", "01"},
                        {"CODCLI", 99999999.0},
                        {"NOME", words(40)},
                        {"CNPJ", QStringLiteral("99.999.999/9999-99")},
                        {"VEND", sellers.text(sellers.rowIdAt(0), sellers.field("VEND"))},
                        {"VBRU", value},
                        {"DTE", QDate(2026, 2, 28)},
                        {"HORA", "23:59"},
                        {"TPENTREGA", delivery.real(delivery.rowIdAt(0), delivery.field("CODIGO"))},
                        {"FORMAPG", QStringLiteral("CONTRA APRESENTACAO")},
                        {"CODFORMA", 2.0},
                        {"OBS", words(200)},
                        {"FECHADO", "S"},
                        {"PRE01", 30.0},
                        {"PRE02", 60.0}});
}

// A reminder of the store, arrived and unread (the window's first view), with the longest
// description, brand and store balance.
void addLongReminder(TDmDados &dm, const QString &store, const QString &code)
{
    // DTCHEGADA is the same day the fixture's clock and the reminders window's clock report, and
    // SALDO_LOJA is a seven-digit text.
    addRow(*dm.TbLembretes, {{"LOJA", store},
                             {"CODIGO", code},
                             {"ESPECIF", words(101)},
                             {"GRUPO", LongGroup},
                             {"GRUPONOME", LongBrand},
                             {"DTPEDIDO", QDate(2026, 2, 28)},
                             {"DTCHEGADA", QDate(2026, 3, 5)},
                             {"ORIGEM", 0},
                             {"SALDO_LOJA", QStringLiteral("9999999")}});
}

// A concluded quotation with its customer and vehicle at their field sizes, a stored item
// at the highest price and another at the largest quantity.
void addLongQuotation(TDmDados &dm, double numorc, const QString &code)
{
    // Both rows carry the same NUMORC and the same customer, vendor and vehicle fields, so they
    // read as one quotation with two items.
    for (const auto &[price, quantity] : {std::pair{9999999.99, 99.0}, std::pair{0.01, 99999.0}})
        addRow(*dm.TbOrcGeral,
               {{"NUMORC", numorc},
                {"DATA", QDate(2026, 2, 28)},
                {"CLIENTE", words(41)},
                {"NOMEVEND", QStringLiteral("MAXIMILIANO DOMINGUES")},
                {"FONEVEND", QStringLiteral("(099) 9999-9999")},
                {"CODIGO", code},
                {"ESPECIF", words(40)},
                {"PRECO", price},
                {"QUANT", quantity},
                {"SERVICO", "N"},
                {"ENDERECO", words(81)},
                {"FONECLIFIX", QStringLiteral("(099) 9999-9999")},
                {"FONECLICEL", QStringLiteral("(099) 99999-9999")},
                {"IDENTIDADE", QStringLiteral("9999999999999")},
                {"CPF", QStringLiteral("99999999999")},
                {"PLACA", QStringLiteral("WWW9W99")},
                {"MARCA", QStringLiteral("MERCEDES-BENZ")},
                {"MODELO", QStringLiteral("SPRINTER 415 CDI")},
                {"ANO", "2026"},
                {"COR", QStringLiteral("VERMELHO METAL")},
                {"VALIDADE", QDate(2026, 3, 31)},
                {"EMAIL", QStringLiteral("compras.autopecas@distribuidoramaximiliano.com.br")},
                {"DESCRICAO", words(200)}});
}

} // namespace

// QTest runs each private slot as a test, feeding it every row of the matching _data slot.
// cleanupTestCase runs after all of them, wherever it is declared.
class TestScreenTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindow_data();
    void mainWindow();
    void hugeTotalsKeepTheWindowOnScreen_data();
    void hugeTotalsKeepTheWindowOnScreen();
    void windows_data();
    void windows();
    void noEmptyBand_data();
    void noEmptyBand();
    void quotationWindowRoom();
    void placedBeforeShown_data();
    void placedBeforeShown();
    void creditsListUnderItsHeading();
    void namedForAssistiveTechnology_data();
    void namedForAssistiveTechnology();
    // Reuses the windows rows, so every window measured for cut texts is also checked for faint
    // disabled fields.
    void disabledFieldsReadable_data() { windows_data(); }
    void disabledFieldsReadable();
    void tabOrder_data();
    void tabOrder();
    // The network client is released before the shared fixture, whose main window supplied the
    // transfers the client was built on.
    void cleanupTestCase()
    {
        m_webm.reset();
        m_windows.reset();
    }
    void describedLineBreaks_data();
    void describedLineBreaks();
    void fileDialogsSpeakPortuguese_data();
    void fileDialogsSpeakPortuguese();

private:
    Fixture &windowsFixture();
    QWidget *openWindow(const QString &window, std::unique_ptr<QWidget> &owned);
    // openWindow's window, or "TfInicialVorpex" a main window of its own at 1280x1024; shown.
    QWidget *showWindow(const QString &window, std::unique_ptr<QWidget> &owned,
                        std::unique_ptr<Fixture> &main);

    // Generated once in initTestCase and copied by every Fixture, so no test writes into it.
    QTemporaryDir m_catalogue;
    std::unique_ptr<Fixture> m_windows; // one filled main window behind every other window
    std::unique_ptr<TWebM> m_webm;      // the network window's API client
};

void TestScreenTexts::initTestCase()
{
    // Thirty products and two stores are generated. fill takes the first two products as its long
    // pair, so at least two are needed.
    SampleOptions options;
    options.products = 30;
    options.stores = 2;
    options.outDir = m_catalogue.path();
    generateSampleCatalogue(options);
}

void TestScreenTexts::mainWindow_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("margin");
    QTest::newRow("1280x1024, normal form, margin") << QSize(1280, 1024) << "N" << 30.0;
    QTest::newRow("1366x768, normal form, margin") << QSize(1366, 768) << "N" << 30.0;
    QTest::newRow("1280x1024, coded form") << QSize(1280, 1024) << "C" << 0.0;
    QTest::newRow("1366x768, coded form, margin") << QSize(1366, 768) << "C" << 30.0;
}

void TestScreenTexts::mainWindow()
{
    QFETCH(QSize, screen);
    QFETCH(QString, mode);
    QFETCH(double, margin);
    // Each row builds its own fixture and main window, so the price mode and margin that fill sets
    // do not carry into the next row.
    Fixture f(m_catalogue.path(), screen);
    TfInicialVorpex &w = f.start();
    // The main window has not ended its startup at this point, before it is shown and filled.
    QVERIFY(!w.startupEnded());
    w.resize(screen - QSize(0, 40)); // the taskbar
    w.show();
    f.fill(mode, margin);
    settle();
    // Label75 and Label76 must be visible for this row, so the elision check covers them.
    QVERIFY(w.priceLabel("Label75")->isVisible());
    QVERIFY(w.priceLabel("Label76")->isVisible());
    // In normal form the top price reads 9.999.999,99. For the coded form, the expected opening is
    // compared exactly as written.
    QVERIFY(
        w.priceLabel("Label70")->text().startsWith(mode == "C" ? "#99999@9,a" : "9.999.999,99a"));
    // listOptions with no argument gives the main window's free-text columns.
    const QString cut = findings(&w, listOptions());
    saveShot(&w, QStringLiteral("TfInicialVorpex-") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(cut.isEmpty(), qPrintable(u'\n' + cut));

    // The related lists' descriptions are free text: at their default the list's edge cuts no
    // column but the description, where a long one ends in "…", also once the window is
    // narrowed.
    for (const int narrower : {0, 300}) {
        // The narrowing accumulates: the first pass keeps the size and the second takes 300 pixels
        // off it.
        w.resize(w.size() - QSize(narrower, 0));
        settle();
        for (const char *name : {"DBGrid5", "DBGrid6"}) {
            const auto *list = w.findChild<QTableView *>(QLatin1String(name));
            QVERIFY(list);
            const int edge = list->viewport()->width();
            for (int c = 0; c < list->model()->columnCount(); ++c) {
                const int start = list->columnViewportPosition(c);
                const int end = start + list->columnWidth(c);
                // A column may lie wholly before the edge or wholly past it, but it may not
                // straddle it. A column from 500 to 700 against an edge at 600 fails.
                QVERIFY2(start >= edge || end <= edge,
                         qPrintable(QStringLiteral("%1 narrowed by %2: column %3 spans %4-%5, the edge is at %6")
                                        .arg(QLatin1String(name))
                                        .arg(narrower)
                                        .arg(c)
                                        .arg(start)
                                        .arg(end)
                                        .arg(edge)));
            }
        }
    }
}

void TestScreenTexts::hugeTotalsKeepTheWindowOnScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("all");   // the PD order and the quotation as large as the VC order
    QTest::addColumn<bool>("whole"); // drawn smaller but whole, or cut with "…"
    for (const QSize &screen : {QSize(1280, 1024), QSize(1366, 768)}) {
        // Each screen size gets one row whose VC total fits when drawn smaller, and one where
        // every total is so large it is cut with "…".
        const QString size = QStringLiteral("%1x%2, ").arg(screen.width()).arg(screen.height());
        // A list of quantity 9999999999 at R$ 0,59.
        QTest::newRow(qPrintable(size + "billions in VC"))
            << screen << 5916999999.41 << false << true;
        // The highest price at that quantity, everywhere.
        QTest::newRow(qPrintable(size + "highest in all"))
            << screen << 9999999.99 * 9999999999.0 << true << false;
    }
}

// The toolbar's summary labels never widen the main window: a total of any size is drawn in
// the room the window spares, smaller and, past a floor, ending in "…", its whole text in the
// hint and the accessible name. The window keeps to the screen, and once the totals are back
// to nothing it shows every text whole again.
void TestScreenTexts::hugeTotalsKeepTheWindowOnScreen()
{
    QFETCH(QSize, screen);
    QFETCH(double, value);
    QFETCH(bool, all);
    QFETCH(bool, whole);
    Fixture f(m_catalogue.path(), screen);
    TfInicialVorpex &w = f.start();
    w.resize(screen - QSize(0, 40));
    w.show();
    f.fill(QStringLiteral("N"), 0);
    settle();

    // The same totals are set everywhere: the row's value, 9,999,999,999 units and 99,999 items.
    OrderTotals huge;
    huge.valor = value;
    huge.quantidade = 9999999999.0;
    huge.itens = 99999;
    currentOrder(*f.session, OrderKind::VC).setTotals(huge);
    if (all) {
        currentOrder(*f.session, OrderKind::PD).setTotals(huge);
        currentQuotation(*f.session).setTotals(huge);
    }
    settle();
    // The minimum size hint is checked as well as the actual width. A layout that cannot shrink to
    // the screen fails even if the window happens to be narrower.
    QVERIFY2(w.minimumSizeHint().width() <= screen.width(),
             qPrintable(QString::number(w.minimumSizeHint().width())));
    QVERIFY2(w.width() <= screen.width(), qPrintable(QString::number(w.width())));
    // mainWindowValueText gives the whole text each total label must hold, whatever it actually
    // draws.
    const QString text = mainWindowValueText(huge);
    QStringList names{QStringLiteral("lblTotalVC")};
    if (all)
        names << QStringLiteral("lblTotalPD") << QStringLiteral("lblTotalOrc");
    for (const QString &name : names) {
        auto *label = w.findChild<FittedLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->text(), text);
        const QString shown = label->shownText();
        // The drawn text must fit the label's contents width in the font it is drawn with, which
        // may be smaller than the label's own font.
        QVERIFY2(QFontMetrics(label->shownFont()).horizontalAdvance(shown) <=
                     label->contentsRect().width(),
                 qPrintable(name));
        if (whole)
            QCOMPARE(shown, text);
        else
            QVERIFY2(shown.startsWith(QStringLiteral("R$ ")) && shown.endsWith(u'…'),
                     qPrintable(shown));
        // The accessible name carries the whole text even when the label draws it cut.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), text);
        // A tooltip event is sent at a point inside the label. QTRY_COMPARE keeps processing
        // events until the tooltip shows the text or its timeout passes.
        QHelpEvent hint(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &hint);
        QTRY_COMPARE(QToolTip::text(), text);
        // The tooltip is hidden before the next label, so a hint left over from one label cannot
        // satisfy the next comparison.
        QToolTip::hideText();
    }

    // Empty totals for both orders and the quotation take the labels back to their resting state.
    for (OrderKind kind : {OrderKind::VC, OrderKind::PD})
        currentOrder(*f.session, kind).setTotals({});
    currentQuotation(*f.session).setTotals({});
    settle();
    QVERIFY2(w.width() <= screen.width(), qPrintable(QString::number(w.width())));
    auto *total = w.findChild<FittedLabel *>(QStringLiteral("lblTotalVC"));
    // At zero the total is drawn in full and in the label's own font, so both the shrinking and
    // the cut are undone.
    QCOMPARE(total->shownText(), QStringLiteral("R$ 0,00"));
    QCOMPARE(total->shownFont(), total->font());
    const QString cut = findings(&w, listOptions());
    QVERIFY2(cut.isEmpty(), qPrintable(u'\n' + cut));
}

void TestScreenTexts::windows_data()
{
    QTest::addColumn<QString>("window");
    // Each name here is one openWindow knows. listOptions uses the same name to pick the window's
    // free-text columns.
    for (const char *name : {"TfPedido",
                             "TfPedidoPao",
                             "TfPedidoTransmitindo",
                             "TfConfirmaPedido",
                             "TfZoom",
                             "TfGrupos",
                             "TfInformacoesEstoque",
                             "TfCaracteristicas",
                             "TfLembretes",
                             "TfRelEtiquetaIlustrada",
                             "TfRelatorios",
                             "TfCalculadora",
                             "TfCreditos",
                             "TfConsultaPolPrazos",
                             "TfConsultaHisPed",
                             "TfHisVersao",
                             "TfAlertaResolucao",
                             "TfSplash",
                             "TfOk",
                             "TfCancel",
                             "TfConfirma",
                             "TfrmAtualizando",
                             "TfPedidosAnt",
                             "TfPedidosAntPao",
                             "TfDividirPedido",
                             "TfOrcamento",
                             "TfOrcamentosG",
                             "TfSimulacao",
                             "TfCadastroClientes",
                             "TfConsultaCliente",
                             "TfConfiguracao",
                             "TfCarregaLogo",
                             "TfDownloads",
                             "TfStatusRedeHTTP"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

Fixture &TestScreenTexts::windowsFixture()
{
    // Built on first use and kept for the rest of the run. The long product, orders, quotation and
    // reminder are added once, and every later test sees them; cleanupTestCase releases the
    // fixture.
    if (!m_windows) {
        m_windows = std::make_unique<Fixture>(m_catalogue.path(), QSize(1366, 768));
        TfInicialVorpex &main = m_windows->start();
        // 768 minus 40 pixels for the taskbar, as in mainWindow.
        main.resize(1366, 728);
        main.show();
        // fill comes first because it sets longCode, which the orders, quotation and reminder
        // below refer to.
        m_windows->fill(QStringLiteral("N"), 0);
        // Both order kinds get number 999999, the number that TfPedidosAnt selects and
        // TfDividirPedido splits later.
        addLongConcludedOrder(*m_windows->dm, OrderKind::VC, "999999", m_windows->longCode);
        addLongConcludedOrder(*m_windows->dm, OrderKind::PD, "999999", m_windows->longCode);
        addLongQuotation(*m_windows->dm, 999999, m_windows->longCode);
        addLongReminder(*m_windows->dm, m_windows->defaultStore(), m_windows->longCode);
        // Calculated values are invalidated again because these rows were added after fill's
        // invalidation.
        Table::invalidateCalculations();
        settle();
    }
    return *m_windows;
}

// The window of that name over the filled main window, with the longest values it shows; the
// order, zoom and network windows open themselves, the others are shown by the caller.
QWidget *TestScreenTexts::openWindow(const QString &window, std::unique_ptr<QWidget> &owned)
{
    // Every window opens over the one shared main window, so they all see the same long data.
    Fixture &f = windowsFixture();
    TfInicialVorpex &main = *f.window;
    TDmDados &dm = *f.dm;
    const QString store = f.defaultStore();
    QWidget *w = nullptr;
    if (window == "TfPedido" || window == "TfPedidoPao") {
        const OrderKind kind = window == "TfPedido" ? OrderKind::VC : OrderKind::PD;
        TfPedido *order = main.orderWindow(kind);
        // VC items go to TbItensPE and PD items to TbItensPao.
        Table &items = kind == OrderKind::VC ? *dm.TbItensPE : *dm.TbItensPao;
        // The highest price in the largest total, the largest quantity.
        for (const auto &[price, quantity] :
             {std::pair{9999999.99, 99.0}, std::pair{0.01, 9999999.0}})
            addRow(items, {{"COD", f.longCode},
                           {"ESPECIF", QStringLiteral("PASTILHA DE FREIO DIANTEIRA CERAMICA COM")},
                           {"NUMFAB", QStringLiteral("0986BB0123 / N-1234 / HQJ2195A")},
                           {"LOCAL", "Z9"},
                           {"PEDIR", "SIM"},
                           {"PRE", price},
                           {"QUA", quantity},
                           {"TOTAL", price * quantity}});
        // Shown browsing the items. w is set here, so the caller gets the main window's own order
        // window rather than one held in owned.
        order->showBrowsing();
        w = order;
    } else if (window == "TfPedidoTransmitindo") {
        // The order window behind its transmission panel, trying a service of a long name.
        TfPedido *order = main.orderWindow(OrderKind::VC);
        order->showBrowsing();
        // The panel is started and left running while the window is measured; windows() finishes
        // it afterwards.
        order->transferPanel()->start(QStringLiteral("Transmitindo o pedido 999999…"));
        order->transferPanel()->setStatus(QStringLiteral(
            "Tentando o servidor secundário (erp2.distribuidoramaximiliano.com.br)…"));
        w = order;
    } else if (window == "TfConfirmaPedido") {
        // Parented to the main window but held by owned, so it is deleted when owned is reset or
        // goes out of scope.
        auto *summary = new TfConfirmaPedido(&main);
        summary->setTexts(
            QStringLiteral("Loja: 01 - %1\nCliente: %2\nVendedor: %3\nValor: R$ 9.999.999,99")
                .arg(words(30), words(40), words(30)),
            QStringLiteral("Deseja realmente concluir o pedido?"));
        owned.reset(summary);
        w = summary;
    } else if (window == "TfZoom") {
        // The zoom window and the browser are children the main window already has. If either is
        // missing, the nullptr makes the caller's QVERIFY fail.
        auto *zoom = main.findChild<TfZoom *>();
        auto *browser = main.findChild<CatalogBrowser *>();
        if (!zoom || !browser)
            return nullptr;
        zoom->showNonModal(browser->selectedItem());
        w = zoom;
    } else if (window == "TfGrupos") {
        auto *groups = new TfGrupos(*f.session, &main);
        // Opens at the long group, whose TbGrupos row fill added.
        groups->setGrupoItem(LongGroup);
        owned.reset(groups);
        w = groups;
    } else if (window == "TfInformacoesEstoque") {
        auto *stock = new TfInformacoesEstoque(dm, &main);
        // An empty pixmap is passed because only the texts are measured here.
        stock->setItem(f.longCode, QPixmap());
        owned.reset(stock);
        w = stock;
    } else if (window == "TfCaracteristicas") {
        auto *applications = new TfCaracteristicas(dm, &main);
        applications->setItem(f.longCode);
        owned.reset(applications);
        w = applications;
    } else if (window == "TfLembretes") {
        // The clock lambda returns the same day as the fixture's environment, which is the long
        // reminder's arrival date.
        owned = std::make_unique<TfLembretes>(
            dm, f.prompts, store, []() { return QDate(2026, 3, 5); }, &main);
    } else if (window == "TfRelEtiquetaIlustrada") {
        owned = std::make_unique<TfRelEtiquetaIlustrada>(
            dm, f.prompts, QDir(f.program).filePath("Fotos/VR"), Edition, &main);
    } else if (window == "TfRelatorios") {
        owned = std::make_unique<TfRelatorios>(dm, f.prompts, store, true, &main);
    } else if (window == "TfCalculadora") {
        owned = std::make_unique<TfCalculadora>(&main);
    } else if (window == "TfCreditos") {
        owned = std::make_unique<TfCreditos>(&main);
    } else if (window == "TfConsultaPolPrazos") {
        owned = std::make_unique<TfConsultaPolPrazos>(dm, &main);
    } else if (window == "TfConsultaHisPed") {
        owned = std::make_unique<TfConsultaHisPed>(dm, main.transfers(), HttpCredentials{}, &main);
    } else if (window == "TfHisVersao") {
        owned = std::make_unique<TfHisVersao>(&main);
    } else if (window == "TfAlertaResolucao") {
        owned = std::make_unique<TfAlertaResolucao>(QSize(1024, 768), &main);
    } else if (window == "TfSplash") {
        // TfSplash gets no parent; owned still deletes it.
        owned = std::make_unique<TfSplash>(Edition);
    } else if (window == "TfOk") {
        // The CR CR inside the message takes the same path as the breaks describedLineBreaks
        // checks, followed by a 60-character detail.
        owned = std::make_unique<TfOk>(
            QStringLiteral("Não foi possível enviar o pedido.\r\rDETALHE: ") + words(60), &main);
    } else if (window == "TfCancel") {
        owned =
            std::make_unique<TfCancel>(QStringLiteral("Informe a condição de pagamento"), &main);
    } else if (window == "TfConfirma") {
        owned = std::make_unique<TfConfirma>(
            QStringLiteral("Deseja realmente restaurar os tamanhos originais das "
                           "informações apresentadas na tela ?"),
            &main);
    } else if (window == "TfrmAtualizando") {
        owned = std::make_unique<TfrmAtualizando>(Edition, &main);
    } else if (window == "TfPedidosAnt" || window == "TfPedidosAntPao") {
        // The window is shown before selectOrder. If order 999999 cannot be selected, nullptr is
        // returned and the caller fails.
        auto concluded = std::make_unique<TfPedidosAnt>(
            *f.session, window == "TfPedidosAnt" ? OrderKind::VC : OrderKind::PD, &main);
        concluded->show();
        if (!concluded->selectOrder("999999"))
            return nullptr;
        owned = std::move(concluded);
    } else if (window == "TfDividirPedido") {
        // Uses the current VC order and the concluded order 999999 that windowsFixture added.
        owned = std::make_unique<TfDividirPedido>(currentOrder(*f.session, OrderKind::VC), "999999",
                                                  &main);
    } else if (window == "TfOrcamento") {
        CurrentQuotation &quotation = currentQuotation(*f.session);
        // The long product's row is added to the current quotation, so the item being added holds
        // the longest values.
        quotation.addItem(RowRef{dm.TbProdutos, dm.TbProdutos->findRow({"CODIGO"}, {f.longCode})});
        auto *current = new TfOrcamento(quotation, &main);
        owned.reset(current);
        current->showEditing(); // the item being added, as the quotation key opens it
    } else if (window == "TfOrcamentosG") {
        owned = std::make_unique<TfOrcamentosG>(*f.session, &main);
    } else if (window == "TfSimulacao") {
        Simulation &sim = simulation(*f.session);
        // The simulation comes from the session and outlives any one window, so it is closed
        // first. If opening it for the long product fails, nullptr fails the caller.
        sim.close(); // one hidden by an earlier check
        QString error;
        if (!sim.openForProduct(*dm.TbProdutos, dm.TbProdutos->findRow({"CODIGO"}, {f.longCode}),
                                &error))
            return nullptr;
        owned = std::make_unique<TfSimulacao>(sim, &main);
    } else if (window == "TfCadastroClientes") {
        Table &customers = *dm.TbCliente;
        // The customer is added before the register window is built, with each field at the
        // lengths given here.
        addRow(customers, {{"CODIGO", 99999999.0},
                           {"RAZAO", words(40)},
                           {"FANTASIA", words(20)},
                           {"ENDE", words(36)},
                           {"BAIR", words(15)},
                           {"FONE", QStringLiteral("999999999")},
                           {"CGC", QStringLiteral("99.999.999/9999-99")},
                           {"CIDADE", words(15)},
                           {"UF", "SP"}});
        owned = std::make_unique<TfCadastroClientes>(*f.session, main.transfers(), &main);
    } else if (window == "TfConsultaCliente") {
        owned = std::make_unique<TfConsultaCliente>(f.prompts, Edition, &main);
    } else if (window == "TfConfiguracao") {
        owned = std::make_unique<TfConfiguracao>(*f.session, main.transfers(), &main);
    } else if (window == "TfCarregaLogo") {
        owned = std::make_unique<TfCarregaLogo>(dm, f.prompts, &main);
    } else if (window == "TfDownloads") {
        // Both FTP servers are set to a loopback port, so the window is built with no outside host
        // in its context.
        UpdateContext context;
        context.programFolder = f.program;
        context.edition = Edition;
        context.ftp.primary = {QStringLiteral("127.0.0.1"), 9};
        context.ftp.secondary = context.ftp.primary;
        owned = std::make_unique<TfDownloads>(
            main.transfers(), f.prompts, context,
            []() {
                // The file-list callback yields two long names for the window to show.
                return QStringList{words(40), words(30)};
            },
            &main);
    } else if (window == "TfStatusRedeHTTP") {
        // Every check answered at once, none reaching a real host.
        TfStatusRedeHTTP::Checks checks;
        checks.ftp.primary = {QStringLiteral("127.0.0.1"), 9};
        checks.ftp.secondary = checks.ftp.primary;
        // A one-second connect timeout and 1 ms between steps keep the whole run of checks short.
        checks.ftp.connectTimeoutSeconds = 1;
        checks.ip = []() { return QStringLiteral("255.255.255.255"); };
        checks.connectionState = []() {
            NetworkCheck::ConnectionState state;
            state.connected = state.lan = true;
            return state;
        };
        checks.stepIntervalMs = 1;
        // The client is held in a member, not a local, so it still exists after this function
        // returns while the window built on it lives. cleanupTestCase releases it.
        m_webm = std::make_unique<TWebM>(main.transfers(), HttpCredentials{});
        m_webm->setFirstBaseURL(QStringLiteral("http://127.0.0.1:9/"));
        m_webm->setSecondBaseURL(QStringLiteral("http://127.0.0.1:9/"));
        auto *network = new TfStatusRedeHTTP(main.transfers(), *m_webm, f.prompts, checks, &main);
        owned.reset(network);
        // The spy is created before show so the finished signal cannot be missed. If it does not
        // come within 20 seconds, nullptr fails the caller.
        QSignalSpy finished(network, &TfStatusRedeHTTP::finished);
        network->show();
        if (!finished.wait(20000))
            return nullptr;
        w = network;
    }
    // Branches that set w return that window. The rest return the window they placed in owned,
    // which the caller shows.
    return w ? w : owned.get();
}

void TestScreenTexts::windows()
{
    QFETCH(QString, window);
    std::unique_ptr<QWidget> owned;
    QWidget *w = openWindow(window, owned);
    QVERIFY(w);
    // Measured over the shared main window, with this window's own free-text columns.
    const QString cut = findings(w, listOptions(window));
    saveShot(w, window);
    // Hidden before the assertion, so a failing row does not leave its window over the windows of
    // later rows.
    w->hide();
    // Only order windows have the transfer panel. Finishing it ends what the TfPedidoTransmitindo
    // branch started.
    if (auto *order = qobject_cast<TfPedido *>(w))
        order->transferPanel()->finish();
    QVERIFY2(cut.isEmpty(), qPrintable(u'\n' + cut));
}

void TestScreenTexts::noEmptyBand_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"TfOrcamento", "TfOrcamentosG", "TfSimulacao"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// No form keeps room for a control it hides: the controls it shows fill it, top to bottom.
void TestScreenTexts::noEmptyBand()
{
    QFETCH(QString, window);
    std::unique_ptr<QWidget> owned;
    QWidget *w = openWindow(window, owned);
    QVERIFY(w);
    w->show();
    settle();
    // The limit is two lines of the window's font. With a font height of 15, a band of 40 fails
    // because only 30 is allowed.
    const int band = emptyBand(w);
    w->hide();
    QVERIFY2(band <= 2 * w->fontMetrics().height(), qPrintable(QString::number(band)));
}

// The quotation window lists the item being added with the stored ones, every cell measured
// like theirs, and gives the customer's complaint lines to write in.
void TestScreenTexts::quotationWindowRoom()
{
    std::unique_ptr<QWidget> owned;
    QWidget *w = openWindow(QStringLiteral("TfOrcamento"), owned);
    QVERIFY(w);
    w->show();
    settle();
    auto *grid = w->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    QVERIFY(grid);
    const QAbstractItemModel *model = grid->model();
    // Rows must exist so that the last one, the item being added, can be read.
    QVERIFY(model->rowCount() > 0);
    const int last = model->rowCount() - 1;
    // Column 1 holds the code and column 2 the price, shown in normal form with thousands points.
    QCOMPARE(model->index(last, 1).data().toString(), m_windows->longCode);
    QCOMPARE(model->index(last, 2).data().toString(), QStringLiteral("9.999.999,99"));
    // The application whole, for the list to end in "…" where its column ends.
    const int aplicacao = model->columnCount() - 1;
    QCOMPARE(model->headerData(aplicacao, Qt::Horizontal).toString(), QStringLiteral("Aplicação"));
    // The model must hold all of the text, leaving any shortening to the view's ElideRight.
    QCOMPARE(model->index(last, aplicacao).data().toString(), words(300));
    QCOMPARE(grid->textElideMode(), Qt::ElideRight);
    // freeTextCut reports the Aplicação column if it runs past the list's edge, where it would be
    // cut with no "…".
    const QString edge = freeTextCut(w, listOptions(QStringLiteral("TfOrcamento")));
    QVERIFY2(edge.isEmpty(), qPrintable(edge));

    auto *pages = w->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    auto *complaint = w->findChild<QPlainTextEdit *>(QStringLiteral("mmoDescricao"));
    QVERIFY(pages && complaint);
    // The complaint page is made current so its editor has its real size before it is measured.
    // The first page is restored before the window is hidden.
    pages->setCurrentWidget(complaint->parentWidget());
    settle();
    // Counts whole lines that fit: a viewport 50 tall with a line spacing of 16 holds 3.
    const int lines = complaint->viewport()->height() / complaint->fontMetrics().lineSpacing();
    pages->setCurrentIndex(0);
    w->hide();
    QVERIFY2(lines >= 3, qPrintable(QString::number(lines)));
}

void TestScreenTexts::namedForAssistiveTechnology_data()
{
    // The windows rows, plus the main window, which showWindow builds on a fixture of its own.
    windows_data();
    QTest::newRow("TfInicialVorpex") << QStringLiteral("TfInicialVorpex");
}

QWidget *TestScreenTexts::showWindow(const QString &window, std::unique_ptr<QWidget> &owned,
                                     std::unique_ptr<Fixture> &main)
{
    QWidget *w = nullptr;
    if (window == QLatin1String("TfInicialVorpex")) {
        // A separate fixture at 1280x1024, not the shared one, so the main window is checked
        // unfilled. Its height leaves 40 pixels for the taskbar.
        main = std::make_unique<Fixture>(m_catalogue.path(), QSize(1280, 1024));
        w = &main->start();
        w->resize(QSize(1280, 984));
    } else {
        w = openWindow(window, owned);
    }
    // A nullptr from openWindow is returned as it is, for the caller's QVERIFY.
    if (w) {
        w->show();
        settle();
    }
    return w;
}

// A screen reader names every control a user acts on, and each window by its own heading.
void TestScreenTexts::namedForAssistiveTechnology()
{
    QFETCH(QString, window);
    std::unique_ptr<QWidget> owned;
    std::unique_ptr<Fixture> main;
    QWidget *w = showWindow(window, owned, main);
    QVERIFY(w);
    const QStringList unnamed = accessibilitycheck::unnamedControls(w);
    const QString name = accessibilitycheck::windowName(w);
    w->hide();
    QVERIFY2(unnamed.isEmpty(), qPrintable(u'\n' + unnamed.join(u'\n')));
    // The window's name must be non-empty and differ from the generic title, so each window is
    // named by its own heading.
    QVERIFY2(!name.isEmpty() && name != QStringLiteral(":: NEW Vorpex ::"), qPrintable(name));
}

// The controls Tab visits, one name each (a list's field stands for its list), starting at the
// one that has the focus, once round the window.
static QStringList tabCycle(QWidget *window, Qt::Key key)
{
    // Focus may sit on an unnamed inner widget, such as a list's viewport or editor. Walking up to
    // the first named ancestor reports the list instead.
    const auto named = [](QWidget *w) {
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    };
    QStringList cycle;
    QWidget *first = window->focusWidget();
    // Stops when focus comes back to where it began, when nothing has focus, or after 200 presses,
    // so a focus that never returns still ends the loop.
    for (int step = 0; step < 200 && window->focusWidget(); ++step) {
        QWidget *now = window->focusWidget();
        // The first step is exempt, since focus starts on first.
        if (step > 0 && now == first)
            break;
        cycle << named(now);
        QTest::keyClick(now, key);
    }
    return cycle;
}

void TestScreenTexts::tabOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("order"); // in this order, others between them
    // (Clientes waits for the customer register, off for this user; the search fields show
    // with a search mode.)
    const QStringList toolbar{
        "CbxLojaPadrao",     "btnPedidoVC",      "btnPedidoPD",        "btnOrcamento",
        "btnEtiquetas",      "btnConcluidosVC",  "btnConcluidosPD",    "btnOrcamentos",
        "btnConsultaOnLine", "SpeedButton26",    "btnLancamentos",     "btnRelatorios",
        "btnAtualizacao",    "btnConfiguracoes", "btnCalculadora",     "btnAnuncio",
        "SpeedButton5",      "btnSuporteRemoto", "btnHistoricoVersao", "btnCreditos"};
    // The main window's Tab row expects the toolbar in reading order, followed by its lists and
    // the check box.
    QTest::newRow("main window, Tab")
        << "TfInicialVorpex"
        << "CbxLojaPadrao" << int(Qt::Key_Tab)
        << toolbar + QStringList{"DBGrid1", "DBGrid6", "DBGrid5", "CheckBox3", "DBGrid3"};
    // Shift+Tab from DBGrid1 must reach btnCreditos, the toolbar's last button, so moving
    // backwards leaves the list too.
    QTest::newRow("main window, Shift+Tab")
        << "TfInicialVorpex"
        << "DBGrid1" << int(Qt::Key_Backtab) << QStringList{"DBGrid1", "btnCreditos"};
    QTest::newRow("order window") << "TfPedido"
                                  << "CbxLoja" << int(Qt::Key_Tab)
                                  << QStringList{"CbxLoja",        "CbxVendedor",  "CbxCliente",
                                                 "CbxTipoEntrega", "EdtObs",       "DBGrid1",
                                                 "BitBtn1",        "BitBtn2",      "BitBtn7",
                                                 "BitBtn6",        "SpeedButton1", "SpeedButton4",
                                                 "SpeedButton3",   "SpeedButton2"};
}

// Tab and Shift+Tab go round the whole window as a reader scans it: no list keeps them, and
// every toolbar button is reached.
void TestScreenTexts::tabOrder()
{
    QFETCH(QString, window);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QStringList, order);
    std::unique_ptr<QWidget> owned;
    std::unique_ptr<Fixture> main;
    QWidget *w = showWindow(window, owned, main);
    QVERIFY(w);
    // The advertisement the first activation shows is closed first.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != w && top->isVisible() && !top->isAncestorOf(w))
            top->hide();
    w->activateWindow();
    auto *first = w->findChild<QWidget *>(start);
    QVERIFY(first);
    // TabFocusReason gives it focus as a Tab press would.
    first->setFocus(Qt::TabFocusReason);
    const QStringList cycle = tabCycle(w, Qt::Key(key));
    w->hide();
    // Each expected name is searched from just past the previous match, so the names must appear
    // in this order, with others allowed between them. For the cycle A X B, the order A B passes
    // and B A fails.
    qsizetype at = 0;
    for (const QString &name : order) {
        const qsizetype found = cycle.indexOf(name, at);
        QVERIFY2(found >= 0,
                 qPrintable(name + QStringLiteral(" not in order in: ") + cycle.join(u' ')));
        at = found + 1;
    }
}

// Every disabled field of every window reads at the minimum text contrast or more.
void TestScreenTexts::disabledFieldsReadable()
{
    QFETCH(QString, window);
    std::unique_ptr<QWidget> owned;
    std::unique_ptr<Fixture> main;
    QWidget *w = showWindow(window, owned, main);
    QVERIFY(w);
    // An empty list of faint fields passes; otherwise the offending names are printed.
    const QStringList faint = accessibilitycheck::faintDisabledFields(w);
    w->hide();
    QVERIFY2(faint.isEmpty(), qPrintable(u'\n' + faint.join(u'\n')));
}

void TestScreenTexts::placedBeforeShown_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"TfPedido", "TfConfirmaPedido", "TfGrupos", "TfPedidosAnt",
                             "TfDividirPedido", "TfLembretes", "TfConsultaPolPrazos", "TfOrcamento",
                             "TfCadastroClientes", "TfConfiguracao", "TfOk"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Borderless windows take their place while hidden and keep it once shown: Qt creates the
// native window there and hands the place to the window manager. A window moved while it is
// being shown may not know where it stands, and its drop-down lists open far from their field.
void TestScreenTexts::placedBeforeShown()
{
    QFETCH(QString, window);
    // Uses the shared fixture, whose main window the probe ignores.
    Fixture &f = windowsFixture();
    std::unique_ptr<QWidget> owned;
    QWidget *w = nullptr;
    // The same window is shown twice: first when fresh, then again after being hidden, so
    // placement is checked for a reshow too.
    for (int showing = 1; showing <= 2; ++showing) {
        // A new probe for each pass, so each showing is recorded from scratch.
        PlacementProbe probe(f.window.get());
        if (!w) {
            w = openWindow(window, owned);
            QVERIFY(w);
        }
        w->show();
        settle();
        const QString when = QStringLiteral("showing %1").arg(showing);
        QVERIFY2(probe.window == w, qPrintable(when));
        // The window must have been placed by the program before showing, its native window
        // created at that place, and it must not be moved afterwards.
        QVERIFY2(probe.placedBySelf, qPrintable(when));
        QCOMPARE(probe.nativeAt, probe.shownAt);
        QCOMPARE(w->pos(), probe.shownAt);
        QCOMPARE(probe.movedTo, QList<QPoint>());
        w->hide();
        settle();
    }
}

// The library list begins right under "Construído com software livre:", with no empty band
// between them.
void TestScreenTexts::creditsListUnderItsHeading()
{
    TfCreditos credits;
    credits.show();
    settle();
    const auto *heading = credits.findChild<QLabel *>(QStringLiteral("lblBibliotecas"));
    const auto *list = credits.findChild<QLabel *>(QStringLiteral("lblListaBibliotecas"));
    QVERIFY(heading && list);
    // Where the list's first line is drawn inside the label.
    const int needed = list->heightForWidth(list->width());
    int offset = 0;
    if (list->alignment() & Qt::AlignVCenter)
        offset = (list->height() - needed) / 2;
    else if (list->alignment() & Qt::AlignBottom)
        offset = list->height() - needed;
    // The gap runs from the heading's bottom to the list's first line. With the heading at 10 and
    // 20 tall, and the list at 35 with an offset of 10, the gap is 45 − 30 = 15. It must lie
    // between 0 and one font height.
    const int gap = list->y() + offset - (heading->y() + heading->height());
    QVERIFY2(gap >= 0 && gap <= heading->fontMetrics().height(),
             qPrintable(QStringLiteral("%1 px between the heading and the list").arg(gap)));
}

void TestScreenTexts::describedLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // CR CR becomes two line feeds, CR LF becomes one, a lone LF stays, and CR LF followed by CR
    // gives two.
    QTest::newRow("CR CR") << "Não foi possível enviar o pedido.\r\rDETALHE: recusado"
                           << "Não foi possível enviar o pedido.\n\nDETALHE: recusado";
    QTest::newRow("CR LF") << "Linha 1\r\nLinha 2"
                           << "Linha 1\nLinha 2";
    QTest::newRow("LF") << "Linha 1\nLinha 2"
                        << "Linha 1\nLinha 2";
    QTest::newRow("CR LF CR") << "A\r\n\rB"
                              << "A\n\nB";
}

// Every CR and CR LF of a described text is a line break on screen; the text itself is kept.
void TestScreenTexts::describedLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TfOk ok(text);
    // message() returns the text as given, CRs included, while the label shows it converted.
    QCOMPARE(ok.message(), text);
    QCOMPARE(ok.findChild<QLabel *>(QStringLiteral("lblMensagem"))->text(), shown);
    TfConfirmaPedido summary;
    // Both texts of the summary carry the same breaks, and no label in it may keep a CR.
    summary.setTexts(text, text);
    for (QLabel *label : summary.findChildren<QLabel *>())
        QVERIFY2(!label->text().contains(u'\r'), qPrintable(label->objectName()));
}

void TestScreenTexts::fileDialogsSpeakPortuguese_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("accept");
    QTest::newRow("open") << false << "&Abrir";
    QTest::newRow("save") << true << "&Salvar";
}

void TestScreenTexts::fileDialogsSpeakPortuguese()
{
    QFETCH(bool, save);
    QFETCH(QString, accept);
    // The Brazilian Portuguese translations are installed before the dialog is made, so its
    // buttons are built translated.
    QVERIFY(installQtTranslations(QLocale(QLocale::Portuguese, QLocale::Brazil)));
    QTemporaryDir folder;
    // An empty file with a long name, so the dialog's file list has a long entry to measure.
    QFile(folder.filePath("PEDIDO COM UM NOME BEM COMPRIDO PARA A LISTA DE ITENS.txt"))
        .open(QIODevice::WriteOnly);
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(
        nullptr, QString(), folder.path(), QStringLiteral("Arquivo de Texto (*.txt)"), save));
    const QString cut = findings(dialog.get());
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QStringList captions;
    for (QAbstractButton *b : buttons->buttons())
        captions << b->text();
    dialog->hide();
    // The captions are compared with their mnemonic ampersands, as the button texts hold them.
    QVERIFY2(captions.contains(accept), qPrintable(captions.join(u',')));
    QVERIFY2(captions.contains(QStringLiteral("Cancelar")), qPrintable(captions.join(u',')));
    QVERIFY2(cut.isEmpty(), qPrintable(u'\n' + cut));
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot of the
// class.
QTEST_MAIN(TestScreenTexts)
#include "tst_screentexts.moc"
