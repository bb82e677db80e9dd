/*
 * Drives a PhotoPanel widget over a temporary photo folder. Each test writes solid-colour JPEGs,
 * enciphered for Edition, under product codes and loads them with AtualizaImagens. It then checks
 * the photo list, counter label, shown picture, paging, noise fallback, brand logo, watermark
 * overlay, zoom signal and width tracking. Panel bundles the folder with a shown panel, so every
 * test starts empty. Colours are read at the centre pixel with a tolerance, since JPEG does not
 * keep flat colours exactly.
 */
#include "testfiles.h"

#include "catalog/photocipher.h"
#include "catalog/ui/photopanel.h"
#include "catalog/ui/photoview.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;
using namespace testfiles;

namespace {

// Both the panel's folder and writePhoto use this edition. Files enciphered for any other edition
// decode as noise.
const QString Edition = QStringLiteral("VR");
// Four clearly different colours. Data rows give file i the colour Colours[i], and the last colour
// is used for logos.
const QList<QColor> Colours = {QColor(220, 30, 30), QColor(30, 180, 40), QColor(30, 60, 210),
                               QColor(240, 220, 20)};

QByteArray jpegOf(const QColor &colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

void writePhoto(const QTemporaryDir &dir, const QString &name, const QColor &colour)
{
    // Stores the photo the way the panel reads it, enciphered for Edition. QVERIFY in a void
    // helper only returns from the helper, so the calling test carries on after a failed write.
    QVERIFY(writeFile(dir.filePath(name), DecryptImage(jpegOf(colour), Edition)));
}

// The colour a solid JPEG came back with, within the encoder's rounding.
bool sameColour(const QImage &image, const QColor &colour)
{
    // Only the centre pixel is read, and each channel may be off by up to 11.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
           std::abs(c.blue() - colour.blue()) < 12;
}

bool looksLikeNoise(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    // More than 90% of pixels must be distinct, which only random noise reaches.
    return colours.size() > image.width() * image.height() * 9 / 10;
}

// dir is declared before panel. That way it exists when the constructor points the panel at it,
// and it outlives the panel when destroyed.
struct Panel
{
    QTemporaryDir dir;
    PhotoPanel panel;
    Panel()
    {
        panel.setPhotoFolder(dir.path(), Edition);
        // A real, shown size gives imgPeca a size for the noise fallback and something for grab()
        // to paint.
        panel.resize(240, 220);
        panel.show();
    }
    // The picture held by the photo view, without the overlay.
    QImage photo() const { return panel.imgPeca()->picture(); }
    QString counter() const { return panel.counterLabel()->text(); }
    bool counterShown() const { return !panel.counterLabel()->isHidden(); }
};

} // namespace

class TestPhotoPanel : public QObject
{
    Q_OBJECT

private slots:
    void photosInListOrder_data();
    void photosInListOrder();
    void pagingWrapsAround_data();
    void pagingWrapsAround();
    void undecodableFileShowsNoise_data();
    void undecodableFileShowsNoise();
    void brandLogo_data();
    void brandLogo();
    void watermarkLiesOverThePhoto();
    void doubleClickAsksForZoom();
    void keepsHalfTheParentsWidth();
};

void TestPhotoPanel::photosInListOrder_data()
{
    QTest::addColumn<QStringList>("files"); // file i is drawn in Colours[i]
    QTest::addColumn<QString>("code");
    // Indexes into files, in the order the panel lists them. Counter shows "1/N" and is hidden for
    // one photo or none.
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("counterShown");
    QTest::newRow("gap at a") << QStringList{"12345.67.c.ms", "12345.67.ms", "12345.67.b.ms"}
                              << "12345.67" << QList<int>{1, 2, 0} << "1/3" << true;
    QTest::newRow("only letter a")
        << QStringList{"12345.67.a.ms"} << "12345.67" << QList<int>{0} << "1/1" << false;
    QTest::newRow("stored in upper case, code with blanks")
        << QStringList{"12345.67.A.MS", "12345.67.MS"} << " 12345.67 " << QList<int>{1, 0} << "1/2"
        << true;
    QTest::newRow("code ending in a point") << QStringList{"12345.b.ms", "12345..ms", "12345.a.ms"}
                                            << "12345." << QList<int>{1, 2, 0} << "1/3" << true;
    QTest::newRow("other products' photos") << QStringList{"12345.68.ms", "12345.671.ms"}
                                            << "12345.67" << QList<int>{} << "1/0" << false;
}

void TestPhotoPanel::photosInListOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, code);
    QFETCH(QList<int>, order);
    QFETCH(QString, counter);
    QFETCH(bool, counterShown);
    Panel p;
    for (int i = 0; i < files.size(); ++i)
        writePhoto(p.dir, files[i], Colours[i]);

    // "100" is the brand group; no logo file is written for it here.
    p.panel.AtualizaImagens(code, QStringLiteral("100"));
    QCOMPARE(p.panel.wContImgFinal(), order.size());
    QCOMPARE(p.panel.wContImgAtual(), 1);
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(p.panel.wArrayCodImagens().at(i), files[order[i]]);
    QCOMPARE(p.counter(), counter);
    QCOMPARE(p.counterShown(), counterShown);
    if (order.isEmpty())
        QCOMPARE(p.photo(), PhotoPanel::blankPicture());
    else
        QVERIFY(sameColour(p.photo(), Colours[order[0]]));
}

