/*
 * Tests the settings record without any window. readSettingsForm turns the main table row into a
 * SettingsForm of display strings. checkSettingsForm refuses a bad form with a message, a kind and
 * the control to focus. saveSettingsForm refuses the same way and otherwise writes the file and
 * updates the session, and saveLogoPath writes only the logo path. init builds a fresh Fixture for
 * each test, so every test starts from the same record (mark-up 30, store 02, seller ANA), and
 * refused saves are shown to leave the file's digest unchanged.
 */
#include "configfixture.h"

#include "config/settingsform.h"
#include "data/globals.h"
#include "data/serversettings.h"
#include "data/tablefile.h"
#include "data/tableschema.h"

#include <QTest>

using namespace vorpex;
using namespace configfixture;
using testfiles::digest;

// The settings record as the configuration window reads, checks and saves it.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void percentages_data();
    void percentages();
    void formShowsTheRecord();
    void storesAndSellers();
    void everyFieldRoundTripsThroughTheFile();
    void refusals_data();
    void refusals();
    void transmitterDataCutToTheirLengths();
    void runFollowsTheSavedRecord();
    void logoPath_data();
    void logoPath();

private:
    SettingsForm validForm() const;
    // Rebuilt by init before each test and dropped by cleanup, so no test sees another's writes.
    std::unique_ptr<Fixture> m_f;
};

void TestSettings::init()
{
    m_f = std::make_unique<Fixture>();
    QVERIFY(m_f->dir.isValid());
}

void TestSettings::cleanup()
{
    m_f.reset();
}

SettingsForm TestSettings::validForm() const
{
    // Starts from the record as read and sets a valid store text, so each test changes only what
    // it checks.
    SettingsForm form = readSettingsForm(*m_f->ts.dm.TbMain, m_f->ts.session.Sistema);
    form.loja = QStringLiteral("02 - LOJA CENTRO - CE");
    return form;
}

void TestSettings::percentages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<double>("value");
    // Only the comma is a decimal separator. A point, a thousands separator, a percent sign or an
    // empty text is refused, while blanks around the number and a sign are accepted.
    QTest::newRow("comma decimal") << "12,5" << true << 12.5;
    QTest::newRow("blanks around") << " 7 " << true << 7.0;
    QTest::newRow("negative") << "-3,25" << true << -3.25;
    QTest::newRow("point is no decimal separator") << "12.5" << false << 0.0;
    QTest::newRow("thousands separator") << "1.234,5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "10%" << false << 0.0;
}

void TestSettings::percentages()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(double, value);
    const std::optional<double> v = percentValue(text);
    QCOMPARE(v.has_value(), number);
    if (number) {
        QCOMPARE(*v, value);
        // Writing a value back out with percentText and reading it again gives the same number,
        // e.g. 12.5 shows as "12,5" and reads back as 12.5.
        QCOMPARE(percentValue(percentText(*v)), v); // shown and read back alike
    }
}

void TestSettings::formShowsTheRecord()
{
    const SettingsForm form = readSettingsForm(*m_f->ts.dm.TbMain, m_f->ts.session.Sistema);
    QCOMPARE(form.nomeUsu, QStringLiteral("JOSÉ DA CONCEIÇÃO"));
    QCOMPARE(form.vendedor, QStringLiteral("ANA"));
    QCOMPARE(form.modoPreco, QStringLiteral("C"));
    // Whole values show without decimals ("30", "0"), and fractions with a comma ("1,65").
    QCOMPARE(form.percentages[int(Percentage::MarkUp)], QStringLiteral("30"));
    QCOMPARE(form.percentages[int(Percentage::PisEntrada)], QStringLiteral("1,65"));
    QCOMPARE(form.percentages[int(Percentage::Desconto)], QStringLiteral("0"));
    QCOMPARE(form.primario, QStringLiteral("http://primario.example:8080/"));
    QCOMPARE(form.transmissorFone, QStringLiteral("(85) 3333-4444"));

    // The price mode: "N" and empty are "Normal", anything else chooses neither.
    Table &main = *m_f->ts.dm.TbMain;
    // A stored "N" or an empty value selects Normal, and any other value, such as "X", selects
    // neither choice.
    for (const auto &[stored, shown] :
         {std::pair{"N", "N"}, std::pair{"", "N"}, std::pair{"X", ""}}) {
        main.setValue(0, main.field("MODOPRECO"), encipher(QLatin1String(stored), "VR"));
        QCOMPARE(readSettingsForm(main, "VR").modoPreco, QLatin1String(shown));
    }
}

