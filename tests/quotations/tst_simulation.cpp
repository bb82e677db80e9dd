/*
 * Checks the quotation simulation at two levels: the pricing functions (finalCost, calculate,
 * orderTotals) fed hand-built SimulationValues, and the session's Simulation, which opens one
 * simulation at a time from a concluded order or a catalogue row, recomputes a line and writes
 * SIMULA.FDS. initTestCase builds one installation with the quotation products and sets their tax
 * fields. init closes any open simulation and resets the tax, commission, expense, discount and
 * margin settings before every test, so a changed setting or an open simulation never leaks into
 * the next test. Every worked figure starts from a purchase of 100 whose final cost is 78.75.
 */
#include "quotationfixture.h"

#include "orders/concludedorder.h"
#include "quotations/simulation.h"
#include "quotations/simulationmath.h"

#include <QTest>

using namespace vorpex;
using namespace orderfixture;
using namespace quotationfixture;

// Lets CalcMode be a column type in the data-driven table of calculationModes.
Q_DECLARE_METATYPE(CalcMode)

namespace {

// The worked figures: purchase 100 with input credits ICMS 12 %, PIS 1.65 %, COFINS 7.6 %.
const InputCredits Credits{12, 1.65, 7.6};

// Compares doubles within an absolute 1e-9, so figures computed in a different order, such as
// 78.75 / 0.5 against the code's own division, still match.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

class TestSimulation : public QObject
{
    Q_OBJECT

    std::unique_ptr<Installation> m_inst;
    // Holds the generated program and documents folders; it and the installation live for the
    // whole test object, so all tests share one catalogue.
    QTemporaryDir m_dir;

    TDmDados &dm() { return *m_inst->dm; }
    // Each call reaches the simulation through the session; its open state persists between calls,
    // as secondSimulationIsRefused shows.
    Simulation &sim() { return simulation(*m_inst->session); }

private slots:
    void initTestCase();
    void init();

    void finalCostCredits_data();
    void finalCostCredits();
    void calculationModes_data();
    void calculationModes();
    void orderTotals();

    void fillFromAConcludedOrder();
    void fillFromTheCatalogue_data();
    void fillFromTheCatalogue();
    void secondSimulationIsRefused();
    void recomputeStoresTheLine();
    void productThatLeftTheCatalogue();
};

void TestSimulation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath("programa"));
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"),
                                            m_dir.filePath("documentos"), QStringLiteral("3"));
    addQuotationProducts(*m_inst);
    // Product taxes of the tests: 90001.01 takes every credit, 90002.02 only PIS.
    Table &p = *dm().TbProdutos;
    // INCPISCOF "S" keeps the PIS and COFINS credits; as finalCostCredits shows, TIPOICM "1" drops
    // the ICMS credit and INCPISCOF "N" drops the COFINS credit.
    p.setValue(p.findRow({"CODIGO"}, {Plain}), p.field("INCPISCOF"), "S");
    p.setValue(p.findRow({"CODIGO"}, {Cheap}), p.field("TIPOICM"), "1");
    p.setValue(p.findRow({"CODIGO"}, {Cheap}), p.field("INCPISCOF"), "N");
}

void TestSimulation::init()
{
    // Closing first lets each test's openForProduct or openForOrder succeed, because a second open
    // is refused while one is active.
    sim().close();
    // Tests such as fillFromAConcludedOrder and recomputeStoresTheLine change these settings, so
    // each test starts again from credits 12, 1.65 and 7.6, output ICMS 18, PIS/COFINS 3.65,
    // commission 5, financial expense 2, and no discount or margin.
    setSetting(dm(), "ICMSENTRA", Credits.icms);
    setSetting(dm(), "PISENTRA", Credits.pis);
    setSetting(dm(), "COFINSENTR", Credits.cofins);
    setSetting(dm(), "ICMSSAI", 18.0);
    setSetting(dm(), "PISCONFSAI", 3.65);
    setSetting(dm(), "COMISSAO", 5.0);
    setSetting(dm(), "DESPFINANC", 2.0);
    setSetting(dm(), "DESCONTO", 0.0);
    setSetting(dm(), "MARGEM", 0.0);
}

