#include "recordingprompts.h"
#include "samplecatalogue.h"
#include "testfiles.h"

#include "catalog/photocipher.h"
#include "catalog/ui/photopanel.h"
#include "catalog/ui/photoview.h"
#include "catalog/ui/tfzoom.h"
#include "data/dmdados.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "data/storefields.h"
#include "data/table.h"
#include "widgets/editiontheme.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vorpex;
using namespace testfiles;

namespace {

// Fixed day handed to the zoom through hooks.today, so the expected results of newItemMark do not
// depend on the real clock.
const QDate Today(2026, 3, 6);
// Each photo is one solid colour, so a test can tell which photo is shown by sampling a single
// pixel.
const QColor Red(220, 30, 30), Green(30, 180, 40), Blue(30, 60, 210);

// Encodes a solid image as JPEG bytes in memory, 64x48 unless a size is given.
QByteArray jpegOf(const QColor &colour, const QSize &size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is lossy, so the decoded colour may drift slightly from the fill; near() allows for
    // that.
    image.save(&buffer, "JPEG");
    return bytes;
}

bool near(const QColor &a, const QColor &b)
{
    // True only when every channel differs by less than 14. For example, Red (220,30,30) against a
    // decoded (214,33,27) differs by 6, 3 and 3, so it matches.
    return std::abs(a.red() - b.red()) < 14 && std::abs(a.green() - b.green()) < 14 &&
           std::abs(a.blue() - b.blue()) < 14;
}

// Pixels dark enough to be text.
int ink(const QImage &image, const QRect &area)
{
    // Counts pixels with HSL lightness under 128 over the whole rectangle, edges included, since
    // QRect's right() and bottom() are inclusive; 0 means nothing dark is drawn there.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += QColor(image.pixel(x, y)).lightness() < 128;
    return count;
}

// Recorded prompts that also note what the clipboard held when the message came.
class ClipboardPrompts : public RecordingPrompts
{
public:
    // The clipboard image as it was when the latest information message was shown, before any
    // later code could change the clipboard.
    QImage clipboardAtMessage;
    void information(const QString &text) override
    {
        RecordingPrompts::information(text);
        clipboardAtMessage = QGuiApplication::clipboard()->image();
    }
};

// One small catalogue, loaded once: every test starts from reset().
struct Harness
{
    // Holds the generated catalogue and serves as the program folder; docs is the documents folder
    // and photos the folder the panel reads. All three are removed when the harness is destroyed.
    QTemporaryDir dir;
    QTemporaryDir docs;
    QTemporaryDir photos;
    // Must be declared before session, because members are built in declaration order and session
    // is constructed with a reference to prompts.
    ClipboardPrompts prompts;
    Session session{prompts};
    TDmDados &dm = session.dm();
    QWidget main;
    // Owned by main through the parent, so it is deleted with main.
    PhotoPanel *panel = new PhotoPanel(&main);
    // Declared after main, so it is destroyed before main; the zoom's destructor then detaches it
    // from its parent, and main never deletes it a second time.
    std::unique_ptr<TfZoom> zoom;
    // dispatched holds each key passed to hooks.dispatch, and moves holds each key passed to
    // hooks.moveList, in order.
    QList<int> dispatched, moves;
    int priceAsked = 0;
    QStringList &messages = prompts.informations;
    QImage &clipboardAtMessage = prompts.clipboardAtMessage;
    // Code (trimmed) and group of the first product. reset() uses them to name the photo and logo
    // files, and tests compare Label3 against code.
    QString code, group;

