#include "data/datalog.h"

// Information and worse by default; QT_LOGGING_RULES="vorpex.data.debug=true" adds the details.
Q_LOGGING_CATEGORY(lcData, "vorpex.data", QtInfoMsg)
