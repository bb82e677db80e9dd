#pragma once

#include <QLoggingCategory>

// The log category of services/ ("vorpex.services"); messages go to the log file (data/logfile.h).
Q_DECLARE_LOGGING_CATEGORY(lcServices)
