/*
 * Tests the identification check, the single import, the update and the batch import from a file
 * of codes, each against a fresh Fixture. init builds the fixture for every test function and
 * every data row, so each case starts with 9000 registered and policy rows for 4521 and 9000.
 * Assertions look at three things: the reported outcome, the text the prompts recorded, and the
 * files on disk. The files are compared by digest when nothing may change, or reloaded into a
 * Table to prove a write happened. Batch cases wait on CustomerBatch's finished signal.
 */
#include "customerfixture.h"

#include "customers/customerbatch.h"
#include "customers/customerrecord.h"
#include "data/tablefile.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorpex;
using namespace customerfixture;
using testfiles::digest;
using testfiles::writeFile;

// Needed so that CustomerOutcome can be a QTest data column in import_data and be read back with
// QFETCH.
Q_DECLARE_METATYPE(vorpex::CustomerOutcome)

// ImportarCliente, AtualizarCliente and the import from a file of codes, against two simulated
// ERP services on 127.0.0.1.
class TestCustomerRegister : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void identificationChecks_data();
    void identificationChecks();
    void import_data();
    void import();
    void importStoresTheReplyCutToTheFields();
    void importThatCannotBeSavedChangesNothing();
    void update_data();
    void update();
    void updateFailuresChangeNothing_data();
    void updateFailuresChangeNothing();
    void batchCountsLinesAndImports();
    void batchStoppedKeepsWhatWasImported();
    void batchOfAnUnreadableFile();

private:
    // Yields the End carried by finished, or nullopt when start returns an error text or no end
    // arrives within 60 seconds.
    std::optional<CustomerBatch::End> runBatch(CustomerBatch &batch, const QString &path);
    std::unique_ptr<Fixture> m_f;
};

void TestCustomerRegister::init()
{
    // A new fixture per row means nothing imported in one row is seen by the next.
    m_f = std::make_unique<Fixture>();
    QVERIFY(m_f->dir.isValid());
}

void TestCustomerRegister::cleanup()
{
    // Destroys the register, simulators and temporary folder before the next init.
    m_f.reset();
}

void TestCustomerRegister::identificationChecks_data()
{
    // An empty refusal means the identification is accepted.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("valid CNPJ") << "11222333000181"
                                << "";
    QTest::newRow("CNPJ with a wrong check digit") << "11222333000182"
                                                   << "CNPJ inválido!";
    QTest::newRow("CNPJ of one repeated digit") << "11111111111111"
                                                << "CNPJ inválido!";
    QTest::newRow("valid CPF") << "52998224725"
                               << "";
    QTest::newRow("CPF with a wrong check digit") << "52998224724"
                                                  << "CPF inválido!";
    // The text is 14 characters with its blanks but yields the CPF refusal, so blanks are trimmed
    // before the length chooses between the CPF and CNPJ checks.
    QTest::newRow("blanks around a CPF") << "  52998224724 "
                                         << "CPF inválido!";
    // The rows show that 11 digits are checked as a CPF and 14 as a CNPJ, while other lengths,
    // such as 6 or 12, pass without a check.
    QTest::newRow("a code of 6 digits") << "004521"
                                        << "";
    QTest::newRow("a code of 12 digits is not checked") << "123456789012"
                                                        << "";
}

void TestCustomerRegister::identificationChecks()
{
    QFETCH(QString, id);
    QFETCH(QString, refusal);
    QCOMPARE(customerIdRefusal(id), refusal);
}

