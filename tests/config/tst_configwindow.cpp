/*
 * Drives the configuration window (TfConfiguracao) and the logo window (TfCarregaLogo) with Qt
 * Test. It checks which controls each user type may use, how saving, refusing, cancelling and
 * Escape behave, and what ends up in the main table file. Each test builds a fresh Fixture that
 * supplies the session, the prompt lists and the data files, and cleanup tears the window down
 * before it. Tests that go through SettingsWindows open the window modally, so their clicks are
 * queued on a zero-delay timer that runs inside the modal loop, before openSettings returns.
 * Messages and questions are read back from the fixture's prompt lists, and answers to questions
 * are queued ahead in prompts.answers.
 */
#include "accessibilitycheck.h"
#include "../services/erpfixture.h"
#include "configfixture.h"
#include "testhost.h"

#include "config/ui/tfcarregalogo.h"
#include "config/ui/tfconfiguracao.h"
#include "data/tablefile.h"
#include "services/transfers.h"
#include "shell/ui/settingswindows.h"
#include "widgets/readablecolours.h"
#include "widgets/transferpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vorpex;
using namespace configfixture;
using testfiles::digest;

// "Mais Vorpex" and the logo window.
class TestConfigWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void userTypes_data();
    void userTypes();
    void showsTheRecord();
    void saveWritesAndRefreshesTheMainWindow();
    void refusalKeepsEditing_data();
    void refusalKeepsEditing();
    void cancelShowsTheRecordAgain();
    void escWhileEditing();
    void storeChangeEndsTheProgramOnlyWhenSaved_data();
    void storeChangeEndsTheProgramOnlyWhenSaved();
    void transmitterFromTheErp_data();
    void transmitterFromTheErp();
    void logo_data();
    void logo();
    void pictures();
    void networkStatusOverTheWindow();
    void disabledFieldsReadable();

private:
    // Builds the fixture for the given user type code and a window on its session. The default "3"
    // is the store user, the same as the "store" row of userTypes.
    void open(const QString &tipoUsu = QStringLiteral("3"));
    QLineEdit *edit(const char *name) const { return m_window->edit(QLatin1String(name)); }
    void click(const char *button)
    {
        QTest::mouseClick(m_window->button(QLatin1String(button)), Qt::LeftButton);
    }

    // Rebuilt for each test that needs it, by open or by the test itself, and dropped in cleanup.
    std::unique_ptr<Fixture> m_f;
    // Kept for the whole test object and handed to every configuration window and SettingsWindows
    // built here.
    Transfers m_transfers;
    std::unique_ptr<TfConfiguracao> m_window;
};

