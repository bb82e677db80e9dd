/*
 * Runs an FTP session for one worker over a single libcurl easy handle. connect creates the handle
 * and logs in. Each later call resets the handle's options, sets its own and runs through perform,
 * which adds the shared options, the progress and stall watch and the error capture. The current
 * folder exists only in m_directory and is written into each URL. m_error keeps the last failure
 * with secrets and addresses masked, and m_connected drops to false when a failure ends the
 * session. Every call except connect needs an earlier successful connect.
 */
#include "updates/ftpclient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace vorpex {

namespace {

void initCurl()
{
    static std::once_flag once;
    // call_once makes the global libcurl set-up happen once per process, even when several workers
    // connect at the same time.
    std::call_once(once, []() { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray segment(const QString &name)
{
    // Each name is percent-encoded whole, so a blank or a "/" inside it stays part of the name ("a
    // b" gives "a%20b", "a/b" gives "a%2Fb").
    return QUrl::toPercentEncoding(name);
}

// The folder the server lands in after a change from current to folder: absolute when
// either is, else relative to the login folder.
QString joinFolder(const QString &current, const QString &folder)
{
    // Absoluteness comes from the inputs, not from path, because an empty current folder still
    // yields a path that begins with "/": current "" with folder ".." gives path "/..", yet the
    // result is the relative "..".
    const bool absolute = folder.startsWith(u'/') || current.startsWith(u'/');
    const QString path = folder.startsWith(u'/') ? folder : current + u'/' + folder;
    QStringList parts;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // A ".." cancels the name before it ("pub" then "../x" gives "x"). With nothing to cancel
        // it is kept in a relative path and dropped at the root of an absolute one ("/" then ".."
        // gives "/").
        if (part == QLatin1String("..") && !parts.isEmpty() &&
            parts.last() != QLatin1String("..")) {
            parts.removeLast();
            continue;
        }
        if (part == QLatin1String("..") && absolute)
            continue;
        parts << part;
    }
    return (absolute ? QStringLiteral("/") : QString()) + parts.join(u'/');
}

} // namespace

// The heap-held state of one session. The CURL handle is freed in the destructor, and errorText
// stays at a fixed address for CURLOPT_ERRORBUFFER. onProgress reads and updates the transfer
// fields through the XFERINFODATA pointer.
struct FtpClient::Handle
{
    CURL *curl = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    // The transfer under way, for the progress callback.
    FtpClient *owner = nullptr;
    bool transferring = false; // only the bytes of a download or upload are reported
    bool uploading = false;
    qint64 total = 0;
    // Bytes moved either way in the call, and since when none moved.
    qint64 moved = -1;
    QElapsedTimer sinceMoved;
    int stallSeconds = 0;
    bool stalled = false;

    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

namespace {

int onProgress(void *data, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
               curl_off_t ulnow)
{
    auto *h = static_cast<FtpClient::Handle *>(data);
    if (h->owner->wasCancelled())
        return 1; // ends the call with CURLE_ABORTED_BY_CALLBACK
    // Download and upload bytes are added together, so movement either way resets the stall clock.
    // With stallSeconds 30, 30 000 ms without a change aborts the call and sets stalled for fail.
    if (const qint64 moved = qint64(dlnow) + qint64(ulnow); moved != h->moved) {
        h->moved = moved;
        h->sinceMoved.restart();
    } else if (h->stallSeconds > 0 && h->sinceMoved.elapsed() >= h->stallSeconds * 1000LL) {
        h->stalled = true;
        return 1;
    }
    // Log-in, folder and listing calls are watched for cancel and stall but report no progress.
    if (!h->transferring)
        return 0;
    // The size taken from stat comes first; libcurl's own total, which may be 0 when unknown, is
    // the fallback.
    return h->owner->reportProgress(h->uploading ? ulnow : dlnow,
                                    h->total > 0 ? h->total
                                                 : qint64(h->uploading ? ultotal : dltotal));
}

// Answers to a call without a body ("Last-Modified: ...") are not wanted anywhere.
size_t discard(char *, size_t size, size_t count, void *)
{
    // Taking every byte is what keeps libcurl going; returning fewer would end the call with a
    // write error.
    return size * count;
}

// A listing kept in memory, up to its limits.
struct Listing
{
    QByteArray body;
    qint64 lines = 0;
    bool tooLong = false;
};

size_t collect(char *data, size_t size, size_t count, void *target)
{
    auto *listing = static_cast<Listing *>(target);
    const qsizetype n = qsizetype(size * count);
    // Newlines are counted before the limit check, so a chunk that brings the count past
    // MaxListingNames is refused as a whole.
    listing->lines += QByteArrayView(data, n).count('\n');
    // The limit is measured with the chunk already added: the body never grows beyond
    // MaxListingBytes.
    if (listing->body.size() + n > FtpClient::MaxListingBytes ||
        listing->lines > FtpClient::MaxListingNames) {
        listing->tooLong = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    listing->body.append(data, n);
    return size * count;
}

struct Sink
{
    QSaveFile *file = nullptr;
    qint64 written = 0;
    QString error;
};

size_t writeToFile(char *data, size_t size, size_t count, void *target)
{
    auto *sink = static_cast<Sink *>(target);
    const qint64 n = qint64(size * count);
    // On a short write, the file's error text is kept for download's message, because libcurl's
    // own only says the write failed.
    if (sink->file->write(data, n) != n) {
        sink->error = sink->file->errorString();
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    sink->written += n;
    return size_t(n);
}

size_t readFromFile(char *buffer, size_t size, size_t count, void *source)
{
    const qint64 n = static_cast<QFile *>(source)->read(buffer, qint64(size * count));
    // A read of 0 ends the upload normally, while -1 (a read error) aborts it.
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

} // namespace

// Nothing touches the network until connect.
FtpClient::FtpClient(FtpEndpoint endpoint, FtpTimeouts timeouts)
    : m_endpoint(std::move(endpoint))
    , m_timeouts(timeouts)
{}

FtpClient::~FtpClient()
{
    disconnect();
}

// Without a cancel flag the call can never be cancelled.
bool FtpClient::wasCancelled() const
{
    return m_cancel && m_cancel->load();
}

int FtpClient::reportProgress(qint64 done, qint64 total)
{
    if (m_progress)
        m_progress(done, total);
    return 0;
}

QByteArray FtpClient::url(const QString &name, bool folder) const
{
    QByteArray host = m_endpoint.host.toUtf8();
    // An IPv6 literal needs brackets, or its colons would be read as the port.
    if (host.contains(':'))
        host = '[' + host + ']';
    // A leading "%2F" makes the path absolute rather than relative to the login folder.
    QByteArray path = m_directory.startsWith(u'/') ? "/%2F" : "/";
    for (const QString &part : m_directory.split(u'/', Qt::SkipEmptyParts))
        path += segment(part) + '/';
    // The root alone gets its closing "/" here, so the URL names a folder like every other folder
    // URL.
    if (path == "/%2F")
        path += '/';
    // folder adds a closing "/", which makes libcurl treat the name as a folder.
    if (!name.isEmpty())
        path += segment(name) + (folder ? "/" : "");
    return "ftp://" + host + ':' + QByteArray::number(m_endpoint.port) + path;
}

void FtpClient::fail(const QString &what, int code, const char *detail)
{
    QString text = detail && *detail ? QString::fromUtf8(detail)
                                     : QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
    // The callback aborts for a cancel and for a stall alike, so the flags set before the abort
    // tell the two apart.
    if (code == CURLE_ABORTED_BY_CALLBACK && wasCancelled())
        text = QStringLiteral("cancelled");
    else if (code == CURLE_ABORTED_BY_CALLBACK && m_handle && m_handle->stalled)
        text = QStringLiteral("no byte for ") + QString::number(m_timeouts.stallSeconds) +
               QStringLiteral(" s");
    // The text is scrubbed after the operation name is added, so neither part can leak
    // credentials, the host or the port.
    m_error = scrubFtpText(what + QStringLiteral(": ") + text, m_endpoint);
}

// Sets what every call shares on a handle that keeps its connection between calls.
bool FtpClient::perform(const QByteArray &address, const char *what)
{
    // The per-call state is reset before every call: without the reset, a stall flag or byte count
    // from the previous call would mislead onProgress and fail.
    CURL *h = m_handle->curl;
    m_error.clear();
    m_handle->errorText[0] = 0;
    m_handle->owner = this;
    m_handle->moved = -1;
    m_handle->sinceMoved.start();
    m_handle->stallSeconds = m_timeouts.stallSeconds;
    m_handle->stalled = false;
    // libcurl copies string options, so these locals may end with the function.
    const QByteArray user = m_endpoint.user.toUtf8();
    const QByteArray password = m_endpoint.password.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // worker thread: time-outs without signals
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(m_timeouts.connectSeconds));
    // The server's reply wait uses the same stall time as the byte watch in onProgress.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_timeouts.stallSeconds));
    // No byte at all for the stall time is watched by the progress callback; libcurl
    // watches the low speed.
    if (m_timeouts.lowSpeedBytes > 0 && m_timeouts.lowSpeedSeconds > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, long(m_timeouts.lowSpeedBytes));
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(m_timeouts.lowSpeedSeconds));
    }
    // One CWD with the whole path, then the command, so each call lands in its folder whatever the
    // previous call left.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_handle->errorText);
    // The progress callback runs only when this is 0; it carries both cancel and stall.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, m_handle.get());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, discard);
    const CURLcode result = curl_easy_perform(h);
    if (result == CURLE_OK)
        return true;
    // Refusals of a single name keep the session, and m_connected stays as it was.
    fail(QString::fromLatin1(what), result, m_handle->errorText);
    // Anything but the server refusing one file or folder means the session is gone
    // (libcurl opens a new one for the next call).
    if (result != CURLE_REMOTE_FILE_NOT_FOUND && result != CURLE_REMOTE_ACCESS_DENIED &&
        result != CURLE_FTP_COULDNT_RETR_FILE && result != CURLE_QUOTE_ERROR)
        m_connected = false;
    return false;
}

bool FtpClient::connect()
{
    initCurl();
    m_error.clear();
    // The handle is made once and reused, so that later resets keep its live connection.
    if (!m_handle) {
        m_handle = std::make_unique<Handle>();
        m_handle->curl = curl_easy_init();
        if (!m_handle->curl) {
            m_handle.reset();
            m_error = QStringLiteral("connect: cannot start libcurl");
            return false;
        }
    }
    // Clearing the folder makes the first URL point at the log-in folder.
    m_directory.clear();
    curl_easy_reset(m_handle->curl);
    // A body-less request on the folder URL only logs in and changes folder, with nothing
    // transferred.
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, discard);
    m_connected = perform(url(), "connect");
    // A failed log-in frees the handle, so every other call answers "not connected" until connect
    // succeeds.
    if (!m_connected)
        disconnect();
    return m_connected;
}

bool FtpClient::changeDirectory(const QString &folder)
{
    if (!m_handle) {
        m_error = QStringLiteral("change folder: not connected");
        return false;
    }
    const QString previous = m_directory;
    // The new folder is probed before it is kept; on failure the previous one comes back, so later
    // calls go on in the last folder that worked.
    m_directory = joinFolder(m_directory, folder);
    curl_easy_reset(m_handle->curl);
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, discard);
    if (perform(url(), "change folder"))
        return true;
    m_directory = previous;
    return false;
}

bool FtpClient::stat(const QString &name, qint64 *size, QDateTime *modified)
{
    if (!m_handle) {
        m_error = QStringLiteral("size: not connected");
        return false;
    }
    curl_easy_reset(m_handle->curl);
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, discard);
    // With no body and the file time asked for, libcurl gets the size and time of the file without
    // downloading it.
    curl_easy_setopt(m_handle->curl, CURLOPT_FILETIME, 1L);
    if (!perform(url(name), "size and time"))
        return false;
    // Both stay -1 when the server gives no value, which becomes size -1 or an invalid QDateTime.
    curl_off_t length = -1;
    curl_off_t time = -1;
    curl_easy_getinfo(m_handle->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    curl_easy_getinfo(m_handle->curl, CURLINFO_FILETIME_T, &time);
    if (size)
        *size = qint64(length);
    if (modified)
        *modified = time >= 0 ? QDateTime::fromSecsSinceEpoch(qint64(time)) : QDateTime();
    return true;
}

// -1 both when the call fails and when the server gives no size; m_error tells which.
qint64 FtpClient::size(const QString &name)
{
    qint64 bytes = -1;
    if (!stat(name, &bytes, nullptr))
        return -1;
    if (bytes < 0)
        m_error = QStringLiteral("size: the server gave none");
    return bytes;
}

QDateTime FtpClient::modificationTime(const QString &name)
{
    QDateTime time;
    if (!stat(name, nullptr, &time))
        return {};
    if (!time.isValid())
        m_error = QStringLiteral("modification time: the server gave none");
    return time;
}

std::optional<QStringList> FtpClient::nameList(const QString &mask)
{
    if (!m_handle) {
        m_error = QStringLiteral("list: not connected");
        return std::nullopt;
    }
    // MLSD tells files from folders; a server without it gets NLST, and the names whose
    // size it cannot give (folders) are left out.
    const auto tooLong = [this]() {
        m_error = QStringLiteral("list: the listing passed ") + QString::number(MaxListingBytes) +
                  QStringLiteral(" bytes or ") + QString::number(MaxListingNames) +
                  QStringLiteral(" names, and was stopped");
        // A listing cut off by the limit leaves its data stream unfinished, so the session counts
        // as lost.
        m_connected = false;
        return std::nullopt;
    };
    Listing listing;
    curl_easy_reset(m_handle->curl);
    // The MLSD request goes to the folder URL (empty name), so the listing is of the current
    // folder.
    curl_easy_setopt(m_handle->curl, CURLOPT_CUSTOMREQUEST, "MLSD");
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEDATA, &listing);
    QStringList names;
    if (perform(url(), "list")) {
        for (const QByteArray &raw : listing.body.split('\n')) {
            const QString line = QString::fromUtf8(raw).remove(u'\r');
            // In an MLSD line the facts come before the first blank and the name after it:
            // "type=file;size=10; a b.zip" gives "a b.zip" and keeps the blank inside the name.
            const qsizetype blank = line.indexOf(u' ');
            if (blank < 0)
                continue;
            bool file = false;
            // Only an entry whose facts include "type=file" is kept, so folders and links are left
            // out.
            for (const QString &fact : line.left(blank).split(u';', Qt::SkipEmptyParts))
                if (fact.compare(QLatin1String("type=file"), Qt::CaseInsensitive) == 0)
                    file = true;
            const QString name = line.mid(blank + 1);
            if (file && !name.isEmpty() && ftpMaskMatches(mask, name))
                names << name;
        }
        return names;
    }
    // A cancelled MLSD gives up at once instead of trying NLST.
    if (wasCancelled())
        return std::nullopt;
    if (listing.tooLong)
        return tooLong();
    // The listing is emptied so that MLSD's partial body is not mixed into the NLST result.
    listing = {};
    curl_easy_reset(m_handle->curl);
    curl_easy_setopt(m_handle->curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEDATA, &listing);
    if (!perform(url(), "list"))
        return listing.tooLong && !wasCancelled() ? tooLong() : std::nullopt;
    for (const QByteArray &raw : listing.body.split('\n')) {
        QString name = QString::fromUtf8(raw).remove(u'\r');
        // Some servers put a path before each name; only the part after the last "/" is kept.
        name = name.mid(name.lastIndexOf(u'/') + 1);
        if (!name.isEmpty() && ftpMaskMatches(mask, name))
            names << name;
    }
    QStringList files;
    for (const QString &name : std::as_const(names)) {
        // m_connected is set before each probe, so a false afterwards means that probe's failure
        // ended the session, whereas a refusal of a folder's size leaves it true.
        m_connected = true;
        if (size(name) >= 0)
            files << name;
        else if (wasCancelled() || !m_connected)
            return std::nullopt; // not a refusal of that name: the session failed
    }
    // Refused probes left their errors behind, and they are cleared because the listing succeeded.
    m_error.clear();
    return files;
}

