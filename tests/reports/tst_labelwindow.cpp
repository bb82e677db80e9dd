/*
 * Drives the label window through its widgets as a user would: it types codes and group names into
 * its fields and uses its buttons and a context action, while RecordingPrompts records the prompts
 * instead of showing them. initTestCase builds a program folder once and writes enciphered photos
 * for seven products and a logo. Before each test, init makes a fresh installation with eight
 * products of group LBL, an emptied label table and a new window. Printing goes through
 * setPreview, whose callback receives the Report instead of opening a preview, so tests can write
 * it to PDF and read the QR codes back.
 */
#include "../orders/orderfixture.h"
#include "pdfprobe.h"
#include "recordingprompts.h"

#include "catalog/photocipher.h"
#include "reports/report.h"
#include "reports/reportrenderer.h"
#include "reports/ui/reportpreview.h"
#include "reports/ui/tfreletiquetailustrada.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace vorpex;
using namespace vorpex::report;
using namespace orderfixture;

namespace {

// Writes to the path what DecryptImage returns with Edition for the image's JPEG bytes; the
// window's photo lookup reads these files from the photos folder.
void writeEnciphered(const QString &path, const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DecryptImage(bytes, Edition));
}

// A 640 by 480 picture with a disc whose hue is (n * 67) % 360 and a white centre, so different
// products' photos look distinct in screenshots.
QImage photo(int n)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(236, 238, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv((n * 67) % 360, 160, 150));
    p.setPen(QPen(Qt::darkGray, 6));
    p.drawEllipse(QRect(170, 90, 300, 300));
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(280, 200, 80, 80));
    return image;
}

QImage logo()
{
    QImage image(600, 200, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 140));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(110);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("FREIOS"));
    return image;
}

} // namespace

// init supplies each test slot with its window and installation; m_prompts records errors,
// questions and informations, and answers confirmations with confirmAnswer.
class TestLabelWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addByCodeAndGroup();
    void removing();
    void emptyListPrintsNothing();
    void printsEachLayout_data();
    void printsEachLayout();
    void openingReadsClosingWrites();
    void pictures();

private:
    void type(QLineEdit *field, const QString &text);
    QStringList gridCodes() const;

    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    RecordingPrompts m_prompts;
    std::unique_ptr<TfRelEtiquetaIlustrada> m_window;
    QString m_photos;
};

void TestLabelWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // generate fills the program folder once; each test then opens its own installation on it.
    generate(m_dir.filePath(QStringLiteral("prog")));
    m_photos = Folders(m_dir.filePath(QStringLiteral("prog")), QString(), Edition).photos(Edition);
    // Photos for 81001.01 to 81007.07: i = 3 names the file 81003.03.ms. Product 81008.08, added
    // in init, gets no photo, so it serves as the product without one.
    for (int i = 1; i <= 7; ++i)
        writeEnciphered(QDir(m_photos).filePath(QStringLiteral("8100%1.0%1.ms").arg(i)), photo(i));
    writeEnciphered(QDir(m_photos).filePath(QStringLiteral("FOR0LBL.MS")), logo());
}

