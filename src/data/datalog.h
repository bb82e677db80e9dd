#pragma once

#include <QLoggingCategory>

// The log category of data/ ("vorpex.data"); messages go to the log file (data/logfile.h).
Q_DECLARE_LOGGING_CATEGORY(lcData)