void TestConfigWindow::open(const QString &tipoUsu)
{
    m_f = std::make_unique<Fixture>(tipoUsu);
    m_window = std::make_unique<TfConfiguracao>(m_f->ts.session, m_transfers);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestConfigWindow::cleanup()
{
    // The window goes first because it was built on the fixture's session; dropping the fixture
    // first would leave the window on a session that no longer exists.
    m_window.reset();
    m_f.reset();
}

void TestConfigWindow::userTypes_data()
{
    // tipo is the user type code; fromErp says whether the update-from-ERP button is usable;
    // emailEditable says whether the transmitter e-mail opens for editing.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("fromErp");
    QTest::addColumn<bool>("emailEditable");
    // Only the sales representative may type the transmitter e-mail; customers and sales
    // representatives may both fetch it from the ERP.
    QTest::newRow("customer") << "1" << true << false;
    QTest::newRow("sales representative") << "2" << true << true;
    QTest::newRow("store") << "3" << false << false;
    QTest::newRow("seller") << "4" << false << false;
}

void TestConfigWindow::userTypes()
{
    QFETCH(QString, tipo);
    QFETCH(bool, fromErp);
    QFETCH(bool, emailEditable);
    open(tipo);
    // Outside editing, only the browsing buttons work. The ERP button's state depends on the user
    // type alone, as the same check after entering editing shows.
    QCOMPARE(m_window->button("btnAtualizarEmail")->isEnabled(), fromErp);
    QVERIFY(!edit("EdtTransmissorEmail")->isEnabled());
    QVERIFY(!m_window->editingArea()->isEnabled());
    QVERIFY(!m_window->button("btnGravar")->isEnabled());
    QVERIFY(!m_window->button("btnCancelar")->isEnabled());

    click("btnAlterar");
    QVERIFY(m_window->editing());
    QCOMPARE(edit("EdtTransmissorEmail")->isEnabled(), emailEditable);
    QVERIFY(m_window->editingArea()->isEnabled());
    // These three fields stay read-only even while editing, for every user type.
    for (const char *never : {"EdtNome", "EdtTransmissorNome", "EdtTransmissorFone"})
        QVERIFY2(!edit(never)->isEnabled(), never);
    QVERIFY(!m_window->button("btnAlterar")->isEnabled());
    QVERIFY(!m_window->button("btnSair")->isEnabled());
    QVERIFY(m_window->button("btnGravar")->isEnabled());
    QCOMPARE(m_window->button("btnAtualizarEmail")->isEnabled(), fromErp);
}

void TestConfigWindow::showsTheRecord()
{
    open();
    QCOMPARE(edit("EdtNome")->text(), QStringLiteral("JOSÉ DA CONCEIÇÃO"));
    QCOMPARE(m_window->percentageEdit(Percentage::PisEntrada)->text(), QStringLiteral("1,65"));
    QVERIFY(m_window->priceMode("C")->isChecked());
    QCOMPARE(m_window->storeList()->currentText(), QStringLiteral("02 - LOJA CENTRO - CE"));
    // Index 1 is the second of the three store entries, "02 - LOJA CENTRO - CE".
    QCOMPARE(m_window->LojaAtual(), 1);
    QCOMPARE(m_window->sellerList()->currentText(), QStringLiteral("ANA"));
    QCOMPARE(edit("EdtTransmissorEmail")->text(), QStringLiteral("joao@loja.com.br"));

    // Another store lists its own sellers, in table order, none chosen.
    click("btnAlterar");
    // Index 0 is store 01. CbxLojaPadraoChange is called by hand after the index is set, so the
    // seller list is rebuilt before it is read.
    m_window->storeList()->setCurrentIndex(0);
    m_window->CbxLojaPadraoChange();
    QCOMPARE(m_window->sellerList()->count(), 1);
    QCOMPARE(m_window->sellerList()->itemText(0), QStringLiteral("CARLA"));
    QCOMPARE(m_window->sellerList()->currentIndex(), -1);
}

void TestConfigWindow::saveWritesAndRefreshesTheMainWindow()
{
    m_f = std::make_unique<Fixture>();
    QLabel userName(QStringLiteral("antes"));
    QLabel margin(QStringLiteral("Mark Up"));
    margin.show();
    SettingsWindows::Controls controls;
    controls.userName = &userName;
    controls.margin = &margin;
    // Only the user name label and the margin indicator are wired in; the last argument is passed
    // as null.
    SettingsWindows windows(m_f->ts.session, m_transfers, controls, nullptr);
    bool editingAfterSave = true;
    // Runs once openSettings has started its modal loop, when the configuration window is the
    // active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto *window = qobject_cast<TfConfiguracao *>(QApplication::activeModalWidget());
        QVERIFY(window);
        QTest::mouseClick(window->button("btnAlterar"), Qt::LeftButton);
        // A mark-up of 0 is what later hides the margin indicator, which was shown before the
        // window opened.
        window->percentageEdit(Percentage::MarkUp)->setText(QStringLiteral("0"));
        window->percentageEdit(Percentage::Comissao)->setText(QStringLiteral("4,5"));
        window->priceMode("N")->setChecked(true);
        QTest::mouseClick(window->button("btnGravar"), Qt::LeftButton);
        // Read right after Gravar and before Sair, because Sair closes the window.
        editingAfterSave = window->editing();
        QTest::mouseClick(window->button("btnSair"), Qt::LeftButton);
    });
    windows.openSettings();
    // A save that passes every check shows no prompt at all.
    QVERIFY(m_f->ts.prompts.log.isEmpty());
    QVERIFY(!editingAfterSave);
    // The main window's user name and margin indicator follow the saved record.
    QCOMPARE(userName.text(), QStringLiteral("JOSÉ DA CONCEIÇÃO"));
    QVERIFY(margin.isHidden());

    Table reread(QStringLiteral("TbMain"));
    TableFile::load(reread, m_f->mainFile());
    // The commission typed as "4,5" is stored as the number 4.5.
    QCOMPARE(reread.real(0, reread.field("COMISSAO")), 4.5);
    QCOMPARE(reread.real(0, reread.field("MARGEM")), 0.0);
    // MODOPRECO and NOMEVEND are stored enciphered, so they are deciphered before comparing.
    QCOMPARE(decipher(reread.text(0, reread.field("MODOPRECO")), "VR"), QStringLiteral("N"));
    QCOMPARE(decipher(reread.text(0, reread.field("NOMEVEND")), "VR"), QStringLiteral("ANA"));
    // The store was not changed, so IDEMPFAT keeps the code of store 02.
    QCOMPARE(reread.real(0, reread.field("IDEMPFAT")), 2.0);
}

