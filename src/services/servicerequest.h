#pragma once

#include "data/serversettings.h"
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

} // namespace vorpex
