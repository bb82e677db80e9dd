/*
 * Tests the catalogue's photo helpers. They check DecryptImage as a per-edition key-stream
 * transform, loadPhoto's decoding with its noise fallback, and noisePicture. They also check
 * PhotoFolder's lookup of a product's photo files and advertisementFile's choice of advert. Each
 * test builds its files in its own QTemporaryDir, so no row sees another's files. Enciphered
 * photos are made by drawing an image, saving it as JPEG in memory and passing it through
 * DecryptImage. The tests rely on a second pass with the same edition giving the bytes back.
 */
#include "testfiles.h"

#include "catalog/photocipher.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace vorpex;
using namespace testfiles;

namespace {

// Makes an in-memory JPEG whose left half is red and right half blue. A decoded copy can then be
// checked by sampling one pixel on each side. JPEG rounding means the colours only come back
// close, not exact.
QByteArray jpegOf(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), QColor(220, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Enough distinct colours that the picture cannot be a drawing or a fill.
bool looksLikeNoise(const QImage &image)
{
    // Counts distinct pixel values. For a 40x30 image, 1200 pixels, it needs over 1080 distinct
    // colours. A decoded photo made of flat regions has far fewer, so only random pixels pass.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size() > image.width() * image.height() * 9 / 10;
}

} // namespace

class TestPhotoCipher : public QObject
{
    Q_OBJECT

private slots:
    void keyStream_data();
    void keyStream();
    void editionWithoutKeyLeavesBytes();
    void encipherThenDecipher_data();
    void encipherThenDecipher();
    void loadPhoto_data();
    void loadPhoto();
    void noisePicture();
    void photoList_data();
    void photoList();
    void photoFolderSeesNewFiles();
    void advertisementChoice_data();
    void advertisementChoice();
};

void TestPhotoCipher::keyStream_data()
{
    QTest::addColumn<QString>("edition");
    // keyBytes is the expected start of the edition's key stream, as hex.
    QTest::addColumn<QByteArray>("keyBytes");
    // VR: 47120958 x 256432404 + 1 = 12083340538723033 = 0x2AEE6BF482BAD9, modulo 2^32
    // 0xF482BAD9, top byte 0xF4. The multiplier is a multiple of 4, so every state falls on
    // the same fixed point after 16 steps and both streams end in 0xF6 bytes.
    QTest::newRow("VR") << "VR" << QByteArray::fromHex("f42ee1bec69d2d660cf79b1f2a0636f6f6f6");
    // ZL: 83561027 x 256432404 + 1 modulo 2^32 = 0xFF27983D.
    QTest::newRow("ZL") << "ZL" << QByteArray::fromHex("ffe3a110fd8f596e3c0da0b4ced676f6f6f6");
}

void TestPhotoCipher::keyStream()
{
    QFETCH(QString, edition);
    QFETCH(QByteArray, keyBytes);
    // Zero bytes come out as the key stream itself.
    QCOMPARE(DecryptImage(QByteArray(keyBytes.size(), '\0'), edition).toHex(), keyBytes.toHex());
}

void TestPhotoCipher::editionWithoutKeyLeavesBytes()
{
    // Starts with the JPEG start-of-image marker. The explicit length of 10 covers the four marker
    // bytes and " plain".
    const QByteArray bytes("\xFF\xD8\xFF\xE0 plain", 10);
    // The key lookup is case-sensitive: lower-case "vr" gets no key, so, like a null edition, its
    // bytes come back unchanged.
    QCOMPARE(DecryptImage(bytes, "vr"), bytes);
    QCOMPARE(DecryptImage(bytes, QString()), bytes);
}

void TestPhotoCipher::encipherThenDecipher_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("otherEdition");
    QTest::newRow("VR") << "VR"
                        << "ZL";
    QTest::newRow("ZL") << "ZL"
                        << "VR";
}

