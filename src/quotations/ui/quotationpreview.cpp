/*
 * Builds a stored quotation's printout from the session and shows it in the modal preview. The
 * layout comes either from the caller or from the prompts' questions.
 */
#include "quotations/ui/quotationpreview.h"

#include "data/session.h"
#include "quotations/quotationprint.h"
#include "reports/ui/reportpreview.h"

#include <QApplication>
#include <QCursor>

namespace vorpex {

void previewQuotation(Session &session, double numero, double valor,
                      const report::QuotationLayout &layout, QWidget *parent)
{
    // The wait cursor covers reading and laying out the report, and it is restored before the
    // modal preview so the preview does not run under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::Report r =
        report::quotationReport(readQuotationPrint(session, numero, valor, layout), layout);
    QApplication::restoreOverrideCursor();
    report::ReportPreview::showModal(std::move(r), parent);
}

void askAndPreviewQuotation(Session &session, double numero, double valor, QWidget *parent)
{
    // The layout answers depend on the session's TipoUsu, which is passed to the questions.
    const report::QuotationLayout layout = askQuotationLayout(session.prompts(), session.TipoUsu);
    previewQuotation(session, numero, valor, layout, parent);
}

} // namespace vorpex