    Harness()
    {
        // Set before the catalogue is generated and loaded, with the same "VR" later given to the
        // photo folder and to DecryptImage.
        session.Sistema = QStringLiteral("VR");
        EditionTheme::setCurrent(QStringLiteral("VR"));
        SampleOptions options;
        // 20 products in 2 stores, written into dir and then loaded from it.
        options.products = 20;
        options.stores = 2;
        options.outDir = dir.path();
        generateSampleCatalogue(options);
        dm.setProgramFolder(dir.path());
        dm.setDocumentsFolder(docs.path());
        dm.setLoadCacheEnabled(false);
        dm.CarregarDados();
        session.storeFields().install();

        Table &items = *dm.TbProdutos;
        items.first();
        code = items.text("CODIGO").trimmed();
        group = items.text("GRUPO");
        // The main window is shown because the zoom's position is checked against its frame.
        main.setGeometry(100, 60, 900, 700);
        panel->setGeometry(10, 10, 300, 260);
        main.show();

        TfZoom::Hooks hooks;
        hooks.dispatch = [this](int key) { dispatched << key; };
        // The product table can hold consecutive rows with the same CODIGO, so the hook skips
        // every row of the current code. For example, with rows X,A,A,B on B, Up steps back to the
        // second A, then back while the code stays A, reaches X and steps forward to the first A.
        // If prior() fails while still on the target code, no step forward is needed.
        hooks.moveList = [this](int key) {
            moves << key;
            // By product, as the main window's list moves.
            Table &items = *dm.TbProdutos;
            const QString from = items.text("CODIGO");
            while ((key == Qt::Key_Down ? items.next() : items.prior()) &&
                   items.text("CODIGO") == from) {
            }
            if (key == Qt::Key_Up) { // to the first row of that product
                const QString to = items.text("CODIGO");
                while (items.prior() && items.text("CODIGO") == to) {
                }
                if (items.text("CODIGO") != to)
                    items.next();
            }
            // The panel is refreshed before the new row is returned, so the zoom can show exactly
            // what the main window's views now show.
            refreshMain();
            return item();
        };
        // Counts the calls so tests can check that the price is requested only when it is
        // displayed.
        hooks.salePrice = [this]() {
            ++priceAsked;
            return QStringLiteral("1.234,56");
        };
        hooks.today = []() { return Today; };
        // Created last, once hooks is complete, with main as its parent.
        zoom = std::make_unique<TfZoom>(session, *panel, hooks, &main);
    }

    void reset()
    {
        zoom->hide();
        dispatched.clear();
        moves.clear();
        messages.clear();
        priceAsked = 0;
        // Zero margin keeps the sale price hidden unless a test sets a margin.
        setMargin(0);
        dm.TbProdutos->first();
        // Points back at the shared photo folder, because contentOfTheSelectedItem switches the
        // panel to an empty one.
        panel->setPhotoFolder(photos.path(), "VR");
        // The three photos open red, then green, then blue (counter 1/3, 2/3, 3/3), and the group
        // logo is yellow.
        write(code + ".ms", Red);
        write(code + ".b.ms", Green);
        write(code + ".c.ms", Blue);
        write("FOR0" + group + ".MS", QColor(240, 220, 20));
        // Without this refresh the panel would still show whatever the previous test left.
        refreshMain();
    }

    void write(const QString &name, const QColor &colour)
    {
        // The JPEG bytes go through DecryptImage with the same "VR" the panel's folder uses before
        // they are written.
        QVERIFY(writeFile(photos.filePath(name), DecryptImage(jpegOf(colour), "VR")));
    }
    // The selected item of the main window's list.
    RowRef item() const { return RowRef{dm.TbProdutos, dm.TbProdutos->currentRowId()}; }
    void refreshMain()
    {
        const Table &items = *dm.TbProdutos;
        // Reloads the panel's photos from the current product row's code and group.
        panel->AtualizaImagens(items.text("CODIGO"), items.text("GRUPO"));
    }
    void setCurrent(const char *field, const QVariant &value)
    {
        Table &items = *dm.TbProdutos;
        // Writes to the product row the list currently selects, which is what h.item() returns.
        items.setValue(items.currentRowId(), items.field(field), value);
    }
    void setMargin(double margin)
    {
        Table &settings = *dm.TbMain;
        // MARGEM decides whether the zoom asks for and shows the sale price.
        settings.setValue(settings.currentRowId(), settings.field("MARGEM"), margin);
    }
    QLabel *label(const char *name) const { return zoom->findChild<QLabel *>(name); }
    QString text(const char *name) const { return label(name)->text(); }
    bool shown(const char *name) const { return !label(name)->isHidden(); }
    // The zoom's main photo; photoColour samples its centre pixel.
    QImage photo() const { return zoom->findChild<PhotoView *>("ImgPeca")->picture(); }
    QColor photoColour() const
    {
        return photo().pixelColor(photo().width() / 2, photo().height() / 2);
    }
    QRect area(const char *name) const { return label(name)->geometry(); }
};

} // namespace

