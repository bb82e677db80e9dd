/*
 * Builds a fixed-size, frameless modal dialog whose frame and title band are painted by the
 * current edition theme, with a heading and a close button laid on that band. The theme,
 * accessible name and readable disabled palettes are applied again at each show the program makes,
 * so widgets added after construction also get them. widenTo only grows the window and lays the
 * band out again.
 */
#include "widgets/framedwindow.h"

#include "widgets/accessiblenames.h"
#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"
#include "widgets/readablecolours.h"
#include "widgets/windowpictures.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

namespace vorpex {

FramedWindow::FramedWindow(const QString &name, const QString &heading, const QSize &size,
                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(name);
    setModal(true);
    setFixedSize(size);
    // Disabled fields stay readable; the fields made below take this palette.

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("lblTitulo"));
    QFont font = m_heading->font();
    font.setBold(true);
    font.setPointSize(11);
    m_heading->setFont(font);

    m_close = makePictureButton(QStringLiteral("imgFechar"), closePicture(), this);
    m_close->setToolTip(QStringLiteral("Fechar"));
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    // Both widgets must exist before this call, because the band's layout reads their sizes.
    placeTitleBand();
    applyTheme();
}

void FramedWindow::placeTitleBand()
{
    m_heading->setGeometry(14, 0, width() - 60, HeadingHeight);
    // The close button sits 10 pixels from the right edge and is centred in the band: in a
    // 400-wide window, a 20-pixel button goes to x 370, y 5.
    m_close->move(width() - m_close->width() - 10, (HeadingHeight - m_close->height()) / 2);
}

void FramedWindow::widenTo(int w)
{
    if (w <= width())
        return;
    setFixedSize(w, height());
    placeTitleBand();
}

void FramedWindow::applyTheme()
{
    const EditionTheme theme = EditionTheme::current();
    setWindowTitle(theme.title());
    QPalette p = m_heading->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    m_heading->setPalette(p);
    // Every grid child gets the theme's header style, so grids made after construction are
    // restyled at the next show.
    for (QTableView *grid : findChildren<QTableView *>())
        grid->horizontalHeader()->setStyleSheet(gridHeaderStyle(theme));
    update();
}

void FramedWindow::setVisible(bool visible)
{
    if (visible && !isVisible())
        centreOnScreen(this);
    QDialog::setVisible(visible);
}

void FramedWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events from the window system, such as a restore, skip the re-theming.
    if (event->spontaneous())
        return;
    applyTheme();
    nameForAssistiveTechnology(this, m_heading->text());
    makeDisabledFieldsReadable(this);
}

void FramedWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EditionTheme::current().paintWindowFrame(p, rect(), HeadingHeight);
}

} // namespace vorpex
