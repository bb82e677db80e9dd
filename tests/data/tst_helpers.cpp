/*
 * Table-driven Qt tests for the program's helper functions: the text cipher and its edition keys,
 * code-to-text tables, document and e-mail checks, number and text formatting, program and
 * computer queries, and counting, deleting and moving files by extension. Each group pairs a _data
 * method, which fills named rows of inputs and expected results, with a test method that fetches
 * one row at a time and compares the helper's answer. File tests build a fresh temporary folder
 * for each run through fillFolder, so no test sees another's files. The customer payment test
 * builds a table from a looked-up schema before asking for a customer's payment type.
 */
#include "testfiles.h"

#include "data/cripto.h"
#include "data/funcoes.h"
#include "data/table.h"
#include "data/tableschema.h"
#include "data/utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;
using namespace testfiles;

namespace {

// A folder with files that do and do not match "*.fds" in any letter case, a hidden one,
// and a sub-folder whose name itself matches.
void fillFolder(const QDir &dir)
{
    // The three files that match: upper, lower and mixed case, the last one hidden. The counts of
    // 3 in countFiles, deleteFiles and moveFiles rely on exactly these three.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("PEDVCG.FDS")), "pedvcg"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("main.fds")), "main"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral(".oculto.Fds")), "hidden"));
    // notas.txt is the only txt file. copia.fdsx has fds only as the start of its extension, and
    // fds has no dot at all, so neither of them matches.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("notas.txt")), "x"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("copia.fdsx")), "x"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("fds")), "x"));
    // A folder named like a match, with a matching file inside it. The tests expect neither the
    // folder nor its content to be counted, deleted or moved, so only files lying directly in the
    // given folder take part.
    QVERIFY(dir.mkdir(QStringLiteral("BKP.FDS")));
    QVERIFY(writeFile(QDir(dir.filePath(QStringLiteral("BKP.FDS"))).filePath(QStringLiteral("dentro.fds")), "x"));
}

} // namespace

// QTest runs the private slots in declaration order. A slot named X_data supplies the rows for
// slot X, which then runs once per row.
class TestHelpers : public QObject
{
    Q_OBJECT

private slots:
    // --- text cipher
    void editionKey_data();
    void editionKey();
    void cipherKnownValues_data();
    void cipherKnownValues();
    void cipherRoundTrip_data();
    void cipherRoundTrip();
    void decipherNumber_data();
    void decipherNumber();

    // --- code tables
    void orderStatus_data();
    void orderStatus();
    void customerPaymentType_data();
    void customerPaymentType();
    void paymentFormCode_data();
    void paymentFormCode();
    void paymentFormText_data();
    void paymentFormText();
    void taxOrigin_data();
    void taxOrigin();

    // --- validation and formatting
    void cpf_data();
    void cpf();
    void cnpj_data();
    void cnpj();
    void email_data();
    void email();
    void strZero_data();
    void strZero();
    void monthName_data();
    void monthName();
    void fillRight_data();
    void fillRight();
    void evenSecond_data();
    void evenSecond();

    // --- program and computer
    void programFolder();
    void documentsFolder();
    void version();
    void localAddress();
    void freeSpace();

    // --- files by extension
    void countFiles_data();
    void countFiles();
    void deleteFiles();
    void emptyFolderNameIsNotTheWorkingFolder();
    void moveFiles();
    void moveFilesCreatesDestination();
    void moveFilesOntoItselfKeepsFiles();
};

// --- text cipher

void TestHelpers::editionKey_data()
{
    // Only the two exact upper-case edition codes give a key. Lower or mixed case, a trailing
    // blank, an empty code or an unknown one all give an empty string.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("key");
    // The distributor's files are enciphered with these exact keys.
    QTest::newRow("VR") << "VR"
                        << "47120958";
    QTest::newRow("ZL") << "ZL"
                        << "83561027";
    QTest::newRow("lower vr") << "vr"
                              << "";
    QTest::newRow("lower zl") << "zl"
                              << "";
    QTest::newRow("mixed case") << "Vr"
                                << "";
    QTest::newRow("padded") << "VR "
                            << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("other") << "XX"
                           << "";
}

void TestHelpers::editionKey()
{
    QFETCH(QString, edition);
    QFETCH(QString, key);
    QCOMPARE(ChaveCriptografica(edition), key);
}

