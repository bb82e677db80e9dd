#pragma once

#include "updates/updateprogress.h"

#include <QMutex>

#include <memory>

namespace vorpex {

// Hands a worker's progress on to a window's progress for as long as the window wants it.
// The worker keeps the relay (a shared pointer) and may outlive the window: once detached,
// its calls go nowhere.
class ProgressRelay : public UpdateProgress
{
public:
    static std::shared_ptr<ProgressRelay> to(UpdateProgress *target)
    {
        return std::make_shared<ProgressRelay>(target);
    }
    explicit ProgressRelay(UpdateProgress *target)
        : m_target(target)
    {}

    void detach()
    {
        QMutexLocker lock(&m_mutex);
        m_target = nullptr;
    }

    void show(const QString &message) override
    {
        QMutexLocker lock(&m_mutex);
        if (m_target)
            m_target->show(message);
    }
    void setMaximum(qint64 maximum) override
    {
        QMutexLocker lock(&m_mutex);
        if (m_target)
            m_target->setMaximum(maximum);
    }
    void setPosition(qint64 position) override
    {
        QMutexLocker lock(&m_mutex);
        if (m_target)
            m_target->setPosition(position);
    }
    void hide() override
    {
        QMutexLocker lock(&m_mutex);
        if (m_target)
            m_target->hide();
    }

private:
    QMutex m_mutex;
    UpdateProgress *m_target;
};

} // namespace vorpex
