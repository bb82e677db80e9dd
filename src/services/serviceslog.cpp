#include "services/serviceslog.h"

// Information and worse by default; QT_LOGGING_RULES="vorpex.services.debug=true" adds the details.
Q_LOGGING_CATEGORY(lcServices, "vorpex.services", QtInfoMsg)
