#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

namespace vorpex {

// The program folder's lock for its content: one program at a time (another user's may share
// the folder) downloads and unpacks the catalogue, the photos or the headers there, so no
// unpack ever meets another one's files half-way. A lock left by a process that has ended is
// taken over; a live one never goes stale, however long its update runs.
class ContentLock
{
public:
    enum class Outcome {
        Taken,       // this program holds it
        Busy,        // another program holds it
        Unavailable, // no lock file could be made there (permissions, disk)
    };

    explicit ContentLock(const QString &programFolder);

    // At once.
    Outcome tryTake();
    // Waits up to bound for the other program to let go. Meanwhile the calling thread
    // handles its events except the user's input, so the windows paint.
    Outcome take(std::chrono::milliseconds bound);
    void release();
    bool held() const { return m_file.isLocked(); }

    QString fileName() const { return m_file.fileName(); }
    static QString fileName(const QString &programFolder); // "Conteudo.lock" there

private:
    Outcome outcome() const;

    QLockFile m_file;
};

} // namespace vorpex
