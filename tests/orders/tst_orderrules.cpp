/*
 * Checks the order rules that need no window: numbering of new orders per kind, six-digit number
 * texts, totals and their texts, the concluded state of a stored header, the closing summary, and
 * the texts and tables that differ between VC and PD. Each test fills the empty tables of a
 * TestSession through addRow and calls the rule functions directly. init empties the header, item
 * and quotation tables before every test, so no rows carry over from one test to the next.
 */
#include "testsession.h"

#include "data/dmdados.h"
#include "data/table.h"
#include "orders/currentorder.h"
#include "orders/orderkind.h"
#include "orders/ordernumber.h"
#include "orders/orderstate.h"
#include "orders/ordersummary.h"
#include "orders/ordertotals.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorpex;

using Items = QList<QPair<double, double>>; // price, quantity
// Both declarations let the pair list and OrderState be used as QTest data columns.
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(OrderState)

namespace {

// Builds a row of storedFieldCount null values and sets only the named fields, each at the index
// the table gives for its name. The row returned by appendRow is what the tests later pass to
// removeRow and concludedState.
int addRow(Table &t, const QVariantMap &values)
{
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

} // namespace

class TestOrderRules : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void incNumPedNew_data();
    void incNumPedNew();
    void numberingLeavesTheTablesWhereTheyWere();
    void numbersHaveSixDigits();
    void mainWindowTotals_data();
    void mainWindowTotals();
    void orderWindowTotals();
    void calculaTotalAnnouncesTheKind();
    void concludedState_data();
    void concludedState();
    void summary_data();
    void summary();
    void kindDifferences();

private:
    TestSession m_session; // empty tables with their definitions
    TDmDados &m_dm = m_session.dm;
};

void TestOrderRules::init()
{
    // The session and its tables live for the whole run, so all six tables the tests write to are
    // cleared here.
    for (Table *t : {m_dm.TbPedVCG, m_dm.TbPedPDG, m_dm.TbItensVCG, m_dm.TbItensPE, m_dm.TbItensPao,
                     m_dm.TbOrcGeral})
        t->clear();
}

void TestOrderRules::incNumPedNew_data()
{
    QTest::addColumn<QStringList>("vc");
    QTest::addColumn<QStringList>("pd");
    QTest::addColumn<QList<double>>("quotations");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("expected");

    // Each row gives the VC, PD and quotation numbers present, the kind passed to IncNumPedNew and
    // the result. The result is one above the highest number in that kind's own table: VC 000001,
    // 000003, 000002 give 4, and quotations 7, 7, 3 give 8 whatever the VC numbers are. Kind 4
    // gives 0.
    QTest::newRow("first VC") << QStringList{} << QStringList{} << QList<double>{} << 1 << 1;
    QTest::newRow("next VC") << QStringList{"000001", "000003", "000002"} << QStringList{}
                             << QList<double>{} << 1 << 4;
    QTest::newRow("highest deleted is reused")
        << QStringList{"000001", "000002"} << QStringList{} << QList<double>{} << 1 << 3;
    QTest::newRow("PD apart from VC")
        << QStringList{"000007"} << QStringList{} << QList<double>{} << 2 << 1;
    QTest::newRow("VC apart from PD")
        << QStringList{} << QStringList{"000004"} << QList<double>{} << 1 << 1;
    QTest::newRow("next PD") << QStringList{"000009"} << QStringList{"000004"} << QList<double>{}
                             << 2 << 5;
    QTest::newRow("quotation") << QStringList{"000009"} << QStringList{} << QList<double>{7, 7, 3}
                               << 3 << 8;
    QTest::newRow("first quotation") << QStringList{} << QStringList{} << QList<double>{} << 3 << 1;
    QTest::newRow("other kind") << QStringList{"000009"} << QStringList{} << QList<double>{} << 4
                                << 0;
}

void TestOrderRules::incNumPedNew()
{
    QFETCH(QStringList, vc);
    QFETCH(QStringList, pd);
    QFETCH(QList<double>, quotations);
    QFETCH(int, tipo);
    for (const QString &n : vc)
        addRow(*m_dm.TbPedVCG, {{"NUM", n}});
    for (const QString &n : pd)
        addRow(*m_dm.TbPedPDG, {{"NUM", n}});
    for (double n : quotations)
        addRow(*m_dm.TbOrcGeral, {{"NUMORC", n}});
    // For this row 000003 is added first and the next number is 4. Once that row is removed the
    // next number falls back to 3, so numbering reads the rows present rather than a stored
    // counter.
    if (QTest::currentDataTag() == QByteArray("highest deleted is reused")) {
        // 000003 existed and was deleted: the next closing takes its number again.
        const int row = addRow(*m_dm.TbPedVCG, {{"NUM", "000003"}});
        QCOMPARE(IncNumPedNew(m_dm, 1), 4);
        m_dm.TbPedVCG->removeRow(row);
    }
    QTEST(IncNumPedNew(m_dm, tipo), "expected");
}

