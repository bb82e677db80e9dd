/*
 * Configures one libcurl easy handle with the transfer limits and an optional TransferControl,
 * then classifies the result of curl_easy_perform. The constructor points the progress callback at
 * this object, so the CurlTransfer must outlive the perform call on that handle. progress tracks
 * the last byte counts and a timer, aborting on cancellation or after the stall limit. failure()
 * uses the stall flag to tell a stall from a cancel and leaves other codes to transferFailure.
 */
#include "services/curltransfer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace vorpex {

CurlTransfer::CurlTransfer(CURL *h, const TransferLimits &limits, TransferControl *control)
    : m_limits(limits)
    , m_control(control)
{
    // curl_global_init runs once per process; call_once keeps it single even when transfers start
    // on several workers at once.
    static std::once_flag once;
    std::call_once(once, []() { curl_global_init(CURL_GLOBAL_DEFAULT); });

    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Negative limits are clamped to 0, which libcurl reads as its default connect timeout and no
    // overall timeout.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(limits.connectTimeoutMs, 0)));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(std::max(limits.timeoutMs, 0)));
    // With maxBytes of 0 or less there is no size cap.
    if (limits.maxBytes > 0)
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    // libcurl's own low-speed limit averages over several seconds; a silence is measured here.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    // The stall clock starts at setup, so a server that never sends a first byte also counts as
    // stalled.
    m_sinceLastByte.start();
}

// Called by libcurl at least once a second, also while nothing moves.
int CurlTransfer::progress(void *data, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                           curl_off_t ulnow)
{
    auto *self = static_cast<CurlTransfer *>(data);
    if (self->m_control && self->m_control->cancelled())
        return 1; // CURLE_ABORTED_BY_CALLBACK
    // The counts start at -1, so the first call (0, 0) counts as movement: it restarts the clock
    // and reports zero bytes.
    if (dlnow != self->m_down || ulnow != self->m_up) {
        self->m_down = dlnow;
        self->m_up = ulnow;
        self->m_sinceLastByte.start();
        // Downloads report what came in, uploads what went out.
        if (self->m_control) {
            // Any download total or byte makes this a download; otherwise the upload counts are
            // reported.
            if (dltotal > 0 || dlnow > 0)
                self->m_control->reportBytes(qint64(dlnow), qint64(dltotal));
            else
                self->m_control->reportBytes(qint64(ulnow), qint64(ultotal));
        }
    } else if (self->m_limits.stallSeconds > 0 &&
               self->m_sinceLastByte.elapsed() >= qint64(self->m_limits.stallSeconds) * 1000) {
        // The flag is set before the abort so failure() can tell this abort from a cancellation,
        // which uses the same code.
        self->m_stalled = true;
        return 1;
    }
    return 0;
}

TransferFailure CurlTransfer::failure(CURLcode code, const char *errorText) const
{
    // If the user cancelled as well, the cancellation wins and transferFailure reports Cancelled.
    if (code == CURLE_ABORTED_BY_CALLBACK && m_stalled && !(m_control && m_control->cancelled()))
        return TransferFailure::Stalled;
    return transferFailure(code, errorText);
}

TransferFailure transferFailure(CURLcode code, const char *errorText)
{
    const char *text = errorText ? errorText : "";
    switch (code) {
    case CURLE_OK:
        return TransferFailure::None;
    case CURLE_ABORTED_BY_CALLBACK:
        return TransferFailure::Cancelled;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TransferFailure::Connect;
    case CURLE_FILESIZE_EXCEEDED:
        return TransferFailure::TooLarge;
    case CURLE_OPERATION_TIMEDOUT:
        // One code for both limits; libcurl's text tells them apart.
        if (std::strstr(text, "Connection timed out") || std::strstr(text, "Resolving timed out"))
            return TransferFailure::Connect;
        return TransferFailure::TimedOut;
    default:
        return TransferFailure::Other;
    }
}

QString transferFailureText(TransferFailure failure, const TransferLimits &limits)
{
    switch (failure) {
    case TransferFailure::None:
        return {};
    case TransferFailure::Connect:
        return QStringLiteral("no connection");
    case TransferFailure::TimedOut:
        return QStringLiteral("no complete reply within %1 s").arg(limits.timeoutMs / 1000.0);
    case TransferFailure::Stalled:
        return QStringLiteral("no data for %1 s").arg(limits.stallSeconds);
    case TransferFailure::TooLarge:
        return QStringLiteral("reply larger than %1 MB").arg(limits.maxBytes / (1024.0 * 1024.0));
    case TransferFailure::Cancelled:
        return QStringLiteral("cancelled");
    case TransferFailure::Other:
        return QStringLiteral("transfer failed");
    }
    return {};
}

} // namespace vorpex
