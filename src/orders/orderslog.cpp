#include "orders/orderslog.h"

// Information and worse by default; QT_LOGGING_RULES="vorpex.orders.debug=true" adds the details.
Q_LOGGING_CATEGORY(lcOrders, "vorpex.orders", QtInfoMsg)
