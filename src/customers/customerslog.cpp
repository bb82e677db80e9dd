#include "customers/customerslog.h"

// Information and worse by default; QT_LOGGING_RULES="vorpex.customers.debug=true" adds details.
Q_LOGGING_CATEGORY(lcCustomers, "vorpex.customers", QtInfoMsg)
