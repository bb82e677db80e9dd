/*
 * Builds a frameless modal dialog with a bold heading label and a drawn close button, both placed
 * by hand over a heading strip HeadingHeight tall, and paints its frame and colours from the
 * current edition theme. The theme is applied at construction and again each time the program
 * shows the dialog, which is also centred then. Escape, Return and Enter accept the dialog, both
 * in the dialog itself and in any child passed to closeOnKeys, while the close button rejects it.
 */
#include "catalog/itemwindow.h"

#include "shell/dialogs.h"
#include "shell/editiontheme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

namespace vorpex {

namespace {

constexpr int CloseSize = 22;

// The close picture: a white cross on a red rounded square.
QIcon closePicture()
{
    QPixmap picture(CloseSize, CloseSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(0.5, 0.5, CloseSize - 1, CloseSize - 1), 4, 4);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The cross's ends sit 6.5 pixels in from each edge of the 22-pixel square.
    const qreal m = 6.5;
    p.drawLine(QPointF(m, m), QPointF(CloseSize - m, CloseSize - m));
    p.drawLine(QPointF(CloseSize - m, m), QPointF(m, CloseSize - m));
    return QIcon(picture);
}

bool closesWindow(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

ItemWindow::ItemWindow(const QString &name, const QString &heading, const QSize &size,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(name);
    setModal(true);
    setFixedSize(size);

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("lblTitulo"));
    m_heading->setGeometry(14, 0, size.width() - 60, HeadingHeight);
    QFont font = m_heading->font();
    font.setBold(true);
    font.setPointSize(11);
    m_heading->setFont(font);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("imgFechar"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setIcon(closePicture());
    m_close->setIconSize(QSize(CloseSize, CloseSize));
    // Placed 32 pixels in from the right edge and centred in the heading: (30 - 22) / 2 = 4 from
    // the top, 26 pixels square.
    m_close->setGeometry(size.width() - CloseSize - 10, (HeadingHeight - CloseSize) / 2,
                         CloseSize + 4, CloseSize + 4);
    m_close->setToolTip(QStringLiteral("Fechar"));
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    applyTheme();
}

void ItemWindow::closeOnKeys(QWidget *child)
{
    child->installEventFilter(this);
}

void ItemWindow::applyTheme()
{
    const EditionTheme theme = EditionTheme::current();
    setWindowTitle(theme.title());
    QPalette p = m_heading->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    m_heading->setPalette(p);
    const QString header =
        QStringLiteral("QHeaderView::section { background-color: %1; color: %2; padding: 2px; "
                       "border: 1px solid %3; }")
            .arg(theme.gridTitle().name(), theme.gridTitleText().name(),
                 theme.gridTitle().darker(130).name());
    // Only grids that already exist get the header style; grids added later get it at the next
    // programmatic show.
    for (QTableView *grid : findChildren<QTableView *>())
        grid->horizontalHeader()->setStyleSheet(header);
    update();
}

void ItemWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows sent by the window system, such as restoring from minimised, keep the current position
    // and theme.
    if (event->spontaneous())
        return;
    applyTheme();
    centreOnScreen(this);
}

void ItemWindow::keyPressEvent(QKeyEvent *event)
{
    if (closesWindow(event->key())) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ItemWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && closesWindow(static_cast<QKeyEvent *>(event)->key())) {
        accept();
        // Consumes the key so the child, such as a grid, does not also act on it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ItemWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EditionTheme::current().paintWindowFrame(p, rect(), HeadingHeight);
}

} // namespace vorpex