void TestHelpers::cipherKnownValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Empty text gives empty output, whatever the key.
    QTest::newRow("empty text") << ""
                                << "47120958"
                                << "";
    // The first character is XORed with the first key character, code unit by code unit.
    QTest::newRow("xor") << "a"
                         << "47120958" << QString(QChar(0x61 ^ 0x34));
    // Characters equal to the key character stay; the key wraps around.
    QTest::newRow("equal and wrap") << "123"
                                    << "12" << QStringLiteral("12") + QChar(0x33 ^ 0x31);
    // Nine characters against an eight-character key: the ninth result equals the first, so the
    // key index goes back to zero after the key's last character.
    QTest::newRow("ninth uses first key char") << "AAAAAAAAA"
                                               << "47120958"
                                               << "uvpsqxtyu";
    // 16-bit code units, not bytes of an encoding.
    QTest::newRow("accented") << QStringLiteral("Ç") << "4" << QString(QChar(0xC7 ^ 0x34));
    // A code unit above 0xFF is XORed whole, so results are not limited to Latin-1.
    QTest::newRow("above Latin-1") << QStringLiteral("€") << "4" << QString(QChar(0x20AC ^ 0x34));
    // With an empty key the text comes back unchanged rather than failing.
    QTest::newRow("empty key") << "abc"
                               << ""
                               << "abc";
}

void TestHelpers::cipherKnownValues()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(CriptoTexto(text, key), expected);
}

void TestHelpers::cipherRoundTrip_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("text");
    // Every case runs for both editions. addRow's printf-style format puts the edition into each
    // row name.
    for (const char *e : {"VR", "ZL"}) {
        const QString edition = QString::fromLatin1(e);
        QTest::addRow("%s empty", e) << edition << QString();
        QTest::addRow("%s decimal", e) << edition << QStringLiteral("123,45");
        // Enciphering the key itself makes every position equal to its key character. That is the
        // case that the equal-character rule keeps from turning into NUL.
        QTest::addRow("%s key itself", e) << edition << ChaveCriptografica(edition);
        QTest::addRow("%s longer than key", e)
            << edition << QStringLiteral("AUTO PEÇAS SÃO JOÃO LTDA - 0123456789");
        // The emoji takes two UTF-16 code units, and the size check counts both of them.
        QTest::addRow("%s surrogate pair", e) << edition << QStringLiteral("a😀b");
        // Control characters, the tab included, must also come back intact.
        QTest::addRow("%s control chars", e) << edition << QStringLiteral("\x01\x7f\t");
    }
}

void TestHelpers::cipherRoundTrip()
{
    QFETCH(QString, edition);
    QFETCH(QString, text);
    // encipher and decipher take an edition, not a key, so the key lookup is part of what is
    // checked.
    const QString stored = encipher(text, edition);
    // The cipher maps one code unit to one code unit, so the lengths must match. No NUL may appear
    // in the stored text either.
    QCOMPARE(stored.size(), text.size());
    QVERIFY(!stored.contains(QChar(0)));
    QCOMPARE(decipher(stored, edition), text);
}

void TestHelpers::decipherNumber_data()
{
    // plain is enciphered before the call, so each row checks parsing after deciphering. A comma
    // is the decimal separator and surrounding blanks are ignored; empty, blank or unparsable text
    // gives 0.
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<double>("expected");
    QTest::newRow("decimal comma") << "VR"
                                   << "123,45" << 123.45;
    QTest::newRow("ZL") << "ZL"
                        << "0,5" << 0.5;
    QTest::newRow("integer") << "VR"
                             << "12" << 12.0;
    QTest::newRow("negative") << "VR"
                              << "-2,5" << -2.5;
    QTest::newRow("blanks around") << "VR"
                                   << "  7,25 " << 7.25;
    QTest::newRow("empty") << "VR"
                           << "" << 0.0;
    QTest::newRow("blank") << "VR"
                           << "   " << 0.0;
    QTest::newRow("not a number") << "VR"
                                  << "abc" << 0.0;
    // 1.5 gives 0, not 1.5 and not 15: a point is neither taken as the decimal separator nor
    // skipped as grouping.
    QTest::newRow("point is not the decimal separator") << "VR"
                                                        << "1.5" << 0.0;
}

