#pragma once

#include "data/serversettings.h"
#include "updates/ftpclient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorpex {

// What a distributor publishes: a build of the program, placed where the self-update fetches
// it, and its version recorded on the version service.
struct PublishOptions
{
    QString executable;   // the build to publish
    QString name;         // its name on the hosts; empty: the file's name
    QString version;      // empty: what "executable --version" answers
    QList<FtpHost> hosts; // FTP hosts it is uploaded to, with the upload account
    FtpAccount account = ServerSettings::defaults().ftp().account2;
    FtpTimeouts timeouts;
    QStringList trees;    // FTP trees on this computer it is copied into (a served folder)
    QStringList services; // base URLs of the version services the version is recorded on
    HttpCredentials credentials = ServerSettings::defaults().httpCredentials();
    QString application = QStringLiteral("1");
    QByteArray signingKey; // the distributor's secret key: "<name>.sig" goes before the file
    std::function<void(const QString &)> progress; // one line per step
};

// Places the executable in the executables folder of every host and tree (each under a
// temporary name first, after its signature when there is a signing key; without one, a
// tree loses the signature of the file it replaces), then records the version on every
// service, so that no program hears of the version before the file is there. Returns the version
// published. Throws vorpex::Error naming the step that failed; what was placed before stays.
QString publishVersion(const PublishOptions &options);

// What a program answers to "--version"; empty when it does not answer.
QString programVersion(const QString &executable);

} // namespace vorpex
