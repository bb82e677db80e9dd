#pragma once

#include "services/transfers.h"

#include <QElapsedTimer>

#include <curl/curl.h>

namespace vorpex {

// What every libcurl transfer run under Transfers sets on its easy handle, made on the stack
// beside the handle before curl_easy_perform(): no signals (it runs on a worker), the connect
// and whole-transfer time-outs, the size cap where the size is announced, and a progress
// callback that aborts the transfer once control is cancelled or once no byte went either way
// for the stall limit, and passes the byte counts to control.reportBytes(). control may be null.
class CurlTransfer
{
public:
    CurlTransfer(CURL *handle, const TransferLimits &limits, TransferControl *control);
    CurlTransfer(const CurlTransfer &) = delete;
    CurlTransfer &operator=(const CurlTransfer &) = delete;

    // Why curl_easy_perform() failed with code; errorText is what CURLOPT_ERRORBUFFER received.
    TransferFailure failure(CURLcode code, const char *errorText) const;

private:
    static int progress(void *self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                        curl_off_t ulnow);

    TransferLimits m_limits;
    TransferControl *m_control;
    curl_off_t m_down = -1;
    curl_off_t m_up = -1;
    QElapsedTimer m_sinceLastByte;
    bool m_stalled = false;
};

// Why curl_easy_perform() failed with code, from the code and libcurl's text alone.
TransferFailure transferFailure(CURLcode code, const char *errorText);

// A short English reason for the log.
QString transferFailureText(TransferFailure failure, const TransferLimits &limits);

} // namespace vorpex
