#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

namespace vorpex {

// The program is laid out for at least 1280 x 720 pixels.
bool precisaAlertaResolucao(const QSize &screenSize);
QString textoAlertaResolucao(const QSize &screenSize);

// Screen-resolution warning: the text and an "OK" button.
class TfAlertaResolucao : public QDialog
{
    Q_OBJECT

public:
    explicit TfAlertaResolucao(const QSize &screenSize, QWidget *parent = nullptr);

    QString message() const;

private:
    QLabel *m_message = nullptr;
};

// Shows the warning modally when a monitor of that size is too small for the program.
// True when it was shown.
bool AlertarResolucao(const QSize &screenSize, QWidget *parent = nullptr);

} // namespace vorpex
