/*
 * Drives the register window TfCadastroClientes and the single-import dialog TfConsultaCliente
 * through their widgets, with a fresh Fixture per test. init adds customers 123 and 124 next to
 * the fixture's 9000, gives the first row a mixed-case email, saves, and shows the window. The
 * tests swap the window's dialogs through setDialogs, and the prompts record what is shown and
 * supply queued answers, so no modal dialog blocks the run. Work on the ERP runs asynchronously
 * and is awaited through busy() or the batch's import count.
 */
#include "customerfixture.h"

#include "customers/customerbatch.h"
#include "customers/ui/tfcadastroclientes.h"
#include "customers/ui/tfconsultacliente.h"
#include "data/tablefile.h"
#include "widgets/transferpanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vorpex;
using namespace customerfixture;

// The register window "::: CADASTRO DE CLIENTES :::" and the single-import dialog.
class TestCustomerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void searchByCompanyName_data();
    void searchByCompanyName();
    void detailsOfTheCurrentCustomer();
    void dialogRefusesBadIdentificationBeforeAnyRequest_data();
    void dialogRefusesBadIdentificationBeforeAnyRequest();
    void importFromTheDialog();
    void updateTheCurrentCustomer();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void fileImportShowsProgressAndStops();
    void closingWaitsForTheWorkInHand();
    void pictures();

private:
    QString currentRazao() const;
    std::unique_ptr<Fixture> m_f;
    // Declared after m_f, but cleanup resets the window explicitly before the fixture whose
    // session and transfers it was built with.
    std::unique_ptr<TfCadastroClientes> m_window;
};

void TestCustomerWindow::init()
{
    m_f = std::make_unique<Fixture>();
    m_f->addCustomer(123, QStringLiteral("AUTO PECAS SILVA"));
    m_f->addCustomer(124, QStringLiteral("Auto Elétrica Norte"));
    // Row 0 is 9000, the fixture's first appended row; detailsOfTheCurrentCustomer shows the
    // window turns this email to lower case.
    m_f->ts.dm.TbCliente->setValue(0, m_f->ts.dm.TbCliente->field("EMAIL"),
                                   QStringLiteral("Compras@Cadastrado.COM.BR"));
    m_f->ts.dm.saveUserTable(m_f->ts.dm.TbCliente);
    m_window = std::make_unique<TfCadastroClientes>(m_f->ts.session, m_f->transfers);
    m_window->show();
    // Waiting for exposure makes key and mouse events reach a visible window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestCustomerWindow::cleanup()
{
    m_window.reset();
    m_f.reset();
}

QString TestCustomerWindow::currentRazao() const
{
    return m_window->detail("RAZAO")->text();
}

void TestCustomerWindow::searchByCompanyName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // empty: not found
    // The rows show the match is a case-insensitive prefix: auto finds AUTO PECAS SILVA, and AUTO
    // ELÉ finds Auto Elétrica Norte.
    QTest::newRow("beginning, other case") << "auto"
                                           << "AUTO PECAS SILVA";
    QTest::newRow("accented, other case") << "AUTO ELÉ"
                                          << "Auto Elétrica Norte";
    QTest::newRow("whole name") << "CLIENTE JÁ CADASTRADO"
                                << "CLIENTE JÁ CADASTRADO";
    QTest::newRow("inside the name is no match") << "SILVA"
                                                 << "";
}

void TestCustomerWindow::searchByCompanyName()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    // Starting from row 2 shows that a match moves the current row and that a failed search leaves
    // it.
    m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(2, 0));
    const QString before = currentRazao();
    QTest::keyClicks(m_window->searchField(), typed);
    QTest::keyClick(m_window->searchField(), Qt::Key_Return);
    if (found.isEmpty()) {
        // A failed search shows one plain message and keeps the current customer.
        QCOMPARE(m_f->ts.prompts.plainMessages, QStringList{"Razão Social não encontrada."});
        QCOMPARE(currentRazao(), before);
    } else {
        QVERIFY(m_f->ts.prompts.log.isEmpty());
        QCOMPARE(currentRazao(), found);
    }
    // Shown again, the search field is empty.
    m_window->hide();
    m_window->show();
    QVERIFY(m_window->searchField()->text().isEmpty());
}

void TestCustomerWindow::detailsOfTheCurrentCustomer()
{
    m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(0, 0));
    QCOMPARE(m_window->detail("CODIGO")->text(), QStringLiteral("9000"));
    QCOMPARE(m_window->detail("EMAIL")->text(), QStringLiteral("compras@cadastrado.com.br"));
    // The detail fields only display data; RAZAO cannot be edited.
    QVERIFY(m_window->detail("RAZAO")->isReadOnly());
    m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(1, 0));
    QCOMPARE(m_window->detail("CODIGO")->text(), QStringLiteral("123"));
    // 123 was added without an email, so the detail is empty.
    QCOMPARE(m_window->detail("EMAIL")->text(), QString());
}