void TestOrderRules::numberingLeavesTheTablesWhereTheyWere()
{
    // Three headers are added, each with one item. After locate, the items table holds only the
    // row matching the located header, and the test reads that table both before and after
    // numbering.
    for (const char *n : {"000001", "000002", "000003"}) {
        addRow(*m_dm.TbPedVCG, {{"NUM", n}});
        addRow(*m_dm.TbItensVCG, {{"NUM", n}, {"COD", "10001.01"}});
    }
    Table &headers = *m_dm.TbPedVCG;
    QVERIFY(headers.locate({"NUM"}, {"000002"}));
    QCOMPARE(m_dm.TbItensVCG->rowCount(), 1);
    // IncNumPedNew finds the highest number, 000003, yet must leave the header table on 000002 and
    // the items table on that header's item.
    QCOMPARE(IncNumPedNew(m_dm, 1), 4);
    QCOMPARE(headers.text("NUM"), QString("000002"));
    QCOMPARE(m_dm.TbItensVCG->text("NUM"), QString("000002"));
}

void TestOrderRules::numbersHaveSixDigits()
{
    // Numbers are padded with zeros to six digits, and MaxOrderNumber is formatted as six nines.
    QCOMPARE(formatOrderNumber(1), QString("000001"));
    QCOMPARE(formatOrderNumber(123456), QString("123456"));
    QCOMPARE(formatOrderNumber(MaxOrderNumber), QString("999999"));
}

void TestOrderRules::mainWindowTotals_data()
{
    QTest::addColumn<Items>("items");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("count");

    // The number in the count text is the number of rows, but its singular or plural word follows
    // the total quantity. One row of quantity 3 reads "1 Itens", two halves adding up to 1 read "2
    // Item", and a total of 0 reads "Itens".
    QTest::newRow("no items") << Items{} << "R$ 0,00"
                              << "0 Itens";
    QTest::newRow("one item of quantity 1") << Items{{10.5, 1}} << "R$ 10,50"
                                            << "1 Item";
    QTest::newRow("two items of quantity 1") << Items{{10, 1}, {5, 1}} << "R$ 15,00"
                                             << "2 Itens";
    QTest::newRow("one item of quantity 3") << Items{{1000, 3}} << "R$ 3.000,00"
                                            << "1 Itens";
    QTest::newRow("halves making 1") << Items{{2, 0.5}, {4, 0.5}} << "R$ 3,00"
                                     << "2 Item";
}

void TestOrderRules::mainWindowTotals()
{
    QFETCH(Items, items);
    for (const auto &[pre, qua] : items)
        addRow(*m_dm.TbItensPE, {{"COD", QString::number(pre)}, {"PRE", pre}, {"QUA", qua}});
    const OrderTotals t = totalsOf(*m_dm.TbItensPE);
    QTEST(mainWindowValueText(t), "value");
    QTEST(mainWindowItemsText(t), "count");
}

void TestOrderRules::orderWindowTotals()
{
    // OrderTotals holds the value, the total quantity and the item count, in that order. The
    // window texts show all three with two decimals in Brazilian format.
    const OrderTotals t{1234.5, 2.5, 2};
    QCOMPARE(windowValueText(t), QString("1.234,50"));
    QCOMPARE(windowQuantityText(t), QString("2,50"));
    QCOMPARE(windowItemsText(t), QString("2,00"));
}

void TestOrderRules::calculaTotalAnnouncesTheKind()
{
    // VC totals come from TbItensPE and PD totals from TbItensPao. So the 10 × 2 row gives VC a
    // total of 20, and the two single rows give PD 3 + 4 = 7.
    addRow(*m_dm.TbItensPE, {{"COD", "1"}, {"PRE", 10.0}, {"QUA", 2.0}});
    addRow(*m_dm.TbItensPao, {{"COD", "1"}, {"PRE", 3.0}, {"QUA", 1.0}});
    addRow(*m_dm.TbItensPao, {{"COD", "2"}, {"PRE", 4.0}, {"QUA", 1.0}});
    CurrentOrder &vc = currentOrder(m_session.session, OrderKind::VC);
    CurrentOrder &pd = currentOrder(m_session.session, OrderKind::PD);
    // Each CalculaTotal call emits totalsChanged once, and only on its own order.
    QSignalSpy vcSpy(&vc, &CurrentOrder::totalsChanged);
    QSignalSpy pdSpy(&pd, &CurrentOrder::totalsChanged);
    QCOMPARE(vc.CalculaTotal(), 20.0);
    QCOMPARE(vcSpy.size(), 1);
    QCOMPARE(pdSpy.size(), 0);
    QCOMPARE(pd.CalculaTotal(), 7.0);
    QCOMPARE(pdSpy.size(), 1);
    // VC: value 20, quantity 2, one item. PD: value 7, two items of quantity 1 each.
    QCOMPARE(vc.totals(), (OrderTotals{20, 2, 1}));
    QCOMPARE(pd.totals(), (OrderTotals{7, 2, 2}));
}

