#pragma once

#include <QLoggingCategory>

// The log category of shell/ ("vorpex.startup"); messages go to the log file (data/logfile.h).
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
