/*
 * Tests the payment-term helpers and the transporter rule against small tables built in memory.
 * init empties the term-band, policy and transporter tables before every data row and loads three
 * order-value bands. Each _data slot lists cases, and the slot of the same name fetches them and
 * compares the result of one free function of the orders code. Rows are added only through addRow,
 * so each case names just the fields it needs and leaves the others null. The policy-window and
 * transporter tests append their own rows on top of the cleared tables.
 */
#include "data/dmdados.h"
#include "data/table.h"
#include "orders/paymentterms.h"
#include "orders/transporterrule.h"
#include "pricing/discountprofile.h"
#include "testsession.h"

#include <QTest>

using namespace vorpex;

// Registers Instalments with Qt's meta-type system, so QTest can use it as a column type in
// addColumn, QFETCH and QTEST.
Q_DECLARE_METATYPE(Instalments)

namespace {

// Builds a row sized to the table's stored field count and puts each value at the index that
// t.field gives for its key. Fields that no key names stay as null QVariants. It returns whatever
// appendRow returns.
int addRow(Table &t, const QVariantMap &values)
{
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

// Every slot is value-initialised to zero first, then the listed days are copied from the front.
// For example, days({28, 42}) gives 28, 42 and zeros after them, which is what the "before" and
// "expected" columns compare against.
Instalments days(std::initializer_list<int> first)
{
    Instalments d{};
    std::copy(first.begin(), first.end(), d.begin());
    return d;
}

} // namespace

// Each test slot is paired with a _data slot of the same name. init runs before every data row, so
// each row sees only the three bands plus any rows its own slot adds.
class TestPaymentTerms : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void calcPrazoParcelas_data();
    void calcPrazoParcelas();
    void validaPrazos_data();
    void validaPrazos();
    void averageTermAtClosing_data();
    void averageTermAtClosing();
    void averageTermOfThePolicyWindow_data();
    void averageTermOfThePolicyWindow();
    void policyChecksInTheirOrder_data();
    void policyChecksInTheirOrder();
    void policyWindowRows_data();
    void policyWindowRows();
    void transporterRule_data();
    void transporterRule();
    void transporterNeeded_data();
    void transporterNeeded();

private:
    // m_dm is initialised from m_session, so it must stay declared after m_session; members are
    // constructed in declaration order.
    TestSession m_session; // empty tables with their definitions
    TDmDados &m_dm = m_session.dm;
};

void TestPaymentTerms::init()
{
    // TbPolPrazos and TbTransp are cleared as well, because policyWindowRows and transporterRule
    // append rows on every data row; without the clear, rows from earlier rows would pile up and
    // show up in the results.
    for (Table *t : {m_dm.TbPrazos, m_dm.TbPolPrazos, m_dm.TbTransp})
        t->clear();
    // Bands in table order; an order value of exactly ATE belongs to the band.
    addRow(*m_dm.TbPrazos, {{"DE", 0.0}, {"ATE", 199.99}, {"PRAZOMEDIO", 14}});
    // The bands leave gaps: nothing covers values between 199.99 and 200.0, and the "between
    // bands" and "in a gap" cases rely on that.
    addRow(*m_dm.TbPrazos, {{"DE", 200.0}, {"ATE", 499.99}, {"PRAZOMEDIO", 28}});
    addRow(*m_dm.TbPrazos, {{"DE", 500.0}, {"ATE", 999.99}, {"PRAZOMEDIO", 42}});
}

// CalcPrazoParcelas receives the count, the first day and the interval, and writes into the
// "before" array. Slot k gets first + k × interval: a count of 3 at 30/30 gives 30, 60, 90, and a
// count of 2 at 28/14 gives 28, 42. For a count of 12, the expected array holds ten days.
void TestPaymentTerms::calcPrazoParcelas_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("interval");
    QTest::addColumn<Instalments>("before");
    QTest::addColumn<Instalments>("expected");

    const Instalments zeros{};
    Instalments nines;
    nines.fill(9);
    QTest::newRow("3 x 30") << 3 << 30 << 30 << zeros << days({30, 60, 90});
    QTest::newRow("2 x 28/14") << 2 << 28 << 14 << zeros << days({28, 42});
    QTest::newRow("12 fill ten") << 12 << 30 << 30 << zeros
                                 << days({30, 60, 90, 120, 150, 180, 210, 240, 270, 300});
    // A count of zero or below still writes the first day into slot 0 and nothing else.
    QTest::newRow("0 writes the first") << 0 << 7 << 5 << zeros << days({7});
    QTest::newRow("negative writes the first") << -2 << 7 << 5 << zeros << days({7});
    // Slots past the count keep their earlier values: starting from all nines, a count of 2 at
    // 10/10 overwrites only the first two slots, with 10 and 20.
    Instalments kept = nines;
    kept[0] = 10;
    kept[1] = 20;
    QTest::newRow("others kept") << 2 << 10 << 10 << nines << kept;
}