void TestCustomerWindow::dialogRefusesBadIdentificationBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("accepted");
    QTest::newRow("invalid CPF") << "52998224724"
                                 << "CPF inválido!"
                                 << "";
    QTest::newRow("invalid CNPJ") << "11222333000182"
                                  << "CNPJ inválido!"
                                  << "";
    // Letters typed into the field are dropped, so 45a21 becomes the code 4521.
    QTest::newRow("letters are not taken") << "45a21"
                                           << ""
                                           << "4521";
    QTest::newRow("valid CPF") << "52998224725"
                               << ""
                               << "52998224725";
}

void TestCustomerWindow::dialogRefusesBadIdentificationBeforeAnyRequest()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, accepted);
    TfConsultaCliente dialog(m_f->ts.prompts, QStringLiteral("ZL"));
    // The heading depends on the edition passed to the dialog; ZL gives this text.
    QCOMPARE(dialog.heading()->text(), QStringLiteral(":: NEW PELORAMA ::"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.field(), typed);
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    if (refusal.isEmpty()) {
        QVERIFY(m_f->ts.prompts.log.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.id(), accepted);
    } else {
        // A refused identification shows exactly one error, and the dialog stays open with no id.
        QCOMPARE(m_f->ts.prompts.errors, QStringList{refusal});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.id().isEmpty());
    }
    QCOMPARE(m_f->customerRequests(), 0); // the dialog never asks the ERP itself
}

void TestCustomerWindow::importFromTheDialog()
{
    // The first dialog hook returns the identification typed; an empty string stands for a
    // cancelled dialog.
    m_window->setDialogs({[] { return QStringLiteral("11222333000181"); }, {}});
    m_f->services->primaryDown();
    m_window->importar();
    // importar returns while the request is still running, so the window is busy, shows the
    // transfer panel and disables delete until it ends.
    QVERIFY(m_window->busy());
    QVERIFY(m_window->transferPanel()->isVisible());
    QVERIFY(!m_window->button("btnExcluir")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->busy(), 30000);
    QCOMPARE(m_f->ts.prompts.shown(),
             QStringList{"information: O cliente foi adicionado com sucesso."});
    QVERIFY(!m_window->transferPanel()->isVisible());
    QVERIFY(m_window->button("btnExcluir")->isEnabled());
    // The new customer is the current one.
    QCOMPARE(currentRazao(), QStringLiteral("AUTO PEÇAS CONCEIÇÃO LTDA"));
    // The email arrives in capitals from the ERP and is shown in lower case.
    QCOMPARE(m_window->detail("EMAIL")->text(), QStringLiteral("compras@pecasdoze.com.br"));

    // Cancelled in the dialog: nothing is asked.
    m_window->setDialogs({[] { return QString(); }, {}});
    const int requests = m_f->customerRequests();
    m_window->importar();
    QVERIFY(!m_window->busy());
    QCOMPARE(m_f->customerRequests(), requests);
}

void TestCustomerWindow::updateTheCurrentCustomer()
{
    m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(1, 0)); // 123
    // The window stays on 123 afterwards, and BAIR shows the value from the ERP.
    m_window->atualizar();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->busy(), 30000);
    QCOMPARE(m_f->ts.prompts.shown(),
             QStringList{"information: O cliente foi atualizado com sucesso."});
    QCOMPARE(m_window->detail("CODIGO")->text(), QStringLiteral("123"));
    QCOMPARE(m_window->detail("BAIR")->text(), QStringLiteral("SÃO GERARDO"));
}

void TestCustomerWindow::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestCustomerWindow::deleteAsksFirst()
{
    QFETCH(bool, yes);
    m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(1, 0)); // 123
    // The queued answer replies to the confirmation question.
    m_f->ts.prompts.answers = {yes};
    m_window->excluir();
    QCOMPARE(m_f->ts.prompts.questions, QStringList{"Confirma exclusão ?"});
    QCOMPARE(m_f->customerText(123, "RAZAO"),
             yes ? QStringLiteral("<none>") : QStringLiteral("AUTO PECAS SILVA"));
    Table reread(QStringLiteral("TbCliente"));
    TableFile::load(reread, m_f->userFile("CLIENTE.FDS"));
    // The file is reloaded to prove the delete is saved at once: 3 rows become 2 after yes.
    QCOMPARE(reread.physicalRowCount(), yes ? 2 : 3);
}