// A single Harness serves the whole run: it is built once in initTestCase, and init() resets it
// before each test.
class TestZoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_harness = std::make_unique<Harness>(); }
    void init() { m_harness->reset(); }
    void cleanupTestCase() { m_harness.reset(); }

    void contentOfTheSelectedItem();
    void newItemMark_data();
    void newItemMark();
    void salePriceOnlyWithMargin_data();
    void salePriceOnlyWithMargin();
    void phraseChangesAtEachOpening();
    void placedBelowTheMainWindowsCorner();
    void keysGoToTheDispatcher_data();
    void keysGoToTheDispatcher();
    void upAndDownMoveTheList();
    void rightAndLeftPageThePhotos();
    void closingKeys_data();
    void closingKeys();
    void modalOpening();
    void cameraLeavesOutPricesBalanceAndLocation_data();
    void cameraLeavesOutPricesBalanceAndLocation();

private:
    std::unique_ptr<Harness> m_harness;
};

void TestZoom::contentOfTheSelectedItem()
{
    Harness &h = *m_harness;
    // Distinct texts let each label be matched to the exact field it shows.
    h.setCurrent("ESPECIF", "DISCO DE FREIO DIANTEIRO");
    h.setCurrent("APLICAC", "GOL 1.0 8V 2008/2013 / FOX 1.6");
    h.setCurrent("NUMFAB", "0986 452 041 / BD1234");
    // The item's location in the default store and the group's buyer, made known.
    Table &items = *h.dm.TbProdutos;
    Table &places = *h.dm.TbLocal;
    // The store code is IDEMPFAT zero-padded to two digits, e.g. 1 becomes "01", to match the LOJA
    // column.
    const QString store =
        QStringLiteral("%1").arg(h.dm.TbMain->integer("IDEMPFAT"), 2, 10, QLatin1Char('0'));
    // The location row for that store and the item's LocalLoja.
    const int place = places.findRow({"LOJA", "LOCAL"}, {store, items.text("LocalLoja")});
    QVERIFY2(place >= 0, "the sample item has no location in the default store");
    places.setValue(place, places.field("DESCRICAO"), "CORREDOR 7");
    places.setValue(place, places.field("COORDENA"), "ANA LIMA");
    places.setValue(place, places.field("FONE"), "(85) 3333-0001");
    Table &groups = *h.dm.TbGrupos;
    const int g = groups.findRow({"CODIGO"}, {h.group});
    QVERIFY(g >= 0);
    groups.setValue(g, groups.field("GERENTE"), "RUI COSTA");
    groups.setValue(g, groups.field("FONE"), "(85) 3333-0002");

    h.zoom->showNonModal(h.item());
    QCOMPARE(h.zoom->windowTitle(), QStringLiteral("Visualização"));
    QVERIFY(h.zoom->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(h.text("Label3"), h.code);
    QCOMPARE(h.text("Label2"), QStringLiteral("DISCO DE FREIO DIANTEIRO"));
    QCOMPARE(h.text("Label5"), QStringLiteral("GOL 1.0 8V 2008/2013 / FOX 1.6"));
    QCOMPARE(h.text("Label6"), QStringLiteral("0986 452 041 / BD1234"));
    QCOMPARE(h.text("LabelLocalizacao"), QStringLiteral("CORREDOR 7"));
    // Name and phone are joined with " - "; the coordinator comes from the location row and the
    // buyer from the group row.
    QCOMPARE(h.text("LabelCoordenador"), QStringLiteral("ANA LIMA - (85) 3333-0001"));
    QCOMPARE(h.text("LabelComprador"), QStringLiteral("RUI COSTA - (85) 3333-0002"));
    // The balance text must match formatPlainNumber applied to SaldoLoja.
    QCOMPARE(h.text("Label20"), formatPlainNumber(items.real("SaldoLoja")));
    // The photo, its watermark, the logo and the counter of the main window.
    QVERIFY(near(h.photoColour(), Red));
    QVERIFY(!h.zoom->findChild<PhotoView *>("ImgPeca")->overlay().isNull());
    const QImage logo = h.zoom->findChild<PhotoView *>("ImgMarca")->picture();
    QVERIFY(near(logo.pixelColor(logo.width() / 2, logo.height() / 2), QColor(240, 220, 20)));
    // Three photos exist, and the first one is shown.
    QCOMPARE(h.text("LabelContador"), QStringLiteral("1/3"));
    QVERIFY(h.shown("LabelContador"));

    // An item without photos or logo: blank pictures, no counter.
    QTemporaryDir empty;
    // The panel is refreshed before AtualizaZoom, because the zoom shows what the panel has
    // loaded.
    h.panel->setPhotoFolder(empty.path(), "VR");
    h.refreshMain();
    h.zoom->AtualizaZoom(h.item());
    QVERIFY(!h.shown("LabelContador"));
    QCOMPARE(h.photo(), PhotoPanel::blankPicture());
    QCOMPARE(h.zoom->findChild<PhotoView *>("ImgMarca")->picture(), PhotoPanel::blankPicture());
}

void TestZoom::newItemMark_data()
{
    QTest::addColumn<QDate>("registered");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("date");
    QTest::newRow("today") << Today << true << "06/03/26";
    // 90 days before Today is 2025-12-06, shown as dd/MM/yy, and is still marked; one day older is
    // not. A null date hides the mark and leaves the text empty.
    QTest::newRow("90 days ago") << Today.addDays(-90) << true << "06/12/25";
    QTest::newRow("91 days ago") << Today.addDays(-91) << false << "";
    QTest::newRow("never registered") << QDate() << false << "";
}

void TestZoom::newItemMark()
{
    QFETCH(QDate, registered);
    QFETCH(bool, shown);
    QFETCH(QString, date);
    Harness &h = *m_harness;
    // The registration carries a time of day, yet the mark must still be decided and formatted by
    // date alone.
    h.setCurrent("DATACAD", registered.isValid() ? QVariant(QDateTime(registered, QTime(17, 30)))
                                                 : QVariant());
    h.zoom->showNonModal(h.item());
    QCOMPARE(h.shown("ImgLancamento"), shown);
    QCOMPARE(h.shown("LabelLancamento"), shown);
    QCOMPARE(h.text("LabelLancamento"), date);
}

void TestZoom::salePriceOnlyWithMargin_data()
{
    QTest::addColumn<double>("margin");
    QTest::addColumn<bool>("shown");
    // Any non-zero margin shows the price, a negative one included.
    QTest::newRow("no margin") << 0.0 << false;
    QTest::newRow("margin") << 30.0 << true;
    QTest::newRow("negative margin") << -5.0 << true;
}

void TestZoom::salePriceOnlyWithMargin()
{
    QFETCH(double, margin);
    QFETCH(bool, shown);
    Harness &h = *m_harness;
    h.setMargin(margin);
    h.zoom->showNonModal(h.item());
    QCOMPARE(h.shown("Label17"), shown);
    QCOMPARE(h.shown("Label18"), shown);
    QCOMPARE(h.text("Label17"), QStringLiteral("Preço de Venda:"));
    QCOMPARE(h.text("Label18"), shown ? QStringLiteral("1.234,56") : QString());
    // The price hook is called once when the price is shown and never when it is hidden.
    QCOMPARE(h.priceAsked, shown ? 1 : 0);
}

void TestZoom::phraseChangesAtEachOpening()
{
    Harness &h = *m_harness;
    Table &phrases = *h.dm.TbFrases;
    // Three phrases under one key. After first(), the expected run SEGUNDA, TERCEIRA, PRIMEIRA,
    // SEGUNDA shows that each opening moves one phrase ahead and wraps at the end.
    phrases.clear();
    for (const char *phrase : {"PRIMEIRA", "SEGUNDA", "TERCEIRA"})
        phrases.appendRow({"001", phrase});
    phrases.first();
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        h.zoom->showNonModal(h.item());
        seen << h.text("Label15");
        // Neither a refresh nor opening it again while shown is a new opening.
        h.zoom->AtualizaZoom(h.item());
        h.zoom->showNonModal(h.item());
        QCOMPARE(h.text("Label15"), seen.last());
        // Closing makes the next showNonModal a new opening.
        h.zoom->reject();
    }
    QCOMPARE(seen, (QStringList{"SEGUNDA", "TERCEIRA", "PRIMEIRA", "SEGUNDA"}));

    phrases.clear();
    h.zoom->showNonModal(h.item());
    // With no phrases the label is left empty.
    QCOMPARE(h.text("Label15"), QString());
}

