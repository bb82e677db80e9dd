/*
 * Drives the main window from startup to close against a generated sample catalogue. Each test
 * builds a Fixture that copies the catalogue into a temporary installation and feeds the window a
 * fake clock, disk, screen and recorded prompts through StartupEnvironment; start() then creates a
 * Session and a TfInicialVorpex on it. Tests that open a modal window queue a zero-delay timer
 * before the click or key: the modal's own event loop runs the timer, which inspects the window
 * and closes it so the click returns. Restarting with start() drops the old session, so the next
 * one reads only what the previous run saved to the user folder.
 */
#include "erpsimulator.h"
#include "recordingprompts.h"
#include "samplecatalogue.h"
#include "testfiles.h"

#include "catalog/ui/reminderspart.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/globals.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tablemodel.h"
#include "data/tableschema.h"
#include "data/utils.h"
#include "orders/currentorder.h"
#include "orders/erpordertransmitter.h"
#include "orders/paymentterms.h"
#include "orders/ui/tfpedido.h"
#include "quotations/ui/tforcamento.h"
#include "services/transfers.h"
#include "shell/inifile.h"
#include "shell/startuprules.h"
#include "shell/ui/auxiliarywindows.h"
#include "shell/ui/tfcalculadora.h"
#include "shell/ui/tfinicialvorpex.h"
#include "updates/startmark.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vorpex;
using namespace testfiles;

// Registers OrderKind with Qt's meta-type system so it can serve as a QTest data column in
// addKeysOpenTheOrderWindow_data.
Q_DECLARE_METATYPE(vorpex::OrderKind)

namespace {

// An installation with a small catalogue, and a stand-in for the clock, the disk, the
// screen and the user's answers.
struct Fixture
{
    // Root of the installation, holding "programa" and "documentos"; QTemporaryDir removes it when
    // the fixture goes out of scope, so no test sees another's files.
    QTemporaryDir dir;
    QString program;
    QString documents;
    StartupEnvironment env;
    RecordingPrompts prompts; // questions answered from prompts.answers, then no
    // The only clock the window sees: env.now reads this member on every call, so assigning f.now
    // later in a test moves the program's time without rebuilding anything.
    QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    // Owns the data module; dm points into it and is only valid until the next start() replaces
    // the session.
    std::unique_ptr<Session> session;
    TDmDados *dm = nullptr;
    // Declared after session, so on destruction the window goes first, before the session it
    // refers to.
    std::unique_ptr<TfInicialVorpex> window;

    // The catalogue argument is the folder made once in initTestCase; copying it here gives each
    // test its own files to change.
    explicit Fixture(const QString &catalogue)
    {
        program = dir.filePath("programa");
        documents = dir.filePath("documentos");
        copyTree(catalogue, program);
        QDir().mkpath(documents);
        // The first argument stands for the program name and the second is the edition; the rows
        // of silentEndWithoutEdition show that a missing, lower-case or unknown edition ends the
        // startup.
        env.arguments = {"Vorpex", "VR"};
        // The accepted short date format; dateFormatEndsBeforeAnythingElse replaces it with one
        // the startup refuses.
        env.shortDateFormat = "dd/MM/yyyy";
        env.programFolder = program;
        env.documentsFolder = documents;
        // Well above the free-space limit, so the disk rule never stops a test that does not set
        // its own value.
        env.freeGigabytes = []() { return qint64(100); };
        env.driveRoot = "C:\\";
        // Captures this, not a copy of now, which is why the fixture must stay where it was built
        // while the window lives.
        env.now = [this]() { return now; };
        env.screenSize = []() { return QSize(1366, 768); };
        env.primaryServer = true;
        // The version history has been seen: nothing opens by itself.
        IniFile ini;
        ini.setValue("Historico Versao", "Ultima Visualizada", VersaoExe());
        QDir().mkpath(userFolder());
        // The settings file goes into the edition's user folder, the same place the window later
        // reads and writes Config.Ini.
        ini.save(QDir(userFolder()).filePath("Config.Ini"));
    }
    // The edition's folder under documents, named after the "VR" argument; every user file checked
    // below lives here.
    QString userFolder() const { return QDir(documents).filePath("VR"); }
    // Builds a fresh session and window each time; a second call stands for a restart of the
    // program, reading what the first saved.
    TfInicialVorpex &start()
    {
        // The window is reset before the session because it holds a reference to *session; the
        // reverse order would leave it pointing at a destroyed session.
        window.reset();
        session.reset();
        session = std::make_unique<Session>(prompts);
        // Refreshed on every start, since the previous data module went away with the previous
        // session.
        dm = &session->dm();
        window = std::make_unique<TfInicialVorpex>(*session, env);
        return *window;
    }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void silentEndWithoutEdition_data();
    void silentEndWithoutEdition();
    void dateFormatEndsBeforeAnythingElse();
    void freeSpaceRule_data();
    void freeSpaceRule();
    void unfinishedInstallationEndsWithItsMessage();
    void showsCatalogueAndStatusBar();
    void screenSettingsRoundTrip();
    void fixedSizesWhenNotMaximized();
    void storeChange_data();
    void storeChange();
    void nightTimeClose_data();
    void nightTimeClose();
    void nightTimeCloseWaitsForTransmission_data();
    void nightTimeCloseWaitsForTransmission();
    void closeQuestions_data();
    void closeQuestions();
    void serviceAddresses();
    void orderLabelsOpenTheWindow_data();
    void orderLabelsOpenTheWindow();
    void concludedButtonsOpenTheirWindow_data();
    void concludedButtonsOpenTheirWindow();
    void addKeysOpenTheOrderWindow_data();
    void addKeysOpenTheOrderWindow();
    void quotationKeyOpensTheQuotationWindow();
    void auxiliaryWindowsBehindTheirButtons_data();
    void auxiliaryWindowsBehindTheirButtons();
    void calculatorTakesTheKeyboard();
    void applicationsWindowShowsOnlyItsProductBehind();
    void blockingQuestionRecordsReminder_data();
    void blockingQuestionRecordsReminder();
    void reminderCounterAtStartup();

private:
    // Holds the sample catalogue generated once for the whole class; fixtures only copy from it.
    QTemporaryDir m_catalogue;
};

// Generates the catalogue once, with 80 products and 3 stores; storeChange needs at least two
// stores to pick another one.
void TestMainWindow::initTestCase()
{
    SampleOptions options;
    options.products = 80;
    options.stores = 3;
    options.outDir = m_catalogue.path();
    generateSampleCatalogue(options);
}

void TestMainWindow::silentEndWithoutEdition_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList{"Vorpex"};
    // The edition is matched case-sensitively: "vr" ends the startup like an unknown one.
    QTest::newRow("lower case") << QStringList{"Vorpex", "vr"};
    QTest::newRow("unknown") << QStringList{"Vorpex", "XX"};
}

