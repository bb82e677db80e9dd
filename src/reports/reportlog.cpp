/*
 * Defines the report logging category that the report code logs to.
 */
#include "reports/reportlog.h"

namespace vorpex::report {

Q_LOGGING_CATEGORY(lcReports, "vorpex.reports")

} // namespace vorpex::report
