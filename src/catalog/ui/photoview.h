#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace vorpex {

// A picture control: the picture scaled to fit and centred, keeping its proportions, with an
// optional picture laid over the whole control (the watermark).
class PhotoView : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoView(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }
    void setOverlay(const QImage &overlay);
    QImage overlay() const { return m_overlay; }

    QSize sizeHint() const override;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    QImage m_overlay;
    // Scaling a large photo is slow; it is done once per picture and size.
    QPixmap m_scaledPicture;
    QPixmap m_scaledOverlay;
};

} // namespace vorpex
