#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vorpex {

struct HttpRequest
{
    QByteArray method = QByteArrayLiteral("GET"); // GET, POST, PUT, ...
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // sent for any method but GET
    QString user;    // basic authentication when not empty
    QString password;
};

// What came back: an HTTP status with its body, or a transport error (no connection,
// time-out, a reply cut short). Any status, 500 included, is a reply, not an error.
struct HttpReply
{
    bool completed = false;
    int status = 0; // 0 when no status line arrived
    QByteArray body;
    QString error; // why the request did not complete; never holds the credentials
};

// Performs one HTTP request at a time. The transfer runs on a worker thread while the
// calling thread waits in a local event loop that keeps timers and painting alive but
// holds back user input, so a window neither freezes nor takes new clicks meanwhile.
class HttpClient
{
public:
    static constexpr int DefaultConnectTimeoutMs = 5000;
    static constexpr int DefaultTimeoutMs = 30000;

    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    void setTimeout(int ms) { m_timeoutMs = ms; } // the whole request
    int connectTimeout() const { return m_connectTimeoutMs; }
    int timeout() const { return m_timeoutMs; }

    HttpReply perform(const HttpRequest &request) const;

private:
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
    int m_timeoutMs = DefaultTimeoutMs;
};

} // namespace vorpex