// Runs one round trip per edition. It enciphers a real JPEG, deciphers it, decodes it through
// loadPhoto, and then shows that the other edition's key cannot decode it.
void TestPhotoCipher::encipherThenDecipher()
{
    QFETCH(QString, edition);
    QFETCH(QString, otherEdition);
    const QByteArray jpeg = jpegOf(QSize(64, 48));
    const QByteArray enciphered = DecryptImage(jpeg, edition);
    QCOMPARE(enciphered.size(), jpeg.size()); // no header of its own
    // Enciphering must destroy the FF D8 start marker, or the file would still open as a plain
    // JPEG.
    QVERIFY(!enciphered.startsWith("\xFF\xD8"));
    QCOMPARE(DecryptImage(enciphered, edition), jpeg);

    QTemporaryDir dir;
    const QString path = dir.filePath("00001.01.ms");
    QVERIFY(writeFile(path, enciphered));
    // The picture keeps its own 64x48 size. The requested 5x5 is only used for the noise fallback
    // checked below.
    const QImage image = vorpex::loadPhoto(path, edition, QSize(5, 5));
    QCOMPARE(image.size(), QSize(64, 48));
    // (8,24) lies in the red left half and (56,24) in the blue right half. The thresholds leave
    // room for JPEG rounding.
    QVERIFY(qRed(image.pixel(8, 24)) > 180 && qBlue(image.pixel(56, 24)) > 130);
    // The other edition's key gives no picture.
    QCOMPARE(vorpex::loadPhoto(path, otherEdition, QSize(5, 5)).size(), QSize(5, 5));
}

void TestPhotoCipher::loadPhoto_data()
{
    // A null array means no file is written. QByteArray("") is empty but not null, so the "zero
    // bytes" row does write an empty file.
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::addColumn<bool>("noise");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("zero bytes") << QByteArray("") << true;
    // Enciphering plain text gives a file that deciphers back to text, which is not a picture.
    QTest::newRow("not a picture") << DecryptImage("not a jpeg at all", "VR") << true;
    // A JPEG stored without enciphering becomes garbage when loadPhoto deciphers it, so it also
    // shows as noise.
    QTest::newRow("plain jpeg, not enciphered") << jpegOf(QSize(16, 16)) << true;
}

void TestPhotoCipher::loadPhoto()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, noise);
    QTemporaryDir dir;
    const QString path = dir.filePath("foto.ms");
    if (!bytes.isNull())
        QVERIFY(writeFile(path, bytes));
    const QImage image = vorpex::loadPhoto(path, "VR", QSize(40, 30));
    // Only a missing file gives a null image. Every file that exists but will not decode gives
    // noise at the requested 40x30.
    if (!noise) {
        QVERIFY(image.isNull());
        return;
    }
    QCOMPARE(image.size(), QSize(40, 30));
    QVERIFY(looksLikeNoise(image));
}

void TestPhotoCipher::noisePicture()
{
    const QImage first = vorpex::noisePicture(QSize(30, 20));
    QCOMPARE(first.size(), QSize(30, 20));
    QCOMPARE(first.format(), QImage::Format_RGB888);
    QVERIFY(looksLikeNoise(first));
    // Two calls must differ, so each call draws fresh random pixels.
    QVERIFY(first != vorpex::noisePicture(QSize(30, 20)));
    // An empty size is raised to 1x1 rather than giving a null image.
    QCOMPARE(vorpex::noisePicture(QSize()).size(), QSize(1, 1));
}

void TestPhotoCipher::photoList_data()
{
    // Lists the files to create and the photos ContarFotos must return, in order. The bare code
    // comes first, then lettered names in letter order. A missing letter, such as no "a", does not
    // end the search.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("photos");
    // Near misses that must never match: another code, a longer code, a two-letter suffix and
    // another extension.
    const QStringList others{"12345.68.ms", "12345.678.ms", "12345.67.aa.ms", "12345.67.b.jpg"};
    QTest::newRow("gap at a does not stop the search")
        << "12345.67" << QStringList{"12345.67.c.ms", "12345.67.b.ms", "12345.67.ms"} + others
        << QStringList{"12345.67.ms", "12345.67.b.ms", "12345.67.c.ms"};
    QTest::newRow("only the a photo")
        << "12345.67" << QStringList{"12345.67.a.ms"} + others << QStringList{"12345.67.a.ms"};
    // Letter case of both the suffix letter and the extension is ignored, and names come back as
    // stored. Letters run at least up to "z".
    QTest::newRow("upper-case names")
        << "12345.67" << QStringList{"12345.67.MS", "12345.67.B.Ms", "12345.67.z.mS"}
        << QStringList{"12345.67.MS", "12345.67.B.Ms", "12345.67.z.mS"};
    QTest::newRow("blanks around the code")
        << " 12345.67 " << QStringList{"12345.67.d.ms"} << QStringList{"12345.67.d.ms"};
    // With code "12345.", "12345..ms" and "12345.a.ms" are accepted but "12345..b.ms" is not.
    QTest::newRow("code ending in a point")
        << "12345." << QStringList{"12345..ms", "12345.a.ms", "12345..b.ms"}
        << QStringList{"12345..ms", "12345.a.ms"};
    QTest::newRow("no photos") << "12345.67" << others << QStringList{};
}