void TestCustomerRegister::import_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("mensagens");
    QTest::addColumn<bool>("primaryDown");
    QTest::addColumn<CustomerOutcome>("outcome");
    QTest::addColumn<qint64>("added"); // the code that becomes registered; 0: none
    // Each prompt is recorded as "kind: text", and the column holds them all joined by newlines;
    // it is empty when nothing was shown.
    QTest::addColumn<QString>("shown");

    const QString added = QStringLiteral("information: O cliente foi adicionado com sucesso.");
    QTest::newRow("by code") << "4521" << true << false << CustomerOutcome::Added << qint64(4521)
                             << added;
    QTest::newRow("by CNPJ") << "11222333000181" << true << false << CustomerOutcome::Added
                             << qint64(4521) << added;
    QTest::newRow("by CPF") << "52998224725" << true << false << CustomerOutcome::Added
                            << qint64(4522) << added;
    // With the primary down, the import still succeeds from the secondary.
    QTest::newRow("primary down: the secondary answers")
        << "4523" << true << true << CustomerOutcome::Added << qint64(4523) << added;
    // With mensagens false, even a successful import shows nothing.
    QTest::newRow("silent") << "4521" << false << false << CustomerOutcome::Added << qint64(4521)
                            << "";
    QTest::newRow("unknown") << "777" << true << false << CustomerOutcome::NotFound << qint64(0)
                             << "error: O cliente não foi localizado.";
    QTest::newRow("unknown, silent")
        << "777" << false << false << CustomerOutcome::NotFound << qint64(0) << "";
    QTest::newRow("already registered")
        << "9000" << true << false << CustomerOutcome::AlreadyRegistered << qint64(0)
        << "information: O cliente já se encontra cadastrado. Utilize o botão Atualizar caso "
           "queira atualizar seus dados.";
}

void TestCustomerRegister::import()
{
    QFETCH(QString, id);
    QFETCH(bool, mensagens);
    QFETCH(bool, primaryDown);
    QFETCH(CustomerOutcome, outcome);
    QFETCH(qint64, added);
    QFETCH(QString, shown);

    // The already registered customer is known to the ERP under another name.
    std::vector<OrderedJson> known = erpCustomers();
    // Giving 9000 an ERP record makes the already-registered row meaningful. The refusal comes
    // from the local register, not from the ERP lacking the customer, and the else branch proves
    // the local name is kept.
    known.push_back(erpCustomer(9000, "NOME NOVO NO ERP", "00.000.000/0000-00"));
    m_f->services->primary->setCustomers(known);
    m_f->services->secondary->setCustomers(known);
    if (primaryDown)
        m_f->services->primaryDown();
    // The digest and row count are taken before the import so either branch can compare against
    // them.
    const QByteArray before = digest(m_f->userFile("CLIENTE.FDS"));
    const int rows = m_f->ts.dm.TbCliente->physicalRowCount();

    const auto r = m_f->importCustomer(id, mensagens);
    QVERIFY(r);
    QCOMPARE(r->outcome, outcome);
    QCOMPARE(m_f->ts.prompts.shown().join(u'\n'), shown);
    if (added) {
        QCOMPARE(m_f->ts.dm.TbCliente->physicalRowCount(), rows + 1);
        QCOMPARE(r->codigo, added);
        QVERIFY(m_f->customerText(added, "RAZAO") != "<none>");
        // Written at once: the file holds the new customer.
        Table reread(QStringLiteral("TbCliente"));
        // Reloading the file proves the register saved at once rather than only changing the table
        // in memory.
        TableFile::load(reread, m_f->userFile("CLIENTE.FDS"));
        QCOMPARE(reread.physicalRowCount(), rows + 1);
    } else {
        QCOMPARE(m_f->ts.dm.TbCliente->physicalRowCount(), rows);
        QCOMPARE(digest(m_f->userFile("CLIENTE.FDS")), before);
        QCOMPARE(m_f->customerText(9000, "RAZAO"), QStringLiteral("CLIENTE JÁ CADASTRADO"));
    }
    // An import never touches the policy status.
    QCOMPARE(m_f->policyStatus(4521), QStringLiteral("N"));
}