void TestPhotoPanel::pagingWrapsAround_data()
{
    QTest::addColumn<int>("photos");
    QTest::addColumn<bool>("forward");
    // Starts from photo 1. For example, three photos paged right go 2, 3, then wrap to 1, 2. Paged
    // left they go 3 at once, then 2, 1, 3.
    QTest::addColumn<QList<int>>("shown"); // photo numbers after each step
    QTest::newRow("right, past the last") << 3 << true << QList<int>{2, 3, 1, 2};
    QTest::newRow("left, past the first") << 3 << false << QList<int>{3, 2, 1, 3};
    QTest::newRow("right with one photo") << 1 << true << QList<int>{1, 1};
    // With no photos the current number stays 1 and only the blank picture shows.
    QTest::newRow("left with no photo") << 0 << false << QList<int>{1, 1};
}

void TestPhotoPanel::pagingWrapsAround()
{
    QFETCH(int, photos);
    QFETCH(bool, forward);
    QFETCH(QList<int>, shown);
    Panel p;
    // Already in the panel's order (bare code, then a, then b), so photo number n shows Colours[n
    // - 1].
    const QStringList names = {"00010.01.ms", "00010.01.a.ms", "00010.01.b.ms"};
    for (int i = 0; i < photos; ++i)
        writePhoto(p.dir, names[i], Colours[i]);
    p.panel.AtualizaImagens(QStringLiteral("00010.01"), QStringLiteral("100"));

    for (int number : shown) {
        // Only the paging call runs; the comparisons read the state it left.
        forward ? p.panel.nextPhoto() : p.panel.previousPhoto();
        QCOMPARE(p.panel.wContImgAtual(), number);
        if (photos == 0) {
            QCOMPARE(p.photo(), PhotoPanel::blankPicture());
            continue;
        }
        QVERIFY(sameColour(p.photo(), Colours[number - 1]));
        QCOMPARE(p.counter(), QStringLiteral("%1/%2").arg(number).arg(photos));
    }
    // A new item starts again at its first photo.
    p.panel.AtualizaImagens(QStringLiteral("00010.01"), QStringLiteral("100"));
    QCOMPARE(p.panel.wContImgAtual(), 1);
}

void TestPhotoPanel::undecodableFileShowsNoise_data()
{
    QTest::addColumn<QByteArray>("content");
    // writeFile still creates the file, so it exists but has no content.
    QTest::newRow("zero bytes") << QByteArray();
    QTest::newRow("not a JPEG") << DecryptImage(
        QByteArray("GIF89a and then some text, not a picture"), Edition);
    QTest::newRow("JPEG not enciphered") << jpegOf(Qt::red);
    QTest::newRow("enciphered for the other edition")
        << DecryptImage(jpegOf(Qt::red), QStringLiteral("ZL"));
}