void TestSimulation::finalCostCredits_data()
{
    // The final cost is the purchase of 100 less the credits the product's tax fields allow: 100 -
    // 12 - 1.65 - 7.6 = 78.75 with all of them, 100 - 1.65 - 7.6 = 90.75 without ICMS, and 100 -
    // 12 - 1.65 = 86.35 without COFINS; an empty TIPOICM acts like "0".
    QTest::addColumn<QString>("tipoIcm");
    QTest::addColumn<QString>("incPisCof");
    QTest::addColumn<double>("cost");
    QTest::newRow("every credit") << "0"
                                  << "S" << 78.75;
    QTest::newRow("empty TIPOICM takes ICMS") << ""
                                              << "S" << 78.75;
    QTest::newRow("no ICMS credit") << "1"
                                    << "S" << 90.75;
    QTest::newRow("no COFINS credit") << "0"
                                      << "N" << 86.35;
}

void TestSimulation::finalCostCredits()
{
    QFETCH(QString, tipoIcm);
    QFETCH(QString, incPisCof);
    QFETCH(double, cost);
    QVERIFY(near(finalCost(100, Credits, {tipoIcm, incPisCof}), cost));
}

void TestSimulation::calculationModes_data()
{
    // Each row gives a mode, an entry price, a margin, one value for all four output rates and a
    // discount. It then gives what calculate must report and leave in the row: whether it
    // computed, the mode it used, its message, the new price and margin, and the margin value
    // VMARCONT.
    QTest::addColumn<CalcMode>("mode");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("margin");
    QTest::addColumn<double>("rates"); // the four output rates, each
    QTest::addColumn<double>("discount");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<int>("usedMode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("newPrice");
    QTest::addColumn<double>("newMargin");
    QTest::addColumn<double>("value");
    // Final cost 78.75 throughout.
    QTest::newRow("mode 2: mark-up 40 %") << CalcMode::MarkUp << 0.0 << 40.0 << 0.0 << 0.0 << true
                                          << 2 << "" << 110.25 << 40.0 << 44.10;
    // Mark-up prices the cost at 78.75 × 1.4 = 110.25, worth 40 % of it, 44.10. With a 10 %
    // discount the price rises to 110.25 / 0.9 = 122.5, so the discounted price and the value stay
    // the same.
    QTest::newRow("mode 2 with a discount") << CalcMode::MarkUp << 0.0 << 40.0 << 0.0 << 10.0
                                            << true << 2 << "" << 122.5 << 40.0 << 44.10;
    // Mode 0 derives the margin from the price; at price 0 it reports margin 0 instead of dividing
    // by zero, and the value is 0 - 78.75.
    QTest::newRow("mode 0: price 0 gives margin 0")
        << CalcMode::MarginFromPrice << 0.0 << 33.0 << 5.0 << 0.0 << true << 0 << "" << 0.0 << 0.0
        << -78.75;
    // Rates of 5 each take 20 % of 150, which is 30; the value is 150 - 78.75 - 30 = 41.25 and the
    // margin 41.25 / 150 = 27.5 %.
    QTest::newRow("mode 0: margin of the price")
        << CalcMode::MarginFromPrice << 150.0 << 0.0 << 5.0 << 0.0 << true << 0 << "" << 150.0
        << (150 - 78.75 - 30.0) / 150 * 100 << 150 - 78.75 - 30.0;
    // Mode 1 solves for the price whose margin plus 20 % of rates leaves the cost: 78.75 / (1 -
    // 0.3 - 0.2) = 157.5, with value 0.3 × 157.5 = 47.25.
    QTest::newRow("mode 1: price of the margin")
        << CalcMode::PriceFromMargin << 0.0 << 30.0 << 5.0 << 0.0 << true << 1 << "" << 78.75 / 0.5
        << 30.0 << 0.3 * 78.75 / 0.5;
    // A 100 % margin leaves mode 1 no price, so calculate reports mode 2 with the mark-up message
    // and prices by mark-up instead: 78.75 × 2 = 157.5.
    QTest::newRow("mode 1 at 100 %: mark-up after the message")
        << CalcMode::PriceFromMargin << 0.0 << 100.0 << 0.0 << 0.0 << true << 2
        << markUpOnlyMessage() << 157.5 << 100.0 << 157.5;
    // Margin 80 plus rates 4 × 5 = 20 reach 100 %, so nothing is computed; the entered price and
    // margin stay, and the row's value, cost and mode are left 0.
    QTest::newRow("mode 1: rates and margin reach 100 %")
        << CalcMode::PriceFromMargin << 99.0 << 80.0 << 5.0 << 0.0 << false << 1
        << ratesReachAllMessage() << 99.0 << 80.0 << 0.0;
    // A 100 % discount is refused in mode 2 the same way, with its own message.
    QTest::newRow("mode 2: discount of 100 %")
        << CalcMode::MarkUp << 99.0 << 40.0 << 0.0 << 100.0 << false << 2
        << discountReachAllMessage() << 99.0 << 40.0 << 0.0;
}

void TestSimulation::calculationModes()
{
    QFETCH(CalcMode, mode);
    QFETCH(double, price);
    QFETCH(double, margin);
    QFETCH(double, rates);
    QFETCH(double, discount);
    QFETCH(bool, computed);
    QFETCH(int, usedMode);
    QFETCH(QString, message);
    QFETCH(double, newPrice);
    QFETCH(double, newMargin);
    QFETCH(double, value);
    SimulationValues row;
    row.precompra = 100;
    row.prevenda = price;
    row.margem = margin;
    row.icmssai = row.piscofsai = row.comissao = row.despfin = rates;
    row.desconto = discount;
    // The tax fields "0" and "S" take every credit, giving the 78.75 that all rows assume.
    const double cost = finalCost(100, Credits, {"0", "S"});
    QVERIFY(near(cost, 78.75));

    // calculate writes its results into row, so the checks below read the row as well as the
    // outcome.
    const CalcOutcome outcome = calculate(row, mode, cost);
    QCOMPARE(outcome.computed, computed);
    QCOMPARE(int(outcome.mode), usedMode);
    QCOMPARE(outcome.message, message);
    QVERIFY2(near(row.prevenda, newPrice), qPrintable(QString::number(row.prevenda, 'f', 6)));
    QVERIFY2(near(row.margem, newMargin), qPrintable(QString::number(row.margem, 'f', 6)));
    QVERIFY2(near(row.vmarcont, value), qPrintable(QString::number(row.vmarcont, 'f', 6)));
    // The final cost and the mode are stored only when the calculation succeeded; a refused one
    // leaves both 0.
    QCOMPARE(row.cusfinal, computed ? cost : 0.0);
    QCOMPARE(row.tipocalc, computed ? usedMode : 0);
}

void TestSimulation::orderTotals()
{
    // The second argument gives the purchase costs 100 and 40. ICMS and discount are weighted by
    // each line's total: (3000 + 2000) / 400 = 12.5 % and 1000 / 400 = 2.5 %.
    SimulationValues a;
    a.prevenda = 150;
    a.total = 300; // two of them
    a.icmssai = 10;
    a.desconto = 0;
    SimulationValues b;
    b.prevenda = 50;
    b.total = 100;
    b.icmssai = 20;
    b.desconto = 10;
    const SimulationTotals t = vorpex::orderTotals({a, b}, {100, 40});
    QCOMPARE(t.orderTotal, 400.0);
    // Unit margins: 150 - (100 + 15) = 35; 50 - (40 + 50 × 0.9 × 0.2 + 5) = -4.
    QVERIFY(near(t.marginTotal, 31));
    QVERIFY(near(t.icms, (300 * 10 + 100 * 20) / 400.0));
    QVERIFY(near(t.desconto, 100 * 10 / 400.0));
    const double d = 2.5 / 100, h = 12.5 / 100;
    // The percent uses the summed unit prices 200 and costs 140 with the weighted rates: (200 -
    // (140 + 200 × 0.975 × 0.125 + 200 × 0.025)) / 200 = 15.3125 %.
    QVERIFY(near(t.marginPercent, (200 - (140 + 200 * (1 - d) * h + 200 * d)) / 200 * 100));
    // No lines give 0 % instead of a division by a zero total.
    QCOMPARE(vorpex::orderTotals({}, {}).marginPercent, 0.0);
}

void TestSimulation::fillFromAConcludedOrder()
{
    // A settings margin of 25 prices a line that has no margin of its own at 100 × 1.25 = 125.
    setSetting(dm(), "MARGEM", 25.0);
    ConcludedOrder order;
    order.NUM = "000031";
    order.FECHADO = "S";
    const auto item = [](const QString &code, double margem, double pre, double qua) {
        ConcludedOrderItem i;
        i.COD = code;
        i.ESPECIF = "ITEM " + code;
        i.MARGEM = margem;
        i.PRE = pre;
        i.QUA = qua;
        return i;
    };
    // The middle item is not in the catalogue, so it is reported and skipped, and only two rows
    // are written.
    order.itens = {item(Plain, 0, 95, 2), item("99999.99", 0, 1, 1), item(Promoted, 33, 70, 1)};
    QStringList errors;
    // Opening from an order marks the simulation as an order form, unlike openForProduct.
    QVERIFY(sim().openForOrder(order, &errors));
    QVERIFY(sim().orderForm());
    QCOMPARE(errors, QStringList{"ERRO: Código não cadastrado na tabela de produtos: 99999.99"});
    // The rows are read back from SIMULA.FDS on disk, so the checks prove they were written and
    // not only held in memory.
    const std::unique_ptr<Table> file = loadFile("TbSimulacao", m_inst->userFile("SIMULA.FDS"));
    QCOMPARE(file->physicalRowCount(), 2);
    const auto real = [&](int row, const char *name) { return file->real(row, file->field(name)); };
    QCOMPARE(file->text(0, file->field("NUM")), order.NUM);
    QCOMPARE(real(0, "PRECOMPRA"), 100.0);
    QCOMPARE(real(0, "PREVENDA"), 125.0); // the settings margin over the purchase price
    QCOMPARE(real(0, "PREINI"), 125.0);
    QCOMPARE(real(0, "MARGEM"), 40.0); // no margin on the item
    QCOMPARE(real(0, "TOTAL"), 190.0); // the order's price × quantity
    QCOMPARE(real(0, "ICMSSAI"), 18.0);
    QCOMPARE(real(0, "PISCOFSAI"), 3.65);
    QCOMPARE(real(0, "DESPFIN"), 2.0);
    // The promoted product's purchase price is 80, and the item's own margin of 33 is kept.
    QCOMPARE(real(1, "PRECOMPRA"), 80.0); // promotion
    QCOMPARE(real(1, "MARGEM"), 33.0);
}

void TestSimulation::fillFromTheCatalogue_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("settingsMargin");
    QTest::addColumn<double>("purchase");
    QTest::addColumn<double>("sale");
    // With settings margin 0, one unit opened from the catalogue sells at 120 for the plain
    // product and 90 for the promoted one; a settings margin of 10 gives 100 × 1.1 = 110 instead.
    QTest::newRow("retail price") << Plain << 0.0 << 100.0 << 120.0;
    QTest::newRow("settings margin") << Plain << 10.0 << 100.0 << 110.0;
    QTest::newRow("promotion") << Promoted << 0.0 << 80.0 << 90.0;
}

