#pragma once

class QWidget;
class QString;

namespace vorpex {

class Session;

// The downloads window of the run ("Atuali&zação"), modal, over the program folder's FTP
// settings, with the progress window for its transfers.
void openDownloads(Session &session, const QString &programFolder, QWidget *parent);

// The network-status window (opened from the configuration window), modal: its API check
// pings the session's primary web service through the version client.
void openNetworkStatus(Session &session, const QString &programFolder, QWidget *parent);

} // namespace vorpex
