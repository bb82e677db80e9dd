#pragma once

#include "updates/updateprogress.h"

#include <QElapsedTimer>

namespace vorpex {

// Sends progress on at most every 50 ms (and always the last value), so that a window on
// another thread is not flooded.
class ProgressThrottle
{
public:
    explicit ProgressThrottle(UpdateProgress *progress)
        : m_progress(progress)
    {
        m_clock.start();
    }

    void position(qint64 value, bool last)
    {
        if (!m_progress || value == m_sent || (!last && m_clock.elapsed() < 50))
            return;
        m_progress->setPosition(value);
        m_sent = value;
        m_clock.restart();
    }

private:
    UpdateProgress *m_progress;
    QElapsedTimer m_clock;
    qint64 m_sent = -1;
};

} // namespace vorpex
