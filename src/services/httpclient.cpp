/*
 * Runs one HTTP request through a libcurl easy handle and turns its outcome into an HttpReply.
 * perform() builds the header list, points the handle at the request's URL, credentials and body,
 * and hands the handle, the limits and the optional control to a CurlTransfer. Received bytes pass
 * through collect() into the reply body by way of a Sink that refuses data beyond maxBytes.
 * Afterwards the sink's overflow flag or CurlTransfer's reading of the error code decides the
 * failure kind, and scrubbed() removes the credentials from any library error text.
 */
#include "services/httpclient.h"

#include "services/curltransfer.h"

#include <memory>

namespace vorpex {

namespace {

// State shared by perform() and collect(): the body to append to, the byte limit (0 turns the
// check off) and whether that limit was hit, so perform() can tell a size refusal from other write
// errors.
struct Sink
{
    QByteArray *body = nullptr;
    qint64 maxBytes = 0;
    bool overflow = false;
};

// A reply whose size was not announced is still cut off at the limit.
size_t collect(char *data, size_t size, size_t count, void *target)
{
    auto *sink = static_cast<Sink *>(target);
    // size * count is the length of this chunk. With the 8 MiB limit (8,388,608), a body of
    // 8,388,000 bytes and a 1,000-byte chunk give 8,389,000, which is over the limit, so the chunk
    // is refused.
    const qint64 n = qint64(size * count);
    if (sink->maxBytes > 0 && sink->body->size() + n > sink->maxBytes) {
        sink->overflow = true;
        // Returning fewer bytes than were offered makes libcurl abort the transfer. The chunk that
        // crossed the limit is never appended.
        return 0; // CURLE_WRITE_ERROR
    }
    sink->body->append(data, qsizetype(n));
    return size * count;
}

// Error texts come from the transfer library; make sure no secret slips through one.
QString scrubbed(QString text, const HttpRequest &request)
{
    // The password is replaced before the user name. If the user name occurs inside the password,
    // replacing it first would break up the password so it no longer matched.
    for (const QString &secret : {request.password, request.user})
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    return text;
}

} // namespace

HttpReply HttpClient::perform(const HttpRequest &request, TransferControl *control) const
{
    HttpReply reply;
    // The unique_ptr frees the handle on every return path, the early failure return included.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        reply.error = QStringLiteral("could not start a transfer");
        reply.failure = TransferFailure::Other;
        return reply;
    }
    curl_slist *list = nullptr;
    for (const auto &header : request.headers)
        list = curl_slist_append(list, QByteArray(header.first + ": " + header.second).constData());
    // No "100-continue" round trip before a body.
    list = curl_slist_append(list, "Expect:");
    // The list stays owned for the whole function, because CURLOPT_HTTPHEADER keeps only the
    // pointer until curl_easy_perform returns.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, curl_slist_free_all);

    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    // A maxBytes of 0 from the limits leaves collect() without a size check.
    Sink sink{&reply.body, m_limits.maxBytes};
    CURL *h = curl.get();
    CurlTransfer transfer(h, m_limits, control);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Only http and https are allowed, so a URL with any other scheme fails instead of being
    // fetched.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // Basic authentication is set only when a user name is given; a password without a user sends
    // no credentials.
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        // Any method but GET sends the body through POSTFIELDS. A method other than POST, for
        // example PUT, only replaces the verb. The explicit size sends an empty body or one with
        // zero bytes exactly, and request.body must stay alive until perform returns, since
        // POSTFIELDS does not copy it.
        if (request.method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
    }

    const CURLcode result = curl_easy_perform(h);
    // The status stays 0 when no status line arrived, for example on a refused connection.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    // Any status that came back, 404 or 500 included, counts as completed.
    if (result == CURLE_OK) {
        reply.completed = true;
        return reply;
    }
    // The overflow flag takes precedence over what transfer.failure() makes of the write error the
    // refusal caused.
    reply.failure = sink.overflow ? TransferFailure::TooLarge : transfer.failure(result, errorText);
    // These two failure kinds get a fixed text built from the limits. Every other failure keeps
    // libcurl's own detail.
    if (reply.failure == TransferFailure::TooLarge || reply.failure == TransferFailure::Stalled) {
        reply.body.clear(); // a part of a reply is no reply
        reply.error = transferFailureText(reply.failure, m_limits);
    } else {
        // The handle's error buffer is preferred because it is more specific; curl_easy_strerror's
        // generic text is the fallback.
        reply.error = scrubbed(errorText[0] ? QString::fromUtf8(errorText)
                                            : QString::fromUtf8(curl_easy_strerror(result)),
                               request);
    }
    return reply;
}

} // namespace vorpex