// A start without a valid edition ends silently: no message at all, and the update table is never
// written, so the startup stopped before that step.
void TestMainWindow::silentEndWithoutEdition()
{
    QFETCH(QStringList, arguments);
    Fixture f(m_catalogue.path());
    f.env.arguments = arguments;
    TfInicialVorpex &w = f.start();
    // startupEnded is already true after construction: the window decides to end while it is being
    // built, before it is ever shown.
    QVERIFY(w.startupEnded());
    QVERIFY(f.prompts.shownTexts().isEmpty());
    QVERIFY(!QFile::exists(QDir(f.program).filePath("atualizacao.fds")));
}

// The date format check runs first: the window ends with its message before asking for a
// self-update, writing the update table or reading any product.
void TestMainWindow::dateFormatEndsBeforeAnythingElse()
{
    Fixture f(m_catalogue.path());
    f.env.shortDateFormat = "d/M/yyyy";
    bool updateAsked = false;
    // Only records whether startup got far enough to ask for a self-update.
    f.env.selfUpdate = [&]() {
        updateAsked = true;
        return false;
    };
    TfInicialVorpex &w = f.start();
    QVERIFY(w.startupEnded());
    QCOMPARE(f.prompts.shownTexts(),
             QStringList{"O formato atual de data do Windows é: d/M/yyyy.\n"
                         "Para utilizar o Vorpex mude o formato para dd/MM/yyyy ou dd/mm/yyyy."});
    QVERIFY(!updateAsked);
    QVERIFY(!QFile::exists(QDir(f.program).filePath("atualizacao.fds")));
    // An empty product table shows that the catalogue was never read.
    QCOMPARE(f.dm->TbProdutos->physicalRowCount(), 0);
    // The last startup log entry names the step at which startup stopped.
    QCOMPARE(w.startupLog().last(), QString("formato de data"));
}

void TestMainWindow::freeSpaceRule_data()
{
    // The limit applies only to a first installation: with 3 GB free an existing install still
    // runs, a new one is refused, and 4 GB is enough because the message asks for no less than 4.
    QTest::addColumn<qint64>("freeGigabytes");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("runs");
    QTest::newRow("3 GB, installed") << qint64(3) << true << true;
    QTest::newRow("3 GB, never installed") << qint64(3) << false << false;
    QTest::newRow("4 GB, never installed") << qint64(4) << false << true;
}

void TestMainWindow::freeSpaceRule()
{
    QFETCH(qint64, freeGigabytes);
    QFETCH(bool, installed);
    QFETCH(bool, runs);
    Fixture f(m_catalogue.path());
    f.env.freeGigabytes = [=]() { return freeGigabytes; };
    // Generating the update table is what makes the folder count as installed here; the refused
    // case checks that this file is never written.
    if (installed)
        UpdateControl(f.program, "VR").GerarTabelaAtualizacao();
    TfInicialVorpex &w = f.start();
    // Running means the startup did not end, hence the negation.
    QCOMPARE(!w.startupEnded(), runs);
    if (runs) {
        QVERIFY(f.prompts.shownTexts().isEmpty());
        QVERIFY(f.dm->TbProdutos->physicalRowCount() > 0);
    } else {
        QCOMPARE(f.prompts.shownTexts(),
                 QStringList{
                     "O Vorpex não poderá ser instalado neste computador pois o espaço da unidade "
                     "'C:\\' possui menos de 4Gb livres."});
        QVERIFY(!QFile::exists(QDir(f.program).filePath("atualizacao.fds")));
    }
}

// Offline, a "Dados" a killed installation left with one file: the user learns what to do
// instead of which file is missing, and no table is read.
void TestMainWindow::unfinishedInstallationEndsWithItsMessage()
{
    Fixture f(m_catalogue.path());
    // Leaves only MAIN.FDS in the catalogue folder, the state an interrupted installation leaves
    // behind.
    const QDir catalogue(QDir(f.program).filePath("Dados/VR"));
    for (const QString &name : catalogue.entryList(QDir::Files))
        if (name != "MAIN.FDS")
            QVERIFY(QFile::remove(catalogue.filePath(name)));
    TfInicialVorpex &w = f.start();
    QVERIFY(w.startupEnded());
    // The message comes from StartupRules, so it stays in step with the window's own text.
    QCOMPARE(f.prompts.shownTexts(), QStringList{StartupRules::unfinishedInstallationMessage()});
    // Even the MAIN.FDS that remains is not read.
    QCOMPARE(f.dm->TbMain->physicalRowCount(), 0);
    QCOMPARE(w.startupLog().last(), QString("conteúdo"));
}