void TestHelpers::decipherNumber()
{
    QFETCH(QString, edition);
    QFETCH(QString, plain);
    QFETCH(double, expected);
    // For "123,45" under VR: the text is enciphered with the VR key, then decipherNumber reverses
    // the cipher and reads 123.45.
    QCOMPARE(vorpex::decipherNumber(encipher(plain, edition), edition), expected);
}

// --- code tables

void TestHelpers::orderStatus_data()
{
    // Each code must map to its text exactly, including the trailing blank in MRE's text. Any
    // other code gives an empty string.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    // The ERP status window shows these texts as they stand.
    const QList<std::pair<const char *, QString>> table = {
        {"PIN", QStringLiteral("Pedido Iniciado")},
        {"PDI", QStringLiteral("Em Digitação")},
        {"ESE", QStringLiteral("Em separação")},
        {"LCR", QStringLiteral("Aguardando Lib.Crédito")},
        {"PLI", QStringLiteral("Liberado p/ separação")},
        {"PSE", QStringLiteral("Separação Concluida")},
        {"ECO", QStringLiteral("Em conferência")},
        {"PCO", QStringLiteral("Conferência Concluida")},
        {"PFA", QStringLiteral("Faturado")},
        {"PPE", QStringLiteral("Em Entrega")},
        {"PSU", QStringLiteral("Pedido Substituido")},
        {"PCA", QStringLiteral("Pedido Cancelado")},
        {"PAG", QStringLiteral("Pedido Agrupado")},
        {"SPE", QStringLiteral("Saiu Para Entrega")},
        {"ERS", QStringLiteral("Entrega Bem Sucedida")},
        {"ENR", QStringLiteral("Entrega Não Realizada")},
        {"PNA", QStringLiteral("Pedido Não Autorizado")},
        {"ACO", QStringLiteral("Aguardando Conferência")},
        {"MRE", QStringLiteral("Merc. Receb. Exped. ")},
        {"ASE", QStringLiteral("Aguardando separação")},
    };
    // The code doubles as the row name. fromLatin1 is enough because the codes are ASCII.
    for (const auto &[code, text] : table)
        QTest::newRow(code) << QString::fromLatin1(code) << text;
    QTest::newRow("lower case") << "pin"
                                << "";
    QTest::newRow("unknown") << "XYZ"
                             << "";
    // A trailing blank is not trimmed, so "PIN " finds nothing. Lower case fails in the same way.
    QTest::newRow("padded") << "PIN "
                            << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestHelpers::orderStatus()
{
    QFETCH(QString, code);
    QFETCH(QString, description);
    QCOMPARE(GetDescSituacaoPedido(code), description);
}

void TestHelpers::customerPaymentType_data()
{
    // tableEdition enciphers the stored rows, and askEdition is the edition the lookup is given.
    // When the two differ, the stored codes cannot be matched and the answer falls back to A
    // VISTA.
    QTest::addColumn<QString>("tableEdition");
    QTest::addColumn<QString>("askEdition");
    QTest::addColumn<qint64>("customer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("prazo") << "VR"
                           << "VR" << qint64(123) << "A PRAZO";
    QTest::newRow("faturar") << "VR"
                             << "VR" << qint64(4567) << "A FATURAR";
    QTest::newRow("vista") << "VR"
                           << "VR" << qint64(89) << "A VISTA";
    // Stored types P, F and V give A PRAZO, A FATURAR and A VISTA. The unknown X and the empty
    // type both fall back to A VISTA.
    QTest::newRow("unknown type") << "VR"
                                  << "VR" << qint64(55) << "A VISTA";
    QTest::newRow("empty type") << "VR"
                                << "VR" << qint64(77) << "A VISTA";
    QTest::newRow("not in table") << "VR"
                                  << "VR" << qint64(999) << "A VISTA";
    // 12 is a prefix of the stored 123 and of 1234567 but matches neither, so codes are compared
    // whole.
    QTest::newRow("prefix of a code") << "VR"
                                      << "VR" << qint64(12) << "A VISTA";
    // If 12345678 were cut to seven digits it would hit the stored 1234567 and give A PRAZO. The
    // expected A VISTA shows it is compared in full.
    QTest::newRow("longer than the field") << "VR"
                                           << "VR" << qint64(12345678) << "A VISTA";
    QTest::newRow("ZL table") << "ZL"
                              << "ZL" << qint64(4567) << "A FATURAR";
    // 123 is stored under VR but asked for under ZL, so it is not found.
    QTest::newRow("other edition's key") << "VR"
                                         << "ZL" << qint64(123) << "A VISTA";
}

void TestHelpers::customerPaymentType()
{
    QFETCH(QString, tableEdition);
    QFETCH(QString, askEdition);
    QFETCH(qint64, customer);
    QFETCH(QString, expected);

    // The table is built from the TbCDVF schema: fields first, then every index, and the active
    // index is chosen last.
    const TableSchema *schema = findSchema(QStringLiteral("TbCDVF"));
    QVERIFY(schema);
    Table table(schema->name);
    table.setFields(schema->fields);
    for (const IndexDef &index : schema->indexes)
        table.addIndex(index);
    table.setActiveIndex(schema->activeIndex);
    // Field positions are looked up by name, so the rows below do not depend on the schema's field
    // order.
    const int cdc = table.field(QStringLiteral("CDC"));
    const int type = table.field(QStringLiteral("TP_PAGAMENTO"));
    auto add = [&](const QString &code, const QString &paymentType) {
        // There is one slot per stored field. Fields other than CDC and TP_PAGAMENTO stay as empty
        // QVariants.
        QVariantList values(table.storedFieldCount());
        // The customer code and the type are both stored enciphered with tableEdition.
        values[cdc] = encipher(code, tableEdition);
        values[type] = encipher(paymentType, tableEdition);
        table.appendRow(values);
    };
    // Rows go in out of code order. Customer 55 holds an unknown type and customer 77 an empty
    // one.
    add(QStringLiteral("4567"), QStringLiteral("F"));
    add(QStringLiteral("123"), QStringLiteral("P"));
    add(QStringLiteral("89"), QStringLiteral("V"));
    add(QStringLiteral("55"), QStringLiteral("X"));
    add(QStringLiteral("77"), QString());
    add(QStringLiteral("1234567"), QStringLiteral("P"));

    QCOMPARE(ConsultaTipoPagamentoCliente(table, customer, askEdition), expected);
}

void TestHelpers::paymentFormCode_data()
{
    // Only the four exact upper-case, unaccented texts give codes 1 to 4. Lower case, a trailing
    // blank or accents give 0.
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("code");
    QTest::newRow("vista") << "A VISTA" << 1;
    QTest::newRow("prazo") << "A PRAZO" << 2;
    QTest::newRow("faturar") << "A FATURAR" << 3;
    QTest::newRow("contra") << "CONTRA APRESENTACAO" << 4;
    QTest::newRow("lower case") << "a vista" << 0;
    QTest::newRow("trailing blank") << "A VISTA " << 0;
    QTest::newRow("accented") << "CONTRA APRESENTAÇÃO" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestHelpers::paymentFormCode()
{
    QFETCH(QString, form);
    QFETCH(int, code);
    QCOMPARE(GetCodFormaLegado(form), code);
}

void TestHelpers::paymentFormText_data()
{
    // For code 2 the text lists the instalment days: the first on day first, each later one
    // interval days after the one before. Three instalments from 30 every 30 give 30, 60, 90.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("instalments");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("expected");
    // Codes other than 2 ignore the instalment numbers: code 1 with three instalments still reads
    // A VISTA.
    QTest::newRow("vista") << 1 << 3 << 30 << 30 << "A VISTA";
    QTest::newRow("faturar") << 3 << 0 << 0 << 0 << "A FATURAR";
    QTest::newRow("contra") << 4 << 0 << 0 << 0 << "CONTRA APRESENTACAO";
    // Codes 0 and 5 have no text.
    QTest::newRow("zero") << 0 << 1 << 1 << 1 << "";
    QTest::newRow("unknown") << 5 << 1 << 1 << 1 << "";
    QTest::newRow("one instalment")
        << 2 << 1 << 28 << 0 << "A PRAZO: Quantidade de parcelas 1 em 28 dias.";
    QTest::newRow("three instalments")
        << 2 << 3 << 30 << 30 << "A PRAZO: Quantidade de parcelas 3 em 30, 60, 90 dias.";
    // A first day of 0 is still listed: 0, then 0 + 28 = 28.
    QTest::newRow("first day zero")
        << 2 << 2 << 0 << 28 << "A PRAZO: Quantidade de parcelas 2 em 0, 28 dias.";
    // With zero instalments the first day is still printed, so the day list is never empty.
    QTest::newRow("no instalments lists the first day")
        << 2 << 0 << 15 << 10 << "A PRAZO: Quantidade de parcelas 0 em 15 dias.";
}

void TestHelpers::paymentFormText()
{
    QFETCH(int, code);
    QFETCH(int, instalments);
    QFETCH(int, first);
    QFETCH(int, interval);
    QFETCH(QString, expected);
    QCOMPARE(GetDescFormaLegado(code, instalments, first, interval), expected);
}

void TestHelpers::taxOrigin_data()
{
    // Codes 1 to 3 read IMP, every other digit shown reads NAC, and an empty code gives an empty
    // string.
    QTest::addColumn<QString>("csta");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("0") << "0"
                       << "NAC";
    QTest::newRow("1") << "1"
                       << "IMP";
    QTest::newRow("2") << "2"
                       << "IMP";
    QTest::newRow("3") << "3"
                       << "IMP";
    QTest::newRow("4") << "4"
                       << "NAC";
    QTest::newRow("8") << "8"
                       << "NAC";
    // 12 starts with 1 yet reads NAC, so the whole text decides, not its first character.
    QTest::newRow("two digits") << "12"
                                << "NAC";
}

void TestHelpers::taxOrigin()
{
    QFETCH(QString, csta);
    QFETCH(QString, expected);
    QCOMPARE(GetDescrCSTA(csta), expected);
}

// --- validation and formatting

void TestHelpers::cpf_data()
{
    // Only eleven plain digits whose check digits agree pass. All-equal digits, punctuation,
    // letters and other lengths fail.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << "52998224725" << true;
    QTest::newRow("valid 2") << "11144477735" << true;
    // Rows whose first or second check digit is 0 must still pass.
    QTest::newRow("first check digit 0") << "10000000108" << true;
    QTest::newRow("second check digit 0") << "10000000280" << true;
    QTest::newRow("wrong first check digit") << "52998224715" << false;
    QTest::newRow("wrong second check digit") << "52998224726" << false;
    QTest::newRow("equal digits 0") << "00000000000" << false;
    QTest::newRow("equal digits 1") << "11111111111" << false;
    QTest::newRow("equal digits 9") << "99999999999" << false;
    QTest::newRow("ten digits") << "5299822472" << false;
    QTest::newRow("twelve digits") << "529982247250" << false;
    QTest::newRow("punctuated") << "529.982.247-25" << false;
    QTest::newRow("letter") << "5299822472a" << false;
    // Full-width digits are refused, so a Unicode digit test such as QChar::isDigit, which accepts
    // them, would be too loose.
    QTest::newRow("full-width digits") << QStringLiteral("５２９９８２２４７２５") << false;
    QTest::newRow("empty") << "" << false;
}

void TestHelpers::cpf()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isCPF(text), valid);
}

void TestHelpers::cnpj_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Only fourteen plain digits with both check digits right pass. Punctuation, a letter,
    // thirteen digits and all-equal digits fail.
    QTest::newRow("valid") << "11222333000181" << true;
    QTest::newRow("valid 2") << "11444777000161" << true;
    QTest::newRow("first check digit 0") << "10000000000307" << true;
    QTest::newRow("second check digit 0") << "10000000000650" << true;
    QTest::newRow("wrong first check digit") << "11222333000191" << false;
    QTest::newRow("wrong second check digit") << "11222333000182" << false;
    QTest::newRow("equal digits 0") << "00000000000000" << false;
    QTest::newRow("equal digits 5") << "55555555555555" << false;
    QTest::newRow("thirteen digits") << "1122233300018" << false;
    // A valid CPF has only eleven digits, so it is not a CNPJ.
    QTest::newRow("a CPF") << "52998224725" << false;
    QTest::newRow("punctuated") << "11.222.333/0001-81" << false;
    QTest::newRow("letter") << "1122233300018A" << false;
    QTest::newRow("empty") << "" << false;
}