void TestPaymentTerms::calcPrazoParcelas()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, interval);
    QFETCH(Instalments, before);
    // CalcPrazoParcelas changes `before` in place, and that same array is what QTEST compares.
    CalcPrazoParcelas(count, first, interval, before);
    QTEST(before, "expected");
}

// Rules these rows pin down: a single instalment on day 0 fails, as does any zero day within the
// count. Days must also all differ, so 28, 42, 28 fails even though the equal days are not
// adjacent. A count of 0, a negative count, and a count of 11 with all zeros all pass, and so does
// a count of 12 over ten filled days.
void TestPaymentTerms::validaPrazos_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Instalments>("instalments");
    QTest::addColumn<bool>("valid");

    QTest::newRow("1, day 0") << 1 << days({0}) << false;
    QTest::newRow("1, day 30") << 1 << days({30}) << true;
    QTest::newRow("0 instalments") << 0 << days({}) << true;
    QTest::newRow("4, no days between") << 4 << days({30, 30, 30, 30}) << false;
    QTest::newRow("2, second 0") << 2 << days({30, 0}) << false;
    QTest::newRow("3 different") << 3 << days({28, 42, 56}) << true;
    QTest::newRow("3, equal not side by side") << 3 << days({28, 42, 28}) << false;
    QTest::newRow("12 from ten days")
        << 12 << days({30, 60, 90, 120, 150, 180, 210, 240, 270, 300}) << true;
    QTest::newRow("11, zeros") << 11 << days({}) << true;
    QTest::newRow("negative") << -1 << days({}) << true;
}

void TestPaymentTerms::validaPrazos()
{
    QFETCH(int, count);
    QFETCH(Instalments, instalments);
    QTEST(ValidaPrazos(count, instalments), "valid");
}

void TestPaymentTerms::averageTermAtClosing_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("allowed");

    QTest::newRow("first band") << 50.0 << 14.0;
    QTest::newRow("exactly ATE") << 199.99 << 14.0;
    QTest::newRow("between bands") << 199.995 << 28.0;
    QTest::newRow("last band") << 999.99 << 42.0;
    QTest::newRow("above every band") << 5000.0 << 0.0;
}

void TestPaymentTerms::averageTermAtClosing()
{
    QFETCH(double, value);
    QTEST(allowedAverageTermAtClosing(*m_dm.TbPrazos, value), "allowed");
}

// The policy-window lookup needs the value to lie within DE..ATE of a band, both ends included. So
// 199.995, which sits in the gap, gives 0 here, while the closing lookup gives 28 for the same
// value.
void TestPaymentTerms::averageTermOfThePolicyWindow_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("allowed");

    QTest::newRow("first band") << 0.0 << 14.0;
    QTest::newRow("exactly ATE") << 499.99 << 28.0;
    QTest::newRow("exactly DE") << 500.0 << 42.0;
    QTest::newRow("in a gap") << 199.995 << 0.0;
    QTest::newRow("above every band") << 5000.0 << 0.0;
}

void TestPaymentTerms::averageTermOfThePolicyWindow()
{
    QFETCH(double, value);
    QTEST(allowedAverageTerm(*m_dm.TbPrazos, value), "allowed");
}

// An empty message means the policy passes. The average-term check runs before the day check. In
// "average before days", 4 instalments with no interval would fail the day check, but an average
// of 42 against the 28 allowed at 300 is reported first. At 5000 no band applies, so the allowed
// term is 0 and any positive average is refused.
void TestPaymentTerms::policyChecksInTheirOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("average");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");

    const QString average = QStringLiteral("Prazo médio inválido para o valor do pedido");
    const QString days = QStringLiteral("Informe prazo válido");
    QTest::newRow("cash") << 0 << 0 << 0 << 0 << 100.0 << QString();
    QTest::newRow("equal average passes") << 1 << 28 << 0 << 28 << 300.0 << QString();
    QTest::newRow("average above the band") << 1 << 42 << 0 << 42 << 300.0 << average;
    QTest::newRow("average before days") << 4 << 42 << 0 << 42 << 300.0 << average;
    QTest::newRow("1 instalment, day 0") << 1 << 0 << 0 << 0 << 300.0 << days;
    QTest::newRow("4 instalments, no interval") << 4 << 7 << 0 << 7 << 300.0 << days;
    QTest::newRow("above every band refuses a term") << 1 << 7 << 0 << 7 << 5000.0 << average;
}