void TestSimulation::fillFromTheCatalogue()
{
    QFETCH(QString, code);
    QFETCH(double, settingsMargin);
    QFETCH(double, purchase);
    QFETCH(double, sale);
    setSetting(dm(), "MARGEM", settingsMargin);
    const Table &list = *dm().TbProdutos;
    QString error;
    // The simulation then holds exactly one line, with quantity 1, a total equal to the sale price
    // and margin 0.
    QVERIFY(sim().openForProduct(list, list.findRow({"CODIGO"}, {code}), &error));
    QVERIFY(error.isEmpty());
    QVERIFY(!sim().orderForm());
    const SimulationValues v = sim().values(0);
    QCOMPARE(sim().table().physicalRowCount(), 1);
    QCOMPARE(v.precompra, purchase);
    QCOMPARE(v.prevenda, sale);
    QCOMPARE(v.total, sale);
    QCOMPARE(v.qua, 1.0);
    QCOMPARE(v.margem, 0.0);
}

void TestSimulation::secondSimulationIsRefused()
{
    const Table &list = *dm().TbProdutos;
    QString error;
    QVERIFY(sim().openForProduct(list, list.findRow({"CODIGO"}, {Plain}), &error));
    // While one simulation is open, any second open fails; the product message ends in " !" and
    // the order message in ".".
    QVERIFY(!sim().openForProduct(list, 0, &error));
    QCOMPARE(error, QStringLiteral("ATENÇÃO: Tabela de simulação ocupada !"));
    QStringList errors;
    QVERIFY(!sim().openForOrder(ConcludedOrder{}, &errors));
    QCOMPARE(errors, QStringList{"ATENÇÃO: Tabela de simulação ocupada."});
    // The refused opens leave the single open line in place; only close frees the table for a new
    // open.
    QCOMPARE(sim().table().physicalRowCount(), 1); // the open simulation is untouched
    sim().close();
    QVERIFY(sim().openForProduct(list, 0, &error));
}

