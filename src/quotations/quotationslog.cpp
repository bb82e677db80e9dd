#include "quotations/quotationslog.h"

// Information and worse by default; QT_LOGGING_RULES="vorpex.quotations.debug=true" adds the
// details.
Q_LOGGING_CATEGORY(lcQuotations, "vorpex.quotations", QtInfoMsg)
