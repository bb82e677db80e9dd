#pragma once

#include "catalog/photocipher.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace vorpex {

class PhotoView;

// The main window's photo panel: the selected item's photo under the edition's watermark,
// its brand logo, and the counter "n/m" when it has more than one photo. Holds the photo list
// of the selected item, which the zoom window pages through as well.
class PhotoPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoPanel(QWidget *parent = nullptr);

    // The edition's photo folder (wDirBin); the edition also picks the cipher and watermark.
    void setPhotoFolder(const QString &folder, const QString &edition);
    QString photoFolder() const { return m_folder.folder(); }
    QString edition() const { return m_edition; }

    // Photo list of a product code; the photo number goes back to 1.
    void ContarFotos(const QString &code);
    // Shows in control the brand file when brand is set, else the current photo. A missing
    // file shows the blank picture and gives false; a file that does not decode shows noise.
    bool CarregaImagem(PhotoView *control, bool brand, const QString &brandFile = QString());
    // The selected item's photos and logo: photo 1 in ImgPeca, the counter, the logo in ImgMarca.
    void AtualizaImagens(const QString &code, const QString &group);
    // Paging, wrapping around at both ends; nothing when the item has no photo.
    void nextPhoto();
    void previousPhoto();

    const QStringList &wArrayCodImagens() const { return m_wArrayCodImagens; }
    int wContImgFinal() const { return m_wContImgFinal; }
    int wContImgAtual() const { return m_wContImgAtual; }

    PhotoView *imgPeca() const { return m_imgPeca; }
    PhotoView *imgMarca() const { return m_imgMarca; }
    QLabel *counterLabel() const { return m_counter; } // Label23

    // Keeps this panel at half the width of panel whenever panel is resized (as wide as the
    // layout allows, never wider).
    void keepHalfWidthOf(QWidget *panel);

    // Shown where there is no photo or logo.
    static QImage blankPicture();
    // Laid over the photo: the edition's name, faint, across the picture.
    static QImage watermarkPicture(const QString &edition);

signals:
    // Double click on the photo or the logo: the main window opens the zoom window.
    void zoomRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPhoto();
    void updateCounter();
    void followWidth();

    PhotoFolder m_folder;
    QString m_edition;
    QStringList m_wArrayCodImagens;
    int m_wContImgFinal = 0;
    int m_wContImgAtual = 0;

    PhotoView *m_imgPeca = nullptr;
    PhotoView *m_imgMarca = nullptr;
    QLabel *m_counter = nullptr;
    QPointer<QWidget> m_widthSource;
};

} // namespace vorpex