void TestLabelWindow::init()
{
    // Each test gets a new documents folder, docs1, docs2 and onward, so user tables written by
    // one test are not read by the next.
    static int n = 0;
    // The old window goes first, before the installation it was built on is replaced.
    m_window.reset();
    m_prompts.clear();
    // Confirmations are accepted unless a test says otherwise.
    m_prompts.confirmAnswer = true;
    m_inst = std::make_unique<Installation>(m_dir.filePath(QStringLiteral("prog")),
                                            m_dir.filePath(QStringLiteral("docs%1").arg(++n)));
    for (int i = 1; i <= 8; ++i) {
        const QString code = QStringLiteral("8100%1.0%1").arg(i);
        const int row = m_inst->addProduct({.code = code, .group = "LBL"});
        Table &p = *m_inst->dm->TbProdutos;
        p.setValue(
            row, p.field("ESPECIF"),
            QStringLiteral("PASTILHA DE FREIO DIANTEIRA COM ALARME E MOLAS DE FIXAÇÃO %1").arg(i));
        p.setValue(
            row, p.field("APLICAC"),
            QStringLiteral("GOL/PARATI/SAVEIRO G3 G4 1.0 1.6 1.8 2.0 99/2014 DIANTEIRO %1").arg(i));
        p.setValue(row, p.field("NUMFAB"), QStringLiteral("0986BB05%1 / N-12%1").arg(i));
    }
    // The label list is emptied and saved, so the window opens with no items.
    m_inst->dm->TbEtiquetas->clear();
    m_inst->dm->saveUserTable(m_inst->dm->TbEtiquetas);
    m_window = std::make_unique<TfRelEtiquetaIlustrada>(*m_inst->dm, m_prompts, m_photos, Edition);
    m_window->show();
    // Waits until the window is on screen, since focus and key input depend on it.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestLabelWindow::type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    // Typing starts at the field's first position, and Return submits the text as the window's
    // code or group entry.
    field->setCursorPosition(0);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

QStringList TestLabelWindow::gridCodes() const
{
    QStringList codes;
    // Column 0 of each grid row holds the code.
    const QAbstractItemModel *model = m_window->grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        codes << model->index(row, 0).data().toString();
    return codes;
}

void TestLabelWindow::addByCodeAndGroup()
{
    QSignalSpy changed(m_window.get(), &TfRelEtiquetaIlustrada::listChanged);
    type(m_window->codeField(), QStringLiteral("81003.03"));
    QCOMPARE(gridCodes(), QStringList{QStringLiteral("81003.03")});
    // Only the dot may remain in the emptied code field, so it is removed before the check.
    QVERIFY(m_window->codeField()->text().remove(u'.').trimmed().isEmpty()); // emptied
    QCOMPARE(m_window->countLabel()->text(), QStringLiteral("Total: 1 Item"));
    QVERIFY(!changed.isEmpty());

    // The next three attempts each raise one error, in this order: duplicate, product without
    // photo, unknown code.
    type(m_window->codeField(), QStringLiteral("81003.03"));
    QCOMPARE(m_prompts.errors.value(0),
             QStringLiteral("O item informado já se encontra na lista de etiquetas."));
    type(m_window->codeField(), QStringLiteral("81008.08")); // no photo
    QCOMPARE(m_prompts.errors.value(1), QStringLiteral("Foto não encontrada para esse produto"));
    type(m_window->codeField(), QStringLiteral("99999.99"));
    QCOMPARE(m_prompts.errors.value(2), QStringLiteral("Código não encontrado"));

    // Letters typed become upper case; three characters and Enter ask for the group.
    type(m_window->groupField(), QStringLiteral("lbl"));
    QCOMPARE(m_prompts.questions.value(0),
             QStringLiteral("Confirma inclusão dos produtos do Grupo: LBL?"));
    // The group adds its products after what the list already holds, skips 81003.03, which is
    // already there, and leaves out 81008.08, which has no photo.
    QCOMPARE(gridCodes(), QStringList({"81003.03", "81001.01", "81002.02", "81004.04", "81005.05",
                                       "81006.06", "81007.07"}));
    QCOMPARE(m_window->countLabel()->text(), QStringLiteral("Total: 7 Itens"));
    QVERIFY(m_window->groupField()->text().isEmpty());
    // Two characters: nothing happens.
    type(m_window->groupField(), QStringLiteral("LB"));
    // Still only the question from LBL: two characters ask nothing.
    QCOMPARE(m_prompts.questions.size(), 1);
}

void TestLabelWindow::removing()
{
    for (const char *code : {"81001.01", "81002.02", "81003.03"})
        type(m_window->codeField(), code);
    // Row 1 holds 81002.02; the delete button removes the current row.
    m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(1, 0));
    m_window->findChild<QPushButton *>("btnExcluir")->click();
    QCOMPARE(gridCodes(), QStringList({"81001.01", "81003.03"}));

    // When declined, remove-all leaves both items.
    m_prompts.confirmAnswer = false;
    m_window->findChild<QPushButton *>("btnExcluirTodos")->click();
    QCOMPARE(m_prompts.questions.last(),
             QStringLiteral("Deseja realmente excluir todos os itens ta lista ?"));
    QCOMPARE(gridCodes().size(), 2);
    m_prompts.confirmAnswer = true;
    // The list's pop-up entry does the same.
    m_window->grid()->findChild<QAction *>("ApagarLista")->trigger();
    QCOMPARE(gridCodes(), QStringList());
    QCOMPARE(m_window->countLabel()->text(), QStringLiteral("Total: 0 Itens"));
}