void TestSimulation::recomputeStoresTheLine()
{
    // With the output rates at 0 the line follows the plain mark-up figures: 78.75 × 1.4 = 110.25,
    // value 44.10, total 3 × 110.25 = 330.75.
    setSetting(dm(), "ICMSSAI", 0.0);
    setSetting(dm(), "PISCONFSAI", 0.0);
    setSetting(dm(), "COMISSAO", 0.0);
    setSetting(dm(), "DESPFINANC", 0.0);
    const Table &list = *dm().TbProdutos;
    QString error;
    QVERIFY(sim().openForProduct(list, list.findRow({"CODIGO"}, {Plain}), &error));
    SimulationValues v = sim().values(0);
    v.margem = 40;
    v.qua = 3;
    // setValues returns an empty message when it accepts the edited margin and quantity;
    // leaveField then recomputes the line in mark-up mode and stores it in SIMULA.FDS, as the file
    // read below shows.
    QVERIFY(sim().setValues(0, v).isEmpty());
    const CalcOutcome outcome = sim().leaveField(0, CalcMode::MarkUp);
    QVERIFY(outcome.computed);
    const std::unique_ptr<Table> file = loadFile("TbSimulacao", m_inst->userFile("SIMULA.FDS"));
    const auto real = [&](const char *name) { return file->real(0, file->field(name)); };
    QVERIFY(near(real("CUSFINAL"), 78.75));
    QVERIFY(near(real("PREVENDA"), 110.25));
    QVERIFY(near(real("VMARCONT"), 44.10));
    QVERIFY(near(real("TOTAL"), 3 * 110.25));
    QCOMPARE(real("TIPOCALC"), 2.0);
    // CalcPed totals the lines from their stored values, here a single line of 330.75.
    const SimulationTotals totals = sim().CalcPed();
    QVERIFY(near(totals.orderTotal, 3 * 110.25));
}

void TestSimulation::productThatLeftTheCatalogue()
{
    ConcludedOrder order;
    ConcludedOrderItem i;
    i.COD = Cheap;
    i.QUA = 1;
    order.itens = {i};
    QStringList errors;
    QVERIFY(sim().openForOrder(order, &errors));
    Table &t = sim().table();
    // The code is changed in the table after opening, so the line names a product the catalogue
    // lacks.
    t.setValue(0, t.field("COD"), "99999.99");
    const SimulationValues before = sim().values(0);
    // CalcSimula looks the product up again, fails with the not-found message and leaves the sale
    // price as it was.
    const CalcOutcome outcome = sim().CalcSimula(0, CalcMode::MarkUp);
    QVERIFY(!outcome.computed);
    QCOMPARE(outcome.message, QStringLiteral("Código não encontrado no arquivo de produtos."));
    QCOMPARE(sim().values(0).prevenda, before.prevenda);
}

QTEST_GUILESS_MAIN(TestSimulation)
#include "tst_simulation.moc"