void TestZoom::placedBelowTheMainWindowsCorner()
{
    Harness &h = *m_harness;
    h.main.move(140, 80);
    h.zoom->showNonModal(h.item());
    // For a top-level window, move() sets the frame position, so with main at (140,80) the zoom is
    // expected at (142,175).
    QCOMPARE(h.zoom->pos(), h.main.frameGeometry().topLeft() + QPoint(2, 95));
}

void TestZoom::keysGoToTheDispatcher_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("dispatched"); // 0: nothing
    // Shift with = and R are both dispatched as Key_Plus, while = alone, E and F4 are not
    // dispatched at all.
    QTest::newRow("Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers()
                            << int(Qt::Key_Insert);
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                 << int(Qt::Key_Plus);
    QTest::newRow("Shift with =") << int(Qt::Key_Equal) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << int(Qt::Key_Plus);
    QTest::newRow("R") << int(Qt::Key_R) << Qt::KeyboardModifiers() << int(Qt::Key_Plus);
    QTest::newRow("F3") << int(Qt::Key_F3) << Qt::KeyboardModifiers() << int(Qt::Key_F3);
    QTest::newRow("O") << int(Qt::Key_O) << Qt::KeyboardModifiers() << int(Qt::Key_O);
    QTest::newRow("= alone") << int(Qt::Key_Equal) << Qt::KeyboardModifiers() << 0;
    QTest::newRow("E") << int(Qt::Key_E) << Qt::KeyboardModifiers() << 0;
    QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers() << 0;
}

