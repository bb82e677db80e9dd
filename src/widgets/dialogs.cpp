/*
 * Builds the borderless message dialogs on one frame. TfMensagem's constructor lays out the
 * edition's background picture, the title and the word-wrapped message, then centres the still
 * hidden window on the screen. Each subclass adds its buttons through addButton at places given by
 * buttonAt. The Show routines create a dialog on the stack, run it modally and, for the question,
 * read the answer that answerWith stored before closing. centreOnScreen and centreOnParent also
 * place other top-level windows.
 */
#include "widgets/dialogs.h"

#include "widgets/textroom.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace vorpex {

namespace {

// Fixed pixel layout of the dialogs in window coordinates: the two window sizes, the message area
// of each kind, the title area and the size of a button.
constexpr QSize TallSize(416, 186);
constexpr QSize ShortSize(416, 166);
constexpr QRect OkArea(104, 32, 299, 107);
constexpr QRect CancelArea(102, 32, 301, 85);
constexpr QRect ConfirmaArea(106, 32, 297, 85);
constexpr QRect TitleArea(100, 4, 220, 18);
constexpr QSize ButtonSize(80, 26);

// Buttons stand 14 px from the right edge and 12 px from the bottom, 8 px apart. On TallSize with
// fromRight 0, x = 416-14-80 = 322 and y = 186-12-26 = 148. On ShortSize with fromRight 1, x =
// 416-14-160-8 = 234 and y = 128.
QRect buttonAt(const QSize &window, int fromRight)
{
    const int x = window.width() - 14 - (fromRight + 1) * ButtonSize.width() - fromRight * 8;
    return QRect(QPoint(x, window.height() - 12 - ButtonSize.height()), ButtonSize);
}

} // namespace

void centreOnScreen(QWidget *window)
{
    const QWidget *active = QApplication::activeWindow();
    // Uses the screen of the window the user works in, or the primary screen when no window is
    // active; with no screen at all the window stays where it is.
    QScreen *screen = active ? active->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window->frameGeometry().size()); // move() places the frame
    frame.moveCenter(screen->geometry().center());
    window->move(frame.topLeft());
}

void centreOnParent(QWidget *window)
{
    // The parent widget may be a child control, so its top-level window is the one centred on.
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // A hidden parent has no place the user can see, so the screen is used instead.
    if (!parent || !parent->isVisible()) {
        centreOnScreen(window);
        return;
    }
    QRect frame(QPoint(), window->frameGeometry().size());
    frame.moveCenter(parent->geometry().center());
    if (const QScreen *screen = parent->screen()) { // whole on the parent's screen
        const QRect room = screen->availableGeometry();
        // Clamps the frame inside the available area. With room 0..1919 and a width of 416, a left
        // of -50 becomes 0 and a left of 1700 becomes 1504. A frame wider than the room is pinned
        // to the room's left.
        frame.moveLeft(qMax(room.left(), qMin(frame.left(), room.right() - frame.width() + 1)));
        frame.moveTop(qMax(room.top(), qMin(frame.top(), room.bottom() - frame.height() + 1)));
    }
    window->move(frame.topLeft());
}