void TestConfigWindow::refusalKeepsEditing_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("markUp");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // The e-mail rows use the sales representative, the only type that can edit the e-mail. The
    // mark-up row uses the store user with a valid e-mail, so only the mark-up is wrong.
    QTest::newRow("empty e-mail") << "2"
                                  << ""
                                  << "30"
                                  << "Informe um email ou lista válidos!"
                                  << "EdtTransmissorEmail";
    QTest::newRow("e-mail without @") << "2"
                                      << "joao.loja.com.br"
                                      << "30"
                                      << "Informe um email ou lista válidos!"
                                      << "EdtTransmissorEmail";
    // "3O" ends in the letter O, not a zero.
    QTest::newRow("mark-up not a number") << "3"
                                          << "joao@loja.com.br"
                                          << "3O"
                                          << "O valor \"3O\" informado em Mark Up não é um número. "
                                             "Informe um número, por exemplo 12,5."
                                          << "EdtMarkUp";
}

void TestConfigWindow::refusalKeepsEditing()
{
    QFETCH(QString, tipo);
    QFETCH(QString, email);
    QFETCH(QString, markUp);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    open(tipo);
    const QByteArray before = digest(m_f->mainFile());
    click("btnAlterar");
    // A valid commission of 9 is typed as well, so the test can show that even valid changes are
    // not stored when the save is refused.
    m_window->percentageEdit(Percentage::Comissao)->setText(QStringLiteral("9"));
    m_window->percentageEdit(Percentage::MarkUp)->setText(markUp);
    edit("EdtTransmissorEmail")->setText(email);
    click("btnGravar");
    QCOMPARE(m_f->ts.prompts.plainMessages, QStringList{message});
    QVERIFY(m_window->editing());
    QVERIFY(m_window->button("btnGravar")->isEnabled());
    // The refused field gets the keyboard focus.
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // The file's digest is unchanged, so a refusal writes nothing to it.
    QCOMPARE(digest(m_f->mainFile()), before);
    QCOMPARE(m_f->number("COMISSAO"), 5.0);
}

void TestConfigWindow::cancelShowsTheRecordAgain()
{
    open();
    click("btnAlterar");
    m_window->percentageEdit(Percentage::MarkUp)->setText(QStringLiteral("99"));
    // Index 2 is store 05, picked so that cancel has both a typed value and a store change to
    // undo.
    m_window->storeList()->setCurrentIndex(2);
    m_window->CbxLojaPadraoChange();
    click("btnCancelar");
    QVERIFY(!m_window->editing());
    QCOMPARE(m_window->percentageEdit(Percentage::MarkUp)->text(), QStringLiteral("30"));
    QCOMPARE(m_window->storeList()->currentText(), QStringLiteral("02 - LOJA CENTRO - CE"));
    QCOMPARE(m_window->sellerList()->currentText(), QStringLiteral("ANA"));
    QCOMPARE(m_f->number("MARGEM"), 30.0);
    // After a cancel, the store no longer counts as changed, so closing the window ends nothing.
    QVERIFY(!m_window->storeChanged());
}

