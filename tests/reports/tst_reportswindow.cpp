/*
 * Tests the reports window `TfRelatorios` against a generated installation. `initTestCase` builds
 * the data and adds a test group with two products once; `init` gives every test a freshly shown
 * window and cleared prompts. Reports are caught through the `setPreview` callback instead of
 * being shown, then written with `writePdf` and read back as text with `pdfprobe`. The tests cover
 * the choices and defaults, the date fields hiding for report 02, refusals with their message and
 * focus, the group, date and balance filters, and that a window built with `false` shows no
 * prices.
 */
#include "../orders/orderfixture.h"
#include "pdfprobe.h"
#include "recordingprompts.h"

#include "reports/reportrenderer.h"
#include "reports/ui/reportpreview.h"
#include "reports/ui/tfrelatorios.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace vorpex;
using namespace vorpex::report;
using namespace orderfixture;

class TestReportsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void choices();
    void secondReportHasNoDates();
    void refusals_data();
    void refusals();
    void okPreviewsTheChosenReport();
    void pricesFollowTheRight();
    void pictures();

private:
    void typeDate(QLineEdit *field, const QString &text);
    Report run();

    // Holds the generated "prog" and "docs" folders and the test PDFs for the whole run.
    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    // Collects the messages the window would show, so tests compare `errors` instead of facing
    // dialogs; cleared in `init`.
    RecordingPrompts m_prompts;
    // Recreated before every test so no choice or typed date carries over.
    std::unique_ptr<TfRelatorios> m_window;
};

void TestReportsWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The program data must exist under "prog" before `Installation` opens it.
    generate(m_dir.filePath(QStringLiteral("prog")));
    m_inst = std::make_unique<Installation>(m_dir.filePath(QStringLiteral("prog")),
                                            m_dir.filePath(QStringLiteral("docs")));
    // Two products of a group of their own, one on promotion.
    Table &products = *m_inst->dm->TbProdutos;
    Table &groups = *m_inst->dm->TbGrupos;
    // Group 97; the products use group codes "970" and "971", and a later test expects both under
    // this group's filter.
    addRow(groups, {{"CODIGO", "97"}, {"NOME", "ZZ GRUPO DE TESTE"}});
    // Product a has stock 4 and no promotion price; b has zero stock and a promotion price of 18,
    // so only b belongs in report 02.
    const int a =
        m_inst->addProduct({.code = "97001.01", .group = "970", .saldo = "4", .ata = "10"});
    const int b = m_inst->addProduct(
        {.code = "97002.02", .group = "971", .saldo = "0", .ata = "20", .ataPro = "18"});
    // Both dates fall inside 01/01/2024–31/03/2024, the range typed later.
    products.setValue(a, products.field("DATACAD"), QDateTime(QDate(2024, 1, 10), QTime()));
    products.setValue(b, products.field("DATACAD"), QDateTime(QDate(2024, 3, 5), QTime()));
}

void TestReportsWindow::init()
{
    m_prompts.clear();
    m_window =
        std::make_unique<TfRelatorios>(*m_inst->dm, m_prompts, m_inst->dm->vLojaPadrao(), true);
    m_window->show();
    // Waiting for exposure makes the visibility and focus checks reliable.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestReportsWindow::typeDate(QLineEdit *field, const QString &text)
{
    // Typing from position 0 fills the masked field left to right: "01012024" reads back as
    // "01/01/2024".
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClicks(field, text);
}

Report TestReportsWindow::run()
{
    std::optional<Report> shown;
    // If the window refuses, the callback never runs and a default `Report` comes back.
    m_window->setPreview([&](Report r) { shown = std::move(r); });
    m_window->findChild<QPushButton *>("btnOK")->click();
    return shown ? *shown : Report();
}

void TestReportsWindow::choices()
{
    QComboBox *reports = m_window->reportChoice();
    QCOMPARE(reports->count(), 2);
    QCOMPARE(reports->itemText(0), QStringLiteral("01-Relação de produtos por data de cadastro"));
    QCOMPARE(reports->itemText(1), QStringLiteral("02-Relação de produtos em promoção"));
    // Nothing is chosen at first, which the "no report" refusal relies on.
    QCOMPARE(reports->currentIndex(), -1);
    QComboBox *groups = m_window->groupChoice();
    QVERIFY(groups->findText(QStringLiteral("Todos")) >= 0);
    QVERIFY(groups->findText(QStringLiteral("ZZ GRUPO DE TESTE")) >= 0);
    QCOMPARE(groups->count(), m_inst->dm->TbGrupos->physicalRowCount() + 1);
    QCOMPARE(m_window->order()->checkedButton()->text(), QStringLiteral("Descrição"));
    QVERIFY(!m_window->withBalance()->isChecked());
}

void TestReportsWindow::secondReportHasNoDates()
{
    m_window->reportChoice()->setCurrentIndex(0);
    QVERIFY(m_window->fromField()->isVisible());
    typeDate(m_window->fromField(), QStringLiteral("01012024"));
    QCOMPARE(m_window->fromField()->text(), QStringLiteral("01/01/2024"));
    m_window->reportChoice()->setCurrentIndex(1);
    QVERIFY(!m_window->fromField()->isVisible());
    QVERIFY(!m_window->toField()->isVisible());
    // Choosing report 02 clears the from-date, leaving only the mask's "//".
    QCOMPARE(m_window->fromField()->text(), QStringLiteral("//"));
}

void TestReportsWindow::refusals_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("message");
    // Three refusals: no report chosen, a date with no such day, and a date with no year.
    QTest::newRow("no report") << -1 << QString() << "Selecione o relatório desejado.";
    QTest::newRow("no such day")
        << 0 << "31022024"
        << "Data inválida: 31/02/2024. Informe a data no formato dd/mm/aaaa.";
    QTest::newRow("half a date") << 0 << "1203"
                                 << "Data inválida: 12/03/. Informe a data no formato dd/mm/aaaa.";
}

