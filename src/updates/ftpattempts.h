#pragma once

#include "data/serversettings.h"
#include "updates/ftpclient.h"

#include <QList>

namespace vorpex {

// One of the two tries of every download: which host with which account, and a label
// for the log that names neither.
struct FtpAttempt
{
    FtpEndpoint endpoint;
    QString label; // "primary host, account 1"
};

// The two attempts in order. With primaryFirst (ServidorFTPPrimario: the clock's second
// was even at start) account 1 on the primary host, then account 2 on the secondary;
// otherwise account 1 on the secondary, then account 2 on the primary.
QList<FtpAttempt> ftpAttempts(const FtpSettings &settings, bool primaryFirst);
FtpTimeouts ftpTimeouts(const FtpSettings &settings);

} // namespace vorpex
