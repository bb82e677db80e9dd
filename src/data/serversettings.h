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

// One of the distributor's two FTP hosts. Host and port are never written to a log or a
// message: they say "primary" or "secondary".
struct FtpHost
{
    QString host;
    int port = 21;
};

// An FTP account; like the HTTP credentials, never logged or shown.
struct FtpAccount
{
    QString user;
    QString password;
};

// The FTP side of the settings: both hosts serve the same tree with both accounts.
struct FtpSettings
{
    FtpHost primary;
    FtpHost secondary;
    FtpAccount account1;            // tried first (downloads)
    FtpAccount account2;            // tried second (and the self-update's uploads)
    int connectTimeoutSeconds = 20; // no connection after this: the attempt fails
    int stallTimeoutSeconds = 60;   // no byte for this long: the attempt fails
    // AceitarSemAssinatura: a download with no distributor's signature beside it is taken
    // (for a distributor that does not sign yet); one whose signature does not hold never is.
    bool acceptUnsigned = false;
    int lowSpeedBytes = 1024;       // slower than this many bytes a second...
    int lowSpeedSeconds = 30;       // ...for this long: the attempt fails
};

// Publishing a new version from a developer's computer (the deploy of the self-update): off
// unless the settings file turns it on, so a shop's program never offers it. The password
// is a setting like the accounts, never logged or shown.
struct DeploySettings
{
    bool enabled = false;
    QString password;
    // ChaveAssinaturaDeploy: the distributor's secret key file (vorpex-dist keygen's .key) the
    // deploy signs the program with, relative to the program folder or absolute; empty: none.
    QString signingKeyFile;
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
    FtpSettings ftp() const { return m_ftp; }
    // Keys PublicarVersao (true/false), SenhaDeploy and ChaveAssinaturaDeploy.
    DeploySettings deploy() const { return m_deploy; }

private:
    QString m_firstBaseUrl;
    QString m_secondBaseUrl;
    QString m_remoteSupport;
    HttpCredentials m_httpCredentials;
    FtpSettings m_ftp;
    DeploySettings m_deploy;
};

} // namespace vorpex
