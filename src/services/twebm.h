#pragma once

#include "data/serversettings.h"
#include "services/httpclient.h"
#include "services/transfers.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vorpex {

// What a call of the version service tells its caller.
struct WebMResult
{
    bool ok = false;
    QString message; // why it failed
    QString value;   // the version, or what the ping answered
};

// The client of the version and reachability calls of the distributor's API, on the same
// two base URLs and credentials as the ERP client. The base URLs are this object's own,
// taken from FirstBaseURL and SecondBaseURL when it is made and set again at start-up. Every
// call runs on a worker (Transfers) and hands its outcome to done on the receiver's thread,
// unless the receiver is gone or the handle was cancelled; nothing is thrown.
class TWebM : public QObject
{
    Q_OBJECT

public:
    static constexpr int PutTimeoutMs = 3000;
    using Progress = std::function<void(const TransferProgress &)>;
    using Done = std::function<void(const WebMResult &)>;

    TWebM(Transfers &transfers, const HttpCredentials &credentials, QObject *parent = nullptr);

    void setFirstBaseURL(const QString &url) { m_firstBaseURL = url; }
    void setSecondBaseURL(const QString &url) { m_secondBaseURL = url; }
    QString firstBaseURL() const { return m_firstBaseURL; }
    QString secondBaseURL() const { return m_secondBaseURL; }
    // Connect and whole-request time-outs of the queries, and the whole time of a PUT.
    void setTimeouts(int connectMs, int requestMs, int putMs = PutTimeoutMs);
    void setLimits(const TransferLimits &limits) { m_limits = limits; }

    // value: the version the API publishes for the application (ok), or VersaoLocal when
    // neither service can be asked (not ok); empty when a service answers without JSON.
    TransferHandle ConsultarVersaoNoServidor(const QString &IdAplicativo,
                                             const QString &VersaoLocal, QObject *receiver,
                                             Done done, Progress progress = {}) const;

    // Records a newly published version on both services, primary first. Not ok with the
    // message naming the service that could not be written; the secondary is not written when
    // the primary fails.
    TransferHandle AtualizarVersaoNoServidor(const QString &IdAplicativo, const QString &Versao,
                                             QObject *receiver, Done done,
                                             Progress progress = {}) const;

    // value: what the primary service answers to a ping ("Pong" when reachable); empty when
    // the answer is not JSON. Not ok, with the connection error, when it cannot be reached.
    TransferHandle Ping(QObject *receiver, Done done, Progress progress = {}) const;

private:
    Transfers &m_transfers;
    HttpCredentials m_credentials;
    QString m_firstBaseURL;
    QString m_secondBaseURL;
    TransferLimits m_limits;
    int m_putTimeoutMs = PutTimeoutMs;
};

} // namespace vorpex