void TestCustomerWindow::fileImportShowsProgressAndStops()
{
    const QString path = m_f->dir.filePath("codigos.txt");
    QVERIFY(testfiles::writeFile(path, "4521\n4522\n4523\n"));
    QString folder;
    // The second hook receives the starting folder and returns the chosen file; recording the
    // folder shows whether it was called at all.
    m_window->setDialogs({{}, [&](const QString &start) {
                              folder = start;
                              return path;
                          }});
    m_window->batch().setPauseMs(60000);

    // "Não" to the question: no file is asked for.
    m_f->ts.prompts.answers = {false};
    // Answered no, importarPorCodigo never opens the file choice, so folder stays empty.
    m_window->importarPorCodigo();
    QVERIFY(folder.isEmpty());

    m_f->ts.prompts.answers = {true};
    m_window->importarPorCodigo();
    // The file choice starts in the txt folder under the program folder.
    QCOMPARE(QDir(folder), QDir(Folders::file(m_f->ts.dm.folders().program(), "txt")));
    QVERIFY(m_window->batchPanel()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(m_window->batch().imported(), 1, 30000);
    QCOMPARE(m_window->batchLines()->text(),
             QStringLiteral("Linhas lidas: 1 de 3  —  clientes importados: 0"));
    QCOMPARE(m_window->batchCode()->text(), QStringLiteral("Cliente: 4521"));
    // Import is disabled while the batch runs.
    QVERIFY(!m_window->button("btnImportar")->isEnabled());

    // Clicking stop ends the batch at once; the window is no longer busy, the panel is hidden and
    // a summary is shown.
    QTest::mouseClick(m_window->button("btnParar"), Qt::LeftButton);
    QVERIFY(!m_window->busy());
    QVERIFY(!m_window->batchPanel()->isVisible());
    QCOMPARE(m_f->ts.prompts.informations,
             QStringList{"Importação interrompida.\nQtd. de clientes na lista: 1\n"
                         "Qtd. de clientes importados: 1"});
    QCOMPARE(m_f->customerText(4521, "RAZAO"), QStringLiteral("AUTO PEÇAS CONCEIÇÃO LTDA"));
    QCOMPARE(m_f->customerText(4522, "RAZAO"), QStringLiteral("<none>"));
}

void TestCustomerWindow::closingWaitsForTheWorkInHand()
{
    const QString path = m_f->dir.filePath("codigos.txt");
    QVERIFY(testfiles::writeFile(path, "4521\n4522\n"));
    m_window->setDialogs({{}, [&](const QString &) { return path; }});
    m_window->batch().setPauseMs(60000);
    m_f->ts.prompts.answers = {true};
    m_window->importarPorCodigo();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->batch().imported(), 1, 30000);

    // While the batch is held in its pause, Escape does not close the window; a plain message asks
    // to finish first.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_f->ts.prompts.plainMessages,
             QStringList{"Operação pendente. Finalize antes de sair."});

    // After cancelar, the same Escape closes the window.
    m_window->cancelar();
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
}

// Screenshots for a person to look at, into $CUSTOMERWINDOW_SHOTS: the register with a file
// import under way, and the single-import dialog of each edition.
void TestCustomerWindow::pictures()
{
    // Without the variable the test is skipped, so normal runs write no files.
    const QString folder = qEnvironmentVariable("CUSTOMERWINDOW_SHOTS");
    if (folder.isEmpty())
        QSKIP("CUSTOMERWINDOW_SHOTS not set");
    // Importing 4521 and 4522 first fills the grid, and the batch of 4523, 123 and 777 is held
    // after its first import.
    QVERIFY(m_f->importCustomer("4521", false));
    QVERIFY(m_f->importCustomer("4522", false));
    const QString path = m_f->dir.filePath("codigos.txt");
    QVERIFY(testfiles::writeFile(path, "4523\n123\n777\n"));
    m_window->setDialogs({{}, [&](const QString &) { return path; }});
    m_window->batch().setPauseMs(60000);
    m_f->ts.prompts.answers = {true};
    m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(3, 0));
    m_window->importarPorCodigo();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->batch().imported(), 1, 30000);
    // The grid is enabled before the picture is taken; qWait then gives the window time to
    // repaint.
    m_window->grid()->setEnabled(true);
    QTest::qWait(300);
    QVERIFY(m_window->grab().save(QDir(folder).filePath("cadastro-clientes.png")));
    // The batch is cancelled before the dialogs are shown.
    m_window->cancelar();
    // One dialog per edition, each with a valid CNPJ typed, because the dialog's look depends on
    // the edition.
    for (const char *edition : {"VR", "ZL"}) {
        TfConsultaCliente dialog(m_f->ts.prompts, QLatin1String(edition));
        dialog.show();
        QTest::keyClicks(dialog.field(), "11222333000181");
        QTest::qWait(200);
        QVERIFY(dialog.grab().save(QDir(folder).filePath(
            QStringLiteral("consulta-cliente-%1.png").arg(QLatin1String(edition)))));
    }
}

// Unlike the register test, this needs a QApplication because real widgets are shown.
QTEST_MAIN(TestCustomerWindow)
#include "tst_customerwindow.moc"