void TestMainWindow::showsCatalogueAndStatusBar()
{
    Fixture f(m_catalogue.path());
    // The start mark lives in the temporary folder, so the process id written there can be checked
    // and no other location is touched.
    f.env.startMark = f.dir.filePath("Vorpex.iniciada");
    TfInicialVorpex &w = f.start();
    QVERIFY(!w.startupEnded());
    // Building the window writes no mark; it appears only once the window is shown, which the
    // QTRY_COMPARE below polls for.
    QVERIFY(!QFile::exists(f.env.startMark));
    w.show();
    // The self-update's start mark: this process, once the window is up.
    QTRY_COMPARE(readStartMark(f.env.startMark), QCoreApplication::applicationPid());
    QCOMPARE(w.windowTitle(), QString(":: NEW Vorpex ::"));
    // The list shows exactly the rows the product table exposes through rowCount, not its physical
    // rows.
    QCOMPARE(w.productList()->model()->rowCount(), f.dm->TbProdutos->rowCount());
    QCOMPARE(w.productList()->model()->headerData(6, Qt::Horizontal).toString(), QString("Preço"));
    QVERIFY(w.productList()->isColumnHidden(3));
    QVERIFY(w.productList()->isColumnHidden(5));

    // Status field 0 shows the fixture clock's date in the dd/MM/yyyy format given by the
    // environment.
    QCOMPARE(w.statusText(0), QString("05/03/2026"));
    Table &messages = *f.dm->TbMens;
    // The day's message row is keyed by day and month (DDMM) from the clock; status field 1 joins
    // its MENSAGEM and VERSO with " - ".
    QVERIFY(messages.locate({"DDMM"}, {"0503"}));
    QCOMPARE(w.statusText(1), messages.text("MENSAGEM") + " - " + messages.text("VERSO"));
    // Status field 2 shows a count in parentheses, the computer name and the program version.
    QCOMPARE(w.statusText(2), "(1) PC: " + NomedoComputador() + "  Versão: " + VersaoExe());
    // The default store chosen in the store list, by its two digits.
    QCOMPARE(w.storeList()->currentText().left(2), QString("01"));
    // LojaAtual is the combo's index, not the store code.
    QCOMPARE(w.LojaAtual(), w.storeList()->currentIndex());
    QCOMPARE(w.wDivisao(), QString("01"));
}

// An old Grids.Ini is taken over as Config.Ini and removed; a stored width of 0 is replaced by the
// default, while 310 is kept for the first column and written back on close.
void TestMainWindow::screenSettingsRoundTrip()
{
    Fixture f(m_catalogue.path());
    // Only the old file remains, so any Config.Ini found afterwards was made by the takeover.
    QFile::remove(QDir(f.userFolder()).filePath("Config.Ini"));
    // An old settings file under its former name, with a width of 0.
    IniFile old;
    old.setValue("Grid", "Aplicação", "0");
    old.setValue("Grid", "Especificação", "310");
    old.setValue("Historico Versao", "Ultima Visualizada", VersaoExe());
    old.save(QDir(f.userFolder()).filePath("Grids.Ini"));
    TfInicialVorpex &w = f.start();
    QVERIFY(QFile::exists(QDir(f.userFolder()).filePath("Config.Ini")));
    QVERIFY(!QFile::exists(QDir(f.userFolder()).filePath("Grids.Ini")));
    QCOMPARE(w.sizes().LARGURA_GRID_PECAS_ESPECIFICACAO, 310);
    QCOMPARE(w.productList()->columnWidth(0), 310);
    w.show();
    // Nothing is pending, so the close succeeds and saves the screen settings, including defaults
    // that were never in the old file.
    QVERIFY(w.close());
    const IniFile saved = IniFile::load(QDir(f.userFolder()).filePath("Config.Ini"));
    QCOMPARE(saved.value("Grid", "Especificação"), QString("310"));
    QCOMPARE(saved.value("Grid", "Aplicação"), QString("300")); // 0 is written as the default
    QCOMPARE(saved.value("Paineis", "Altura Painel Grids Inferiores"), QString("245"));
    QCOMPARE(saved.value("Preco", "Exibir"), QString("1"));
}

// A stored lower panel height of 300 is kept in sizes() but not applied while the window is not
// maximized: the splitters take fixed sizes and the handle is locked.
void TestMainWindow::fixedSizesWhenNotMaximized()
{
    Fixture f(m_catalogue.path());
    IniFile ini = IniFile::load(QDir(f.userFolder()).filePath("Config.Ini"));
    ini.setValue("Paineis", "Altura Painel Grids Inferiores", "300");
    ini.save(QDir(f.userFolder()).filePath("Config.Ini"));
    TfInicialVorpex &w = f.start();
    // Smaller than the fake 1366x768 screen, so the window is not maximized when shown.
    w.resize(1200, 700);
    w.show();
    QVERIFY(!w.isMaximized());
    QCOMPARE(w.sizes().ALTURA_PAINEL_GRIDS_INFERIORES, 300); // kept for a maximized window
    // The fixed sizes, 245 and 246, are used instead of the 300 stored in the file.
    QCOMPARE(w.splitter(Splitter::ProductList)->sizes().value(1), 245);
    QCOMPARE(w.splitter(Splitter::PhotoWidth)->sizes().value(1), 246);
    QVERIFY(!w.splitter(Splitter::ProductList)->handle(1)->isEnabled());
    // Restoring the default screen needs a maximized window, and changes nothing otherwise.
    w.SpeedButton5Click();
    QCOMPARE(f.prompts.shownTexts(),
             QStringList{"Para usar essa opção você deve antes colocar o sistema em tela cheia."});
    // Only an information message is shown; no question is asked, so no answer is consumed.
    QVERIFY(f.prompts.questions.isEmpty());
    QCOMPARE(w.sizes().ALTURA_PAINEL_GRIDS_INFERIORES, 300);
}

void TestMainWindow::storeChange_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

