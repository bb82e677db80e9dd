#pragma once

#include "data/serversettings.h"
#include "services/failoverclient.h"
#include "services/httpclient.h"

namespace vorpex {

// The base URL and the resource joined by exactly one "/", whether or not the base ends
// with one or the resource begins with one.
QString serviceUrl(const QString &baseUrl, const QString &resource);

// One path segment made of a text the user typed, so that it stays one segment.
QString pathSegment(const QString &text);

// A request to the distributor's web services: the headers every call sends and the
// basic authentication, set afresh for each request.
HttpRequest serviceRequest(const QByteArray &method, const QString &baseUrl,
                           const QString &resource, const HttpCredentials &credentials);

// The same carrying a JSON document as its body.
HttpRequest serviceRequest(const QByteArray &method, const QString &baseUrl,
                           const QString &resource, const HttpCredentials &credentials,
                           const QByteArray &jsonBody);

// The primary and the secondary service of the distributor's API, in that order.
QList<ServiceEndpoint> serviceEndpoints(const QString &firstBaseUrl, const QString &secondBaseUrl);

// At most this many characters of a server's text reach a message, a value shown to the user
// or the log.
constexpr int MaxServerTextLength = 300;

// A server's reply as text, cut to MaxServerTextLength characters ("…" marks the cut).
QString serverText(const QByteArray &body);
QString serverText(const QString &text);

// Why an attempt on a reply failed, for the log: the transport failure, or the status and the
// start of the body.
QString replyFailure(const HttpReply &reply, const TransferLimits &limits);

} // namespace vorpex
