/*
 * Checks the advertisement window TfAnuncio and the screen-resolution warning. initTestCase writes
 * one red-and-blue picture per edition into a temporary folder. The display tests open it, scale
 * it and sample its colours. The resolution rule and the warning text are checked as plain
 * functions first, then through the TfAlertaResolucao dialog. The last test shows the window over
 * a main window with an injected screen size and moves focus away. DialogWatcher records, in
 * order, which modal dialogs come up as the window closes.
 */
#include "catalog/photocipher.h"
#include "shell/ui/tfalertaresolucao.h"
#include "shell/ui/tfanuncio.h"
#include "shell/ui/tfhisversao.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vorpex;

namespace {

// A 2:1 advertisement, red on the left and blue on the right, enciphered for an edition.
void writeAdvertisement(const QString &path, const QString &edition)
{
    // The picture is 2:1 with its left half red, so any scaled copy keeps red at a quarter of its
    // width and blue at three quarters. Those are the two points showsDecipheredPicture samples.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 200));
    QPainter(&image).fillRect(0, 0, 200, 200, QColor(210, 30, 30));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "JPEG"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds the JPEG bytes as returned by DecryptImage for the edition, so it must be
    // opened with the same edition. The tests open VR.ms with VR and ZL.ms with ZL.
    file.write(DecryptImage(jpeg, edition));
}

// Answers every modal dialog that comes up, noting which window it was.
class DialogWatcher : public QObject
{
public:
    // Polls every 10 ms because exec() on a modal dialog blocks the code that opened it. Accepting
    // each dialog found lets that code go on.
    DialogWatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Names are kept in order of appearance so losingFocusCloses can compare the exact
            // sequence of dialogs.
            m_seen << dialog->objectName();
            // Only a dialog with a memHistorico text box sets the history, and a later one
            // overwrites the earlier text.
            if (auto *history = dialog->findChild<QPlainTextEdit *>("memHistorico"))
                m_history = history->toPlainText();
            dialog->accept();
        });
        m_timer.start(10);
    }
    QStringList seen() const { return m_seen; }
    QString history() const { return m_history; }

private:
    QTimer m_timer;
    QStringList m_seen;
    QString m_history;
};

} // namespace

class TestAnuncio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsDecipheredPicture_data();
    void showsDecipheredPicture();
    void missingFileShowsNothing();
    void resolutionRule_data();
    void resolutionRule();
    void warningWindow();
    void losingFocusCloses_data();
    void losingFocusCloses();

private:
    // Holds VR.ms and ZL.ms for the whole run and is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestAnuncio::initTestCase()
{
    QVERIFY(m_dir.isValid());
    writeAdvertisement(m_dir.filePath("VR.ms"), "VR");
    writeAdvertisement(m_dir.filePath("ZL.ms"), "ZL");
}

void TestAnuncio::showsDecipheredPicture_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("caption");
    QTest::newRow("VR") << "VR"
                        << ":: NEW Vorpex ::";
    QTest::newRow("ZL") << "ZL"
                        << ":: NEW PELORAMA ::";
}

void TestAnuncio::showsDecipheredPicture()
{
    QFETCH(QString, edition);
    QFETCH(QString, caption);
    TfAnuncio window;
    // Passing false keeps the history dialog out of this test, which has no DialogWatcher to
    // answer it.
    QVERIFY(window.Mostrar(m_dir.filePath(edition + ".ms"), edition, false));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QString("TfAnuncio"));
    QCOMPARE(window.windowTitle(), caption);
    // picture() is the full image as written, 400 by 200, whatever size the window has.
    QCOMPARE(window.picture().size(), QSize(400, 200));

    // Scaled to fit, aspect kept, whatever the window's shape.
    window.resize(300, 300);
    // Waits because the resize reaches the window only after events have been processed.
    QTRY_COMPARE(window.size(), QSize(300, 300));
    const auto *label = window.findChild<QLabel *>("imgAnuncio");
    QVERIFY(label);
    const QImage shown = label->pixmap().toImage();
    QVERIFY(shown.width() <= label->width() && shown.height() <= label->height());
    // The width must be twice the height within 2 pixels to allow for rounding, so a 298-wide
    // picture must be 148 to 150 high.
    QVERIFY(qAbs(shown.width() - 2 * shown.height()) <= 2);
    const QColor left = shown.pixelColor(shown.width() / 4, shown.height() / 2);
    const QColor right = shown.pixelColor(shown.width() * 3 / 4, shown.height() / 2);
    // The colour bounds are wide because JPEG is lossy: the exact values written do not come back.
    QVERIFY(left.red() > 170 && left.blue() < 80);
    QVERIFY(right.blue() > 160 && right.red() < 80);
}