bool FtpClient::download(const QString &name, const QString &localPath)
{
    qint64 expected = -1;
    // stat also requires a connection and gives the expected size for the completeness check and
    // the progress total.
    if (!stat(name, &expected, nullptr))
        return false;
    // QSaveFile writes beside localPath and replaces it only on commit, so a failed or short
    // download leaves any earlier file untouched.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error =
            QStringLiteral("download: cannot write %1: %2").arg(localPath, file.errorString());
        return false;
    }
    Sink sink;
    sink.file = &file;
    curl_easy_reset(m_handle->curl);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEDATA, &sink);
    m_handle->transferring = true;
    m_handle->uploading = false;
    m_handle->total = expected;
    const bool ok = perform(url(name), "download");
    // The transfer fields are reset at once, so that later calls report no progress.
    m_handle->transferring = false;
    m_handle->total = 0;
    if (!ok) {
        if (!sink.error.isEmpty())
            m_error = QStringLiteral("download: cannot write %1: %2").arg(localPath, sink.error);
        file.cancelWriting();
        return false;
    }
    // The check applies only when the server gave a size: 600 bytes received of 1000 fails as
    // "incomplete, 600 of 1000 bytes arrived".
    if (expected >= 0 && sink.written != expected) {
        m_error = QStringLiteral("download: incomplete, %1 of %2 bytes arrived")
                      .arg(QString::number(sink.written), QString::number(expected));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error =
            QStringLiteral("download: cannot write %1: %2").arg(localPath, file.errorString());
        return false;
    }
    return true;
}