void TestSettings::storesAndSellers()
{
    // Each entry is the store code, the name and the state, joined by " - ".
    const QStringList stores = defaultStoreEntries(*m_f->ts.dm.TbLojas);
    QCOMPARE(stores,
             (QStringList{"01 - MATRIZ - CE", "02 - LOJA CENTRO - CE", "05 - FILIAL SUL - PI"}));
    // The lookup is by numeric code: store 2 is at index 1, store 5 at index 2, and a missing
    // store 3 gives -1.
    QCOMPARE(storeEntryPosition(stores, 2), 1);
    QCOMPARE(storeEntryPosition(stores, 5), 2);
    QCOMPARE(storeEntryPosition(stores, 3), -1);
    // Sellers come in table order, so BRUNO is listed before ANA. A store with no sellers gives an
    // empty list.
    QCOMPARE(storeSellerNames(*m_f->ts.dm.TbVendedores, "02"), (QStringList{"BRUNO", "ANA"}));
    QCOMPARE(storeSellerNames(*m_f->ts.dm.TbVendedores, "03"), QStringList());
}

void TestSettings::everyFieldRoundTripsThroughTheFile()
{
    SettingsForm form = validForm();
    form.nomeUsu = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    form.primario = QStringLiteral("http://um.example/");
    form.secundario = QStringLiteral("http://dois.example/");
    for (int p = 0; p < PercentageCount; ++p)
        form.percentages[std::size_t(p)] = QStringLiteral("%1,25").arg(p + 1);
    form.modoPreco = QStringLiteral("N");
    form.loja = QStringLiteral("05 - FILIAL SUL - PI");
    form.vendedor = QStringLiteral("DAVI");
    form.transmissorNome = QStringLiteral("MARIA CONCEIÇÃO");
    form.transmissorFone = QStringLiteral("(86) 9999-0000");
    form.transmissorEmail = QStringLiteral("maria@filial.com.br;compras@filial.com.br");
    // An empty result means the form was saved.
    QCOMPARE(saveSettingsForm(m_f->ts.session, form), QString());

    Table reread(QStringLiteral("TbMain"));
    applySchema(reread, *findSchema(QStringLiteral("TbMain")));
    TableFile::load(reread, m_f->mainFile());
    // The file still holds a single row, so the save rewrote the row instead of adding one.
    QCOMPARE(reread.physicalRowCount(), 1);
    // Enciphered fields hold the cipher, never the plain text.
    for (const auto &[field, value] :
         {std::pair{"NOMEUSU", form.nomeUsu}, std::pair{"NOMEVEND", form.vendedor},
          std::pair{"MODOPRECO", form.modoPreco}, std::pair{"NOMETRANSM", form.transmissorNome},
          std::pair{"FONETRANSM", form.transmissorFone},
          std::pair{"EMAILTRANS", form.transmissorEmail}}) {
        const QString stored = reread.text(0, reread.field(QLatin1String(field)));
        QCOMPARE(stored, encipher(value, "VR"));
        QVERIFY2(stored != value, field);
    }
    // Store "05 - FILIAL SUL - PI" is stored as the number 5.
    QCOMPARE(reread.real(0, reread.field("IDEMPFAT")), 5.0);
    // Commission reads 8.25, so it is the percentage at index 7, whose text was "8,25".
    QCOMPARE(reread.real(0, reread.field("COMISSAO")), 8.25);
    QCOMPARE(reread.text(0, reread.field("CODIGO")), QStringLiteral("4521")); // untouched

    SettingsForm back = readSettingsForm(reread, "VR");
    back.loja = form.loja; // the store is shown from the list
    QCOMPARE(back.nomeUsu, form.nomeUsu);
    QCOMPARE(back.primario, form.primario);
    QCOMPARE(back.secundario, form.secundario);
    QCOMPARE(back.percentages, form.percentages);
    QCOMPARE(back.modoPreco, form.modoPreco);
    QCOMPARE(back.vendedor, form.vendedor);
    QCOMPARE(back.transmissorNome, form.transmissorNome);
    QCOMPARE(back.transmissorFone, form.transmissorFone);
    QCOMPARE(back.transmissorEmail, form.transmissorEmail);
}

