#include "config/configlog.h"

// Information and worse by default; QT_LOGGING_RULES="vorpex.config.debug=true" adds details.
Q_LOGGING_CATEGORY(lcConfig, "vorpex.config", QtInfoMsg)