void TestHelpers::cnpj()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isCNPJ(text), valid);
}

void TestHelpers::email_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("shortest passing") << "a@bc.com" << true;
    QTest::newRow("one char before dot") << "a@b.com" << false;
    QTest::newRow("starts with @") << "@bc.com" << false;
    QTest::newRow("no @") << "abc.com" << false;
    QTest::newRow("no dot") << "ab@cd" << false;
    QTest::newRow("nothing after @") << "ab@" << false;
    // Several addresses are split on semicolons and every one must pass. Empty pieces are skipped,
    // but at least one address must remain.
    QTest::newRow("two passing") << "a@bc.com;loja@pecas.com.br" << true;
    QTest::newRow("second fails") << "a@bc.com;x@y.z" << false;
    QTest::newRow("first fails") << "x@y.z;a@bc.com" << false;
    QTest::newRow("empty pieces dropped") << ";a@bc.com;;" << true;
    QTest::newRow("blanks removed") << " a @ bc . com " << true;
    QTest::newRow("lower and upper") << "Compras@Loja.Com.Br" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("separators only") << ";;" << false;
}

void TestHelpers::email()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(ValidarEMail(text), valid);
}

void TestHelpers::strZero_data()
{
    // The number's text is padded on the left with zeros up to length and is never cut. It prints
    // in shortest form, with a comma for decimals, no exponent and no grouping. A minus sign comes
    // before the zeros and counts toward the length, so -5 in 3 gives -05.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1 in 2") << 1.0 << 2 << "01";
    QTest::newRow("7 in 3") << 7.0 << 3 << "007";
    QTest::newRow("never cut") << 123.0 << 2 << "123";
    QTest::newRow("exact length") << 42.0 << 2 << "42";
    QTest::newRow("zero") << 0.0 << 3 << "000";
    QTest::newRow("length 0") << 5.0 << 0 << "5";
    // 1.5 prints as 1,5, three characters, and one zero pads it to four: 01,5.
    QTest::newRow("decimal comma") << 1.5 << 4 << "01,5";
    QTest::newRow("shortest form") << 0.1 << 4 << "00,1";
    QTest::newRow("no exponent, no grouping") << 1000000.0 << 8 << "01000000";
    QTest::newRow("six-digit order number") << 4711.0 << 6 << "004711";
    QTest::newRow("sign before the zeros") << -5.0 << 3 << "-05";
}