void TestConfigWindow::escWhileEditing()
{
    open();
    click("btnAlterar");
    // Escape while editing keeps the window open and asks the user to finish first. After
    // Cancelar, the same key closes it.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_f->ts.prompts.plainMessages,
             QStringList{"Operação pendente. Finalize antes de sair."});
    click("btnCancelar");
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(!m_window->isVisible());
}

void TestConfigWindow::storeChangeEndsTheProgramOnlyWhenSaved_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("ends");
    // Index 2 is store 05, a real change. Index 1 is the store already set, so saving it is no
    // change.
    QTest::newRow("another store saved") << 2 << true << true;
    QTest::newRow("another store chosen, then cancelled") << 2 << false << false;
    QTest::newRow("the same store saved") << 1 << true << false;
}

void TestConfigWindow::storeChangeEndsTheProgramOnlyWhenSaved()
{
    QFETCH(int, store);
    QFETCH(bool, save);
    QFETCH(bool, ends);
    m_f = std::make_unique<Fixture>();
    // Hosted as the main window hosts it: the end of the program is asked of the host.
    TestHost host(m_f->ts.session, {"btnClientes", "btnConfiguracoes"}, {"lblUsuario"});
    SettingsWindows windows(host);
    QVERIFY(host.button("btnConfiguracoes")->isEnabled());
    // The window is modal: it is worked once it shows.
    QTimer::singleShot(0, this, [&] {
        auto *window = qobject_cast<TfConfiguracao *>(QApplication::activeModalWidget());
        QVERIFY(window);
        QTest::mouseClick(window->button("btnAlterar"), Qt::LeftButton);
        window->storeList()->setCurrentIndex(store);
        window->CbxLojaPadraoChange();
        // Choosing a store leaves no seller chosen, as showsTheRecord checks, so the first seller
        // the new store lists is picked.
        window->sellerList()->setCurrentIndex(0);
        QTest::mouseClick(window->button(save ? "btnGravar" : "btnCancelar"), Qt::LeftButton);
        QTest::mouseClick(window->button("btnSair"), Qt::LeftButton);
    });
    windows.openSettings();
    // The program is asked to end only once the new store has been saved. Choosing it and then
    // cancelling, or saving the same store, does not end it.
    QCOMPARE(host.endRequests, ends ? 1 : 0);
    if (ends) {
        QCOMPARE(
            m_f->ts.prompts.informations,
            QStringList{"ATENÇÃO: A aplicação será encerrada pois a loja padrão foi modificada!\n"
                        "Inicie a aplicação novamente e a nova loja será carregada como padrão."});
        QCOMPARE(m_f->number("IDEMPFAT"), 5.0);
        // The session follows the saved store: code "05", and IDEMPFAT 5.
        QCOMPARE(m_f->ts.session.vLojaPadrao, QStringLiteral("05"));
    } else {
        QVERIFY(m_f->ts.prompts.informations.isEmpty());
        QCOMPARE(m_f->number("IDEMPFAT"), 2.0);
    }

    // Opened again and closed without a change: the program goes on.
    host.endRequests = 0;
    m_f->ts.prompts.clear();
    QTimer::singleShot(0, this, [&] {
        auto *window = qobject_cast<TfConfiguracao *>(QApplication::activeModalWidget());
        QVERIFY(window);
        // Escape outside editing closes the window with no question.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    windows.openSettings();
    QCOMPARE(host.endRequests, 0);
    QVERIFY(m_f->ts.prompts.log.isEmpty());
}

void TestConfigWindow::transmitterFromTheErp_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("fantasia");
    QTest::addColumn<bool>("servicesDown");
    QTest::addColumn<QString>("nome");  // stored afterwards
    QTest::addColumn<QString>("email"); // stored afterwards
    QTest::addColumn<QString>("shown");

    // The trade name is trimmed and then cut to 20 characters: "AUTOPEÇAS" (9), a blank,
    // "CONCEIÇÃO" (9) and the next blank make 20, so the stored name keeps a trailing blank.
    QTest::newRow("editing: trade name, cut to 20")
        << true << true << "  AUTOPEÇAS CONCEIÇÃO DO NORDESTE " << false << "AUTOPEÇAS CONCEIÇÃO "
        << "compras@conceicao.com.br"
        << "";
    // A blank trade name falls back to the company name, whose first 20 characters are "AUTO PEÇAS
    // CONCEIÇÃO" without " LTDA".
    QTest::newRow("editing: blank trade name gives the company name")
        << true << true << "   " << false << "AUTO PEÇAS CONCEIÇÃO"
        << "compras@conceicao.com.br"
        << "";
    // Outside editing the service is still queried, as the request count checks, but its reply is
    // not stored. "JOÃO" and the old e-mail are the record's own values.
    QTest::newRow("not editing: the answer is not used")
        << false << true << "OUTRO NOME" << false << "JOÃO"
        << "joao@loja.com.br"
        << "";
    QTest::newRow("answered no: nothing asked") << true << false << "OUTRO NOME" << false << "JOÃO"
                                                << "joao@loja.com.br"
                                                << "";
    // With both services down, one error is shown and the record is kept.
    QTest::newRow("no service answers")
        << true << true << "OUTRO NOME" << true << "JOÃO"
        << "joao@loja.com.br"
        << "error: Não foi possível consultar as Informações do Transmissor de Pedidos.";
}

void TestConfigWindow::transmitterFromTheErp()
{
    QFETCH(bool, editing);
    QFETCH(bool, answerYes);
    QFETCH(QString, fantasia);
    QFETCH(bool, servicesDown);
    QFETCH(QString, nome);
    QFETCH(QString, email);
    QFETCH(QString, shown);

    // Two service stubs hold the same customer, so the lookup can succeed on either one. Taking
    // both down leaves no source to answer.
    erpfixture::Services services;
    OrderedJson account = OrderedJson::object();
    account["codigo"] = 4521;
    account["razaoSocial"] = "AUTO PEÇAS CONCEIÇÃO LTDA";
    account["nomeFantasia"] = fantasia.toStdString();
    account["CNPJ"] = "11.222.333/0001-81";
    account["CGF"] = "";
    account["endereco"] = "";
    account["bairro"] = "";
    account["CEP"] = 0;
    account["cidade"] = "";
    account["UF"] = "CE";
    // The phone arrives as a number and is stored as the text "8532234455".
    account["fone"] = 8532234455LL;
    account["fax"] = 0;
    account["email"] = "compras@conceicao.com.br";
    account["STSFT"] = "S";
    services.primary->setCustomers({account});
    services.secondary->setCustomers({account});
    if (servicesDown) {
        services.primaryDown();
        services.secondaryDown();
    }
    open(QStringLiteral("2"));
    // The credentials are set after open, on the session the window already uses.
    m_f->ts.session.httpCredentials = erpfixture::testCredentials();
    if (editing)
        click("btnAlterar");
    // The answer is queued before the click, because the question is asked during the click.
    m_f->ts.prompts.answers = {answerYes};
    click("btnAtualizarEmail");
    // The question is asked in every row, whether or not the window is editing.
    QCOMPARE(
        m_f->ts.prompts.questions,
        QStringList{"Deseja atualizar as Informações do Transmissor dos Pedidos de acordo com o "
                    "cadastro da Tumbra?"});
    if (answerYes) {
        // The lookup runs in the background: right after the click the window is busy and shows
        // the transfer panel. It is then given up to 30 seconds to finish.
        QVERIFY(m_window->busy());
        QVERIFY(m_window->transferPanel()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->busy(), 30000);
    }
    QVERIFY(!m_window->transferPanel()->isVisible());
    QCOMPARE(m_f->ts.prompts.shown().join(u'\n'), shown);
    QCOMPARE(m_f->plain("NOMETRANSM"), nome);
    QCOMPARE(m_f->plain("EMAILTRANS"), email);
    // A stored name other than the record's "JOÃO" means the reply was saved.
    const bool saved = nome != QStringLiteral("JOÃO");
    if (saved) {
        QCOMPARE(m_f->plain("FONETRANSM"), QStringLiteral("8532234455"));
        // Storing the reply ends editing, as a save does. When nothing is stored, the window stays
        // in the state it was in.
        QVERIFY(!m_window->editing()); // saved as "Gravar" does
    } else {
        QCOMPARE(m_window->editing(), editing);
        QCOMPARE(m_f->plain("FONETRANSM"), QStringLiteral("(85) 3333-4444"));
    }
    // The services are queried only when the user answered yes and they were up.
    QCOMPARE(services.primary->requestCount("clientes") +
                     services.secondary->requestCount("clientes") >
                 0,
             answerYes && !servicesDown);
}

void TestConfigWindow::logo_data()
{
    QTest::addColumn<QString>("action");
    // "picture" is a real PNG, "text" is a .jpg file holding plain text, and "" clears the path
    // instead of browsing.
    QTest::addColumn<QString>("file"); // "picture", "text", ""
    QTest::addColumn<bool>("accepted");
    // Any other value is stored as written; "/antes.png" is the path seeded before the window
    // opens.
    QTest::addColumn<QString>("stored"); // "picture": the picture's path
    QTest::addColumn<bool>("error");
    QTest::newRow("OK with a picture") << "OK"
                                       << "picture" << true << "picture" << false;
    // A file that does not load as a picture is refused with one error, and the window stays open.
    QTest::newRow("OK with a file that is no picture") << "OK"
                                                       << "text" << false << "/antes.png" << true;
    // An empty path with OK is refused without an error.
    QTest::newRow("OK with no path") << "OK"
                                     << "" << false << "/antes.png" << false;
    QTest::newRow("Limpar imagem") << "Limpar"
                                   << "picture" << true << "" << false;
    QTest::newRow("Cancelar") << "Cancelar"
                              << "picture" << false << "/antes.png" << false;
}

void TestConfigWindow::logo()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    QFETCH(bool, error);
    m_f = std::make_unique<Fixture>();
    Table &main = *m_f->ts.dm.TbMain;
    // The old path is saved to the file, so tests of refused choices can show it left as it was.
    main.setValue(0, main.field("LOGOPATH"), QStringLiteral("/antes.png"));
    m_f->ts.dm.saveUserTable(&main);
    const QString picture = m_f->dir.filePath("logo.png");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    // The name has a picture extension but the content is not a picture, so it only fails when
    // loaded.
    const QString text = m_f->dir.filePath("logo.jpg");
    QVERIFY(testfiles::writeFile(text, "not a picture"));

    TfCarregaLogo window(m_f->ts.dm, m_f->ts.prompts);
    // Replaces the file dialog: Procurar gets the path at once. It is not called in the rows that
    // clear the path.
    window.setFileChooser([&](const QString &) { return file == "picture" ? picture : text; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.pathEdit()->text(), QStringLiteral("/antes.png"));
    QVERIFY(TfCarregaLogo::pictureFilter().contains("*.png"));
    if (file.isEmpty())
        window.pathEdit()->clear();
    else
        QTest::mouseClick(window.button("btnProcurar"), Qt::LeftButton);
    const char *button = action == "OK"       ? "btnOk"
                         : action == "Limpar" ? "btnLimpar"
                                              : "btnCancelar";
    QTest::mouseClick(window.button(button), Qt::LeftButton);

    QCOMPARE(window.result() == QDialog::Accepted, accepted);
    // The window stays open only after a refused OK. It closes after an accepted action and after
    // Cancelar.
    QCOMPARE(window.isVisible(), !accepted && action != "Cancelar");
    QCOMPARE(m_f->ts.prompts.errors.size(), error ? 1 : 0);
    // The "picture" row stores the real path of the PNG written above.
    const QString expected = stored == "picture" ? picture : stored;
    Table reread(QStringLiteral("TbMain"));
    TableFile::load(reread, m_f->mainFile());
    QCOMPARE(reread.text(0, reread.field("LOGOPATH")), expected);
    if (accepted && action == "OK")
        QCOMPARE(window.picture().size(), QSize(40, 20));
}

// Screenshots for a person to look at, into $CONFIGWINDOW_SHOTS: the configuration window
// being edited by a sales representative, and the logo window.
void TestConfigWindow::pictures()
{
    const QString folder = qEnvironmentVariable("CONFIGWINDOW_SHOTS");
    // Without the folder there is nowhere to write, so the test is skipped instead of failed.
    if (folder.isEmpty())
        QSKIP("CONFIGWINDOW_SHOTS not set");
    open(QStringLiteral("2"));
    click("btnAlterar");
    // The waits let the windows lay out and paint before they are grabbed.
    QTest::qWait(300);
    QVERIFY(m_window->grab().save(QDir(folder).filePath("configuracao.png")));
    TfCarregaLogo logo(m_f->ts.dm, m_f->ts.prompts);
    logo.show();
    logo.pathEdit()->setText(QStringLiteral("/home/loja/Imagens/logo-autopecas-conceicao.png"));
    QTest::qWait(200);
    QVERIFY(logo.grab().save(QDir(folder).filePath("carrega-logo.png")));
}

// "Status da Rede" opens the network checks over the configuration window, which stays open.
void TestConfigWindow::networkStatusOverTheWindow()
{
    m_f = std::make_unique<Fixture>();
    SettingsWindows::Controls controls;
    QWidget *opener = nullptr;
    // The network status hook only records the parent it was opened with.
    controls.networkStatus = [&opener](QWidget *parent) { opener = parent; };
    SettingsWindows windows(m_f->ts.session, m_transfers, controls, nullptr);
    TfConfiguracao *shown = nullptr;
    QTimer::singleShot(0, this, [&] {
        shown = qobject_cast<TfConfiguracao *>(QApplication::activeModalWidget());
        QVERIFY(shown);
        QTest::mouseClick(shown->button("btnStatusRede"), Qt::LeftButton);
        // The configuration window is still shown after the network checks were opened.
        QVERIFY(shown->isVisible());
        QTest::mouseClick(shown->button("btnSair"), Qt::LeftButton);
    });
    windows.openSettings();
    QVERIFY(shown);
    // The network checks were opened with the configuration window as their parent.
    QCOMPARE(opener, static_cast<QWidget *>(shown));
}

// A field the window keeps disabled (outside editing, or always) is still read: its text
// stands out from its background by the contrast the guidelines ask of text.
void TestConfigWindow::disabledFieldsReadable()
{
    // The formula against the guidelines' own figures.
    QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white) * 10), 210);
    // Mid grey (118, 118, 118) on white comes to about 4.54, so 454 after scaling by 100 and
    // rounding.
    QCOMPARE(qRound(contrastRatio(QColor(118, 118, 118), Qt::white) * 100), 454);

    open();
    int disabled = 0;
    // Returns the names of the disabled fields whose contrast falls short, and counts in disabled
    // how many disabled fields were looked at.
    const QStringList faint = accessibilitycheck::faintDisabledFields(m_window.get(), &disabled);
    // More than three disabled fields must have been checked, so an empty faint list means
    // something.
    QVERIFY(disabled > 3);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u'\n')));
}

// QTEST_MAIN is used here because these tests create widgets.
QTEST_MAIN(TestConfigWindow)
#include "tst_configwindow.moc"
