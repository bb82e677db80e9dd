#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThread>

namespace vorpex {

// One program per user data folder. The program holding the folder keeps a lock file in it
// for its whole run (taken over from a process that ended, never stale while its holder
// lives) and listens on a local socket named after the folder; a second start on the same
// folder asks that program to come to the front instead of starting. The editions have
// folders of their own, so VR and ZL run side by side.
class InstanceLock : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Acquired,    // this program holds the folder
        HandedOver,  // another program holds it and took the request to come to the front
        Refused,     // another program holds it and did not answer
        Unavailable, // no lock file could be made there (permissions, disk)
    };

    explicit InstanceLock(const QString &userFolder, QObject *parent = nullptr);
    ~InstanceLock() override;

    // Takes the folder before anything in it is read or written; a second start writes
    // nothing there. When another program holds it, that one is asked to come to the front
    // (waiting up to answerMs for an answer once connected). Without an answer both are tried
    // again for up to retryMs: the holder may be starting at the same moment and not listen
    // yet, or ending (the self-update's replacement starts the new version as soon as the old
    // one is gone).
    Outcome acquire(int answerMs = 5000, int retryMs = 3000);

    QString lockFileName() const { return m_file.fileName(); }
    // The local socket of the folder: a hash of its path, valid on every system.
    static QString serverName(const QString &userFolder);

signals:
    // A second start on the folder asked this program to come to the front (delivered to
    // this object's thread, whatever that thread is doing meanwhile).
    void frontRequested();

private:
    void listen();
    bool askToFront(int answerMs) const;

    QString m_folder;
    QLockFile m_file;
    // The answers come from a thread of their own, so a second start is answered even while
    // this program's windows' thread is busy loading.
    QThread m_listener;
    QObject *m_context = nullptr; // lives in m_listener
};

} // namespace vorpex
