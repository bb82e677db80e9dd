#pragma once

#include <QLoggingCategory>

namespace vorpex::report {

// "vorpex.reports": layouts, renders, written PDF files, failures.
Q_DECLARE_LOGGING_CATEGORY(lcReports)

} // namespace vorpex::report