void TestReportsWindow::refusals()
{
    QFETCH(int, report);
    QFETCH(QString, from);
    QFETCH(QString, message);
    m_window->reportChoice()->setCurrentIndex(report);
    if (!from.isEmpty())
        typeDate(m_window->fromField(), from);
    bool previewed = false;
    m_window->setPreview([&](Report) { previewed = true; });
    m_window->ok();
    QVERIFY(!previewed);
    QCOMPARE(m_prompts.errors, QStringList{message});
    QWidget *focus =
        report < 0 ? static_cast<QWidget *>(m_window->reportChoice()) : m_window->fromField();
    QCOMPARE(QApplication::focusWidget(), focus);
}

void TestReportsWindow::okPreviewsTheChosenReport()
{
    m_window->reportChoice()->setCurrentIndex(0);
    typeDate(m_window->fromField(), QStringLiteral("01012024"));
    typeDate(m_window->toField(), QStringLiteral("31032024"));
    m_window->groupChoice()->setCurrentText(QStringLiteral("ZZ GRUPO DE TESTE"));
    // With order button 0 the test expects 97001.01 before 97002.02.
    m_window->order()->button(0)->click();
    const QString pdf = m_dir.filePath(QStringLiteral("r1.pdf"));
    QVERIFY(writePdf(run(), pdf));
    QCOMPARE(m_prompts.errors, QStringList());
    const QString text = pdfprobe::flatText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Grupo : 97-ZZ GRUPO DE TESTE")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Período cadastral: 01/01/2024 à 31/03/2024")));
    QVERIFY(text.contains(QStringLiteral("97001.01")));
    QVERIFY(text.contains(QStringLiteral("97002.02")));
    QVERIFY(text.indexOf(QStringLiteral("97001.01")) < text.indexOf(QStringLiteral("97002.02")));

    // Report 02 with "Somente itens com saldo": the promotion is out of stock.
    m_window->reportChoice()->setCurrentIndex(1);
    // Product b has zero stock, so it must drop out.
    m_window->withBalance()->setChecked(true);
    QVERIFY(writePdf(run(), pdf));
    QVERIFY(!pdfprobe::flatText(pdf).contains(QStringLiteral("97002.02")));
    m_window->withBalance()->setChecked(false);
    QVERIFY(writePdf(run(), pdf));
    const QString promo = pdfprobe::flatText(pdf);
    QVERIFY(promo.contains(QStringLiteral("- Itens em Promoção")));
    QVERIFY(promo.contains(QStringLiteral("97002.02")));
    // Product a has no promotion price, so report 02 leaves it out.
    QVERIFY(!promo.contains(QStringLiteral("97001.01")));
}

void TestReportsWindow::pricesFollowTheRight()
{
    // The last argument is `false`; the report must still list product a but show neither 10,00
    // nor 18,00.
    TfRelatorios hidden(*m_inst->dm, m_prompts, m_inst->dm->vLojaPadrao(), false);
    hidden.show();
    hidden.reportChoice()->setCurrentIndex(0);
    hidden.groupChoice()->setCurrentText(QStringLiteral("ZZ GRUPO DE TESTE"));
    std::optional<Report> shown;
    hidden.setPreview([&](Report r) { shown = std::move(r); });
    hidden.ok();
    QVERIFY(shown);
    const QString pdf = m_dir.filePath(QStringLiteral("hidden.pdf"));
    QVERIFY(writePdf(*shown, pdf));
    const QString text = pdfprobe::flatText(pdf);
    QVERIFY(text.contains(QStringLiteral("97001.01")));
    QVERIFY(!text.contains(QStringLiteral("10,00")));
    QVERIFY(!text.contains(QStringLiteral("18,00")));
}

// Screenshots for a person to look at, into $REPORTSWINDOW_SHOTS: the window and the preview
// of report 01.
void TestReportsWindow::pictures()
{
    const QString folder = qEnvironmentVariable("REPORTSWINDOW_SHOTS");
    if (folder.isEmpty())
        QSKIP("REPORTSWINDOW_SHOTS not set");
    m_window->reportChoice()->setCurrentIndex(0);
    // A wide range so every product falls in the period.
    typeDate(m_window->fromField(), QStringLiteral("01012020"));
    typeDate(m_window->toField(), QStringLiteral("31122026"));
    m_window->withBalance()->setChecked(true);
    QTest::qWait(200);
    QVERIFY(m_window->grab().save(QDir(folder).filePath(QStringLiteral("relatorios-janela.png"))));
    m_window->setPreview([&](Report r) {
        // The preview lives only inside the callback, with the reports window as its parent, so it
        // is grabbed and written before `ok` returns.
        ReportPreview preview(std::move(r), m_window.get());
        preview.show();
        preview.setGeometry(preview.screen()->availableGeometry());
        QTest::qWait(800);
        QVERIFY(
            preview.grab().save(QDir(folder).filePath(QStringLiteral("relatorios-previa.png"))));
        QVERIFY(
            writePdf(preview.report(), QDir(folder).filePath(QStringLiteral("relatorio-01.pdf"))));
    });
    m_window->ok();
}

QTEST_MAIN(TestReportsWindow)
#include "tst_reportswindow.moc"