TfMensagem::TfMensagem(const QString &message, const QSize &size, const QRect &messageArea,
                       const QColor &textColour, DialogKind kind, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_messageArea(messageArea)
    , m_text(message)
{
    // The theme is read once, so the dialog takes the edition that is current when it is built.
    const EditionTheme theme = EditionTheme::current();
    // The size is fixed because the picture and every area are drawn for exactly this size.
    setFixedSize(size);
    setWindowTitle(theme.title());
    // A reader tells the kind of message, then the message itself.
    setAccessibleName(kind == DialogKind::Error      ? QStringLiteral("Erro")
                      : kind == DialogKind::Question ? QStringLiteral("Confirmação")
                                                     : QStringLiteral("Informação"));
    setAccessibleDescription(message);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgFundo"));
    // The picture is created first, so the labels made after it are stacked above it.
    picture->setGeometry(rect());
    picture->setPixmap(theme.dialogPicture(size, kind));

    auto *title = new QLabel(theme.title(), this);
    title->setObjectName(QStringLiteral("lblTitulo"));
    title->setGeometry(TitleArea);
    QFont titleFont = title->font();
    titleFont.setPointSize(8);
    titleFont.setBold(true);
    title->setFont(titleFont);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(titlePalette);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMensagem"));
    m_message->setTextFormat(Qt::PlainText); // callers pass user data; never markup
    m_message->setWordWrap(true);
    m_message->setGeometry(messageArea);
    QFont messageFont = m_message->font();
    messageFont.setPointSize(10);
    m_message->setFont(messageFont);
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText, textColour);
    m_message->setPalette(messagePalette);
    // Only the shown text passes through TextRoom::screenLines; m_text keeps what the caller gave,
    // for message().
    m_message->setText(TextRoom::screenLines(message));
    // Short messages sit in the middle; long ones start at the top so the cut hides the end.
    const bool fits = m_message->heightForWidth(messageArea.width()) <= messageArea.height();
    m_message->setAlignment(Qt::AlignLeft | (fits ? Qt::AlignVCenter : Qt::AlignTop));

    // Centred here while still hidden, as centreOnScreen requires.
    centreOnScreen(this);
}

QString TfMensagem::message() const
{
    return m_text;
}

QPushButton *TfMensagem::addButton(const QString &caption, const QString &objectName,
                                   const QRect &geometry)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    // With auto-default off, a button that gets focus does not become the default. Only setDefault
    // makes Enter press a button.
    button->setAutoDefault(false);
    return button;
}

TfOk::TfOk(const QString &message, QWidget *parent)
    : TfMensagem(message, TallSize, OkArea, QColor(Qt::black), DialogKind::Information, parent)
{
    QPushButton *ok =
        addButton(QStringLiteral("OK"), QStringLiteral("btnOk"), buttonAt(TallSize, 0));
    ok->setDefault(true); // Enter; Esc closes through reject()
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

TfCancel::TfCancel(const QString &message, QWidget *parent)
    : TfMensagem(message, ShortSize, CancelArea, EditionTheme::current().messageText(),
                 DialogKind::Error, parent)
{
    QPushButton *ok =
        addButton(QStringLiteral("OK"), QStringLiteral("btnOk"), buttonAt(ShortSize, 0));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

TfConfirma::TfConfirma(const QString &message, QWidget *parent)
    : TfMensagem(message, ShortSize, ConfirmaArea, EditionTheme::current().messageText(),
                 DialogKind::Question, parent)
{
    // Neither button is a default one, so Enter answers nothing.
    m_yes = addButton(QStringLiteral("&Sim"), QStringLiteral("btnSim"), buttonAt(ShortSize, 1));
    m_no = addButton(QStringLiteral("&Não"), QStringLiteral("btnNao"), buttonAt(ShortSize, 0));
    connect(m_yes, &QPushButton::clicked, this, [this] { answerWith(true); });
    connect(m_no, &QPushButton::clicked, this, [this] { answerWith(false); });
}

void TfConfirma::setCaptions(const QString &yes, const QString &no)
{
    m_yes->setText(yes);
    m_no->setText(no);
}

// Empty, so the dialog stays open and m_answer is not changed.
void TfConfirma::reject() {}

void TfConfirma::answerWith(bool yes)
{
    // The answer is stored before done(), so answer() holds it once exec() returns.
    m_answer = yes;
    done(yes ? Accepted : Rejected);
}

void ShowOk(const QString &message)
{
    // Built without a parent; the constructor still centres it on the active window's screen.
    TfOk dialog(message);
    dialog.exec();
}

void ShowCancel(const QString &message)
{
    TfCancel dialog(message);
    dialog.exec();
}

bool ShowConfirma(const QString &message, const QString &yesCaption, const QString &noCaption)
{
    TfConfirma dialog(message);
    dialog.setCaptions(yesCaption, noCaption);
    dialog.exec();
    // False unless the yes button was clicked.
    return dialog.answer();
}

} // namespace vorpex