bool FtpClient::upload(const QString &localPath, const QString &name)
{
    if (!m_handle) {
        m_error = QStringLiteral("upload: not connected");
        return false;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("upload: cannot read %1: %2").arg(localPath, file.errorString());
        return false;
    }
    // The data goes to "name.upload" ("a.zip" gives "a.zip.upload") and is renamed only after the
    // transfer succeeds, so the final name never shows a partial file.
    const QString temporary = name + QStringLiteral(".upload");
    const QByteArray from = "RNFR " + temporary.toUtf8();
    const QByteArray to = "RNTO " + name.toUtf8();
    curl_slist *list = curl_slist_append(nullptr, from.constData());
    list = curl_slist_append(list, to.constData());
    // The command list must live until perform has run, and it is freed when the function ends.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rename(list, curl_slist_free_all);
    curl_easy_reset(m_handle->curl);
    curl_easy_setopt(m_handle->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(m_handle->curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(m_handle->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    // A failed rename ends the call with CURLE_QUOTE_ERROR, which perform treats as keeping the
    // session.
    curl_easy_setopt(m_handle->curl, CURLOPT_POSTQUOTE, rename.get());
    m_handle->transferring = true;
    m_handle->uploading = true;
    m_handle->total = file.size();
    const bool ok = perform(url(temporary), "upload");
    m_handle->transferring = false;
    m_handle->uploading = false;
    m_handle->total = 0;
    return ok;
}

void FtpClient::disconnect()
{
    m_handle.reset(); // closes the connection politely (QUIT)
    // Marks the session as gone, in addition to freeing the handle.
    m_connected = false;
}

bool ftpMaskMatches(const QString &mask, const QString &name)
{
    // The wildcard pattern is anchored and case-insensitive, so "*.zip" matches "A.ZIP" but not
    // "a.zip.upload".
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

QString scrubFtpText(QString text, const FtpEndpoint &endpoint)
{
    // The password is replaced first, wherever it occurs, so the later rules never see any part of
    // it.
    if (!endpoint.password.isEmpty())
        text.replace(endpoint.password, QStringLiteral("***"));
    auto word = [&text](const QString &value, const QString &replacement) {
        if (value.isEmpty())
            return;
        // Host and user are replaced only as whole words: user "ftp1" leaves "xftp1" and "ftp1-b"
        // alone.
        text.replace(QRegularExpression(QStringLiteral("(?<![\\w.-])") +
                                            QRegularExpression::escape(value) +
                                            QStringLiteral("(?![\\w-])"),
                                        QRegularExpression::CaseInsensitiveOption),
                     replacement);
    };
    word(endpoint.host, QStringLiteral("<servidor>"));
    word(endpoint.user, QStringLiteral("<usuário>"));
    // Addresses the host name resolved to, and the port wherever it stands as one.
    static const QRegularExpression ipv4(
        QStringLiteral("(?<![\\w.])\\d{1,3}(\\.\\d{1,3}){3}(?![\\w.])"));
    // Any dotted quad or bracketed IPv6 address is masked, whatever host it belongs to.
    text.replace(ipv4, QStringLiteral("<servidor>"));
    static const QRegularExpression ipv6(QStringLiteral("\\[[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*\\]"));
    text.replace(ipv6, QStringLiteral("<servidor>"));
    const QString port = QString::number(endpoint.port);
    // Only "port N" or ":N" is masked, and the prefix is kept: with port 21, ":21" becomes
    // ":<porta>", while ":2121" and a plain "21" stay as they are.
    text.replace(
        QRegularExpression(QStringLiteral("(port\\s+|:)") + port + QStringLiteral("(?!\\d)"),
                           QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("\\1<porta>"));
    return text;
}

} // namespace vorpex
