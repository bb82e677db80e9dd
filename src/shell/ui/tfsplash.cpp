/*
 * Shows the edition's splash picture, frameless and fixed at 520 by 300, with a caption and a
 * progress gauge across its lower part. Callers advance it through start-up with step(), and
 * position() and text() report where it stands.
 */
#include "shell/ui/tfsplash.h"

#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vorpex {

TfSplash::TfSplash(const QString &edition, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TfSplash"));
    const QSize size(520, 300);
    setFixedSize(size);
    const EditionTheme theme(edition);
    setAccessibleName(theme.brandName()); // the picture is all it shows

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgSplash"));
    picture->setPixmap(theme.splashPicture(size));
    picture->setGeometry(0, 0, size.width(), size.height());

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblPasso"));
    m_text->setStyleSheet(QStringLiteral("color: white;"));
    // The caption sits 62 pixels above the bottom edge with 24-pixel margins, so here it starts at
    // y 238 and spans 472 pixels.
    m_text->setGeometry(24, size.height() - 62, size.width() - 48, 20);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("ggProgresso"));
    m_gauge->setRange(0, Steps);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);
    m_gauge->setGeometry(24, size.height() - 36, size.width() - 48, 12);
    centreOnScreen(this);
}

void TfSplash::step(const QString &text)
{
    // A null text keeps the previous caption and only moves the gauge; an empty but non-null text
    // clears it.
    if (!text.isNull())
        m_text->setText(text);
    // The sequence has one step more than the gauge: it stays full on the last one.
    m_gauge->setValue(std::min(m_gauge->value() + 1, Steps));
    // Painting now and processing events lets the change show while the caller stays busy with
    // start-up work.
    repaint();
    QCoreApplication::processEvents();
}

int TfSplash::position() const
{
    return m_gauge->value();
}

QString TfSplash::text() const
{
    return m_text->text();
}

} // namespace vorpex
