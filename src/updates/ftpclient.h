#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vorpex {

// Where and as whom one FTP session logs in.
struct FtpEndpoint
{
    QString host;
    int port = 21;
    QString user;
    QString password;
};

struct FtpTimeouts
{
    int connectSeconds = 20; // connection and login
    int stallSeconds = 60;   // no byte and no answer for this long ends the call
    // A transfer slower than lowSpeedBytes a second for lowSpeedSeconds ends the call: a
    // real link, however slow, passes; a server that drips a byte at a time does not.
    int lowSpeedBytes = 1024;
    int lowSpeedSeconds = 30;
};

// A blocking FTP client in passive mode on libcurl, one session at a time. Every call
// blocks until done and is meant for a worker thread; a progress callback reports the
// bytes of a transfer on that thread, and a cancel flag set from any thread ends the call
// in progress. Calls return false, -1, an invalid date or nothing on failure, with the
// reason in errorString(); no reason ever holds the host, port, user or password.
class FtpClient
{
public:
    // Bytes done and the total (0 when unknown), called on the thread running the call
    // as bytes arrive and at least once a second while none do.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    explicit FtpClient(FtpEndpoint endpoint, FtpTimeouts timeouts = {});
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }

    // Connects and logs in; the remote folder is the login folder.
    bool connect();
    // Absolute ("/catalogo/...") or relative to the current folder; fails when the
    // server has no such folder.
    bool changeDirectory(const QString &folder);
    QString currentDirectory() const { return m_directory; }
    // Names of the plain files of the current folder matching a mask ("*.zip", "?"
    // and "*" wildcards, without regard to case), in the server's order; folders and
    // links are left out. A listing longer than MaxListingBytes or with more than
    // MaxListingNames names is no folder of the distributor's: it fails, read no further.
    std::optional<QStringList> nameList(const QString &mask = QStringLiteral("*"));
    static constexpr qint64 MaxListingBytes = 4 * 1024 * 1024;
    static constexpr qint64 MaxListingNames = 20000;
    qint64 size(const QString &name);
    // The file's modification time as the server gives it (UTC), in local time.
    QDateTime modificationTime(const QString &name);
    // Downloads a file of the current folder to localPath through a temporary file
    // beside it that replaces localPath only when every byte arrived (as many as the
    // server's size says, when it says one). A failed download leaves localPath as it was.
    bool download(const QString &name, const QString &localPath);
    // Uploads localPath under a temporary remote name and renames it to name when
    // complete, so that nobody downloads half a file.
    bool upload(const QString &localPath, const QString &name);
    void disconnect();

    bool isConnected() const { return m_connected; }
    bool wasCancelled() const;
    QString errorString() const { return m_error; }

    // For the transfer callback only.
    struct Handle;
    int reportProgress(qint64 done, qint64 total);

private:
    bool perform(const QByteArray &url, const char *what);
    QByteArray url(const QString &name = QString(), bool folder = false) const;
    bool stat(const QString &name, qint64 *size, QDateTime *modified);
    void fail(const QString &what, int code, const char *detail);

    FtpEndpoint m_endpoint;
    FtpTimeouts m_timeouts;
    Progress m_progress;
    const std::atomic_bool *m_cancel = nullptr;
    std::unique_ptr<Handle> m_handle;
    QString m_directory; // empty: the login folder; else absolute or relative to it
    bool m_connected = false;
    QString m_error;
};

// Whether a name matches an FTP mask ("*.zip"), without regard to case.
bool ftpMaskMatches(const QString &mask, const QString &name);

// A libcurl error text with every trace of the endpoint (host, port, user, password)
// taken out, so that it can be logged.
QString scrubFtpText(QString text, const FtpEndpoint &endpoint);

} // namespace vorpex