void TestZoom::keysGoToTheDispatcher()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, dispatched);
    Harness &h = *m_harness;
    h.zoom->showNonModal(h.item());
    QTest::keyClick(h.zoom.get(), Qt::Key(key), modifiers);
    // A key is dispatched at most once, and the zoom stays open afterwards.
    QCOMPARE(h.dispatched, dispatched ? QList<int>{dispatched} : QList<int>{});
    QVERIFY(h.zoom->isVisible());
}

void TestZoom::upAndDownMoveTheList()
{
    Harness &h = *m_harness;
    h.zoom->showNonModal(h.item());
    const QString first = h.text("Label3");
    // Down goes through hooks.moveList; the zoom then shows the new product's code.
    QTest::keyClick(h.zoom.get(), Qt::Key_Down);
    QCOMPARE(h.moves, QList<int>{Qt::Key_Down});
    const QString second = h.dm.TbProdutos->text("CODIGO").trimmed();
    QVERIFY(second != first);
    QCOMPARE(h.text("Label3"), second);
    // The main window's views were refreshed first; the zoom window shows what they show.
    QCOMPARE(h.photo(), h.panel->imgPeca()->picture());
    QTest::keyClick(h.zoom.get(), Qt::Key_Up);
    QCOMPARE(h.moves, (QList<int>{Qt::Key_Down, Qt::Key_Up}));
    QCOMPARE(h.text("Label3"), first);
    // Back on the first product, its first photo is red again.
    QVERIFY(near(h.photoColour(), Red));
}

void TestZoom::rightAndLeftPageThePhotos()
{
    Harness &h = *m_harness;
    h.zoom->showNonModal(h.item());
    // Starting at red 1/3, Right gives green 2/3, Left returns to red 1/3, and a second Left wraps
    // to blue 3/3.
    QTest::keyClick(h.zoom.get(), Qt::Key_Right);
    QVERIFY(near(h.photoColour(), Green));
    QCOMPARE(h.text("LabelContador"), QStringLiteral("2/3"));
    // The main window's photo pages along.
    QCOMPARE(h.panel->counterLabel()->text(), QStringLiteral("2/3"));
    QTest::keyClick(h.zoom.get(), Qt::Key_Left);
    QTest::keyClick(h.zoom.get(), Qt::Key_Left);
    QVERIFY(near(h.photoColour(), Blue));
    QCOMPARE(h.text("LabelContador"), QStringLiteral("3/3"));
    // Paging photos uses neither the dispatcher nor the list move.
    QVERIFY(h.dispatched.isEmpty() && h.moves.isEmpty());
}

void TestZoom::closingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    // Zero stands for clicking the Retornar button instead of pressing a key.
    QTest::newRow("button Retornar") << 0;
}

void TestZoom::closingKeys()
{
    QFETCH(int, key);
    Harness &h = *m_harness;
    h.zoom->showNonModal(h.item());
    QVERIFY(h.zoom->isVisible());
    if (key)
        QTest::keyClick(h.zoom.get(), Qt::Key(key));
    else
        h.zoom->findChild<QPushButton *>("BitBtnRetornar")->click();
    QVERIFY(!h.zoom->isVisible());
    QVERIFY(h.dispatched.isEmpty());
}

