/*
 * Tests the program's message dialogs and the update progress window. showDialog goes through the
 * modal Show* functions, while makeDialog builds a dialog the test shows and inspects itself. For
 * the modal path a ModalDriver has to exist before the Show* call: it queues its action on the
 * event loop the modal call starts, finds the dialog as the active modal widget and drives it with
 * keys or clicks. init selects the VR edition for every test, and cleanup fails any test that
 * leaves top-level windows or override cursors behind, after clearing them.
 */
#include "data/edition.h"
#include "widgets/dialogprompts.h"
#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"
#include "widgets/progresswindow.h"
#include "widgets/tfconfirmapedido.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vorpex;

namespace {

enum class Kind { Ok, Cancel, Confirma };

void showDialog(Kind kind, const QString &message)
{
    // The Confirma answer is dropped here; rows that need it call ShowConfirma directly.
    switch (kind) {
    case Kind::Ok:
        ShowOk(message);
        break;
    case Kind::Cancel:
        ShowCancel(message);
        break;
    case Kind::Confirma:
        ShowConfirma(message);
        break;
    }
}

std::unique_ptr<TfMensagem> makeDialog(Kind kind, const QString &message)
{
    switch (kind) {
    case Kind::Ok:
        return std::make_unique<TfOk>(message);
    case Kind::Cancel:
        return std::make_unique<TfCancel>(message);
    case Kind::Confirma:
        break;
    }
    // Confirma leaves the switch and reaches this return, as would any value not handled above.
    return std::make_unique<TfConfirma>(message);
}

// Keys go where a real key press goes: to the focused control, then up to the dialog.
QWidget *keyTarget(QDialog *dialog)
{
    // focusWidget can be null before any control has taken focus; keys then go to the dialog
    // itself.
    QWidget *focus = dialog->focusWidget();
    return focus ? focus : dialog;
}

// Runs act on the modal dialog the next Show* call opens. A watchdog closes a dialog left
// open, so a dialog that ignores its keys fails the test instead of hanging the run.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QDialog *)> act)
    {
        // A zero-delay call only runs once control reaches an event loop, here the one the modal
        // dialog opens, so the dialog already exists. m_context owns both this call and the
        // watchdog connection, so neither fires after the driver is destroyed; if no modal dialog
        // is found, act is never called.
        QTimer::singleShot(0, &m_context, [act] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Shortcuts and focus only work once the window is active, as for a user.
            if (dialog && QTest::qWaitForWindowActive(dialog))
                act(dialog);
        });
        m_watchdog.setSingleShot(true);
        // Rejects only a dialog still open when the 5 s run out; timedOut then makes the test fail
        // on its own check instead of hanging.
        QObject::connect(&m_watchdog, &QTimer::timeout, &m_context, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                m_timedOut = true;
                dialog->done(QDialog::Rejected);
            }
        });
        m_watchdog.start(5000);
    }
    bool timedOut() const { return m_timedOut; }

private:
    QObject m_context;
    QTimer m_watchdog;
    bool m_timedOut = false;
};

QString applicationTitle()
{
    // The test executable's name without its last suffix, which the progress window is expected to
    // show as caption for an unknown edition.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

int countPixels(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

// Counts paint events of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every event, paints included, still reach the label.
        return false;
    }
};

// The sentence repeated 12 times; the wrapping test expects it to reach the bottom rows of every
// dialog's message area.
const QString LongMessage =
    QStringLiteral("Não foi possível concluir a atualização dos dados. ").repeated(12);

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void okDialogsCloseWithEnterOrEsc_data();
    void okDialogsCloseWithEnterOrEsc();
    void confirmationClosesOnlyThroughItsButtons_data();
    void confirmationClosesOnlyThroughItsButtons();
    void dialogLook_data();
    void dialogLook();
    void longMessageWrapsAndIsCutAtTheAreaBottom_data();
    void longMessageWrapsAndIsCutAtTheAreaBottom();
    void editionPictures();
    void promptsShowTheirDialogs_data();
    void promptsShowTheirDialogs();

    void progressWindowCaption_data();
    void progressWindowCaption();
    void progressWindowHoldsWaitCursor_data();
    void progressWindowHoldsWaitCursor();
    void progressWindowReportsProgress();
};

void TestDialogs::init()
{
    EditionTheme::setCurrent(SisVR);
}

