/*
 * Builds the printout of one concluded order with report::orderPrintout and shows it in the modal
 * preview. When there is no such order, it only logs a warning.
 */
#include "reports/ui/tfrpedido.h"

#include "reports/orderreport.h"
#include "reports/reportlog.h"
#include "reports/ui/reportpreview.h"

namespace vorpex {

void TfRPedido::preview(const Session &session, OrderKind kind, const QString &numero,
                        QWidget *parent)
{
    std::optional<report::Report> printout = report::orderPrintout(session, kind, numero);
    if (!printout) {
        qCWarning(report::lcReports) << "no concluded order" << numero << "to print";
        return;
    }
    report::ReportPreview::showModal(std::move(*printout), parent);
}

} // namespace vorpex
