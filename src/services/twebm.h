#pragma once

#include "data/serversettings.h"
#include "services/httpclient.h"

#include <QObject>
#include <QString>

namespace vorpex {

// The client of the version and reachability calls of the distributor's API, on the same
// two base URLs and credentials as the ERP client. The base URLs are this object's own,
// taken from FirstBaseURL and SecondBaseURL when it is made and set again at start-up.
class TWebM : public QObject
{
    Q_OBJECT

public:
    static constexpr int PutTimeoutMs = 3000;

    explicit TWebM(const HttpCredentials &credentials, QObject *parent = nullptr);

    void setFirstBaseURL(const QString &url) { m_firstBaseURL = url; }
    void setSecondBaseURL(const QString &url) { m_secondBaseURL = url; }
    QString firstBaseURL() const { return m_firstBaseURL; }
    QString secondBaseURL() const { return m_secondBaseURL; }
    // Connect and whole-request time-outs of the queries, and the whole time of a PUT.
    void setTimeouts(int connectMs, int requestMs, int putMs = PutTimeoutMs);

    // The version the API publishes for the application; VersaoLocal when neither service
    // can be asked; empty when a service answers without JSON. Never throws.
    QString ConsultarVersaoNoServidor(const QString &IdAplicativo,
                                      const QString &VersaoLocal) const;

    // Records a newly published version on both services, primary first. Throws Error
    // naming the service that could not be written; the secondary is not written when the
    // primary fails.
    void AtualizarVersaoNoServidor(const QString &IdAplicativo, const QString &Versao) const;

    // What the primary service answers to a ping ("Pong" when reachable); empty when the
    // answer is not JSON. Throws Error when the service cannot be reached.
    QString Ping() const;

private:
    HttpReply get(const QString &baseUrl, const QString &resource) const;

    HttpCredentials m_credentials;
    QString m_firstBaseURL;
    QString m_secondBaseURL;
    HttpClient m_client;
    HttpClient m_putClient;
};

} // namespace vorpex
