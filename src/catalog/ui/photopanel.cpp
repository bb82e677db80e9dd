/*
 * Shows an item's photos and its brand picture in two PhotoViews, with a counter for the photo
 * shown. AtualizaImagens is the entry point: it asks the folder for the code's photo names, loads
 * the first, updates the counter and loads the group's brand file. nextPhoto and previousPhoto
 * then cycle through that same list, wrapping at either end. setPhotoFolder supplies the folder,
 * the edition used when loading and the watermark. keepHalfWidthOf caps the panel's width at half
 * of another widget's, refreshed whenever that widget is resized.
 */
#include "catalog/ui/photopanel.h"

#include "catalog/ui/photoview.h"
#include "widgets/editiontheme.h"

#include <QEvent>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vorpex {

namespace {

// Size of the blank and watermark images, not of the views.
const QSize PictureSize(400, 300);

} // namespace

PhotoPanel::PhotoPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelFoto"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 4, 0);
    m_imgMarca = new PhotoView(this);
    m_imgMarca->setObjectName(QStringLiteral("ImgMarca"));
    m_imgMarca->setFixedSize(110, 44);
    top->addWidget(m_imgMarca);
    top->addStretch(1);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("Label23"));
    QFont bold = m_counter->font();
    bold.setBold(true);
    m_counter->setFont(bold);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setVisible(false);
    top->addWidget(m_counter);
    layout->addLayout(top);

    m_imgPeca = new PhotoView(this);
    m_imgPeca->setObjectName(QStringLiteral("ImgPeca"));
    layout->addWidget(m_imgPeca, 1);

    // Both views stay blank until AtualizaImagens loads something.
    m_imgPeca->setPicture(blankPicture());
    m_imgMarca->setPicture(blankPicture());
    connect(m_imgPeca, &PhotoView::doubleClicked, this, &PhotoPanel::zoomRequested);
    connect(m_imgMarca, &PhotoView::doubleClicked, this, &PhotoPanel::zoomRequested);
}

void PhotoPanel::setPhotoFolder(const QString &folder, const QString &edition)
{
    m_folder = PhotoFolder(folder);
    m_edition = edition;
    m_imgPeca->setOverlay(watermarkPicture(edition));
}

// Resets to the first photo; with no photos the total is 0, so the counter hides and nextPhoto and
// previousPhoto return at once.
void PhotoPanel::ContarFotos(const QString &code)
{
    m_wArrayCodImagens = m_folder.ContarFotos(code);
    m_wContImgFinal = int(m_wArrayCodImagens.size());
    m_wContImgAtual = 1;
}

// The photo path uses the 1-based position, so position 2 of 3 reads entry 1. An empty name, an
// out-of-range position or a missing file leaves the view blank and returns false; once the file
// exists, the result is true even if decoding fails.
bool PhotoPanel::CarregaImagem(PhotoView *control, bool brand, const QString &brandFile)
{
    QString name;
    if (brand)
        name = brandFile;
    else if (m_wContImgAtual >= 1 && m_wContImgAtual <= m_wContImgFinal)
        name = m_wArrayCodImagens.at(m_wContImgAtual - 1);
    const QString path = name.isEmpty() ? QString() : m_folder.path(name);
    if (path.isEmpty() || !QFile::exists(path)) {
        control->setPicture(blankPicture());
        return false;
    }
    // The noise stands in until the photo is decoded, and stays when it cannot be.
    const QSize noiseSize = control->size().isEmpty() ? control->sizeHint() : control->size();
    control->setPicture(noisePicture(noiseSize));
    const QImage photo = loadPhoto(path, m_edition, noiseSize);
    if (!photo.isNull())
        control->setPicture(photo);
    return true;
}

void PhotoPanel::AtualizaImagens(const QString &code, const QString &group)
{
    ContarFotos(code);
    CarregaImagem(m_imgPeca, false);
    updateCounter();
    // The brand file name is built from the group, so group "12" gives "FOR012.MS".
    CarregaImagem(m_imgMarca, true, QStringLiteral("FOR0") + group + QStringLiteral(".MS"));
}

void PhotoPanel::nextPhoto()
{
    if (m_wContImgFinal <= 0)
        return;
    // Wraps forward: from 3 of 3 back to 1.
    m_wContImgAtual = m_wContImgAtual >= m_wContImgFinal ? 1 : m_wContImgAtual + 1;
    showPhoto();
}

void PhotoPanel::previousPhoto()
{
    if (m_wContImgFinal <= 0)
        return;
    // Wraps backward: from 1 of 3 to 3.
    m_wContImgAtual = m_wContImgAtual <= 1 ? m_wContImgFinal : m_wContImgAtual - 1;
    showPhoto();
}

void PhotoPanel::showPhoto()
{
    CarregaImagem(m_imgPeca, false);
    updateCounter();
}

void PhotoPanel::updateCounter()
{
    m_counter->setText(QStringLiteral("%1/%2").arg(m_wContImgAtual).arg(m_wContImgFinal));
    // The counter (for example "2/3") shows only when there are at least two photos.
    m_counter->setVisible(m_wContImgFinal > 1);
}

void PhotoPanel::keepHalfWidthOf(QWidget *panel)
{
    // Detaches from the previous source first; a null panel only detaches and leaves the last
    // maximum width in place.
    if (m_widthSource)
        m_widthSource->removeEventFilter(this);
    m_widthSource = panel;
    if (!panel)
        return;
    // A maximum, not a fixed width: a fixed one would become the panel's minimum and keep
    // the user from narrowing it with the splitter.
    setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
    panel->installEventFilter(this);
    followWidth();
}

void PhotoPanel::followWidth()
{
    // Integer half: a source 801 wide caps this panel at 400.
    if (m_widthSource)
        setMaximumWidth(std::max(0, m_widthSource->width() / 2));
}

bool PhotoPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widthSource && event->type() == QEvent::Resize)
        followWidth();
    return QWidget::eventFilter(watched, event);
}

QImage PhotoPanel::blankPicture()
{
    // Built once on the first call and returned by value afterwards.
    static const QImage blank = [] {
        QImage image(PictureSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    return blank;
}

// Draws the edition's brand name three times, 110 px apart and rotated -24 degrees about the
// centre, in the panel colour at alpha 34 of 255 on a transparent background; setPhotoFolder makes
// it the photo view's overlay.
QImage PhotoPanel::watermarkPicture(const QString &edition)
{
    const EditionTheme theme(edition);
    QImage image(PictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QColor ink = theme.panel();
    ink.setAlpha(34);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(46);
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.translate(PictureSize.width() / 2.0, PictureSize.height() / 2.0);
    p.rotate(-24);
    const QString name = theme.brandName();
    for (int row = -1; row <= 1; ++row)
        p.drawText(QRectF(-300, row * 110 - 30, 600, 60), Qt::AlignCenter, name);
    return image;
}

} // namespace vorpex