void TestHelpers::strZero()
{
    QFETCH(double, value);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(StrZero(value, length), expected);
}

void TestHelpers::monthName_data()
{
    // Months 1 to 12 name themselves. 0 down to -11 count back as month + 12, so -2 gives 10,
    // Outubro, and 0 gives Dezembro. -12 maps to 0 and 13 is past December, so both give an empty
    // string.
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "Janeiro";
    QTest::newRow("3") << 3 << QStringLiteral("Março");
    QTest::newRow("12") << 12 << "Dezembro";
    QTest::newRow("0") << 0 << "Dezembro";
    QTest::newRow("-2") << -2 << "Outubro";
    QTest::newRow("-11") << -11 << "Janeiro";
    QTest::newRow("-12") << -12 << "";
    QTest::newRow("13") << 13 << "";
}

void TestHelpers::monthName()
{
    QFETCH(int, month);
    QFETCH(QString, name);
    QCOMPARE(NomeMes(month), name);
}

void TestHelpers::fillRight_data()
{
    // The text is padded on the right with fill up to exactly length, or cut to length. A zero or
    // negative length gives an empty string.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("fill");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("filled") << "ABC" << QChar(u'-') << 5 << "ABC--";
    QTest::newRow("cut") << "ABCDEF" << QChar(u'-') << 4 << "ABCD";
    QTest::newRow("exact") << "ABC" << QChar(u'x') << 3 << "ABC";
    QTest::newRow("empty text") << "" << QChar(u' ') << 3 << "   ";
    // Length counts characters, not bytes: AÇÃO is four, so two dots make six.
    QTest::newRow("accented") << QStringLiteral("AÇÃO") << QChar(u'.') << 6
                              << QStringLiteral("AÇÃO..");
    QTest::newRow("length 0") << "ABC" << QChar(u' ') << 0 << "";
    QTest::newRow("negative length") << "ABC" << QChar(u' ') << -1 << "";
}