// Choosing the entry already current asks nothing; another store asks one warning, ends the
// program on yes, and in both cases MAIN.FDS holds in IDEMPFAT the store whose entry ends up
// chosen.
void TestMainWindow::storeChange()
{
    QFETCH(bool, yes);
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    const int before = w.LojaAtual();
    // The entry already current changes nothing and asks nothing.
    w.CbxLojaPadraoChange(before);
    QVERIFY(f.prompts.questions.isEmpty());

    // Any index other than the current one; the catalogue's three stores guarantee index 1 exists.
    const int other = before == 0 ? 1 : 0;
    f.prompts.answers = {yes};
    // The combo is moved first, as a user would, then the change handler is called directly; on no
    // the combo is expected back on the old entry.
    w.storeList()->setCurrentIndex(other);
    w.CbxLojaPadraoChange(other);
    QCOMPARE(f.prompts.questions.size(), 1);
    QVERIFY(f.prompts.questions.front().startsWith(
        "ATENÇÃO !!!\nMudando a loja a aplicação será fechada!"));
    QCOMPARE(w.ended(), yes);

    // Reads the saved file into a fresh table with its schema, so the check sees what was written
    // to disk, not the in-memory record.
    Table saved("TbMain");
    applySchema(saved, *findSchema("TbMain"));
    TableFile::load(saved, QDir(f.userFolder()).filePath("MAIN.FDS"));
    saved.first();
    // IDEMPFAT is the number in the entry's first two characters, e.g. an entry starting "01"
    // expects 1.
    const int expected = w.storeList()->itemText(yes ? other : before).left(2).toInt();
    QCOMPARE(int(saved.integer("IDEMPFAT")), expected);
    if (!yes)
        QCOMPARE(w.storeList()->currentIndex(), before);
}

void TestMainWindow::nightTimeClose_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("closes");
    // The four times sit just inside and just outside each end of the closing hours.
    QTest::newRow("23:30") << QTime(23, 30) << true;
    QTest::newRow("05:59") << QTime(5, 59) << true;
    QTest::newRow("22:59") << QTime(22, 59) << false;
    QTest::newRow("06:01") << QTime(6, 1) << false;
}

void TestMainWindow::nightTimeClose()
{
    QFETCH(QTime, time);
    QFETCH(bool, closes);
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    // A pending order: the night close asks nothing and keeps it as saved.
    f.dm->TbItensPE->appendRow({"", "00001.01"});
    f.dm->saveUserTable(f.dm->TbItensPE);
    // Only the time of day changes; env.now reads this member on each call.
    f.now = QDateTime(QDate(2026, 3, 5), time);
    // The timer's handler is called directly rather than waiting for the timer to fire.
    w.Timer2Timer();
    QCOMPARE(w.ended(), closes);
    QVERIFY(f.prompts.questions.isEmpty());
    if (closes) // screen settings are not saved by this close
        QCOMPARE(IniFile::load(QDir(f.userFolder()).filePath("Config.Ini")).contains("Grid", "Código"), false);
}

void TestMainWindow::nightTimeCloseWaitsForTransmission_data()
{
    QTest::addColumn<bool>("inputMeanwhile");
    QTest::newRow("no input: closes once the order is marked") << false;
    QTest::newRow("a key answers the outcome: stays") << true;
}

// The hour without input ends at night while an order is being transmitted (its primary service
// keeps silent): the program stays until the transmission has ended and the order is marked.
void TestMainWindow::nightTimeCloseWaitsForTransmission()
{
    QFETCH(bool, inputMeanwhile);
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    TDmDados &dm = *f.dm;
    // Gives the settings record a transmitter name and phone, enciphered with the edition, before
    // the order is transmitted.
    Table &main = *dm.TbMain;
    main.first();
    main.edit();
    main.setField("NOMETRANSM", encipher("MARIA", "VR"));
    main.setField("FONETRANSM", encipher("(85)3224-1000", "VR"));
    main.post();
    // A closed order header numbered 000001 with one item, which transmitConcluded below sends.
    dm.TbPedVCG->appendRow();
    const int header = dm.TbPedVCG->physicalRowCount() - 1;
    dm.TbPedVCG->setValue(header, dm.TbPedVCG->field("NUM"), "000001");
    dm.TbPedVCG->setValue(header, dm.TbPedVCG->field("FECHADO"), "S");
    dm.TbItensVCG->appendRow();
    const int item = dm.TbItensVCG->physicalRowCount() - 1;
    dm.TbItensVCG->setValue(item, dm.TbItensVCG->field("NUM"), "000001");
    dm.TbItensVCG->setValue(item, dm.TbItensVCG->field("COD"), "00001.01");

    ErpSimulator primary, secondary;
    // The primary simulator is set to hang, so its request stays open; the short stall limit keeps
    // the transfer from waiting long on it.
    primary.setFailures({{ErpFailure::Hang, {}}});
    primary.start();
    secondary.start();
    // The program's global addresses point at the two simulators for this transmission.
    FirstBaseURL = primary.baseUrl();
    SecondBaseURL = secondary.baseUrl();
    TransferLimits limits;
    limits.stallSeconds = 1;
    // The outcome's dialog; the user may answer it with a key.
    QStringList shown;
    // Used for both of the transmitter's message callbacks; with inputMeanwhile it answers with a
    // Return key press sent to the main window, which counts as user input.
    const auto show = [&](const QString &text) {
        shown << text;
        if (inputMeanwhile) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &key);
        }
    };
    ErpOrderTransmitter transmitter(
        dm,
        ErpOrderTransmitter::viaErp(w.transfers(), ServerSettings::defaults().httpCredentials(),
                                    limits),
        show, show);
    TransmissionObserver observer;
    observer.receiver = &w;
    transmitConcluded(transmitter, OrderKind::VC, "000001", PaymentPolicy(), observer);
    // The transfer is busy right away, and the wait for the primary's request makes sure it is
    // still in flight when the night timer fires.
    QVERIFY(w.transfers().busy());
    QTRY_COMPARE(primary.requestCount("pedidos"), 1);

    f.now = QDateTime(QDate(2026, 3, 5), QTime(23, 30));
    // At night with a transfer busy, the timer must not end the program yet.
    w.Timer2Timer();
    QVERIFY(!w.ended());
    // Generous timeout: the transfer has to give up on the silent primary before completing.
    QTRY_VERIFY_WITH_TIMEOUT(!w.transfers().busy(), 20000);
    QCOMPARE(shown, QStringList{"Transmissão do pedido completada!"});
    // A transmission date on the header is the mark that the order was sent.
    QVERIFY(!dm.TbPedVCG->isNull(header, dm.TbPedVCG->field("DTATRANSM")));
    // The program ends once the transfer is done only when no key answered the outcome.
    QCOMPARE(w.ended(), !inputMeanwhile);
}

