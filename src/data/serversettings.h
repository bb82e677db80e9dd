#pragma once

#include <QString>

namespace vorpex {

// Addresses of the distributor's servers. The built-in values are defaults only: a file
// "Servidores.ini" in the program folder (section [Servidores]) overrides any of them,
// so a distributor can point its installations elsewhere without a new program.
class ServerSettings
{
public:
    static ServerSettings load(const QString &programFolder);

    QString firstBaseUrl() const { return m_firstBaseUrl; }
    QString secondBaseUrl() const { return m_secondBaseUrl; }
    QString remoteSupportAddress() const { return m_remoteSupport; } // ends with "/guest/catalogo"

private:
    QString m_firstBaseUrl;
    QString m_secondBaseUrl;
    QString m_remoteSupport;
};

} // namespace vorpex
