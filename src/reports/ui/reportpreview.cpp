#include "reports/ui/reportpreview.h"

#include "reports/reportlog.h"
#include "reports/reportrenderer.h"
#include "widgets/filedialogs.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>

namespace vorpex::report {

ReportPreview::ReportPreview(Report report, QWidget *parent)
    : QPrintPreviewDialog(parent)
    , m_report(std::move(report))
{
    // The dialog's own printer; the paper is the report's. Texts are fitted to their boxes on
    // the device they are drawn on: at the screen's resolution the hinted glyphs are wider and
    // a title that fits on paper would end in "…" in the preview and in the print.
    printer()->setResolution(1200);
    printer()->setPageLayout(m_report.page.pageLayout());
    printer()->setFullPage(true);
    printer()->setDocName(m_report.title);
    setWindowTitle(m_report.title);
    setWindowState(windowState() | Qt::WindowMaximized);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paint);

    m_savePdf = new QAction(QStringLiteral("Salvar como PDF"), this);
    m_savePdf->setObjectName(QStringLiteral("actSalvarPdf"));
    m_savePdf->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    m_savePdf->setToolTip(QStringLiteral("Salvar como PDF"));
    connect(m_savePdf, &QAction::triggered, this, &ReportPreview::askAndSavePdf);
    if (QToolBar *toolbar = findChild<QToolBar *>()) {
        toolbar->addSeparator();
        toolbar->addAction(m_savePdf);
    } else {
        addAction(m_savePdf);
    }
}

void ReportPreview::paint(QPrinter *printer)
{
    // The user may have turned or resized the paper in the preview; the report keeps its own.
    printer->setFullPage(true);
    report::render(m_report, printer);
}

bool ReportPreview::savePdf(const QString &path)
{
    QString error;
    if (writePdf(m_report, path, &error))
        return true;
    QMessageBox::warning(this, windowTitle(), error);
    return false;
}

void ReportPreview::askAndSavePdf()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = m_report.title.isEmpty() ? QStringLiteral("relatorio") : m_report.title;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString path = chooseFileToSave(this, QStringLiteral("Salvar como PDF"),
                                          QDir(folder).filePath(name + QStringLiteral(".pdf")),
                                          QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    qCInfo(lcReports) << "report" << m_report.title << "saved as PDF by the user";
    savePdf(path);
}

int ReportPreview::showModal(Report report, QWidget *parent)
{
    ReportPreview preview(std::move(report), parent);
    return preview.exec();
}

} // namespace vorpex::report
