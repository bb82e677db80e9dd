#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorpex {

// Small always-on-top window for long steps (downloads, unpacking). It shows the wait
// cursor for as long as it exists and is destroyed when closed. A step that can be stopped
// gets "Cancelar" below the bar; the window is then modal, so that nothing else takes input
// meanwhile.
class TfrmAtualizando : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Sistema READ sistema WRITE setSistema)

public:
    explicit TfrmAtualizando(const QString &sistema = QString(), QWidget *parent = nullptr);
    ~TfrmAtualizando() override;

    QString sistema() const { return m_sistema; }
    void setSistema(const QString &sistema) { m_sistema = sistema; }

    QString message() const { return m_message; }

    void SetMax(int maximum);
    void SetMessage(const QString &message); // also lets pending events run
    void SetPosition(int position);          // also lets pending events run
    // Shows or takes away "Cancelar" (before the window is shown: it decides the modality).
    void SetCancelable(bool cancelable);
    bool cancelable() const { return m_cancelable; }

    void setVisible(bool visible) override;

signals:
    void cancelRequested(); // "Cancelar" was pressed (once: the button then waits)

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QString m_sistema;
    QString m_message;
    QLabel *m_label = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelable = false;
};

} // namespace vorpex
