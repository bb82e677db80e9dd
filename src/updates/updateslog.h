#pragma once

#include <QLoggingCategory>

// Content updates: every server attempt and why it failed, downloads, unpacks, dates
// written. Never a host name, port, account or password.
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)