// Checks nothing is left behind, then clears it so one failure does not spill into the next.
void TestDialogs::cleanup()
{
    // The windows are taken and deleted before comparing, because a failed QCOMPARE returns at
    // once and would otherwise leave them to the next test.
    const QWidgetList leftWindows = QApplication::topLevelWidgets();
    qDeleteAll(leftWindows);
    int leftCursors = 0;
    // Each restore pops one level of the override stack, so the loop ends with none left and
    // leftCursors holding the depth, e.g. 2 after two unmatched setOverrideCursor calls.
    for (; QApplication::overrideCursor(); ++leftCursors)
        QApplication::restoreOverrideCursor();
    QCOMPARE(leftWindows.size(), 0);
    QCOMPARE(leftCursors, 0);
}

void TestDialogs::okDialogsCloseWithEnterOrEsc_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("key");

    // 2 dialog kinds times 3 keys give 6 rows, named like "vorpex::TfOk Esc".
    const std::pair<Kind, const char *> dialogs[] = {{Kind::Ok, "vorpex::TfOk"},
                                                     {Kind::Cancel, "vorpex::TfCancel"}};
    const std::pair<int, const char *> keys[] = {
        {Qt::Key_Return, "Enter"}, {Qt::Key_Enter, "keypad Enter"}, {Qt::Key_Escape, "Esc"}};
    for (const auto &[kind, name] : dialogs)
        for (const auto &[key, keyName] : keys)
            QTest::addRow("%s %s", name, keyName) << kind << QString::fromLatin1(name) << key;
}

void TestDialogs::okDialogsCloseWithEnterOrEsc()
{
    QFETCH(Kind, kind);
    QFETCH(QString, className);
    QFETCH(int, key);

    // QPointer turns null when the dialog is deleted, which is how the last check learns the
    // dialog was destroyed after closing.
    QPointer<QDialog> seen;
    QString seenClass;
    bool closedByKey = false;
    ModalDriver driver([&](QDialog *dialog) {
        seen = dialog;
        seenClass = QString::fromLatin1(dialog->metaObject()->className());
        QTest::keyClick(keyTarget(dialog), Qt::Key(key));
        // Read right after the synchronous key click, so it tells whether that single key closed
        // the dialog rather than the watchdog.
        closedByKey = !dialog->isVisible();
    });
    showDialog(kind, QStringLiteral("Pedido gravado."));

    QVERIFY(!driver.timedOut());
    QCOMPARE(seenClass, className);
    QVERIFY(closedByKey);
    QVERIFY(seen.isNull()); // destroyed once closed
}

void TestDialogs::confirmationClosesOnlyThroughItsButtons_data()
{
    QTest::addColumn<QString>("yesCaption"); // empty: the default captions
    QTest::addColumn<QString>("noCaption");
    QTest::addColumn<QList<QKeySequence>>("ignored");
    QTest::addColumn<QKeySequence>("answerKey");
    QTest::addColumn<bool>("answer");

    // Enter, keypad Enter and Esc must never answer the confirmation; with custom captions the
    // default Alt+S and Alt+N must do nothing either.
    const QList<QKeySequence> always = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                                        QKeySequence(Qt::Key_Escape)};
    QTest::newRow("Alt+S answers yes")
        << QString() << QString() << always << QKeySequence(Qt::ALT | Qt::Key_S) << true;
    QTest::newRow("Alt+N answers no")
        << QString() << QString() << always << QKeySequence(Qt::ALT | Qt::Key_N) << false;
    const QList<QKeySequence> withDefaults =
        always +
        QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_S), QKeySequence(Qt::ALT | Qt::Key_N)};
    QTest::newRow("custom captions, yes")
        << QStringLiteral("&Continuar") << QStringLiteral("&Parar") << withDefaults
        << QKeySequence(Qt::ALT | Qt::Key_C) << true;
    QTest::newRow("custom captions, no")
        << QStringLiteral("&Continuar") << QStringLiteral("&Parar") << withDefaults
        << QKeySequence(Qt::ALT | Qt::Key_P) << false;
}

