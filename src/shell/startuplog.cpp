#include "shell/startuplog.h"

// Information and worse by default; QT_LOGGING_RULES="vorpex.startup.debug=true" adds the details.
Q_LOGGING_CATEGORY(lcStartup, "vorpex.startup", QtInfoMsg)
