#include "catalog/cataloglog.h"

// Information and worse by default; QT_LOGGING_RULES="vorpex.catalog.debug=true" adds the details.
Q_LOGGING_CATEGORY(lcCatalog, "vorpex.catalog", QtInfoMsg)