void TestDialogs::confirmationClosesOnlyThroughItsButtons()
{
    QFETCH(QString, yesCaption);
    QFETCH(QString, noCaption);
    QFETCH(QList<QKeySequence>, ignored);
    QFETCH(QKeySequence, answerKey);
    QFETCH(bool, answer);

    QStringList closedBy;
    QString shownYes, shownNo, seenClass;
    bool closedByAnswer = false;
    ModalDriver driver([&](QDialog *dialog) {
        seenClass = QString::fromLatin1(dialog->metaObject()->className());
        shownYes = dialog->findChild<QPushButton *>(QStringLiteral("btnSim"))->text();
        shownNo = dialog->findChild<QPushButton *>(QStringLiteral("btnNao"))->text();
        // A button shortcut clicks after a short animation, so give ignored keys time too.
        for (const QKeySequence &keys : ignored)
            QTest::keySequence(keyTarget(dialog), keys);
        // Waits once after all ignored keys; a dialog already hidden here means one of them
        // answered it.
        QTest::qWait(300);
        if (!dialog->isVisible())
            closedBy << QStringLiteral("ignored keys");
        // A window close request must be refused too, so only the answer shortcut can end the
        // dialog.
        dialog->close();
        if (!dialog->isVisible())
            closedBy << QStringLiteral("window close");
        QTest::keySequence(keyTarget(dialog), answerKey);
        // Spins the event loop for up to 2000 ms so the shortcut's delayed click can land.
        closedByAnswer = QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 2000);
    });
    const bool given =
        yesCaption.isEmpty()
            ? ShowConfirma(QStringLiteral("Deseja transmitir o pedido?"))
            : ShowConfirma(QStringLiteral("Deseja transmitir o pedido?"), yesCaption, noCaption);

    QVERIFY(!driver.timedOut());
    QCOMPARE(seenClass, QStringLiteral("vorpex::TfConfirma"));
    QCOMPARE(shownYes, yesCaption.isEmpty() ? QStringLiteral("&Sim") : yesCaption);
    QCOMPARE(shownNo, noCaption.isEmpty() ? QStringLiteral("&Não") : noCaption);
    QCOMPARE(closedBy, QStringList());
    QVERIFY(closedByAnswer);
    QCOMPARE(given, answer);
}

void TestDialogs::dialogLook_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("textArea");
    QTest::addColumn<QColor>("textColour"); // invalid: not fixed for this dialog

    // The message colours expected for error and confirmation dialogs, one per edition;
    // information rows pass an invalid colour, so only their layout is checked.
    const QColor blue(0, 102, 151);
    const QColor grey(53, 53, 53);
    QTest::newRow("information VR")
        << Kind::Ok << SisVR << QSize(416, 186) << QSize(299, 107) << QColor();
    QTest::newRow("information ZL")
        << Kind::Ok << SisZL << QSize(416, 186) << QSize(299, 107) << QColor();
    QTest::newRow("error VR") << Kind::Cancel << SisVR << QSize(416, 166) << QSize(301, 85) << blue;
    QTest::newRow("error ZL") << Kind::Cancel << SisZL << QSize(416, 166) << QSize(301, 85) << grey;
    QTest::newRow("confirmation VR")
        << Kind::Confirma << SisVR << QSize(416, 166) << QSize(297, 85) << blue;
    QTest::newRow("confirmation ZL")
        << Kind::Confirma << SisZL << QSize(416, 166) << QSize(297, 85) << grey;
}

void TestDialogs::dialogLook()
{
    QFETCH(Kind, kind);
    QFETCH(QString, edition);
    QFETCH(QSize, size);
    QFETCH(QSize, textArea);
    QFETCH(QColor, textColour);

    EditionTheme::setCurrent(edition);
    auto dialog = makeDialog(kind, QStringLiteral("Item sem saldo na loja padrão."));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    QCOMPARE(dialog->size(), size);
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Integer rectangle centres can differ by one pixel when the leftover space is odd, hence the
    // tolerance of 1.
    const QPoint offCentre =
        dialog->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 1, qPrintable(QString::number(offCentre.x())));

    auto *title = dialog->findChild<QLabel *>(QStringLiteral("lblTitulo"));
    QVERIFY(title);
    QCOMPARE(title->text(), editionTitle(edition));

    auto *picture = dialog->findChild<QLabel *>(QStringLiteral("imgFundo"));
    QVERIFY(picture);
    // The background picture covers the whole dialog at the dialog's own size.
    QCOMPARE(picture->geometry(), dialog->rect());
    QCOMPARE(picture->pixmap().size(), size);

    auto *message = dialog->findChild<QLabel *>(QStringLiteral("lblMensagem"));
    QVERIFY(message);
    QCOMPARE(message->size(), textArea);
    QVERIFY(dialog->rect().contains(message->geometry()));
    QVERIFY(message->wordWrap());
    if (textColour.isValid()) {
        QCOMPARE(message->palette().color(QPalette::WindowText), textColour);
        // grab renders the label's real pixels, so this proves the colour is drawn and not only
        // set in the palette.
        QVERIFY(countPixels(message->grab().toImage(), textColour) > 0); // really drawn so
    }
    dialog->close();
}