void TestCustomerRegister::importStoresTheReplyCutToTheFields()
{
    // The company name is longer than 40 characters, and the UF is longer than 2, so the expected
    // values show each field cut to its width.
    OrderedJson c = erpCustomer(4600, "COMERCIAL DE AUTOPEÇAS E ACESSÓRIOS CONCEIÇÃO LIMITADA",
                                "11.222.333/0001-81");
    c["nomeFantasia"] = "AUTOPEÇAS CONCEIÇÃO DO NORDESTE"; // 31 characters
    c["UF"] = "CEARÁ";
    m_f->services->primary->setCustomers({c});
    // Accents written as \u escapes arrive as text.
    m_f->services->primary->setAsciiCustomerReplies(true);

    const auto r = m_f->importCustomer("4600", false);
    QVERIFY(r);
    QCOMPARE(r->outcome, CustomerOutcome::Added);
    const QStringList got = {m_f->customerText(4600, "RAZAO"), m_f->customerText(4600, "FANTASIA"),
                             m_f->customerText(4600, "ENDE"),  m_f->customerText(4600, "BAIR"),
                             m_f->customerText(4600, "FONE"),  m_f->customerText(4600, "FAX"),
                             m_f->customerText(4600, "CGC"),   m_f->customerText(4600, "CGF"),
                             m_f->customerText(4600, "CEP"),   m_f->customerText(4600, "CIDADE"),
                             m_f->customerText(4600, "UF"),    m_f->customerText(4600, "EMAIL")};
    // Besides the cuts, the numeric JSON values fone 32234455, fax 0 and CEP 60325002 come back as
    // text. The CNPJ lands in CGC, endereco in ENDE and bairro in BAIR. CEARÁ is cut to CE.
    const QStringList expected = {"COMERCIAL DE AUTOPEÇAS E ACESSÓRIOS CONC", // 40
                                  "AUTOPEÇAS CONCEIÇÃO ",                    // 20
                                  "AV. BEZERRA DE MENEZES, 1200",
                                  "SÃO GERARDO",
                                  "32234455",
                                  "0",
                                  "11.222.333/0001-81",
                                  "06.123.456-7",
                                  "60325002",
                                  "FORTALEZA",
                                  "CE",
                                  "COMPRAS@PECASDOZE.COM.BR"};
    QCOMPARE(got, expected);
}

void TestCustomerRegister::importThatCannotBeSavedChangesNothing()
{
    // A folder stands where the register's file is: it cannot be written.
    const QString file = m_f->userFile("CLIENTE.FDS");
    QVERIFY(QFile::remove(file));
    // A directory with an entry inside cannot be replaced by a file of the same name, so saving
    // CLIENTE.FDS must fail.
    QVERIFY(QDir().mkpath(file + "/occupied"));
    const int rows = m_f->ts.dm.TbCliente->physicalRowCount();

    const auto r = m_f->importCustomer("4521", false);
    QVERIFY(r);
    // mensagens is false, yet the unexpected error is still shown once.
    QCOMPARE(r->outcome, CustomerOutcome::Unexpected);
    QCOMPARE(m_f->ts.prompts.errors.size(), 1);
    QVERIFY(m_f->ts.prompts.errors.first().startsWith(
        "Erro inesperado. Não foi possível consultar o cliente."));
    // The row appended before the failed save is gone from the table in memory as well.
    QCOMPARE(m_f->ts.dm.TbCliente->physicalRowCount(), rows);
    QCOMPARE(m_f->customerText(4521, "RAZAO"), QStringLiteral("<none>"));
    // The failed save left the blocking directory in place.
    QVERIFY(QFileInfo(file + "/occupied").isDir());
}

void TestCustomerRegister::update_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<bool>("policyWritten");
    QTest::addColumn<QString>("stsft"); // the policy status afterwards; empty: no row

    // 4521 has a policy row with N, which becomes S from its ERP record. 4523 has no row and still
    // gets none, although its ERP record says N.
    QTest::newRow("with a policy row") << qint64(4521) << true << "S";
    QTest::newRow("without a policy row") << qint64(4523) << false << "";
}

void TestCustomerRegister::update()
{
    QFETCH(qint64, code);
    QFETCH(bool, policyWritten);
    QFETCH(QString, stsft);

    // Registers the code under an old name and saves, so the file holds the old row that the
    // update must replace.
    m_f->addCustomer(code, QStringLiteral("NOME ANTIGO"));
    m_f->ts.dm.saveUserTable(m_f->ts.dm.TbCliente);
    // The raw bytes of the policy file are kept so the branch without a policy row can prove the
    // file was not rewritten.
    const QByteArray policyFile = testfiles::readFile(m_f->catalogueFile("CDVF.FDS"));
    m_f->services->primaryDown(); // the secondary answers

    const auto r = m_f->updateCustomer(code);
    QVERIFY(r);
    QCOMPARE(r->outcome, CustomerOutcome::Updated);
    QCOMPARE(m_f->ts.prompts.shown(),
             QStringList{"information: O cliente foi atualizado com sucesso."});
    QVERIFY(m_f->customerText(code, "RAZAO") != QStringLiteral("NOME ANTIGO"));
    QCOMPARE(m_f->customerText(code, "BAIR"), QStringLiteral("SÃO GERARDO"));
    QCOMPARE(m_f->policyStatus(code), stsft);
    QCOMPARE(m_f->policyStatus(9000), QStringLiteral("N")); // other rows as they were
    if (policyWritten) {
        Table reread(QStringLiteral("TbCDVF"));
        TableFile::load(reread, m_f->catalogueFile("CDVF.FDS"));
        // The row is looked up with the key VR, so the test expects the session's Sistema to be
        // VR.
        const int row = reread.findRow({"CDC"}, {encipher(QString::number(code), "VR")});
        QVERIFY(row >= 0);
        QCOMPARE(decipher(reread.text(row, reread.field("STSFT")), "VR"), stsft);
    } else {
        QCOMPARE(testfiles::readFile(m_f->catalogueFile("CDVF.FDS")), policyFile);
    }
    // The customer file is reloaded to prove the new bairro was saved, not only set in memory.
    Table clientes(QStringLiteral("TbCliente"));
    TableFile::load(clientes, m_f->userFile("CLIENTE.FDS"));
    const int row = clientes.findRow({"CODIGO"}, {double(code)});
    QVERIFY(row >= 0);
    QCOMPARE(clientes.text(row, clientes.field("BAIR")), QStringLiteral("SÃO GERARDO"));
}

