#pragma once

#include "updates/updateprogress.h"

#include <QObject>
#include <QPointer>

namespace vorpex {

class TfrmAtualizando;

// The progress window (TfrmAtualizando) driven by an operation on a worker thread: every
// call is forwarded, queued, to the thread this object lives on (the window's). Positions
// beyond what the window's bar holds are scaled. While a cancel is set, the window has
// "Cancelar", which calls it.
class UpdateProgressWindow : public QObject, public UpdateProgress
{
    Q_OBJECT

public:
    explicit UpdateProgressWindow(const QString &sistema, QObject *parent = nullptr);
    ~UpdateProgressWindow() override;

    void show(const QString &message) override;
    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override;
    void hide() override;
    void setCancel(std::function<void()> cancel) override;

    // The window while it is shown (for screenshots and tests).
    TfrmAtualizando *window() const;

private:
    void onShow(const QString &message);
    void onMaximum(qint64 maximum);
    void onPosition(qint64 position);
    void onHide();

    QString m_sistema;
    QPointer<TfrmAtualizando> m_window;
    qint64 m_scale = 1;
    std::function<void()> m_cancel;
};

} // namespace vorpex
