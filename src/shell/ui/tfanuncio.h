#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace vorpex {

// The distributor's advertisement, shown non-modal over the main window. It goes away as
// soon as it loses the focus, showing first the resolution warning when the monitor is
// too small and the version history when asked to.
class TfAnuncio : public QWidget
{
    Q_OBJECT

public:
    explicit TfAnuncio(QWidget *parent = nullptr);

    // Shows the deciphered picture of an advertisement file of the edition. False, and
    // nothing shown, when the file is gone.
    bool Mostrar(const QString &file, const QString &edition, bool exibirHistorico);

    QImage picture() const { return m_image; }
    bool exibirHistorico() const { return m_exibirHistorico; }

    // The monitor the resolution warning judges; by default the one showing the window.
    void setScreenSize(std::function<QSize()> screenSize) { m_screenSize = std::move(screenSize); }

    // Losing the focus: resolution warning, version history, close.
    void FormDeactivate();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPicture();

    QLabel *m_picture = nullptr;
    QImage m_image;
    std::function<QSize()> m_screenSize;
    bool m_exibirHistorico = false;
    bool m_leaving = false;
};

} // namespace vorpex
