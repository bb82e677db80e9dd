#pragma once

#include "data/serversettings.h"

#include <QString>

#include <atomic>

namespace vorpex {

// The network-status window's four checks, without the window: the machine's address, its
// connection to the internet, FTP access to the product updates, and the ping of the API
// (the window asks TWebM::Ping and reads the answer with pingAnswered()).
namespace NetworkCheck {

// What a check shows: the value (when the row has one), whether its mark is the good one,
// and what the error dialog says (empty: no dialog).
struct Outcome
{
    QString value;
    bool ok = false;
    QString dialog;

    bool operator==(const Outcome &) const = default;
};

// What the platform tells about the way to the internet, in the terms of the connection
// flags the window shows.
struct ConnectionState
{
    bool evaluated = true; // false: the platform could not be asked
    bool connected = false;
    bool lan = false;   // a wired or wireless network
    bool modem = false; // a point-to-point (dial-up) link
    bool proxy = false; // web addresses go through a proxy
};

// The machine right now: connected when an interface other than the loopback is up and
// running with an address; LAN or MODEM by that interface's kind; PROXY when the system
// sends web addresses through a proxy. Not evaluated when no interface can be listed.
ConnectionState probeConnectionState();

// Step 0: the address ("0.0.0.0" when there is none, which is the error mark).
Outcome address(const QString &ip);
// Step 1: "LAN", "MODEM" or "PROXY", tested in that order so that the last one present
// wins (empty when none is); "Desconectado" with its dialog when not connected, "Não
// avaliado" with its dialog when the question failed.
Outcome connection(const ConnectionState &state);
// Step 2: logs in on the primary host (its port) with the second account, downloads the
// test file of the data folder into a temporary folder and deletes it. Blocking (a worker's
// job); false with the reason (no host, port or account in it) when any of that fails.
bool ftpAccess(const FtpSettings &ftp, const std::atomic_bool *cancel = nullptr,
               QString *reason = nullptr);
// Step 3: the ping's answer is the good one.
bool pingAnswered(bool reached, const QString &answer);

// The hints shown beside a failed check.
QString addressHint();
QString connectionHint();
QString ftpHint(const QString &primaryFtpHost);
QString apiHint(const QString &FirstBaseURL, const QString &SecondBaseURL);

} // namespace NetworkCheck

} // namespace vorpex