void TestMainWindow::closeQuestions_data()
{
    QTest::addColumn<bool>("vc");
    QTest::addColumn<bool>("pd");
    QTest::addColumn<bool>("quote");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("closed");
    // Each row lists the answers in the order the questions come. E.g. "quotation kept": yes to
    // VC, yes to PD, no to the quotation, so three questions, the window stays open, and only the
    // quotation row remains; a first no stops the questions and closes at once with all rows kept.
    QTest::addColumn<QList<int>>("rowsLeft"); // VC, PD, quotation
    QTest::newRow("VC kept: closes at once") << true << true << true << QList<bool>{false} << 1 << true << QList<int>{1, 1, 1};
    QTest::newRow("all dropped") << true << true << true << QList<bool>{true, true, true} << 3 << true << QList<int>{0, 0, 0};
    QTest::newRow("quotation kept: stays open") << true << true << true << QList<bool>{true, true, false} << 3 << false
                                                << QList<int>{0, 0, 1};
    QTest::newRow("only a quotation, no") << false << false << true << QList<bool>{false} << 1 << false << QList<int>{0, 0, 1};
    QTest::newRow("nothing pending") << false << false << false << QList<bool>{} << 0 << true << QList<int>{0, 0, 0};
}

void TestMainWindow::closeQuestions()
{
    QFETCH(bool, vc);
    QFETCH(bool, pd);
    QFETCH(bool, quote);
    QFETCH(QList<bool>, answers);
    QFETCH(int, asked);
    QFETCH(bool, closed);
    QFETCH(QList<int>, rowsLeft);
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    TDmDados &dm = *f.dm;
    if (vc)
        dm.TbItensPE->appendRow({"", "00001.01"});
    if (pd)
        dm.TbItensPao->appendRow({"", "00002.01"});
    if (quote)
        dm.TbItensOrc->appendRow({1.0, QDate(2026, 3, 5), "CLIENTE", "00003.01"});
    // Saved before closing, so the files hold the rows that the answers decide about.
    for (Table *t : {dm.TbItensPE, dm.TbItensPao, dm.TbItensOrc})
        dm.saveUserTable(t);
    // Answers are consumed in question order; once they run out the answer is no.
    f.prompts.answers = answers;
    QCOMPARE(w.close(), closed);
    QCOMPARE(f.prompts.questions.size(), asked);
    if (asked > 0)
        QVERIFY(f.prompts.questions.front().contains(vc ? "VENDA CASADA" : "ORÇAMENTO"));
    // What is left is also what the files hold.
    const QList<QPair<QString, QString>> files = {{"TbItensPE", "ITENSVC.FDS"}, {"TbItensPao", "ITENSPD.FDS"},
                                                  {"TbItensOrc", "ITENSORC.FDS"}};
    // Reloads each item file from the user folder to confirm that dropped orders were also removed
    // on disk.
    for (int i = 0; i < files.size(); ++i) {
        Table t(files[i].first);
        applySchema(t, *findSchema(files[i].first));
        TableFile::load(t, QDir(f.userFolder()).filePath(files[i].second));
        QCOMPARE(t.physicalRowCount(), rowsLeft[i]);
    }
    // Screen settings (Grid/Código in Config.Ini) exist exactly when the close went through; a
    // close that stays open saves none.
    QCOMPARE(QFile::exists(QDir(f.userFolder()).filePath("Config.Ini")) && IniFile::load(QDir(f.userFolder()).filePath("Config.Ini")).contains("Grid", "Código"), closed);
}

// The settings record's addresses win over "Servidores.ini"; empty ones were never set.
void TestMainWindow::serviceAddresses()
{
    Fixture f(m_catalogue.path());
    QVERIFY(writeFile(QDir(f.program).filePath("Servidores.ini"),
                      "[Servidores]\nPrimeiroEndereco=http://127.0.0.1:18081/\n"
                      "SegundoEndereco=http://127.0.0.1:18082/\n"));
    f.start();
    // The first start leaves the settings record's address empty; only the next start, working on
    // the user's copy, takes the addresses from Servidores.ini.
    QCOMPARE(f.dm->TbMain->text("FIRSTURLEXE"), QString());
    f.start(); // the settings record is now the user's own copy
    QCOMPARE(f.session->FirstBaseURL, "http://127.0.0.1:18081/");
    QCOMPARE(f.session->SecondBaseURL, "http://127.0.0.1:18082/");

    Table &main = *f.dm->TbMain;
    main.edit();
    main.setField("FIRSTURLEXE", "http://erp1.example:8080");
    main.post();
    // Saved to the user's copy, so the next start reads the new address; the second one, still
    // empty in the record, keeps coming from Servidores.ini.
    f.dm->saveUserTable(&main);
    f.start();
    QCOMPARE(f.session->FirstBaseURL, "http://erp1.example:8080");
    QCOMPARE(f.session->SecondBaseURL, "http://127.0.0.1:18082/");
}

void TestMainWindow::orderLabelsOpenTheWindow_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("window");
    QTest::newRow("VC total") << "lblTotalVC" << "TfPedido";
    QTest::newRow("VC items") << "lblItensVC" << "TfPedido";
    QTest::newRow("PD total") << "lblTotalPD" << "TfPedidoPD";
}