void TestSettings::refusals_data()
{
    QTest::addColumn<QString>("loja");
    QTest::addColumn<QString>("email");
    // A percentage of -1 leaves all percentages valid, so the row tests the store or the e-mail.
    QTest::addColumn<int>("percentage"); // -1: all valid
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("control");

    const QString store = QStringLiteral("02 - LOJA CENTRO - CE");
    QTest::newRow("no store") << ""
                              << "a@bb.com" << -1 << ""
                              << "Informe a unidade de faturamento padrão!"
                              << int(SettingsControl::Loja);
    QTest::newRow("empty e-mail") << store << "" << -1 << ""
                                  << "Informe um email ou lista válidos!"
                                  << int(SettingsControl::Email);
    QTest::newRow("e-mail without @")
        << store << "joao.loja.com.br" << -1 << ""
        << "Informe um email ou lista válidos!" << int(SettingsControl::Email);
    // A list of addresses separated by ";" is refused when any one of them lacks an @.
    QTest::newRow("one bad address of two")
        << store << "a@bb.com;joao" << -1 << ""
        << "Informe um email ou lista válidos!" << int(SettingsControl::Email);
    QTest::newRow("mark-up not a number")
        << store << "a@bb.com" << int(Percentage::MarkUp) << "trinta"
        << "O valor \"trinta\" informado em Mark Up não é um número. Informe um número, por "
           "exemplo 12,5."
        << int(SettingsControl::Percentage);
    QTest::newRow("sale ICMS with a point")
        << store << "a@bb.com" << int(Percentage::IcmsSaida) << "17.5"
        << "O valor \"17.5\" informado em ICMS (Encargos Saida) não é um número. Informe um "
           "número, "
           "por exemplo 12,5."
        << int(SettingsControl::Percentage);
    QTest::newRow("empty commission") << store << "a@bb.com" << int(Percentage::Comissao) << ""
                                      << "O valor \"\" informado em Comissão (Encargos Saida) não "
                                         "é um número. Informe um número, "
                                         "por exemplo 12,5."
                                      << int(SettingsControl::Percentage);
}

void TestSettings::refusals()
{
    QFETCH(QString, loja);
    QFETCH(QString, email);
    QFETCH(int, percentage);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, control);

    SettingsForm form = validForm();
    form.loja = loja;
    form.transmissorEmail = email;
    // The valid mark-up of 45 must not reach the file either, so the record keeps 30.
    form.percentages[int(Percentage::MarkUp)] = QStringLiteral("45");
    if (percentage >= 0)
        form.percentages[std::size_t(percentage)] = typed;
    const SettingsRefusal r = checkSettingsForm(form);
    QCOMPARE(r.text, message);
    QCOMPARE(int(r.control), control);
    QCOMPARE(r.kind, MessageKind::Plain);
    // A percentage refusal also names the field that failed.
    if (percentage >= 0)
        QCOMPARE(int(r.percentage), percentage);

    // Refused: nothing saved, not even the valid mark-up.
    const QByteArray before = digest(m_f->mainFile());
    // Saving the refused form returns the same message and leaves the file's digest unchanged.
    QCOMPARE(saveSettingsForm(m_f->ts.session, form), message);
    QCOMPARE(digest(m_f->mainFile()), before);
    QCOMPARE(m_f->number("MARGEM"), 30.0);
}

