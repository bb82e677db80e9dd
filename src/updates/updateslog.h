#pragma once

#include <QLoggingCategory>

// The log category of updates/ ("vorpex.updates"); messages go to the log file
// (data/logfile.h): every server attempt and why it failed, downloads, unpacks, dates
// written. Never a host name, port, account or password.
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)
