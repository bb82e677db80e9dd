#pragma once

#include <QLoggingCategory>

// The log category of catalog/ ("vorpex.catalog"): reminders and the label list.
Q_DECLARE_LOGGING_CATEGORY(lcCatalog)