void TestSettings::transmitterDataCutToTheirLengths()
{
    SettingsForm form = validForm();
    // The 30-character name is stored as its first 20 characters.
    form.transmissorNome = QStringLiteral("JOÃO BATISTA FERREIRA DA COSTA"); // 30
    // The phone keeps its first 14 characters, "(85) 3333-4444".
    form.transmissorFone = QStringLiteral("(85) 3333-4444 ramal 21");
    // The 62-character e-mail keeps 60: the 50 x's followed by "@loja.com.".
    form.transmissorEmail = QString(50, u'x') + QStringLiteral("@loja.com.br"); // 62
    QCOMPARE(saveSettingsForm(m_f->ts.session, form), QString());
    QCOMPARE(m_f->plain("NOMETRANSM"), QStringLiteral("JOÃO BATISTA FERREIR"));
    QCOMPARE(m_f->plain("FONETRANSM"), QStringLiteral("(85) 3333-4444"));
    QCOMPARE(m_f->plain("EMAILTRANS"), QString(50, u'x') + QStringLiteral("@loja.com."));
}

void TestSettings::runFollowsTheSavedRecord()
{
    SettingsForm form = validForm();
    form.loja = QStringLiteral("05 - FILIAL SUL - PI");
    form.primario = QStringLiteral("http://novo-primario.example/");
    // An empty secondary address makes the session take the secondary address that ServerSettings
    // loads from the program folder.
    form.secundario = QString(); // never configured: the program's own address
    QCOMPARE(saveSettingsForm(m_f->ts.session, form), QString());
    QCOMPARE(m_f->ts.session.vLojaPadrao, QStringLiteral("05"));
    QCOMPARE(m_f->ts.session.FirstBaseURL, QStringLiteral("http://novo-primario.example/"));
    QCOMPARE(m_f->ts.session.SecondBaseURL,
             ServerSettings::load(m_f->ts.dm.folders().program()).secondBaseUrl());
    // The service clients read the run's addresses.
    QCOMPARE(FirstBaseURL, QStringLiteral("http://novo-primario.example/"));
}

void TestSettings::logoPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("saved");
    QTest::newRow("a path") << "/home/loja/logo.png" << true;
    QTest::newRow("cleared") << "" << true;
    // A 95-character path is refused, and the old path is kept both in the file and in memory.
    QTest::newRow("longer than the field") << "/" + QString(90, u'p') + ".png" << false;
}

void TestSettings::logoPath()
{
    QFETCH(QString, path);
    QFETCH(bool, saved);
    Table &main = *m_f->ts.dm.TbMain;
    // The old path is saved first, so a refused save can be compared with it.
    main.setValue(0, main.field("LOGOPATH"), QStringLiteral("/antes.png"));
    m_f->ts.dm.saveUserTable(&main);
    const QByteArray before = digest(m_f->mainFile());
    const QString error = saveLogoPath(m_f->ts.dm, path);
    QCOMPARE(error.isEmpty(), saved);
    Table reread(QStringLiteral("TbMain"));
    TableFile::load(reread, m_f->mainFile());
    QCOMPARE(reread.text(0, reread.field("LOGOPATH")), saved ? path : QStringLiteral("/antes.png"));
    // The table in memory follows the file: it changes only when the save succeeds.
    QCOMPARE(main.text(0, main.field("LOGOPATH")), saved ? path : QStringLiteral("/antes.png"));
    if (!saved)
        QCOMPARE(digest(m_f->mainFile()), before);
}

// QTEST_GUILESS_MAIN is enough here, because these tests create no widgets.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
