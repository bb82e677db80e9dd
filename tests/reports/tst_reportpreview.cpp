/*
 * Tests the report preview window and its PDF export. Each preview is built from a `Report` and is
 * checked for four things: it opens maximised, its title is the report's title, it prints
 * full-page on A4 in the report's orientation, and its tool bar holds the save-as-PDF action.
 * `twoPages` and `labels` build the input reports, one a paged list and one a set of label entries
 * with painted images. Both are expected to preview as two pages. PDF output is checked through
 * `pdfprobe` page counts and extracted text.
 */
#include "pdfprobe.h"

#include "reports/labelreport.h"
#include "reports/ui/reportpreview.h"

#include <QAction>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace vorpex::report;

namespace {

// A 15-unit header over sixty 6-unit body bands; the tests expect this to come to two pages, so
// changing heights or the count breaks their page checks.
Report twoPages()
{
    Report r;
    r.title = QStringLiteral("Pedido Venda Casada");
    r.pageHeader =
        Band(15)
            .text({0, 0, 120, 8}, QStringLiteral("Pedido Venda Casada"), TextStyle(14).setBold())
            .pageNumber({140, 0, 50, 6}, QStringLiteral("Pág.: {page}/{pages}"),
                        TextStyle().setAlign(Qt::AlignRight | Qt::AlignVCenter));
    for (int i = 0; i < 60; ++i)
        r.body.push_back(
            Band(6).text({0, 0, 190, 6}, QStringLiteral("Item %1 Especificação").arg(i + 1)));
    return r;
}

std::vector<LabelEntry> labels(int count)
{
    std::vector<LabelEntry> list;
    for (int i = 0; i < count; ++i) {
        LabelEntry e;
        // Zero-padded code, e.g. `i` = 3 gives "12303.03".
        e.code = QStringLiteral("%1.%2")
                     .arg(12300 + i, 5, 10, QLatin1Char('0'))
                     .arg(i, 2, 10, QLatin1Char('0'));
        e.description = QStringLiteral("AMORTECEDOR DIANTEIRO TURBO GÁS");
        e.factoryNumber = QStringLiteral("HG3%1").arg(i);
        e.group = QStringLiteral("125");
        e.application = QStringLiteral("GOL G5 1.0 1.6 2008/2013 - PAR");
        // A flat background with a darker rectangle painted on it, so the picture is not one
        // uniform colour.
        e.photo = QImage(400, 300, QImage::Format_RGB32);
        e.photo.fill(QColor(200, 205, 215));
        QPainter(&e.photo).fillRect(120, 60, 160, 180, QColor(40, 90, 170));
        e.logo = QImage(300, 100, QImage::Format_RGB32);
        e.logo.fill(QColor(180, 20, 20));
        list.push_back(e);
    }
    return list;
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void previewShowsEveryPageOnReportPaper();
    void saveAsPdf();
    void pictures();
};

void TestReportPreview::previewShowsEveryPageOnReportPaper()
{
    // Nine label entries that the test also expects to fill two pages; the loop compares
    // orientation against `report.page.orientation`, so each report's own orientation is checked.
    Report landscape = labelReport(labels(9), LabelLayout::FourByTwo);
    for (const Report &report : {twoPages(), landscape}) {
        ReportPreview preview(report);
        QVERIFY(preview.windowState() & Qt::WindowMaximized);
        QCOMPARE(preview.windowTitle(), report.title);
        QCOMPARE(preview.printer()->pageLayout().orientation(), report.page.orientation);
        QCOMPARE(preview.printer()->pageLayout().pageSize().id(), QPageSize::A4);
        QVERIFY(preview.printer()->fullPage());

        auto *pages = preview.findChild<QPrintPreviewWidget *>();
        QVERIFY(pages);
        // Forces the widget to render now, so `pageCount` is current before it is compared.
        pages->updatePreview();
        QCOMPARE(pages->pageCount(), 2);

        // "Salvar como PDF" sits on the preview's tool bar beside its print button.
        auto *toolbar = preview.findChild<QToolBar *>();
        QVERIFY(toolbar);
        QVERIFY(toolbar->actions().contains(preview.savePdfAction()));
        QCOMPARE(preview.savePdfAction()->text(), QStringLiteral("Salvar como PDF"));
    }
}

void TestReportPreview::saveAsPdf()
{
    QTemporaryDir dir;
    ReportPreview preview(twoPages());
    const QString pdf = dir.filePath(QStringLiteral("pedido.pdf"));
    // `savePdf` reports success as a bool and writes to the given path.
    QVERIFY(preview.savePdf(pdf));
    QCOMPARE(pdfprobe::pageCount(pdf), 2);
    QVERIFY(pdfprobe::flatText(pdf, 2).contains(QStringLiteral("Pág.: 2/2")));
}

// Writes the previews as PNG files into $REPORTPREVIEW_SHOTS, for a person to look at.
void TestReportPreview::pictures()
{
    const QString folder = qEnvironmentVariable("REPORTPREVIEW_SHOTS");
    // `QSKIP` ends the test here, so no screenshots are taken unless the folder is set.
    if (folder.isEmpty())
        QSKIP("REPORTPREVIEW_SHOTS not set");
    const struct
    {
        QString name;
        Report report;
    } shots[] = {{QStringLiteral("labels-2x3"), labelReport(labels(5), LabelLayout::TwoByThree)},
                 {QStringLiteral("labels-1x2"), labelReport(labels(3), LabelLayout::OneByTwo)},
                 {QStringLiteral("list"), twoPages()}};
    for (const auto &shot : shots) {
        ReportPreview preview(shot.report);
        preview.show();
        // A display without a window manager does not maximise; the screen's size stands in.
        preview.setGeometry(preview.screen()->availableGeometry());
        // Gives the shown window time to lay out and paint before it is grabbed.
        QTest::qWait(500);
        QVERIFY(preview.grab().save(QDir(folder).filePath(QStringLiteral("preview-%1.png").arg(shot.name))));
    }
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