void TestOrderRules::concludedState_data()
{
    QTest::addColumn<QString>("fechado");
    QTest::addColumn<QDate>("transmitted");
    QTest::addColumn<OrderState>("state");
    // FECHADO "S" alone means Closed, "N" means Saved, and "S" together with a transmission date
    // means Transmitted.
    QTest::newRow("closed") << "S" << QDate() << OrderState::Closed;
    QTest::newRow("saved") << "N" << QDate() << OrderState::Saved;
    QTest::newRow("transmitted") << "S" << QDate(2024, 3, 1) << OrderState::Transmitted;
}

void TestOrderRules::concludedState()
{
    QFETCH(QString, fechado);
    QFETCH(QDate, transmitted);
    // An invalid date is stored as a null value rather than as an invalid QDate, so the header has
    // no transmission date at all.
    const int row =
        addRow(*m_dm.TbPedVCG,
               {{"NUM", "000001"},
                {"FECHADO", fechado},
                {"DTATRANSM", transmitted.isValid() ? QVariant(transmitted) : QVariant()}});
    QTEST(vorpex::concludedState(*m_dm.TbPedVCG, row), "state");
}

void TestOrderRules::summary_data()
{
    QTest::addColumn<QString>("transportadora");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("question");

    const QStringList head{"LOJA: 01 - MATRIZ - SAO PAULO - SP", "CLIENTE: AUTO PECAS SOL-000123",
                           "VENDEDOR: JOAO", "PRAZO: 30 DIAS", "TIPO DE ENTREGA: Transportadora"};
    // The tail keeps an empty line between the item counts and the total. The transporter line
    // goes between head and tail only when a transporter is named.
    const QStringList tail{"QUANTIDADE DE ITENS: 3,50", "NÚMERO DE ITENS: 2,00", "",
                           "TOTAL DO PEDIDO: R$ 1.050,25"};
    QTest::newRow("closing with transporter")
        << "RAPIDO SUL" << int(ClosingMode::Close)
        << head + QStringList{"TRANSPORTADORA: RAPIDO SUL"} + tail
        << "Confirma fechamento do Pedido?";
    QTest::newRow("saving without transporter")
        << "" << int(ClosingMode::Save) << head + tail << "Confirma Salvamento do Pedido?";
}

void TestOrderRules::summary()
{
    QFETCH(QString, transportadora);
    QFETCH(int, mode);
    OrderChoices c;
    c.loja = "01 - MATRIZ - SAO PAULO - SP";
    c.cliente = "AUTO PECAS SOL-000123";
    c.vendedor = "JOAO";
    c.prazo = "30 DIAS";
    c.tipoEntrega = "Transportadora";
    c.transportadora = transportadora;
    const OrderSummary s = orderSummary(c, OrderTotals{1050.25, 3.5, 2}, ClosingMode(mode));
    QTEST(s.lines(), "lines");
    QTEST(s.question, "question");
    // data() is the lines joined with newlines, followed by one more newline at the end.
    QCOMPARE(s.data(), s.lines().join(u'\n') + u'\n');
}

void TestOrderRules::kindDifferences()
{
    QCOMPARE(orderWindowTitle(OrderKind::VC), QString("::: INCLUSÃO VENDA CASADA :::"));
    QCOMPARE(orderWindowTitle(OrderKind::PD), QString("::: INCLUSÃO VENDA PÃO DIÁRIO :::"));
    // Only VC drops the space before the colon, and only when the flag is false; PD keeps the
    // space in the case checked here.
    QCOMPARE(stockLabel(OrderKind::VC, true), QString("Disponível na Loja : "));
    QCOMPARE(stockLabel(OrderKind::VC, false), QString("Disponível na Loja: "));
    QCOMPARE(stockLabel(OrderKind::PD, false), QString("Disponível na Loja : "));
    // PD numbering uses kind 2, the same kind the numbering rows pass to IncNumPedNew for PD.
    QCOMPARE(numberKind(OrderKind::PD), 2);
    QCOMPARE(orderTables(m_dm, OrderKind::PD).itensPedidos, m_dm.TbItensPDG);
}

QTEST_GUILESS_MAIN(TestOrderRules)
#include "tst_orderrules.moc"