void TestPhotoPanel::undecodableFileShowsNoise()
{
    QFETCH(QByteArray, content);
    Panel p;
    QVERIFY(writeFile(p.dir.filePath("55555.55.ms"), content));
    // ContarFotos fills the list without AtualizaImagens. CarregaImagem returns true because the
    // file is there, even though its content will not decode.
    p.panel.ContarFotos(QStringLiteral("55555.55"));
    QVERIFY(p.panel.CarregaImagem(p.panel.imgPeca(), false)); // the file is there
    // The noise fills the whole view rather than a fixed size.
    QCOMPARE(p.photo().size(), p.panel.imgPeca()->size());
    QVERIFY(looksLikeNoise(p.photo()));
}

void TestPhotoPanel::brandLogo_data()
{
    // The logo file is FOR0 followed by the group code and .MS. Letter case on disk does not
    // matter.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("found");
    QTest::newRow("logo of the group") << "FOR0100.MS"
                                       << "100" << true;
    QTest::newRow("stored in lower case") << "for0125.ms"
                                          << "125" << true;
    QTest::newRow("no logo for the group") << "FOR0100.MS"
                                           << "810" << false;
    // No padding is added: group "0100" looks for FOR00100.MS, which is absent.
    QTest::newRow("group code is not zero-padded") << "FOR0100.MS"
                                                   << "0100" << false;
}

void TestPhotoPanel::brandLogo()
{
    QFETCH(QString, stored);
    QFETCH(QString, group);
    QFETCH(bool, found);
    Panel p;
    writePhoto(p.dir, stored, Colours[3]);
    p.panel.AtualizaImagens(QStringLiteral("00010.01"), group);
    const QImage logo = p.panel.imgMarca()->picture();
    if (found)
        QVERIFY(sameColour(logo, Colours[3]));
    else
        QCOMPARE(logo, PhotoPanel::blankPicture());
    // Called with an explicit name, CarregaImagem returns whether that file was found.
    QCOMPARE(p.panel.CarregaImagem(p.panel.imgMarca(), true, "FOR0" + group + ".MS"), found);
}

void TestPhotoPanel::watermarkLiesOverThePhoto()
{
    Panel p;
    writePhoto(p.dir, "00010.01.ms", Qt::white);
    p.panel.AtualizaImagens(QStringLiteral("00010.01"), QStringLiteral("100"));
    // A white photo shows the watermark's tint in places; without the watermark it is all white.
    const auto tinted = [&p]() {
        // grab() captures what the view paints, overlay included. picture() is only the photo.
        const QImage shown = p.panel.imgPeca()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += qBlue(shown.pixel(x, y)) - qRed(shown.pixel(x, y)) > 8;
        return count;
    };
    QVERIFY(tinted() > 100);
    // A null overlay removes the watermark altogether.
    p.panel.imgPeca()->setOverlay(QImage());
    QCOMPARE(tinted(), 0);
}

void TestPhotoPanel::doubleClickAsksForZoom()
{
    Panel p;
    QSignalSpy zoom(&p.panel, &PhotoPanel::zoomRequested);
    // Both views, the photo and the logo, must report a double-click through the panel's single
    // zoomRequested signal.
    QTest::mouseDClick(p.panel.imgPeca(), Qt::LeftButton);
    QTest::mouseDClick(p.panel.imgMarca(), Qt::LeftButton);
    QCOMPARE(zoom.count(), 2);
}

// keepHalfWidthOf makes the panel follow half the parent's width. Examples are 600 to 300 and 420
// to 210.
void TestPhotoPanel::keepsHalfTheParentsWidth()
{
    QWidget parent;
    auto *layout = new QHBoxLayout(&parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *panel = new PhotoPanel(&parent);
    auto *beside = new QWidget(&parent);
    layout->addWidget(beside);
    layout->addWidget(panel);
    panel->keepHalfWidthOf(&parent);
    parent.resize(600, 200);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // QTRY waits because the width is only set once resize and layout events are handled.
    QTRY_COMPARE(panel->width(), 300);
    parent.resize(420, 200);
    QTRY_COMPARE(panel->width(), 210);
    // Following the parent never keeps it from being narrowed.
    QVERIFY(parent.minimumSizeHint().width() < 210);
}

QTEST_MAIN(TestPhotoPanel)
#include "tst_photopanel.moc"