void TestHelpers::fillRight()
{
    QFETCH(QString, text);
    QFETCH(QChar, fill);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(EspacosDireita(text, fill, length), expected);
}

void TestHelpers::evenSecond_data()
{
    // Only the seconds field decides, and milliseconds are ignored. An invalid QTime counts as not
    // even.
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("even");
    QTest::newRow("00") << QTime(10, 0, 0) << true;
    QTest::newRow("01") << QTime(10, 0, 1) << false;
    QTest::newRow("58") << QTime(23, 59, 58) << true;
    QTest::newRow("59") << QTime(23, 59, 59) << false;
    QTest::newRow("milliseconds ignored") << QTime(8, 30, 2, 999) << true;
    QTest::newRow("invalid") << QTime() << false;
}

void TestHelpers::evenSecond()
{
    QFETCH(QTime, time);
    QFETCH(bool, even);
    QCOMPARE(SegundoAtualNumeroPar(time), even);
}

// --- program and computer

void TestHelpers::programFolder()
{
    // The returned folder must end with the native separator. After its separators are converted,
    // its canonical form must equal the folder of the running test program.
    const QString path = getExePath();
    QVERIFY(path.endsWith(QDir::separator()));
    QCOMPARE(QDir(QDir::fromNativeSeparators(path)).canonicalPath(),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
}

void TestHelpers::documentsFolder()
{
    QString path;
    // An exception from GetMyDocuments becomes a test failure carrying its message, instead of
    // ending the run.
    try {
        path = GetMyDocuments();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // Only an absolute path is required; whether the folder exists is not checked.
    QVERIFY(QDir::isAbsolutePath(QDir::fromNativeSeparators(path)));
}

void TestHelpers::version()
{
    // Four dot-separated runs of digits, anchored at both ends, so no prefix or suffix is allowed.
    static const QRegularExpression format(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    QVERIFY2(format.match(VersaoExe()).hasMatch(), qPrintable(VersaoExe()));
}

void TestHelpers::localAddress()
{
    // The answer must parse as IPv4 and must not be loopback.
    const QString ip = GetIP();
    const QHostAddress address(ip);
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    QVERIFY2(!address.isLoopback(), qPrintable(ip));
    if (ip != QLatin1String("0.0.0.0"))
        QVERIFY2(QNetworkInterface::allAddresses().contains(address), qPrintable(ip));
}

void TestHelpers::freeSpace()
{
    // Only a non-negative result is required.
    QVERIFY(GetFreeGygaHDSpace() >= 0);
}

// --- files by extension

void TestHelpers::countFiles_data()
{
    // The extension matches in any letter case: fds and FDS both count the three matching files
    // from fillFolder, and txt counts only notas.txt.
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("count");
    QTest::newRow("lower case asks for upper-case files") << "fds" << 3;
    QTest::newRow("upper case") << "FDS" << 3;
    QTest::newRow("txt") << "txt" << 1;
    QTest::newRow("none") << "zip" << 0;
}

void TestHelpers::countFiles()
{
    QFETCH(QString, extension);
    QFETCH(int, count);
    // Each row gets a fresh temporary folder, which is removed when tmp goes out of scope.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    fillFolder(QDir(tmp.path()));
    QCOMPARE(ContarArquivos(tmp.path(), extension), count);
}

void TestHelpers::deleteFiles()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    fillFolder(dir);

    // The return value is the number of files deleted: the three that match.
    QCOMPARE(ApagarArquivos(tmp.path(), QStringLiteral("fds")), 3);
    QVERIFY(!dir.exists(QStringLiteral("PEDVCG.FDS")));
    QVERIFY(!dir.exists(QStringLiteral("main.fds")));
    QVERIFY(!dir.exists(QStringLiteral(".oculto.Fds")));
    // Other names and the matching sub-folder with its contents stay.
    QVERIFY(dir.exists(QStringLiteral("notas.txt")));
    QVERIFY(dir.exists(QStringLiteral("copia.fdsx")));
    QVERIFY(dir.exists(QStringLiteral("fds")));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("BKP.FDS"))).isDir());
    QVERIFY(QDir(dir.filePath(QStringLiteral("BKP.FDS"))).exists(QStringLiteral("dentro.fds")));

    // A second call finds nothing left. A folder that does not exist gives 0 rather than an error.
    QCOMPARE(ApagarArquivos(tmp.path(), QStringLiteral("fds")), 0);
    QCOMPARE(ApagarArquivos(dir.filePath(QStringLiteral("ausente")), QStringLiteral("fds")), 0);
}