void TestZoom::modalOpening()
{
    Harness &h = *m_harness;
    bool wasModal = false;
    QString code;
    // Runs inside the modal loop that showModal starts: it records modality and the shown code,
    // then closes the zoom with Escape so showModal can return.
    QTimer::singleShot(0, h.zoom.get(), [&]() {
        wasModal = h.zoom->isVisible() && QApplication::activeModalWidget() == h.zoom.get();
        code = h.text("Label3");
        QTest::keyClick(h.zoom.get(), Qt::Key_Escape);
    });
    h.zoom->showModal(h.item());
    QVERIFY(wasModal);
    QCOMPARE(code, h.code);
    QVERIFY(!h.zoom->isVisible());
    // Opened again without a modal loop.
    h.zoom->showNonModal(h.item());
    // After the modal session ends, a non-modal opening leaves no active modal widget.
    QVERIFY(h.zoom->isVisible() && QApplication::activeModalWidget() == nullptr);
}

void TestZoom::cameraLeavesOutPricesBalanceAndLocation_data()
{
    QTest::addColumn<double>("margin");
    QTest::newRow("with sale price") << 30.0;
    QTest::newRow("without sale price") << 0.0;
}

void TestZoom::cameraLeavesOutPricesBalanceAndLocation()
{
    QFETCH(double, margin);
    Harness &h = *m_harness;
    h.setMargin(margin);
    h.setCurrent("ESPECIF", "DISCO DE FREIO DIANTEIRO");
    h.setCurrent("APLICAC", "GOL 1.0 8V 2008/2013");
    Table &places = *h.dm.TbLocal;
    // Every location row gets a description, so LabelLocalizacao has text whichever store is used.
    for (int r = 0; r < places.physicalRowCount(); ++r)
        places.setValue(r, places.field("DESCRICAO"), "CORREDOR 7");
    h.zoom->showNonModal(h.item());
    // The window must be exposed before grab() renders real content.
    QVERIFY(QTest::qWaitForWindowExposed(h.zoom.get()));
    const QImage normal = h.zoom->grab().toImage();

    auto *camera = h.zoom->findChild<QToolButton *>("Image8");
    QCOMPARE(
        camera->toolTip(),
        QStringLiteral("Clique na câmera para copiar essa tela para a área de transferência."));
    QTest::mouseClick(camera, Qt::LeftButton);

    QCOMPARE(h.messages,
             QStringList{QStringLiteral(
                 "A imagem da tela foi copiada para a área de transferência do Windows!\n\n"
                 "Utilize as teclas Ctrl + V para colar a imagem da tela em outros aplicativos.")});
    // Read when the confirmation message was shown.
    const QImage shot = h.clipboardAtMessage;
    QCOMPARE(shot.size(), h.zoom->size());
    // The photo and the code are in the picture.
    const QRect photo = h.zoom->findChild<PhotoView *>("ImgPeca")->geometry();
    // The photo region matches the normal rendering, so the photo is kept in the copied picture.
    QVERIFY(near(shot.pixelColor(photo.center()), normal.pixelColor(photo.center())));
    // More than 50 dark pixels means the code is drawn.
    QVERIFY(ink(shot, h.area("Label3")) > 50);
    // What the window shows of description, application, balance, location and price is not.
    QStringList withheld = {"Label2",           "Label5",  "Label20",
                            "LabelLocalizacao", "Label17", "Label18"};
    for (const QString &name : withheld) {
        const QRect area = h.area(qPrintable(name));
        // Label17 and Label18 are hidden with zero margin, so they are already blank on screen;
        // with a margin they must show ink before the copy.
        if (name.startsWith("Label1") && margin == 0)
            QCOMPARE(ink(normal, area), 0);
        else
            QVERIFY2(ink(normal, area) > 0, qPrintable(name));
        // Every withheld area must be blank in the copy.
        QVERIFY2(ink(shot, area) == 0, qPrintable(name));
    }
    // The Retornar button is left out of the copy as well.
    QCOMPARE(ink(shot, h.zoom->findChild<QPushButton *>("BitBtnRetornar")->geometry()), 0);
    // Everything is back as it was, the price still hidden without a margin.
    for (const char *name : {"Label2", "Label5", "Label6", "Label20", "LabelLocalizacao",
                             "LabelCoordenador", "LabelComprador"})
        QVERIFY2(h.shown(name), name);
    QCOMPARE(h.shown("Label18"), margin != 0);
    QVERIFY(!camera->isHidden());
    QVERIFY(!h.zoom->findChild<QPushButton *>("BitBtnRetornar")->isHidden());
}

// Creates the application, runs every private slot of TestZoom, and needs the moc output included
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
