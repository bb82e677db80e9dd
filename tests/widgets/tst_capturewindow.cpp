/*
 * Checks CaptureWindow on three cases: a shown window is captured at no less than its client size
 * and no more than its frame size, a window never shown is still rendered at exactly its set size,
 * and a null pointer gives a null pixmap. paintSolid fills the background with one colour so
 * centerColor can read it back from the middle pixel.
 */
#include "widgets/capturewindow.h"

#include <QImage>
#include <QTest>
#include <QWidget>

using namespace vorpex;

class TestCaptureWindow : public QObject
{
    Q_OBJECT

private slots:
    void shownWindow();
    void hiddenWindowStillRendered();
    void nullWindow();
};

namespace {

void paintSolid(QWidget &w, const QColor &color)
{
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, color);
    w.setPalette(palette);
    w.setAutoFillBackground(true);
}

QColor centerColor(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

void TestCaptureWindow::shownWindow()
{
    QWidget window;
    paintSolid(window, Qt::red);
    window.resize(240, 160);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QPixmap shot = CaptureWindow(&window);
    QVERIFY(!shot.isNull());
    // The whole window, frame included where there is one.
    const QSize logical = shot.deviceIndependentSize().toSize();
    QVERIFY2(logical.width() >= window.width() && logical.height() >= window.height(),
             qPrintable(QStringLiteral("%1x%2").arg(logical.width()).arg(logical.height())));
    QVERIFY(logical.width() <= window.frameGeometry().width());
    QVERIFY(logical.height() <= window.frameGeometry().height());
    QCOMPARE(centerColor(shot), QColor(Qt::red));
}

void TestCaptureWindow::hiddenWindowStillRendered()
{
    QWidget window;
    paintSolid(window, Qt::blue);
    window.resize(100, 80);

    const QPixmap shot = CaptureWindow(&window);
    // Never shown, so there is no frame: the capture must match the widget's own 100x80.
    QCOMPARE(shot.deviceIndependentSize().toSize(), QSize(100, 80));
    QCOMPARE(centerColor(shot), QColor(Qt::blue));
}

void TestCaptureWindow::nullWindow()
{
    QVERIFY(CaptureWindow(nullptr).isNull());
}

QTEST_MAIN(TestCaptureWindow)
#include "tst_capturewindow.moc"