void TestPhotoCipher::photoList()
{
    QFETCH(QString, code);
    QFETCH(QStringList, files);
    QFETCH(QStringList, photos);
    QTemporaryDir dir;
    for (const QString &name : files)
        QVERIFY(writeFile(dir.filePath(name), "x"));
    // The folder is opened after the files exist, so this row does not test later changes.
    PhotoFolder folder(dir.path());
    QCOMPARE(folder.ContarFotos(code), photos);
}

// PhotoFolder is opened on a folder that does not exist yet. It must still pick up the folder once
// it is created, and then see files added after its last lookup.
void TestPhotoCipher::photoFolderSeesNewFiles()
{
    QTemporaryDir dir;
    PhotoFolder folder(dir.filePath("VR")); // not there yet
    QCOMPARE(folder.ContarFotos("00001.01"), QStringList{});
    QVERIFY(QDir(dir.path()).mkdir("VR"));
    QVERIFY(writeFile(dir.filePath("VR/00001.01.MS"), "x"));
    QCOMPARE(folder.ContarFotos("00001.01"), QStringList{"00001.01.MS"});
    // path() takes a lower-case name and returns the full path with the stored case.
    QCOMPARE(folder.path("00001.01.ms"), dir.filePath("VR/00001.01.MS"));

    QThread::msleep(20); // past the resolution of the folder's modification time
    QVERIFY(writeFile(dir.filePath("VR/00001.01.a.ms"), "x"));
    QCOMPARE(folder.ContarFotos("00001.01"), (QStringList{"00001.01.MS", "00001.01.a.ms"}));
    // A name with no file gives a null string rather than a guessed path.
    QCOMPARE(folder.find("for0123.ms"), QString());
}

void TestPhotoCipher::advertisementChoice_data()
{
    // Each file path is relative to the program folder and is created before the lookup.
    QTest::addColumn<QStringList>("files"); // under the program folder
    QTest::addColumn<QString>("wDivisao");
    QTest::addColumn<QString>("chosen"); // empty: nothing to show
    // The lookup is under Anuncios/<edition>. ANUNCIO<wDivisao>.ms is preferred; otherwise
    // ANUNCIO.ms is the fallback.
    QTest::newRow("store file") << QStringList{"Anuncios/VR/ANUNCIO01.ms", "Anuncios/VR/ANUNCIO.ms"}
                                << "01"
                                << "Anuncios/VR/ANUNCIO01.ms";
    QTest::newRow("generic file") << QStringList{"Anuncios/VR/ANUNCIO02.ms",
                                                 "Anuncios/VR/ANUNCIO.ms"}
                                  << "01"
                                  << "Anuncios/VR/ANUNCIO.ms";
    // An empty wDivisao skips the store file even when one exists for "01".
    QTest::newRow("no store") << QStringList{"Anuncios/VR/ANUNCIO01.ms", "Anuncios/VR/ANUNCIO.ms"}
                              << ""
                              << "Anuncios/VR/ANUNCIO.ms";
    QTest::newRow("letter case ignored") << QStringList{"Anuncios/VR/anuncio01.MS"} << "01"
                                         << "Anuncios/VR/anuncio01.MS";
    // The generic file under another edition's folder is not used for VR, so nothing is chosen.
    QTest::newRow("neither") << QStringList{"Anuncios/VR/ANUNCIO02.ms", "Anuncios/ZL/ANUNCIO.ms"}
                             << "01"
                             << "";
    QTest::newRow("no folder") << QStringList{} << "01"
                               << "";
}

void TestPhotoCipher::advertisementChoice()
{
    QFETCH(QStringList, files);
    QFETCH(QString, wDivisao);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    for (const QString &name : files) {
        // Creates the file's folder, such as Anuncios/VR, before writing into it.
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
        QVERIFY(writeFile(dir.filePath(name), "x"));
    }
    const QString file = advertisementFile(dir.path(), "VR", wDivisao);
    // An empty chosen means advertisementFile must return a null string.
    QCOMPARE(file, chosen.isEmpty() ? QString() : dir.filePath(chosen));
}

QTEST_GUILESS_MAIN(TestPhotoCipher)
#include "tst_photocipher.moc"