void TestCustomerRegister::updateFailuresChangeNothing_data()
{
    QTest::addColumn<bool>("servicesDown");
    QTest::addColumn<QString>("shown");
    QTest::newRow("unknown to the ERP") << false << "error: O cliente não foi localizado.";
    // Only the start of the message is fixed, because text follows DETALHE; the test therefore
    // compares a prefix.
    QTest::newRow("no service answers")
        << true << "error: Não foi possível atualizar o cliente.\r\rDETALHE: ";
}

void TestCustomerRegister::updateFailuresChangeNothing()
{
    QFETCH(bool, servicesDown);
    QFETCH(QString, shown);
    // Digests of both files are taken first; an update that fails must leave both byte for byte.
    const QByteArray clientes = digest(m_f->userFile("CLIENTE.FDS"));
    const QByteArray policy = digest(m_f->catalogueFile("CDVF.FDS"));
    if (servicesDown) {
        m_f->services->primaryDown();
        m_f->services->secondaryDown();
    }
    // 9000 is registered and has a policy row, but the ERP does not know it.
    const auto r = m_f->updateCustomer(9000);
    QVERIFY(r);
    // Exactly one prompt is recorded in either case.
    QCOMPARE(m_f->ts.prompts.shown().size(), 1);
    QVERIFY2(m_f->ts.prompts.shown().first().startsWith(shown),
             qPrintable(m_f->ts.prompts.shown().first()));
    QCOMPARE(m_f->customerText(9000, "RAZAO"), QStringLiteral("CLIENTE JÁ CADASTRADO"));
    QCOMPARE(m_f->policyStatus(9000), QStringLiteral("N"));
    QCOMPARE(digest(m_f->userFile("CLIENTE.FDS")), clientes);
    QCOMPARE(digest(m_f->catalogueFile("CDVF.FDS")), policy);
}

std::optional<CustomerBatch::End> TestCustomerRegister::runBatch(CustomerBatch &batch,
                                                                 const QString &path)
{
    // The spy exists before start, so a finished signal emitted during start is also caught.
    QSignalSpy ended(&batch, &CustomerBatch::finished);
    // A non-empty return from start is an error text, and then no finished is awaited.
    if (!batch.start(path).isEmpty())
        return std::nullopt;
    if (!ended.wait(60000))
        return std::nullopt;
    return ended.first().first().value<CustomerBatch::End>();
}

