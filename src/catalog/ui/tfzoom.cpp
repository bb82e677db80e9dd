/*
 * Builds a frameless dialog that shows the main window's current item in large form. showNonModal
 * and showModal store the item; the first opening places the window, moves to the next phrase and
 * fills the labels through AtualizaZoom. AtualizaZoom copies the photo state from the shared
 * PhotoPanel and takes the item's values from ItemPanels. Keys are passed to the main window
 * through Hooks or step through the panel's photos, copying them again each time. The camera hides
 * the sensitive labels, captures the window, restores each label's earlier visibility and puts the
 * image on the clipboard.
 */
#include "catalog/ui/tfzoom.h"

#include "catalog/itempanels.h"
#include "catalog/ui/photopanel.h"
#include "catalog/ui/photoview.h"
#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "widgets/capturewindow.h"
#include "widgets/editiontheme.h"
#include "widgets/elidedlabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <iterator>

namespace vorpex {

namespace {

// Every child below is placed at absolute coordinates inside this fixed size.
constexpr int Width = 1000;
constexpr int Height = 620;
// An item counts as new when it was registered at most this many days before today.
constexpr int NewItemDays = 90;

// A phone made only of spaces counts as blank. ("X", "123") gives "X - 123"; ("X", " ") gives "X".
QString withPhone(const QString &name, const QString &phone)
{
    if (phone.trimmed().isEmpty())
        return name;
    return name + QStringLiteral(" - ") + phone;
}

} // namespace

TfZoom::TfZoom(Session &session, PhotoPanel &photos, Hooks hooks, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint)
    , m_session(session)
    , m_dm(session.dm())
    , m_photos(photos)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("fZoom"));
    setWindowTitle(QStringLiteral("Visualização"));
    setFixedSize(Width, Height);
    // Strong focus on the dialog, with no focus on its buttons, sends every key press to
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    const EditionTheme theme = EditionTheme::current();
    QPalette colours = palette();
    // The ZL edition uses the button bar colour for the background; other editions use the grid
    // title colour made 8% lighter.
    colours.setColor(QPalette::Window,
                     theme.isZL() ? theme.buttonBar() : theme.gridTitle().lighter(108));
    colours.setColor(QPalette::WindowText, QColor(30, 30, 30));
    setPalette(colours);
    setAutoFillBackground(true);

    // Title band: the window has no frame of its own.
    auto *band = new QLabel(QStringLiteral("  Visualização"), this);
    band->setObjectName(QStringLiteral("PanelTitulo"));
    band->setGeometry(0, 0, Width, 28);
    band->setStyleSheet(QStringLiteral("background-color: %1; color: white; font-weight: bold;")
                            .arg(theme.panel().name()));

    m_photo = new PhotoView(this);
    m_photo->setObjectName(QStringLiteral("ImgPeca"));
    m_photo->setGeometry(12, 40, 600, 450);
    m_photo->setAutoFillBackground(true);
    QPalette white = m_photo->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_photo->setPalette(white);

    m_newItemMark = new QLabel(this);
    m_newItemMark->setObjectName(QStringLiteral("ImgLancamento"));
    m_newItemMark->setPixmap(QPixmap::fromImage(newItemPicture()));
    m_newItemMark->setGeometry(20, 48, newItemPicture().width(), newItemPicture().height());
    // The date sits just below the 26-pixel badge, which spans y 48 to 74.
    m_newItemDate = addLabel(QStringLiteral("LabelLancamento"), QRect(20, 78, 120, 18), 13, true);
    m_newItemDate->setStyleSheet(QStringLiteral("color: rgb(200, 80, 0);"));
    // Both stay hidden until AtualizaZoom decides whether the item is new.
    m_newItemMark->hide();
    m_newItemDate->hide();

    m_counter = addLabel(QStringLiteral("LabelContador"), QRect(12, 494, 600, 20), 13, true);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The right column runs from 628 to 988, leaving a 12-pixel margin inside the 1000-pixel
    // width.
    constexpr int X = 628, W = 360;
    m_logo = new PhotoView(this);
    m_logo->setObjectName(QStringLiteral("ImgMarca"));
    m_logo->setGeometry(X, 40, 160, 64);
    m_code = addLabel(QStringLiteral("Label3"), QRect(X, 110, W, 32), 24, true);
    // The description whole (four lines of the longest); the factory numbers and the
    // application show the lines they have room for, the last ending in "…".
    m_description = addLabel(QStringLiteral("Label2"), QRect(X, 142, W, 60), 15, true);
    m_factoryCaption = addLabel(QStringLiteral("LabelNumFab"), QRect(X, 204, 96, 32), 12, true);
    m_factoryCaption->setText(QStringLiteral("Núm. Fábrica:"));
    m_factoryCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_factoryNumbers =
        addLabel(QStringLiteral("Label6"), QRect(X + 96, 204, W - 96, 32), 12, false, true);
    m_factoryNumbers->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_application = addLabel(QStringLiteral("Label5"), QRect(X, 238, W, 124), 12, false, true);
    m_application->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Each caption is 100 pixels wide and its value takes the remaining 260 on the same line; the
    // rows are 24 pixels apart, from 370 to 442.
    const auto row = [&](const QString &caption, const QString &name, int y,
                         QLabel **captionLabel) {
        *captionLabel = addLabel(name + QStringLiteral("Titulo"), QRect(X, y, 100, 20), 13, true);
        (*captionLabel)->setText(caption);
        QLabel *value = addLabel(name, QRect(X + 100, y, W - 100, 20), 13);
        value->setWordWrap(false); // one line: a name and its telephone fit beside the caption
        return value;
    };
    m_balance = row(QStringLiteral("Saldo:"), QStringLiteral("Label20"), 370, &m_balanceCaption);
    m_location = row(QStringLiteral("Localização:"), QStringLiteral("LabelLocalizacao"), 394,
                     &m_locationCaption);
    m_coordinator = row(QStringLiteral("Coordenador:"), QStringLiteral("LabelCoordenador"), 418,
                        &m_coordinatorCaption);
    m_buyer =
        row(QStringLiteral("Comprador:"), QStringLiteral("LabelComprador"), 442, &m_buyerCaption);

    // AtualizaZoom shows the price and its caption only when the main row has a margin.
    m_priceCaption = addLabel(QStringLiteral("Label17"), QRect(X, 472, 150, 26), 16, true);
    m_priceCaption->setText(QStringLiteral("Preço de Venda:"));
    m_price = addLabel(QStringLiteral("Label18"), QRect(X + 150, 472, W - 150, 26), 18, true);
    m_price->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0);"));

    m_phrase = addLabel(QStringLiteral("Label15"), QRect(12, 522, Width - 24, 40), 14);
    m_phrase->setAlignment(Qt::AlignCenter);
    QFont italic = m_phrase->font();
    italic.setItalic(true);
    m_phrase->setFont(italic);

    m_camera = new QToolButton(this);
    m_camera->setObjectName(QStringLiteral("Image8"));
    m_camera->setAutoRaise(true);
    // Clicking the camera does not take the keyboard focus away from the dialog.
    m_camera->setFocusPolicy(Qt::NoFocus);
    m_camera->setIcon(QIcon(QPixmap::fromImage(cameraPicture())));
    m_camera->setIconSize(cameraPicture().size());
    m_camera->setGeometry(12, 572, 48, 38);
    m_camera->setToolTip(
        QStringLiteral("Clique na câmera para copiar essa tela para a área de transferência."));
    connect(m_camera, &QToolButton::clicked, this, &TfZoom::Image8Click);

    m_return = new QPushButton(QStringLiteral("Retornar"), this);
    m_return->setObjectName(QStringLiteral("BitBtnRetornar"));
    m_return->setGeometry(Width - 132, 574, 120, 34);
    // No control takes the focus: the window's own keys must reach it.
    m_return->setFocusPolicy(Qt::NoFocus);
    m_return->setAutoDefault(false);
    // reject closes the dialog; in showModal, exec then returns the rejected code.
    connect(m_return, &QPushButton::clicked, this, &TfZoom::reject);
}