// The totals beside the order buttons open their order window, like the buttons.
void TestMainWindow::orderLabelsOpenTheWindow()
{
    QFETCH(QString, label);
    QFETCH(QString, window);
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    QVERIFY(w.findChild<QAbstractButton *>("btnConsultaOnLine")->isEnabled());
    QString opened;
    // Queued before the click: the modal window's event loop delivers this timer, records the
    // window's name and closes it so mouseClick can return; if no modal opens, opened stays empty.
    QTimer::singleShot(0, [&]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->findChild<QPushButton *>("BitBtn6")->click();
        }
    });
    QTest::mouseClick(w.findChild<QLabel *>(label), Qt::LeftButton);
    QCOMPARE(opened, window);
}

void TestMainWindow::concludedButtonsOpenTheirWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("VC") << "btnConcluidosVC" << "TfPedidosAnt";
    QTest::newRow("PD") << "btnConcluidosPD" << "TfPedidosAntPao";
}

// "Concluídos V&C" and "Concluídos P&D" open the concluded orders window of their kind.
void TestMainWindow::concludedButtonsOpenTheirWindow()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    // The button must exist and be enabled; a disabled one would ignore the click and leave opened
    // empty.
    QAbstractButton *b = w.findChild<QAbstractButton *>(button);
    QVERIFY(b->isEnabled());
    QString opened;
    QTimer::singleShot(0, [&]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->findChild<QToolButton *>("Image2")->click();
        }
    });
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(opened, window);
}

// The first product of the full list the add keys take without a question: in stock at the
// store, neither counted nor blocked, located, and of a catalogue group.
static int orderableProduct(const Table &products)
{
    for (int position = 0; position < products.rowCount(); ++position) {
        const int row = products.rowIdAt(position);
        // Reads a field as text by its name, to keep the conditions below readable.
        const auto text = [&](const char *field) { return products.text(row, products.field(QLatin1String(field))); };
        if (products.real(row, products.field("SaldoLoja")) > 0 && text("InventarioLoja") != "S" &&
            text("BloqVendaLoja") != "S" && text("GRUPO") != "800" && !text("LocalLoja").isEmpty())
            return row;
    }
    return -1;
}

// While F4's window is open the full list behind it shows only that product; afterwards the
// list is whole again, in its order, on the same item.
void TestMainWindow::applicationsWindowShowsOnlyItsProductBehind()
{
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    // Waits for the first activation, which reorganizes the list; a selection made before it would
    // not survive.
    QVERIFY(QTest::qWaitForWindowActive(&w)); // its first activation reorganizes the list
    auto *grid = w.findChild<QTableView *>("DBGrid1");
    // The grid's model is a TableModel, whose table() gives the product table behind it.
    const auto *model = static_cast<const TableModel *>(grid->model());
    const Table &products = *model->table();
    const int allRows = model->rowCount();
    grid->setFocus();
    // A middle row, so that landing back on the same item cannot pass by accident on the first
    // row.
    grid->setCurrentIndex(model->index(allRows / 2, 0));
    const QString code = products.text(products.currentRowId(), products.field("CODIGO"));
    // Codes in the view's current order, so the list behind the modal and the restored list can be
    // compared.
    const auto listed = [&] {
        QStringList codes;
        for (int row = 0; row < model->rowCount(); ++row)
            codes << products.text(model->rowIdAt(row), products.field("CODIGO"));
        return codes;
    };

    QString opened;
    QStringList behind;
    QString selectedBehind;
    // Runs inside the modal's event loop, while the filtered list is still behind it, then closes
    // the window with Escape.
    QTimer::singleShot(0, [&]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            behind = listed();
            selectedBehind = products.text(model->rowIdAt(grid->currentIndex().row()),
                                           products.field("CODIGO"));
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    QTest::keyClick(grid, Qt::Key_F4);
    QCOMPARE(opened, QString("TfCaracteristicas"));
    QVERIFY(!behind.isEmpty());
    // Every listed code equals the selected one: the count of that code equals the list size.
    QCOMPARE(behind.count(code), behind.size());
    QCOMPARE(selectedBehind, code);

    // After the window closes, the full row count, the same current product and a matching view
    // row must all return.
    QCOMPARE(model->rowCount(), allRows);
    QCOMPARE(products.text(products.currentRowId(), products.field("CODIGO")), code);
    QCOMPARE(model->rowIdAt(grid->currentIndex().row()), products.currentRowId());
}

// O puts the selected item into the current quotation and opens its window on it; the
// quotation's labels follow and open the same window.
void TestMainWindow::quotationKeyOpensTheQuotationWindow()
{
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    QVERIFY(w.findChild<QAbstractButton *>("btnOrcamento")->isEnabled());
    QVERIFY(w.findChild<QAbstractButton *>("btnOrcamentos")->isEnabled());
    Table &products = *f.dm->TbProdutos;
    const int row = orderableProduct(products);
    products.moveToRow(row);
    const QString code = products.text(row, products.field("CODIGO"));
    QString shownCode;
    bool confirmEnabled = false;
    // In the quotation window: the code shown must be the selected product's; a quantity of 2 is
    // typed, confirmed, and the window left.
    QTimer::singleShot(0, [&]() {
        auto *window = qobject_cast<TfOrcamento *>(QApplication::activeModalWidget());
        QVERIFY(window);
        shownCode = window->findChild<QLineEdit *>("DBEdit1")->text();
        auto *edit = window->findChild<QLineEdit *>("DBEdit3");
        edit->selectAll();
        QTest::keyClicks(edit, "2");
        window->findChild<QPushButton *>("btnConfirma")->click();
        window->findChild<QPushButton *>("btnRetornar")->click();
    });
    QTest::keyClick(w.productList(), Qt::Key_O);
    QCOMPARE(shownCode, code);
    QCOMPARE(f.dm->TbItensOrc->physicalRowCount(), 1);
    // One item in the quotation, and its total label no longer ends in zero.
    QCOMPARE(w.findChild<QLabel *>("lblItensOrc")->text(), "1 Itens");
    QVERIFY(!w.findChild<QLabel *>("lblTotalOrc")->text().endsWith(" 0,00"));

    // Clicking the quotation's total opens the same window in browsing mode, with confirm
    // disabled, and it is closed by reject.
    QTimer::singleShot(0, [&]() {
        auto *window = qobject_cast<TfOrcamento *>(QApplication::activeModalWidget());
        QVERIFY(window);
        confirmEnabled = window->findChild<QPushButton *>("btnConfirma")->isEnabled();
        window->reject();
    });
    QTest::mouseClick(w.findChild<QLabel *>("lblTotalOrc"), Qt::LeftButton);
    QVERIFY(!confirmEnabled); // browsing
    // Neither opening added any message.
    QCOMPARE(f.prompts.shownTexts(), QStringList());
}

void TestMainWindow::addKeysOpenTheOrderWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<OrderKind>("kind");
    // Each key names the order kind it adds to, and the window's title tells the kinds apart.
    QTest::newRow("Insert: VC") << int(Qt::Key_Insert) << "::: INCLUSÃO VENDA CASADA :::" << OrderKind::VC;
    QTest::newRow("keypad plus: PD") << int(Qt::Key_Plus) << "::: INCLUSÃO VENDA PÃO DIÁRIO :::" << OrderKind::PD;
    QTest::newRow("R in the list: PD") << int(Qt::Key_R) << "::: INCLUSÃO VENDA PÃO DIÁRIO :::" << OrderKind::PD;
}

