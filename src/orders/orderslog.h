#pragma once

#include <QLoggingCategory>

// The log category of orders/ ("vorpex.orders"); messages go to the log file (data/logfile.h).
Q_DECLARE_LOGGING_CATEGORY(lcOrders)