void TestHelpers::emptyFolderNameIsNotTheWorkingFolder()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString previous = QDir::currentPath();
    // The working folder is set to one holding A.FDS, so a helper that read an empty name as the
    // current folder would find that file.
    QVERIFY(QDir::setCurrent(tmp.path()));
    QVERIFY(writeFile(QDir(tmp.path()).filePath(QStringLiteral("A.FDS")), "x"));
    // All three calls are made before the working folder is restored. A failing QCOMPARE returns
    // early, and placing the checks first could leave the process in the temporary folder.
    const int counted = ContarArquivos(QString(), QStringLiteral("fds"));
    const int deleted = ApagarArquivos(QString(), QStringLiteral("fds"));
    const int moved = MoverArquivos(QString(), QDir(tmp.path()).filePath(QStringLiteral("destino")),
                                    QStringLiteral("fds"));
    // Restored before the checks run and before tmp removes the folder.
    QDir::setCurrent(previous);
    QCOMPARE(counted, 0);
    QCOMPARE(deleted, 0);
    QCOMPARE(moved, 0);
    QVERIFY(QFileInfo::exists(QDir(tmp.path()).filePath(QStringLiteral("A.FDS"))));
}

void TestHelpers::moveFiles()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QDir root(tmp.path());
    QVERIFY(root.mkdir(QStringLiteral("origem")));
    QVERIFY(root.mkdir(QStringLiteral("destino")));
    const QDir source(root.filePath(QStringLiteral("origem")));
    const QDir destination(root.filePath(QStringLiteral("destino")));
    fillFolder(source);
    // The destination already holds a PEDVCG.FDS, which the move should overwrite, and an
    // unrelated outro.fds, which must be kept.
    QVERIFY(writeFile(destination.filePath(QStringLiteral("PEDVCG.FDS")), "old"));
    QVERIFY(writeFile(destination.filePath(QStringLiteral("outro.fds")), "kept"));

    // Three files are moved, the same three that match in fillFolder. The hidden one travels too.
    QCOMPARE(MoverArquivos(source.path(), destination.path(), QStringLiteral("fds")), 3);

    // The file of the same name was replaced by the moved one.
    QCOMPARE(readFile(destination.filePath(QStringLiteral("PEDVCG.FDS"))), QByteArray("pedvcg"));
    QCOMPARE(readFile(destination.filePath(QStringLiteral("main.fds"))), QByteArray("main"));
    QCOMPARE(readFile(destination.filePath(QStringLiteral(".oculto.Fds"))), QByteArray("hidden"));
    QCOMPARE(readFile(destination.filePath(QStringLiteral("outro.fds"))), QByteArray("kept"));
    // Counting the source again shows the files left it rather than being copied.
    QCOMPARE(ContarArquivos(source.path(), QStringLiteral("fds")), 0);
    QVERIFY(source.exists(QStringLiteral("notas.txt")));
    QVERIFY(QDir(source.filePath(QStringLiteral("BKP.FDS"))).exists(QStringLiteral("dentro.fds")));
    // Neither the matching sub-folder nor the non-matching files are carried over.
    QVERIFY(!destination.exists(QStringLiteral("BKP.FDS")));
    QVERIFY(!destination.exists(QStringLiteral("notas.txt")));
}

