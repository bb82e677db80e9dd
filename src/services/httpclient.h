#pragma once

#include "services/transfers.h"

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
// time-out, a stall, a reply cut short or too large, a cancel). Any status, 500 included, is a
// reply, not an error.
struct HttpReply
{
    bool completed = false;
    int status = 0; // 0 when no status line arrived
    QByteArray body;
    QString error; // why the request did not complete; never holds the credentials
    TransferFailure failure = TransferFailure::None;
};

// Performs one HTTP request on libcurl, blocking the calling thread until it ends: run it on a
// worker (Transfers::run), never on a window's thread. The limits bound the connection, the
// whole request, a silence (no byte for the stall limit) and the size of the reply.
class HttpClient
{
public:
    static constexpr int DefaultConnectTimeoutMs = TransferLimits().connectTimeoutMs;
    static constexpr int DefaultTimeoutMs = TransferLimits().timeoutMs;

    void setLimits(const TransferLimits &limits) { m_limits = limits; }
    const TransferLimits &limits() const { return m_limits; }
    void setConnectTimeout(int ms) { m_limits.connectTimeoutMs = ms; }
    void setTimeout(int ms) { m_limits.timeoutMs = ms; } // the whole request
    int connectTimeout() const { return m_limits.connectTimeoutMs; }
    int timeout() const { return m_limits.timeoutMs; }

    // control, when given, cancels the request and hears of its bytes.
    HttpReply perform(const HttpRequest &request, TransferControl *control = nullptr) const;

private:
    TransferLimits m_limits;
};

} // namespace vorpex