void TestDialogs::longMessageWrapsAndIsCutAtTheAreaBottom_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("information") << Kind::Ok;
    QTest::newRow("error") << Kind::Cancel;
    QTest::newRow("confirmation") << Kind::Confirma;
}

void TestDialogs::longMessageWrapsAndIsCutAtTheAreaBottom()
{
    QFETCH(Kind, kind);

    // Each call builds a fresh dialog of the same kind; area ends up from the last call, and the
    // render of the empty message serves as the background against which every changed pixel is
    // taken as text.
    const auto render = [kind](const QString &message, QRect *area) {
        auto dialog = makeDialog(kind, message);
        *area = dialog->messageArea();
        QImage image = dialog->grab().toImage();
        return image;
    };
    QRect area;
    const QImage blank = render(QString(), &area);
    const QImage full = render(LongMessage, &area);
    // Equal sizes are needed for the pixel-by-pixel comparison below.
    QCOMPARE(full.size(), blank.size());

    // Nothing of the text lands outside its area...
    int outside = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            outside += !area.contains(x, y) && full.pixel(x, y) != blank.pixel(x, y);
    QCOMPARE(outside, 0);

    // ...while it starts at the top and still runs down to the area's last rows.
    const auto rowsDiffer = [&](int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (full.pixel(x, y) != blank.pixel(x, y))
                    return true;
        return false;
    };
    // The top 9 rows and the bottom 5 rows of the area must both hold text; with no changed pixel
    // outside the area, the text was wrapped down to the bottom edge and cut there.
    QVERIFY(rowsDiffer(area.top(), area.top() + 8));
    QVERIFY(rowsDiffer(area.bottom() - 4, area.bottom()));
}

void TestDialogs::editionPictures()
{
    const QSize size(416, 166);
    // The two editions must give different pictures at the same size, and the error kind must
    // differ from VR's default picture.
    const QImage vr = EditionTheme(SisVR).dialogPicture(size).toImage();
    const QImage zl = EditionTheme(SisZL).dialogPicture(size).toImage();
    QCOMPARE(vr.size(), size);
    QCOMPARE(zl.size(), size);
    QVERIFY(vr != zl);
    QVERIFY(EditionTheme(SisVR).dialogPicture(size, DialogKind::Error).toImage() != vr);
}

// Each prompt of the program's implementation opens its own dialog with the text, modally,
// and a question gives back the button pressed.
void TestDialogs::promptsShowTheirDialogs_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("button"); // pressed; empty: Enter
    QTest::addColumn<bool>("answer");

    // plain is expected to open a stock QMessageBox, not one of the program's own dialogs.
    QTest::newRow("information") << "information"
                                 << "vorpex::TfOk"
                                 << "" << false;
    QTest::newRow("error") << "error"
                           << "vorpex::TfCancel"
                           << "" << false;
    QTest::newRow("plain") << "plain"
                           << "QMessageBox"
                           << "" << false;
    QTest::newRow("confirm yes") << "confirm"
                                 << "vorpex::TfConfirma"
                                 << "btnSim" << true;
    QTest::newRow("confirm no") << "confirm"
                                << "vorpex::TfConfirma"
                                << "btnNao" << false;
    QTest::newRow("summary yes") << "summary"
                                 << "vorpex::TfConfirmaPedido"
                                 << "btnSim" << true;
    QTest::newRow("summary no") << "summary"
                                << "vorpex::TfConfirmaPedido"
                                << "btnNao" << false;
}