void TestHelpers::moveFilesCreatesDestination()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir root(tmp.path());
    QVERIFY(root.mkdir(QStringLiteral("origem")));
    const QDir source(root.filePath(QStringLiteral("origem")));
    QVERIFY(writeFile(source.filePath(QStringLiteral("A.FDS")), "a"));
    // Neither BKP nor BKP/Ultimo exists beforehand, so the move must create both levels.
    const QString destination =
        QDir(root.filePath(QStringLiteral("BKP"))).filePath(QStringLiteral("Ultimo"));

    QCOMPARE(MoverArquivos(source.path(), destination, QStringLiteral("fds")), 1);
    QCOMPARE(readFile(QDir(destination).filePath(QStringLiteral("A.FDS"))), QByteArray("a"));
}

void TestHelpers::moveFilesOntoItselfKeepsFiles()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QDir dir(tmp.path());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("A.FDS")), "a"));
    // The same folder written another way.
    const QString same = dir.filePath(QStringLiteral("."));

    // Nothing counts as moved, and A.FDS must still hold its bytes afterwards rather than being
    // lost.
    QCOMPARE(MoverArquivos(tmp.path(), same, QStringLiteral("fds")), 0);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("A.FDS"))), QByteArray("a"));
}

// QTEST_GUILESS_MAIN builds a QCoreApplication and runs every private slot of TestHelpers.
QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