void TestCustomerRegister::batchCountsLinesAndImports()
{
    // 9000 is registered, 777 unknown, 4521 imported; then a line of blanks and a code
    // followed by text beyond its 20 characters.
    const QString path = m_f->dir.filePath("clientes.txt");
    // Three lines: 9000 is skipped as registered, 777 is not found and 4521 is imported, giving 3
    // lines read and 1 import.
    QVERIFY(writeFile(path, "9000\r\n777\r\n4521\r\n"));
    CustomerBatch batch(*m_f->customers);
    // A short pause keeps the run brief.
    batch.setPauseMs(10);
    QCOMPARE(runBatch(batch, path), CustomerBatch::End::Completed);
    QCOMPARE(batch.linesRead(), 3);
    QCOMPARE(batch.imported(), 1);
    QCOMPARE(CustomerBatch::summaryText(batch.linesRead(), batch.imported()),
             QStringLiteral("Qtd. de clientes na lista: 3\nQtd. de clientes importados: 1"));
    QCOMPARE(m_f->customerText(4521, "RAZAO"), QStringLiteral("AUTO PEÇAS CONCEIÇÃO LTDA"));
    // The registered customer was passed over without asking the ERP, and shows nothing.
    QCOMPARE(m_f->customerRequests(), 2);
    QCOMPARE(m_f->customerText(9000, "RAZAO"), QStringLiteral("CLIENTE JÁ CADASTRADO"));
    // Not even the not-found 777 shows a message: the batch imports silently.
    QVERIFY(m_f->ts.prompts.log.isEmpty());

    // Lines without a code count and are passed over; a code is the first 20 characters.
    m_f->ts.dm.TbCliente->clear();
    // Four lines: a blank line, an empty line, 4522 padded within its 20 characters followed by
    // text, and 123. The final newline does not add a fifth line, and 4523 after the 20 characters
    // is never read.
    QVERIFY(writeFile(path, "   \n\n4522                LIXO 4523\n123\n"));
    QCOMPARE(runBatch(batch, path), CustomerBatch::End::Completed);
    QCOMPARE(batch.linesRead(), 4);
    QCOMPARE(batch.imported(), 2);
    QCOMPARE(m_f->customerText(4522, "RAZAO"), QStringLiteral("JOÃO DA SILVA"));
    QCOMPARE(m_f->customerText(123, "RAZAO"), QStringLiteral("AUTO PECAS SILVA"));
    QCOMPARE(m_f->customerText(4523, "RAZAO"), QStringLiteral("<none>"));
    // Counts are grouped in thousands with a dot: 1234 becomes 1.234.
    QCOMPARE(
        CustomerBatch::summaryText(1234, 1001),
        QStringLiteral("Qtd. de clientes na lista: 1.234\nQtd. de clientes importados: 1.001"));
}

void TestCustomerRegister::batchStoppedKeepsWhatWasImported()
{
    const QString path = m_f->dir.filePath("clientes.txt");
    QVERIFY(writeFile(path, "4521\n4522\n4523\n123\n"));
    CustomerBatch batch(*m_f->customers);
    // The long pause keeps the batch waiting after its first import, long enough to stop it there.
    batch.setPauseMs(60000); // stopped during the pause after the first customer
    QSignalSpy ended(&batch, &CustomerBatch::finished);
    QVERIFY(batch.start(path).isEmpty());
    // After the first customer the pause holds the batch: stop it there.
    QTRY_COMPARE_WITH_TIMEOUT(batch.imported(), 1, 30000);
    batch.stop();
    // stop() emits finished at once; no wait is needed before checking the signal.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().value<CustomerBatch::End>(), CustomerBatch::End::Stopped);
    QVERIFY(!batch.running());
    QCOMPARE(batch.linesRead(), 1);
    QCOMPARE(m_f->customerText(4521, "RAZAO"), QStringLiteral("AUTO PEÇAS CONCEIÇÃO LTDA"));
    QCOMPARE(m_f->customerText(4522, "RAZAO"), QStringLiteral("<none>"));
    // The customer imported before the stop is in the file.
    Table reread(QStringLiteral("TbCliente"));
    TableFile::load(reread, m_f->userFile("CLIENTE.FDS"));
    QVERIFY(reread.findRow({"CODIGO"}, {4521.0}) >= 0);
    // Two rows: the 9000 from the fixture plus 4521.
    QCOMPARE(reread.physicalRowCount(), 2);
    // Nothing arrives after the stop.
    QTest::qWait(200);
    QCOMPARE(batch.imported(), 1);
    QCOMPARE(ended.size(), 1);
}

void TestCustomerRegister::batchOfAnUnreadableFile()
{
    CustomerBatch batch(*m_f->customers);
    // start reports the unreadable file synchronously, through its returned text, before any
    // request.
    const QString error = batch.start(m_f->dir.filePath("não existe.txt"));
    QVERIFY(error.startsWith(QStringLiteral("Não foi possível ler o arquivo ")));
    QVERIFY(!batch.running());
    QCOMPARE(m_f->customerRequests(), 0);
}

// No widgets are used, so no QApplication is needed.
QTEST_GUILESS_MAIN(TestCustomerRegister)
#include "tst_customerregister.moc"