void TestAnuncio::missingFileShowsNothing()
{
    TfAnuncio window;
    // ANUNCIO01.ms was never written, so Mostrar fails and the window stays hidden, even with
    // history asked for.
    QVERIFY(!window.Mostrar(m_dir.filePath("ANUNCIO01.ms"), "VR", true));
    QVERIFY(!window.isVisible());
}

void TestAnuncio::resolutionRule_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("warn");
    // Both sides must reach 1280 by 720, and one pixel short on either side alone is enough to
    // warn.
    QTest::newRow("1280 x 720") << QSize(1280, 720) << false;
    QTest::newRow("1280 x 719") << QSize(1280, 719) << true;
    QTest::newRow("1279 x 720") << QSize(1279, 720) << true;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << false;
    QTest::newRow("1024 x 768") << QSize(1024, 768) << true;
}

void TestAnuncio::resolutionRule()
{
    QFETCH(QSize, screen);
    QFETCH(bool, warn);
    QCOMPARE(precisaAlertaResolucao(screen), warn);
}

void TestAnuncio::warningWindow()
{
    const QString expected = QStringLiteral(
        "Caro cliente, a resolução da sua tela é atualmente de 1024 x 768. Configure sua "
        "resolução para pelo menos 1280 x 720 pois o Vorpex será atualizado em 06/08/25 e "
        "isso será necessário para o seu correto funcionamento.");
    QCOMPARE(textoAlertaResolucao(QSize(1024, 768)), expected);
    // Four-digit sizes keep plain digits, never a thousands separator.
    QVERIFY(textoAlertaResolucao(QSize(1100, 600)).contains(" 1100 x 600."));

    TfAlertaResolucao dialog(QSize(1024, 768));
    QCOMPARE(dialog.objectName(), QString("TfAlertaResolucao"));
    QCOMPARE(dialog.message(), expected);
    auto *ok = dialog.findChild<QPushButton *>("btnOk");
    QVERIFY(ok);
    QCOMPARE(ok->text(), QString("OK"));
    // The click is queued so that it fires inside the dialog's own loop started by exec(), which
    // then returns Accepted.
    QTimer::singleShot(0, ok, &QPushButton::click);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
}

void TestAnuncio::losingFocusCloses_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("exibirHistorico");
    QTest::addColumn<QStringList>("dialogs");
    // When both dialogs come up, the resolution warning comes before the history; on a large
    // screen without history no dialog appears.
    QTest::newRow("large screen") << QSize(1280, 720) << false << QStringList{};
    QTest::newRow("large screen, history")
        << QSize(1920, 1080) << true << QStringList{"TfHisVersao"};
    QTest::newRow("small screen") << QSize(1280, 719) << false << QStringList{"TfAlertaResolucao"};
    QTest::newRow("small screen, history")
        << QSize(1024, 768) << true << QStringList{"TfAlertaResolucao", "TfHisVersao"};
}

void TestAnuncio::losingFocusCloses()
{
    QFETCH(QSize, screen);
    QFETCH(bool, exibirHistorico);
    QFETCH(QStringList, dialogs);
    QWidget main;
    main.resize(200, 100);
    main.show();
    TfAnuncio window(&main);
    // The screen size is injected so the warning does not depend on the display the test runs on.
    window.setScreenSize([screen] { return screen; });
    QVERIFY(window.Mostrar(m_dir.filePath("VR.ms"), "VR", exibirHistorico));
    // The window must be active first, so that activating main counts as losing focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Created only now, so it answers just the dialogs raised when the window loses focus.
    DialogWatcher watcher;
    main.activateWindow(); // the user clicks on the main window
    // Closing waits on the dialogs, which the watcher's timer answers through the event loop.
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(watcher.seen(), dialogs);
    // The history text read from memHistorico must list version 1.0.0.0.
    if (exibirHistorico)
        QVERIFY(watcher.history().contains("1.0.0.0"));

    // Shown again, it goes away again, and only once.
    QVERIFY(window.Mostrar(m_dir.filePath("VR.ms"), "VR", exibirHistorico));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A second FormDeactivate on a window already closed raises no dialog again, so the watcher's
    // list grows by exactly one more set.
    window.FormDeactivate();
    window.FormDeactivate();
    QVERIFY(!window.isVisible());
    QCOMPARE(watcher.seen(), dialogs + dialogs);
}

QTEST_MAIN(TestAnuncio)
#include "tst_anuncio.moc"