void TestLabelWindow::emptyListPrintsNothing()
{
    bool previewed = false;
    m_window->setPreview([&](Report) { previewed = true; });
    for (LabelLayout layout :
         {LabelLayout::TwoByThree, LabelLayout::FourByTwo, LabelLayout::OneByTwo})
        m_window->layoutButton(layout)->click();
    // With an empty list, each of the three buttons raises the same information instead of a
    // preview.
    QVERIFY(!previewed);
    QCOMPARE(m_prompts.informations,
             QStringList(3, QStringLiteral("Inclua pelo menos um item para gerar o relatório.")));
}

void TestLabelWindow::printsEachLayout_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("pages");
    // Seven labels: at 6 per page 2x3 needs 2 pages, at 8 per page 4x2 fits on 1, and at 2 per
    // page 1x2 needs 4.
    QTest::newRow("2x3") << "2x3" << 2;
    QTest::newRow("4x2") << "4x2" << 1;
    QTest::newRow("1x2") << "1x2" << 4;
}

void TestLabelWindow::printsEachLayout()
{
    QFETCH(QString, layout);
    QFETCH(int, pages);
    type(m_window->groupField(), QStringLiteral("LBL"));
    QCOMPARE(gridCodes().size(), 7);
    std::optional<Report> shown;
    // The callback keeps the report instead of showing a preview.
    m_window->setPreview([&](Report r) { shown = std::move(r); });
    m_window->layoutButton(*labelLayoutNamed(layout))->click();
    QVERIFY(shown);
    const QString pdf = m_dir.filePath(QStringLiteral("window-%1.pdf").arg(layout));
    QVERIFY(writePdf(*shown, pdf));
    QCOMPARE(pdfprobe::pageCount(pdf), pages);
    QStringList codes;
    for (int page = 1; page <= pages; ++page)
        codes << pdfprobe::qrCodes(pdf, page, m_dir);
    codes.sort();
    // Every listed product prints one QR code holding its own code.
    QCOMPARE(codes, QStringList({"81001.01", "81002.02", "81003.03", "81004.04", "81005.05",
                                 "81006.06", "81007.07"}));
}

void TestLabelWindow::openingReadsClosingWrites()
{
    type(m_window->codeField(), QStringLiteral("81001.01"));
    // Closing comes before the label file is replaced, so anything the window writes on close
    // lands before this list does.
    m_window->close();
    // Another list in the file (another run of the program wrote it): opening shows it.
    Table &labels = *m_inst->dm->TbEtiquetas;
    labels.clear();
    addRow(labels, {{"CODIGO", "81005.05"}, {"DESCRICAO", "X"}});
    m_inst->dm->saveUserTable(&labels);
    // The in-memory table is cleared again, so the grid can show the code only by reading the file
    // when the window opens.
    labels.clear();
    m_window->show();
    QCOMPARE(gridCodes(), QStringList{QStringLiteral("81005.05")});
    QCOMPARE(m_window->countLabel()->text(), QStringLiteral("Total: 1 Item"));
}

// Screenshots for a person to look at, into $LABELWINDOW_SHOTS: the window with a list and
// the print preview of layout "2x3".
void TestLabelWindow::pictures()
{
    const QString folder = qEnvironmentVariable("LABELWINDOW_SHOTS");
    if (folder.isEmpty())
        QSKIP("LABELWINDOW_SHOTS not set");
    type(m_window->groupField(), QStringLiteral("LBL"));
    // 81008.08 has no photo, so it records an error and is not listed; the prompts are then
    // cleared.
    type(m_window->codeField(), QStringLiteral("81008.08"));
    m_prompts.clear();
    // Gives the window time to paint before the grab.
    QTest::qWait(200);
    QVERIFY(m_window->grab().save(QDir(folder).filePath(QStringLiteral("etiquetas-janela.png"))));
    m_window->setPreview([&](Report r) {
        // Inside the callback the preview is shown full screen, given 800 ms to paint and grabbed,
        // and its report is also written to PDF.
        ReportPreview preview(std::move(r), m_window.get());
        preview.show();
        preview.setGeometry(preview.screen()->availableGeometry());
        QTest::qWait(800);
        QVERIFY(
            preview.grab().save(QDir(folder).filePath(QStringLiteral("etiquetas-previa-2x3.png"))));
        QVERIFY(
            writePdf(preview.report(), QDir(folder).filePath(QStringLiteral("etiquetas-2x3.pdf"))));
    });
    m_window->layoutButton(LabelLayout::TwoByThree)->click();
}

QTEST_MAIN(TestLabelWindow)
#include "tst_labelwindow.moc"