// The add key opens the kind's window on the new item; confirming a quantity there writes the
// item and the main window's totals follow. A second press on the same item is the duplicate.
void TestMainWindow::addKeysOpenTheOrderWindow()
{
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(OrderKind, kind);
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    const QString suffix = kind == OrderKind::VC ? "VC" : "PD";
    QVERIFY(w.findChild<QAbstractButton *>("btnPedido" + suffix)->isEnabled());
    Table &products = *f.dm->TbProdutos;
    const int row = orderableProduct(products);
    QVERIFY(row >= 0);
    products.moveToRow(row);
    const QString code = products.text(row, products.field("CODIGO"));

    QString shownTitle, shownCode;
    // Queues one timer per press. quantity is captured by value because the argument is a
    // temporary that dies before the timer fires; the rest are locals of this test, captured by
    // reference.
    const auto typeQuantity = [&](const QString &quantity) {
        QTimer::singleShot(0, [&, quantity]() {
            auto *window = qobject_cast<TfPedido *>(QApplication::activeModalWidget());
            QVERIFY(window);
            shownTitle = window->findChild<QLabel *>("Label12")->text();
            shownCode = window->findChild<QLineEdit *>("DBEdit1")->text();
            auto *edit = window->findChild<QLineEdit *>("DBEdit3");
            edit->selectAll();
            QTest::keyClicks(edit, quantity);
            // Confirms the typed quantity, then closes the window so the key press returns.
            window->findChild<QPushButton *>("BitBtn5")->click();
            window->findChild<QPushButton *>("BitBtn6")->click();
        });
    };
    typeQuantity("1");
    QTest::keyClick(w.productList(), Qt::Key(key));
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownCode, code);
    // The order of the key's kind, whose items table the confirmation writes to.
    Table &items = w.order(kind)->items();
    QCOMPARE(items.physicalRowCount(), 1);
    QCOMPARE(items.real(0, items.field("QUA")), 1.0);
    QCOMPARE(w.findChild<QLabel *>("lblItens" + suffix)->text(), "1 Item");
    QCOMPARE(f.prompts.shownTexts(), QStringList());
    QVERIFY(!w.findChild<QLabel *>("lblTotal" + suffix)->text().endsWith(" 0,00"));

    // The same product again: the item is not added a second time and its quantity becomes 5, not
    // 1 + 5 = 6.
    typeQuantity("5");
    QTest::keyClick(w.productList(), Qt::Key(key));
    // The duplicate is announced; the stock warning follows the confirmation.
    QCOMPARE(f.prompts.shownTexts().value(0), "Atenção: Item já informado nesse pedido");
    QVERIFY(f.prompts.shownTexts().value(1).startsWith("Atenção: Confirmar disponibilidade"));
    QCOMPARE(items.physicalRowCount(), 1);
    QCOMPARE(items.real(0, items.field("QUA")), 5.0);
    // The items label now reads "1 Itens", unlike "1 Item" after the first confirmation.
    QCOMPARE(w.findChild<QLabel *>("lblItens" + suffix)->text(), "1 Itens");
}

void TestMainWindow::auxiliaryWindowsBehindTheirButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("Etiquetas") << "btnEtiquetas"
                               << "TfRelEtiquetaIlustrada";
    // The label count opens the same window as its button, so it is clicked as a label.
    QTest::newRow("label count") << "lblItensEtiquetas"
                                 << "TfRelEtiquetaIlustrada";
    QTest::newRow("Relatórios") << "btnRelatorios"
                                << "TfRelatorios";
    QTest::newRow("Chegou !!!") << "SpeedButton26"
                                << "TfLembretes";
    QTest::newRow("Calculadora") << "btnCalculadora"
                                 << "TfCalculadora";
    QTest::newRow("Créditos") << "btnCreditos"
                              << "TfCreditos";
    QTest::newRow("Atualização") << "btnAtualizacao"
                                 << "TfDownloads";
}

// Every button whose window exists is enabled and opens it.
void TestMainWindow::auxiliaryWindowsBehindTheirButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    QString opened;
    QTimer::singleShot(0, [&]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    // Looks for a button of that name first and falls back to a label, clicked with the mouse.
    if (auto *b = w.findChild<QAbstractButton *>(button)) {
        QVERIFY(b->isEnabled());
        b->click();
    } else {
        auto *label = w.findChild<QLabel *>(button);
        QVERIFY(label);
        QTest::mouseClick(label, Qt::LeftButton);
    }
    QCOMPARE(opened, window);
}

