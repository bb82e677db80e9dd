#pragma once

#include <QLoggingCategory>

// The log category of quotations/ ("vorpex.quotations"): quotations and the price simulation.
Q_DECLARE_LOGGING_CATEGORY(lcQuotations)