QLabel *TfZoom::addLabel(const QString &name, const QRect &geometry, int pixelSize, bool bold,
                         bool elided)
{
    // Every label wraps words by default; the row lambda turns wrapping off for single-line
    // values.
    QLabel *label = elided ? new ElidedLabel(this) : new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

void TfZoom::showNonModal(const RowRef &item)
{
    m_item = item;
    // The first opening places the window and moves to the next phrase. When the window is already
    // visible, only its content is refreshed, so the phrase and position stay.
    if (!isVisible())
        opening();
    else
        AtualizaZoom(item);
    show();
    raise();
    activateWindow();
    setFocus();
}

int TfZoom::showModal(const RowRef &item)
{
    m_item = item;
    // The modal path always goes through opening, then blocks in exec until the window is
    // rejected.
    opening();
    setFocus();
    return exec();
}

void TfZoom::opening()
{
    // The window is placed 2 pixels right of and 95 pixels below the top-left corner of the main
    // window's frame.
    if (QWidget *main = parentWidget())
        move(main->window()->frameGeometry().topLeft() + QPoint(2, 95));
    nextPhrase();
    AtualizaZoom(m_item);
}

void TfZoom::nextPhrase()
{
    Table &phrases = *m_dm.TbFrases;
    if (phrases.isEmpty()) {
        m_phrase->clear();
        return;
    }
    // This moves the shared TbFrases cursor. With no current row, or when next fails at the end,
    // it wraps to the first phrase; with three phrases and the cursor on the last, the first one
    // is shown.
    if (phrases.position() < 0 || !phrases.next())
        phrases.first();
    m_phrase->setText(phrases.text(QStringLiteral("FRASE")));
}

void TfZoom::copyPhoto()
{
    // Only the panel's current state is copied, so any later change to the panel's photo needs
    // another copyPhoto.
    m_photo->setPicture(m_photos.imgPeca()->picture());
    m_photo->setOverlay(m_photos.imgPeca()->overlay());
    m_logo->setPicture(m_photos.imgMarca()->picture());
    m_counter->setText(m_photos.counterLabel()->text());
    // The counter follows the panel's counter visibility as well as its text.
    m_counter->setVisible(!m_photos.counterLabel()->isHidden());
}

void TfZoom::AtualizaZoom(const RowRef &item)
{
    m_item = item;
    copyPhoto();
    const ItemPanelValues values = ItemPanels::AtualizaDadosPaineis(m_dm, item, QDate());
    // The application text is read directly from the item's row.
    const QString application = item.text(QStringLiteral("APLICAC"));
    m_code->setText(values.code);
    m_factoryNumbers->setText(values.factoryNumbers);
    m_description->setText(values.description);
    m_application->setText(application);
    m_balance->setText(values.storeBalance);
    m_location->setText(values.location);
    m_coordinator->setText(withPhone(values.coordinator, values.coordinatorPhone));
    m_buyer->setText(withPhone(values.buyer, values.buyerPhone));

    // A today hook lets tests fix the date; without one, the system date is used.
    const QDate today = m_hooks.today ? m_hooks.today() : QDate::currentDate();
    // Registered 90 days before today gives daysTo 90, so the item is new; 91 days is not. A
    // future registration date gives a negative count, which also counts as new. An invalid date
    // never does.
    const bool newItem =
        values.registered.isValid() && values.registered.daysTo(today) <= NewItemDays;
    m_newItemMark->setVisible(newItem);
    m_newItemDate->setVisible(newItem);
    m_newItemDate->setText(newItem ? values.registered.toString(QStringLiteral("dd/MM/yy"))
                                   : QString());

    const Table &main = *m_dm.TbMain;
    // The margin is read from TbMain's current row, not from the item; with no current row, the
    // price stays hidden.
    const bool margin = main.currentRowId() >= 0 && main.real(QStringLiteral("MARGEM")) != 0;
    m_priceCaption->setVisible(margin);
    m_price->setVisible(margin);
    // salePrice is asked only when there is a margin and the hook is set; otherwise the price text
    // is cleared.
    m_price->setText(margin && m_hooks.salePrice ? m_hooks.salePrice() : QString());
}

void TfZoom::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Without a dispatch hook, these keys are swallowed and do nothing.
    const auto dispatch = [this](int k) {
        if (m_hooks.dispatch)
            m_hooks.dispatch(k);
    };
    switch (key) {
    case Qt::Key_Insert:
    case Qt::Key_F3:
    case Qt::Key_O:
        dispatch(key);
        return;
    case Qt::Key_Plus:
    // R is sent on as Key_Plus, the same as the plus key.
    case Qt::Key_R:
        dispatch(Qt::Key_Plus);
        return;
    case Qt::Key_Equal:
        // Shift with '=' is also sent as Key_Plus; a plain '=' is swallowed.
        if (event->modifiers() & Qt::ShiftModifier)
            dispatch(Qt::Key_Plus);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Without a moveList hook, the same item is shown again.
        AtualizaZoom(m_hooks.moveList ? m_hooks.moveList(key) : m_item);
        return;
    case Qt::Key_Right:
        // The panel moves to the next photo first, so the copy picks up the new one.
        m_photos.nextPhoto();
        copyPhoto();
        return;
    case Qt::Key_Left:
        m_photos.previousPhoto();
        copyPhoto();
        return;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Escape, Return and Enter all close the window as a rejection.
        reject();
        return;
    default:
        // Any other key goes to QDialog's default handling.
        QDialog::keyPressEvent(event);
    }
}

