/*
 * Builds requests for the distributor's web services and turns replies into short texts for the
 * log. serviceRequest() joins the base URL and the resource, then sets the common Accept headers
 * and the credentials; the JSON overload adds a Content-Type and the body on top of that.
 * serverText() caps any text a server supplied, and replyFailure() uses it for both transport
 * errors and HTTP bodies.
 */
#include "services/servicerequest.h"

#include "services/curltransfer.h"

#include <QUrl>

namespace vorpex {

QString serviceUrl(const QString &baseUrl, const QString &resource)
{
    QString base = baseUrl.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QString path = resource;
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return base + u'/' + path;
}

QString pathSegment(const QString &text)
{
    // toPercentEncoding also encodes "/", so "A/B" becomes "A%2FB" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

HttpRequest serviceRequest(const QByteArray &method, const QString &baseUrl,
                           const QString &resource, const HttpCredentials &credentials)
{
    HttpRequest request;
    request.method = method;
    request.url = serviceUrl(baseUrl, resource);
    request.headers = {{"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
                       {"Accept-Charset", "utf-8, *;q=0.8"}};
    request.user = credentials.user;
    request.password = credentials.password;
    return request;
}

HttpRequest serviceRequest(const QByteArray &method, const QString &baseUrl,
                           const QString &resource, const HttpCredentials &credentials,
                           const QByteArray &jsonBody)
{
    HttpRequest request = serviceRequest(method, baseUrl, resource, credentials);
    request.headers.append(
        qMakePair(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")));
    request.body = jsonBody;
    return request;
}

QList<ServiceEndpoint> serviceEndpoints(const QString &firstBaseUrl, const QString &secondBaseUrl)
{
    return {{QStringLiteral("primário"), firstBaseUrl},
            {QStringLiteral("secundário"), secondBaseUrl}};
}

QString serverText(const QString &text)
{
    if (text.size() <= MaxServerTextLength)
        return text;
    int n = MaxServerTextLength;
    // When the 300th character is the first half of a surrogate pair, only 299 are kept, so no
    // pair is split.
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + u'…';
}

// UTF-8 takes at most four bytes per code point, so 1,200 bytes decode to at least 300 characters
// whenever the body is that long.
QString serverText(const QByteArray &body)
{
    // Only the start is decoded: a reply may be megabytes long.
    return serverText(QString::fromUtf8(body.left(MaxServerTextLength * 4)));
}

QString replyFailure(const HttpReply &reply, const TransferLimits &limits)
{
    if (!reply.completed) {
        const QString reason = transferFailureText(reply.failure, limits);
        // The error is left out when it equals the reason, as perform() sets it for too-large and
        // stalled replies.
        return reply.error.isEmpty() || reply.error == reason
                   ? reason
                   : reason + QStringLiteral(" (") + serverText(reply.error) + u')';
    }
    // For example "HTTP 500: " followed by at most 300 characters of the trimmed body.
    return QStringLiteral("HTTP %1: %2")
        .arg(QString::number(reply.status), serverText(reply.body.trimmed()));
}

} // namespace vorpex
