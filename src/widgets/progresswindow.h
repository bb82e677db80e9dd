#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace vorpex {

// Small always-on-top window for long steps (downloads, unpacking). It shows the wait
// cursor for as long as it exists and is destroyed when closed.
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

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    QString m_sistema;
    QString m_message;
    QLabel *m_label = nullptr;
    QProgressBar *m_progress = nullptr;
};

} // namespace vorpex