void TestPaymentTerms::policyChecksInTheirOrder()
{
    QFETCH(int, count);
    QFETCH(int, first);
    QFETCH(int, interval);
    QFETCH(int, average);
    QFETCH(double, value);
    // Only the four fields the check reads are set from the row; the rest of PaymentPolicy keeps
    // its defaults.
    PaymentPolicy p;
    p.numParc = count;
    p.diasPrimei = first;
    p.diasEntPar = interval;
    p.prazoMedio = average;
    QTEST(checkPolicyForValue(p, *m_dm.TbPrazos, value), "message");
}

// The filter is built from the customer's payment type, the allowed average term and a search
// text. Cash-like types (A VISTA, CONTRA APRESENTACAO, or any unknown type) see rows whose form is
// cash or presentation, whatever the allowed term. A PRAZO at 28 sees its own term rows up to 28
// plus the term-0 rows, but not APRESENTACAO 30. A FATURAR at 42 sees everything. The search
// behaves like LIKE: "_" matches one character, an apostrophe is plain text, and matching is
// case-sensitive.
void TestPaymentTerms::policyWindowRows_data()
{
    QTest::addColumn<QString>("tipoPagamento");
    QTest::addColumn<double>("allowed");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("cash customer sees cash forms whatever their term")
        << "A VISTA" << 0.0 << ""
        << QStringList{"A VISTA", "APRESENTACAO 30", "CONTRA APRESENTACAO"};
    QTest::newRow("presentation as cash")
        << "CONTRA APRESENTACAO" << 0.0 << ""
        << QStringList{"A VISTA", "APRESENTACAO 30", "CONTRA APRESENTACAO"};
    QTest::newRow("unknown type as cash")
        << "BOLETO" << 100.0 << ""
        << QStringList{"A VISTA", "APRESENTACAO 30", "CONTRA APRESENTACAO"};
    QTest::newRow("term customer up to the allowed term")
        << "A PRAZO" << 28.0 << "" << QStringList{"28 DIAS", "A VISTA", "CONTRA APRESENTACAO"};
    QTest::newRow("invoiced customer")
        << "A FATURAR" << 42.0 << ""
        << QStringList{"28 DIAS",   "42 DIAS", "A VISTA", "APRESENTACAO 30", "CONTRA APRESENTACAO",
                       "FATURAR 30"};
    QTest::newRow("no band: average 0 only")
        << "A FATURAR" << 0.0 << "" << QStringList{"A VISTA", "CONTRA APRESENTACAO"};
    QTest::newRow("search") << "A FATURAR" << 42.0 << "DIAS" << QStringList{"28 DIAS", "42 DIAS"};
    QTest::newRow("search with wildcard")
        << "A FATURAR" << 42.0 << "2_ D" << QStringList{"28 DIAS"};
    QTest::newRow("apostrophe is text") << "A VISTA" << 0.0 << "D'A" << QStringList{};
    QTest::newRow("search is case-sensitive") << "A FATURAR" << 42.0 << "dias" << QStringList{};
}

void TestPaymentTerms::policyWindowRows()
{
    Table &p = *m_dm.TbPolPrazos;
    const struct
    {
        const char *description;
        int average;
        const char *form;
    } policies[] = {{"A VISTA", 0, "A VISTA"},
                    {"CONTRA APRESENTACAO", 0, "CONTRA APRESENTACAO"},
                    {"APRESENTACAO 30", 30, "CONTRA APRESENTACAO"},
                    {"28 DIAS", 28, "A PRAZO"},
                    {"42 DIAS", 42, "A PRAZO"},
                    {"FATURAR 30", 30, "A FATURAR"}};
    // CODIGO runs 1 to 6 in the order of the policies array, because ++code is evaluated before
    // each row is added.
    int code = 0;
    for (const auto &policy : policies)
        addRow(p, {{"CODIGO", ++code},
                   {"DESCRICAO", policy.description},
                   {"PRAZOMEDIO", policy.average},
                   {"DESCFORVORPEX", policy.form}});
    QFETCH(QString, tipoPagamento);
    QFETCH(double, allowed);
    QFETCH(QString, search);
    // With DESCRICAO as the active index, rowIdAt walks the filtered rows in description order,
    // which is why every expected list is sorted alphabetically.
    p.setActiveIndex(QStringLiteral("DESCRICAO"));
    p.setFilter(policyWindowFilter(tipoPagamento, allowed, search));
    QStringList shown;
    for (int pos = 0; pos < p.rowCount(); ++pos)
        shown << p.text(p.rowIdAt(pos), p.field("DESCRICAO"));
    // The filter is lifted before QTEST, which returns on a mismatch, so a failing row never
    // leaves the table filtered.
    p.clearFilter();
    QTEST(shown, "expected");
}