void TfZoom::Image8Click()
{
    // Sixteen widgets are hidden for the capture: the texts, prices, balance, location, people,
    // and both buttons.
    QWidget *const withheld[] = {m_description,
                                 m_application,
                                 m_factoryCaption,
                                 m_factoryNumbers,
                                 m_priceCaption,
                                 m_price,
                                 m_balanceCaption,
                                 m_balance,
                                 m_locationCaption,
                                 m_location,
                                 m_coordinatorCaption,
                                 m_coordinator,
                                 m_buyerCaption,
                                 m_buyer,
                                 m_return,
                                 m_camera};
    // Each goes back to what it was: the price stays hidden without a margin.
    bool shown[std::size(withheld)];
    for (std::size_t i = 0; i < std::size(withheld); ++i) {
        // isHidden reflects each widget's own hidden state. A price hidden for lack of a margin is
        // therefore recorded as hidden and stays hidden after the restore.
        shown[i] = !withheld[i]->isHidden();
        withheld[i]->hide();
    }
    // When the window is visible, it is repainted at once so the capture shows it without the
    // hidden widgets.
    if (isVisible())
        repaint(); // the screen must show the window without them before it is read
    const QPixmap shot = CaptureWindow(this);
    // Each widget gets back exactly the visibility recorded before the capture.
    for (std::size_t i = 0; i < std::size(withheld); ++i)
        withheld[i]->setVisible(shown[i]);

    QGuiApplication::clipboard()->setPixmap(shot);
    const QString message = QStringLiteral(
        "A imagem da tela foi copiada para a área de transferência do Windows!\n\n"
        "Utilize as teclas Ctrl + V para colar a imagem da tela em outros aplicativos.");
    m_session.prompts().information(message);
}

