#pragma once

#include "reports/report.h"

#include <QPrintPreviewDialog>

class QAction;

namespace vorpex::report {

// The print preview of a report, maximised: the preview's own print button prints it, and
// "Salvar como PDF" writes it to a file the user chooses.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(Report report, QWidget *parent = nullptr);

    const Report &report() const { return m_report; }
    QAction *savePdfAction() const { return m_savePdf; }

    // Writes the report to path; on failure tells the user and gives false.
    bool savePdf(const QString &path);

    // Shows the preview of a report and waits until the user closes it.
    static int showModal(Report report, QWidget *parent = nullptr);

private:
    void paint(QPrinter *printer);
    void askAndSavePdf();

    Report m_report;
    QAction *m_savePdf = nullptr;
};

} // namespace vorpex::report