// A transporter is looked up by its FANTASIA name, and the profile's ICMS discount decides whether
// the user is asked anything. FRETEPESO "S" keeps the discount silently. With "N" and a discount
// of 4, the user is asked: answering yes sets the code and zeroes the discount, answering no
// clears the code and keeps 4. An unknown name clears the code and returns the not-found message.
void TestPaymentTerms::transporterRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("icms");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<double>("icmsAfter");

    const QString notFound = QStringLiteral("Transportadora não localizada");
    QTest::newRow("unknown") << "NENHUMA" << 0.0 << true << "" << notFound << false << 0.0;
    QTest::newRow("no ICMS discount") << "SEM FRETE" << 0.0 << true << "0002"
                                      << "" << false << 0.0;
    QTest::newRow("grants the ICMS difference") << "COM FRETE" << 4.0 << true << "0001"
                                                << "" << false << 4.0;
    QTest::newRow("does not grant, yes") << "SEM FRETE" << 4.0 << true << "0002"
                                         << "" << true << 0.0;
    QTest::newRow("does not grant, no") << "SEM FRETE" << 4.0 << false << ""
                                        << "" << true << 4.0;
}

void TestPaymentTerms::transporterRule()
{
    Table &t = *m_dm.TbTransp;
    addRow(t, {{"TRAN", "0001"}, {"FANTASIA", "COM FRETE"}, {"FRETEPESO", "S"}});
    addRow(t, {{"TRAN", "0002"}, {"FANTASIA", "SEM FRETE"}, {"FRETEPESO", "N"}});
    // The cursor is put on TRAN order at its first row, and the checks after the call expect both
    // the index and the current row to be unchanged.
    t.setActiveIndex(QStringLiteral("TRAN"));
    t.first();
    QFETCH(QString, name);
    QFETCH(double, icms);
    QFETCH(bool, answer);
    DiscountProfile perfil;
    perfil.vPerDescDifICMS = icms;
    RecordingPrompts prompts;
    prompts.confirmAnswer = answer;
    // The reference is taken before the call, so afterwards it shows every question
    // RecordingPrompts recorded during ValidaTrans.
    const QStringList &questions = prompts.questions;
    // Starting from "stale" proves that ValidaTrans writes the code on every path, including
    // writing an empty code.
    QString code = QStringLiteral("stale");
    const OrderMessage message = ValidaTrans(t, perfil, name, prompts, code);
    QTEST(code, "code");
    QTEST(message.text, "message");
    QTEST(!questions.isEmpty(), "asked");
    if (!questions.isEmpty())
        QCOMPARE(questions,
                 QStringList{
                     "Transportadora selecionada não concede Diferencial de ICMS!\n\nConfirma?"});
    QTEST(perfil.vPerDescDifICMS, "icmsAfter");
    // The transporters stay in code order on their first row.
    QCOMPARE(t.activeIndex(), QString("TRAN"));
    QCOMPARE(t.text("TRAN"), QString("0001"));
}

// Only the exact texts "Transportadora" and "Aereo" need a transporter; the match is
// case-sensitive, and an empty type needs none.
void TestPaymentTerms::transporterNeeded_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("needed");
    QTest::newRow("Transportadora") << "Transportadora" << true;
    QTest::newRow("Aereo") << "Aereo" << true;
    QTest::newRow("counter") << "Retira no Balcão" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other case") << "TRANSPORTADORA" << false;
}

void TestPaymentTerms::transporterNeeded()
{
    QFETCH(QString, tipo);
    QTEST(vorpex::transporterNeeded(tipo), "needed");
}

QTEST_GUILESS_MAIN(TestPaymentTerms)
#include "tst_paymentterms.moc"
