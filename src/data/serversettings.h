#pragma once

#include <QString>

namespace vorpex {

// User and password of the distributor's web services (HTTP basic authentication).
// Never written to a log, a message or a URL.
struct HttpCredentials
{
    QString user;
    QString password;
};

// Addresses of the distributor's servers. The built-in values are defaults only: a file
// "Servidores.ini" in the program folder (section [Servidores]) overrides any of them,
// so a distributor can point its installations elsewhere without a new program.
class ServerSettings
{
public:
    static ServerSettings load(const QString &programFolder);
    // The built-in values, as if no file were there.
    static ServerSettings defaults();

    QString firstBaseUrl() const { return m_firstBaseUrl; }
    QString secondBaseUrl() const { return m_secondBaseUrl; }
    QString remoteSupportAddress() const { return m_remoteSupport; } // ends with "/guest/catalogo"
    HttpCredentials httpCredentials() const { return m_httpCredentials; }

private:
    QString m_firstBaseUrl;
    QString m_secondBaseUrl;
    QString m_remoteSupport;
    HttpCredentials m_httpCredentials;
};

} // namespace vorpex