void TestDialogs::promptsShowTheirDialogs()
{
    QFETCH(QString, prompt);
    QFETCH(QString, className);
    QFETCH(QString, button);
    QFETCH(bool, answer);

    const QString text = QStringLiteral("Pedido gravado.");
    QString seenClass;
    QStringList seenTexts;
    ModalDriver driver([&](QDialog *dialog) {
        seenClass = QString::fromLatin1(dialog->metaObject()->className());
        // Every label's text is gathered, so the message counts wherever the dialog places it.
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            seenTexts << label->text();
        if (button.isEmpty())
            QTest::keyClick(keyTarget(dialog), Qt::Key_Return);
        else
            dialog->findChild<QPushButton *>(button)->click();
    });
    DialogPrompts prompts;
    bool given = false;
    // Comparing with a u"" literal avoids building a QString for each branch.
    if (prompt == u"information")
        prompts.information(text);
    else if (prompt == u"error")
        prompts.error(text);
    else if (prompt == u"plain")
        prompts.plain(text);
    else if (prompt == u"confirm")
        given = prompts.confirm(text);
    else
        given = prompts.summary(QStringLiteral("Cliente: 1"), text);

    QVERIFY(!driver.timedOut());
    QCOMPARE(seenClass, className);
    QVERIFY2(seenTexts.contains(text), qPrintable(seenTexts.join(u'|')));
    QCOMPARE(given, answer);
}

void TestDialogs::progressWindowCaption_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("caption");
    // Known editions get their own caption; an empty edition and a lower-case "vr" both fall back
    // to the executable's name, so the edition match is case-sensitive.
    QTest::newRow("VR") << SisVR << QStringLiteral(":: NEW Vorpex ::");
    QTest::newRow("ZL") << SisZL << QStringLiteral(":: NEW PELORAMA ::");
    QTest::newRow("empty") << QString() << applicationTitle();
    QTest::newRow("lower-case vr") << QStringLiteral("vr") << applicationTitle();
}

void TestDialogs::progressWindowCaption()
{
    QFETCH(QString, edition);
    QFETCH(QString, caption);

    QPointer<TfrmAtualizando> window = new TfrmAtualizando;
    // The edition set through the "Sistema" property only takes effect on show; until then the
    // title stays "AutoUpdate".
    window->setProperty("Sistema", edition);
    QCOMPARE(window->windowTitle(), QStringLiteral("AutoUpdate"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), caption);

    QCOMPARE(window->size(), QSize(426, 108));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(window->windowType(), Qt::Dialog);
    const QPoint offCentre =
        window->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    QVERIFY(offCentre.manhattanLength() <= 1);

    window->close();
    // close schedules the window's deletion and this runs it now, so a null QPointer proves the
    // window deletes itself when closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

void TestDialogs::progressWindowHoldsWaitCursor_data()
{
    QTest::addColumn<bool>("cursorBefore");
    QTest::newRow("normal cursor before") << false;
    QTest::newRow("someone else's cursor before") << true;
}

void TestDialogs::progressWindowHoldsWaitCursor()
{
    QFETCH(bool, cursorBefore);

    // Pushing another cursor first checks that the window pushes and pops only its own wait cursor
    // instead of clearing the stack.
    if (cursorBefore)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    QPointer<TfrmAtualizando> window = new TfrmAtualizando(SisVR);
    // The wait cursor is active from construction, before show.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    window->show();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    if (cursorBefore) {
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        QApplication::restoreOverrideCursor();
    }
    // After the test restores its own cursor the stack must be empty, so the window popped exactly
    // what it pushed.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestDialogs::progressWindowReportsProgress()
{
    QPointer<TfrmAtualizando> window = new TfrmAtualizando(SisZL);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("pbProgresso"));
    auto *label = window->findChild<QLabel *>(QStringLiteral("lblMensagem"));
    QVERIFY(bar);
    QVERIFY(label);
    PaintCounter labelPaints;
    label->installEventFilter(&labelPaints);

    window->SetMax(250);
    window->SetPosition(100);
    QCOMPARE(bar->maximum(), 250);
    QCOMPARE(bar->value(), 100);
    // 400 is past the maximum of 250, and the bar must show it as full.
    window->SetPosition(400); // past the end: full, not ignored
    QCOMPARE(bar->value(), 250);

    // The caller blocks the event loop; the message must reach the screen before it returns.
    bool timerRan = false;
    // This zero-delay timer only runs if SetMessage processes pending events; the paint count is
    // reset just before, so together the two checks show SetMessage repaints the label and runs
    // the event loop before returning.
    QTimer::singleShot(0, window, [&timerRan] { timerRan = true; });
    labelPaints.paints = 0;
    const QString text = QStringLiteral("Descompactando PRODUTO.FDS");
    window->SetMessage(text);
    QCOMPARE(window->message(), text);
    QCOMPARE(label->text(), text);
    QVERIFY(labelPaints.paints > 0);
    QVERIFY(timerRan);

    // Closed and flushed like the other windows, so cleanup finds nothing left.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