QImage TfZoom::newItemPicture()
{
    // The static local is built on the first call only; later calls return a copy of the same
    // image.
    static const QImage picture = [] {
        QImage image(112, 26, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 110, 0));
        // A 12-pixel radius on a 25-pixel-high rectangle rounds its ends into an almost
        // pill-shaped badge.
        p.drawRoundedRect(QRectF(0.5, 0.5, 111, 25), 12, 12);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 112, 26), Qt::AlignCenter, QStringLiteral("LANÇAMENTO"));
        return image;
    }();
    return picture;
}

QImage TfZoom::cameraPicture()
{
    static const QImage picture = [] {
        QImage image(36, 28, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor body(60, 60, 60);
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        p.drawRoundedRect(QRectF(11, 2, 14, 6), 2, 2); // viewfinder
        p.drawRoundedRect(QRectF(1, 6, 34, 21), 4, 4); // body
        p.setBrush(Qt::white);
        // A white ring of radius 8 surrounds the lens, which has radius 5.5, so 2.5 pixels of
        // white show around it.
        p.drawEllipse(QPointF(18, 16.5), 8, 8);
        p.setBrush(QColor(40, 101, 156));
        p.drawEllipse(QPointF(18, 16.5), 5.5, 5.5); // lens
        p.setBrush(QColor(255, 210, 60));
        p.drawRect(QRectF(4, 9, 4, 3)); // flash
        return image;
    }();
    return picture;
}

} // namespace vorpex
