/*
 * Turns the FTP settings into the two ordered connection attempts and the time-out set used by
 * every transfer. Both orders use account 1 first and account 2 second; only the hosts swap.
 */
#include "updates/ftpattempts.h"

namespace vorpex {

QList<FtpAttempt> ftpAttempts(const FtpSettings &settings, bool primaryFirst)
{
    // Each endpoint takes the host and port from one host entry and the user and password from one
    // account.
    auto attempt = [](const FtpHost &host, const FtpAccount &account, const char *label) {
        return FtpAttempt{{host.host, host.port, account.user, account.password},
                          QString::fromLatin1(label)};
    };
    if (primaryFirst)
        return {attempt(settings.primary, settings.account1, "primary host, account 1"),
                attempt(settings.secondary, settings.account2, "secondary host, account 2")};
    return {attempt(settings.secondary, settings.account1, "secondary host, account 1"),
            attempt(settings.primary, settings.account2, "primary host, account 2")};
}

FtpTimeouts ftpTimeouts(const FtpSettings &settings)
{
    // The values are given in the order of FtpTimeouts' members: connect time, stall time,
    // low-speed bytes and low-speed seconds.
    return {settings.connectTimeoutSeconds, settings.stallTimeoutSeconds, settings.lowSpeedBytes,
            settings.lowSpeedSeconds};
}

} // namespace vorpex