void TestMainWindow::calculatorTakesTheKeyboard()
{
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    QString shown;
    QTimer::singleShot(0, [&]() {
        auto *calculator = qobject_cast<TfCalculadora *>(QApplication::activeModalWidget());
        QVERIFY(calculator);
        // Keys go straight to the calculator: 12,5 (comma decimal) times 4 gives 50, read from the
        // display before Escape closes it.
        QTest::keyClicks(calculator, QStringLiteral("12,5*4="));
        shown = calculator->display();
        QTest::keyClick(calculator, Qt::Key_Escape);
    });
    w.findChild<QAbstractButton *>("btnCalculadora")->click();
    QCOMPARE(shown, QStringLiteral("50"));
}

// The first product the add keys refuse for its zero balance at the store.
static int zeroBalanceProduct(const Table &products)
{
    for (int position = 0; position < products.rowCount(); ++position) {
        const int row = products.rowIdAt(position);
        if (products.real(row, products.field("SaldoLoja")) <= 0)
            return row;
    }
    return -1;
}

void TestMainWindow::blockingQuestionRecordsReminder_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// The zero-balance question of Insert: a yes records the reminder for the default store,
// sends the purchase-reminder request and confirms; the order gets nothing either way.
void TestMainWindow::blockingQuestionRecordsReminder()
{
    QFETCH(bool, yes);
    Fixture f(m_catalogue.path());
    TfInicialVorpex &w = f.start();
    w.show();
    QStringList sent;
    // Replaces the reminder request with a recorder of "store/code", so no request leaves the
    // process and the test can check what would be sent.
    w.auxiliaryWindows()->setReminderRequest(
        [&](const QString &store, const ReminderItem &item) { sent << store + u'/' + item.code; });
    Table &products = *f.dm->TbProdutos;
    const int row = zeroBalanceProduct(products);
    QVERIFY(row >= 0);
    products.moveToRow(row);
    const QString code = products.text(row, products.field("CODIGO"));
    Table &reminders = *f.dm->TbLembretes;
    const int before = reminders.physicalRowCount();
    // The single answer goes to the zero-balance question asked by Insert.
    f.prompts.answers = {yes};
    QTest::keyClick(w.productList(), Qt::Key_Insert);
    QCOMPARE(f.prompts.questions.value(0),
             QStringLiteral("Atenção, produto com quantidade zerada em estoque.\n"
                            "Deseja ser avisado quando o produto voltar a ter estoque ?"));
    // The order gets no item whatever the answer.
    QCOMPARE(w.order(OrderKind::VC)->items().physicalRowCount(), 0);
    if (!yes) {
        QCOMPARE(reminders.physicalRowCount(), before);
        QVERIFY(sent.isEmpty());
        QVERIFY(f.prompts.shownTexts().isEmpty());
        return;
    }
    // The reminder is found by the default store and the product code.
    const int found = reminders.findRow({"LOJA", "CODIGO"}, {f.session->vLojaPadrao, code});
    QVERIFY(found >= 0);
    // A reminder added this way has ORIGEM 1 and the clock's date as DTPEDIDO.
    QCOMPARE(reminders.integer(found, reminders.field("ORIGEM")), 1);
    QCOMPARE(reminders.date(found, reminders.field("DTPEDIDO")), f.now.date());
    QCOMPARE(sent, QStringList{f.session->vLojaPadrao + u'/' + code});
    QCOMPARE(f.prompts.informations.value(0),
             "O Item " + code +
                 " foi incluido na sua lista de lembretes.\r"
                 "Para acompanhar o retorno de sua disponíbilidade para compra, acesse "
                 "no menu a opção 'Chegou !!!'.");
    // Written at once.
    Table saved("TbLembretes");
    applySchema(saved, *findSchema("TbLembretes"));
    TableFile::load(saved, QDir(f.userFolder()).filePath("LEMBRETES.FDS"));
    // The file already holds as many rows as memory, with no close needed.
    QCOMPARE(saved.physicalRowCount(), reminders.physicalRowCount());
}

// A reminder whose item is in stock again shows in the red counter after the next start.
void TestMainWindow::reminderCounterAtStartup()
{
    Fixture f(m_catalogue.path());
    f.start();
    QLabel *counter = f.window->findChild<QLabel *>("pnlLembretes");
    QVERIFY(counter);
    // With no reminders the counter starts hidden.
    QVERIFY(counter->isHidden());
    Table &products = *f.dm->TbProdutos;
    const int row = orderableProduct(products);
    QVERIFY(row >= 0);
    Table &reminders = *f.dm->TbLembretes;
    // Starts from an empty table, so the counter can only reach one.
    reminders.clear();
    // A row of the table's stored width, filled by field index.
    QVariantList values(reminders.storedFieldCount());
    values[reminders.field("LOJA")] = f.session->vLojaPadrao;
    values[reminders.field("CODIGO")] = products.text(row, products.field("CODIGO"));
    // Requested three days before the clock's date, so the arrival date written later must differ
    // from it.
    values[reminders.field("DTPEDIDO")] = f.now.date().addDays(-3);
    values[reminders.field("ORIGEM")] = 1;
    reminders.appendRow(values);
    // Saved so that the next start reads it from the user folder.
    f.dm->saveUserTable(&reminders);

    // On restart the in-stock product's reminder counts as arrived: the counter shows 1 and
    // DTCHEGADA gets the clock's date.
    TfInicialVorpex &w = f.start();
    counter = w.findChild<QLabel *>("pnlLembretes");
    QVERIFY(!counter->isHidden());
    QCOMPARE(counter->text(), QStringLiteral("1"));
    QCOMPARE(f.dm->TbLembretes->date(0, f.dm->TbLembretes->field("DTCHEGADA")), f.now.date());
}

// A full QApplication, unlike the GUI-less main of the lock tests, because these tests create
// widgets.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
