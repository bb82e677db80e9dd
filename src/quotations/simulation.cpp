/*
 * Drives the price simulation table (TbSimulacao): filling it from a concluded order or from a
 * single catalogue row, reading and writing a line's values, and recalculating one line or the
 * whole simulation. open refuses while isOpen() holds and otherwise sets m_origin; close sets
 * m_origin back to None. Every write goes through a TableChange on the table and hands back the
 * save's error. Recalculation gets the line's final cost from its product's tax columns and the
 * input credits, runs calculate, and stores the result with setValues.
 */
#include "quotations/simulation.h"

#include "data/dmdados.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/concludedorder.h"
#include "pricing/pricing.h"
#include "quotations/quotationslog.h"

namespace vorpex {

namespace {

// Reads a numeric settings column from TbMain's current row, else from its first row; gives 0 when
// the table has no rows.
double settingsValue(const TDmDados &dm, const char *name)
{
    const Table &main = *dm.TbMain;
    const int row = main.currentRowId() >= 0 ? main.currentRowId() : main.rowIdAt(0);
    return row < 0 ? 0.0 : main.real(row, main.field(QLatin1String(name)));
}

// Purchase and sale prices of a catalogue row at the store: the wholesale and retail
// prices (their promotional columns when marked), the sale price being the purchase price
// with the settings margin when that is not 0.
struct StorePrices
{
    double purchase = 0;
    double sale = 0;
};

StorePrices pricesOf(const TDmDados &dm, const Table &list, int row)
{
    const auto real = [&](const char *name) {
        return list.real(row, list.field(QLatin1String(name)));
    };
    // Any non-blank Exp_OkLoja switches both prices to the promotional columns.
    const bool promotion =
        !list.text(row, list.field(QStringLiteral("Exp_OkLoja"))).trimmed().isEmpty();
    StorePrices p;
    p.purchase = real(promotion ? "PreAtaPro" : "PreAta");
    const double margem = settingsValue(dm, "MARGEM");
    // Purchase 100 with MARGEM 25 gives a sale price of 125; with MARGEM 0 the sale price is the
    // stored retail price instead.
    p.sale =
        margem != 0 ? p.purchase * (1 + margem / 100) : real(promotion ? "PreVarPro" : "PreVar");
    return p;
}

} // namespace

Simulation::Simulation(Session &session)
    : m_session(session)
{}

Simulation &simulation(Session &session)
{
    return session.part<Simulation>();
}

QString orderNotClosedMessage()
{
    return QStringLiteral("Pedido não finalizado. Operação não permitida");
}

QString Simulation::notFoundMessage()
{
    return QStringLiteral("Código não encontrado no arquivo de produtos.");
}

Table &Simulation::table() const
{
    return *m_session.dm().TbSimulacao;
}

// The input credits are the ICMS, PIS and COFINS entry rates from the settings, in that order.
InputCredits Simulation::credits() const
{
    const TDmDados &dm = m_session.dm();
    return {settingsValue(dm, "ICMSENTRA"), settingsValue(dm, "PISENTRA"),
            settingsValue(dm, "COFINSENTR")};
}

// The table is cleared only after the busy check, so a refused open leaves the running
// simulation's rows untouched. Pending edits are cancelled before the clear.
bool Simulation::open(Origin origin, QString *refusal, const QString &busyText)
{
    if (isOpen()) {
        *refusal = busyText;
        return false;
    }
    m_origin = origin;
    table().cancel();
    table().clear();
    return true;
}

// Closing cancels pending edits but keeps the rows; the next open clears them.
void Simulation::close()
{
    table().cancel();
    m_origin = Origin::None;
}

// Items whose code is not in the catalogue add an error and are skipped, and the rest become
// lines. A return of true with errors means the simulation opened anyway.
bool Simulation::openForOrder(const ConcludedOrder &order, QStringList *errors)
{
    QString refusal;
    if (!open(Origin::ConcludedOrder, &refusal,
              QStringLiteral("ATENÇÃO: Tabela de simulação ocupada."))) {
        *errors << refusal;
        return false;
    }
    TDmDados &dm = m_session.dm();
    Table &t = table();
    const Table &products = *dm.TbProdutos;
    TableChange change(dm, {&t});
    for (const ConcludedOrderItem &item : order.itens) {
        const QString code = item.COD.trimmed();
        const int p = products.findRow({QStringLiteral("CODIGO")}, {code});
        if (p < 0) {
            *errors << QStringLiteral("ERRO: Código não cadastrado na tabela de produtos: ") + code;
            continue;
        }
        const StorePrices prices = pricesOf(dm, products, p);
        // MARGEM and QUA default to 0 when the item has none; a margin of 0 is then written as 40.
        const double margem = item.MARGEM.value_or(0);
        const double qua = item.QUA.value_or(0);
        QVariantList values(t.storedFieldCount());
        const auto set = [&](const char *name, const QVariant &value) {
            values[t.field(QLatin1String(name))] = value;
        };
        set("ICMSSAI", settingsValue(dm, "ICMSSAI"));
        set("PISCOFSAI", settingsValue(dm, "PISCONFSAI"));
        set("COMISSAO", settingsValue(dm, "COMISSAO"));
        set("DESPFIN", settingsValue(dm, "DESPFINANC"));
        set("DESCONTO", settingsValue(dm, "DESCONTO"));
        set("NUM", order.NUM);
        set("COD", code);
        set("MARGEM", margem != 0 ? margem : 40.0);
        set("PRECOMPRA", prices.purchase);
        set("PREVENDA", prices.sale);
        set("PREINI", prices.sale);
        set("QUA", qua);
        set("TOTAL", item.PRE.value_or(0) * qua);
        set("ESPECIF", item.ESPECIF);
        set("TIPOCALC", 0.0);
        // TOTAL is the order's own price PRE × QUA, while PREVENDA and PREINI hold the store sale
        // price.
        t.appendRow(values);
    }
    // The cursor is put on the first line before the save.
    t.first();
    // A failed save is added to the errors, but the simulation stays open on the lines in memory.
    if (const QString error = change.save(); !error.isEmpty())
        *errors << error;
    qCInfo(lcQuotations) << "simulation of order" << order.NUM << "opened with"
                         << t.physicalRowCount() << "lines";
    return true;
}

bool Simulation::openForProduct(const Table &list, int row, QString *error)
{
    if (!open(Origin::Quotation, error, QStringLiteral("ATENÇÃO: Tabela de simulação ocupada !")))
        return false;
    TDmDados &dm = m_session.dm();
    Table &t = table();
    // With no row the simulation opens empty; the busy check and the clear have already run.
    if (row < 0)
        return true;
    const StorePrices prices = pricesOf(dm, list, row);
    // A single-product line starts with margin 0 and quantity 1, so its TOTAL equals the sale
    // price.
    QVariantList values(t.storedFieldCount());
    const auto set = [&](const char *name, const QVariant &value) {
        values[t.field(QLatin1String(name))] = value;
    };
    set("ICMSSAI", settingsValue(dm, "ICMSSAI"));
    set("PISCOFSAI", settingsValue(dm, "PISCONFSAI"));
    set("COMISSAO", settingsValue(dm, "COMISSAO"));
    set("DESPFIN", settingsValue(dm, "DESPFINANC"));
    set("DESCONTO", settingsValue(dm, "DESCONTO"));
    set("MARGEM", 0.0);
    set("PRECOMPRA", prices.purchase);
    set("PREVENDA", prices.sale);
    set("PREINI", prices.sale);
    set("QUA", 1.0);
    set("TOTAL", prices.sale);
    set("ESPECIF", list.text(row, list.field(QStringLiteral("ESPECIF"))));
    set("COD", list.text(row, list.field(QStringLiteral("CODIGO"))).trimmed());
    set("TIPOCALC", 0.0);
    TableChange change(dm, {&t});
    t.appendRow(values);
    t.first();
    if (const QString saveError = change.save(); !saveError.isEmpty())
        *error = saveError; // shown; the simulation still opens on the line in memory
    return true;
}

SimulationValues Simulation::values(int rowId) const
{
    const Table &t = table();
    const auto real = [&](const char *name) { return t.real(rowId, t.field(QLatin1String(name))); };
    SimulationValues v;
    v.precompra = real("PRECOMPRA");
    v.prevenda = real("PREVENDA");
    v.preini = real("PREINI");
    v.margem = real("MARGEM");
    v.qua = real("QUA");
    v.total = real("TOTAL");
    v.icmssai = real("ICMSSAI");
    v.piscofsai = real("PISCOFSAI");
    v.comissao = real("COMISSAO");
    v.despfin = real("DESPFIN");
    v.desconto = real("DESCONTO");
    v.cusfinal = real("CUSFINAL");
    v.vmarcont = real("VMARCONT");
    v.tipocalc = int(real("TIPOCALC"));
    return v;
}

OrderMessage Simulation::setValues(int rowId, const SimulationValues &v)
{
    Table &t = table();
    // Pending edits are dropped first, so only these values are written.
    t.cancel();
    TableChange change(m_session.dm(), {&t});
    const auto set = [&](const char *name, double value) {
        t.setValue(rowId, t.field(QLatin1String(name)), value);
    };
    set("PRECOMPRA", v.precompra);
    set("PREVENDA", v.prevenda);
    set("PREINI", v.preini);
    set("MARGEM", v.margem);
    set("QUA", v.qua);
    set("TOTAL", v.total);
    set("ICMSSAI", v.icmssai);
    set("PISCOFSAI", v.piscofsai);
    set("COMISSAO", v.comissao);
    set("DESPFIN", v.despfin);
    set("DESCONTO", v.desconto);
    set("CUSFINAL", v.cusfinal);
    set("VMARCONT", v.vmarcont);
    set("TIPOCALC", double(v.tipocalc));
    if (const QString error = change.save(); !error.isEmpty())
        return OrderMessage::error(error);
    return {};
}

// Returns false when the line's COD is not in the catalogue, and cost is then left as it was.
bool Simulation::finalCostOf(int rowId, double *cost) const
{
    const Table &t = table();
    const Table &products = *m_session.dm().TbProdutos;
    const int p = products.findRow({QStringLiteral("CODIGO")},
                                   {t.text(rowId, t.field(QStringLiteral("COD"))).trimmed()});
    if (p < 0)
        return false;
    const ProductTaxes taxes{products.text(p, products.field(QStringLiteral("TIPOICM"))),
                             products.text(p, products.field(QStringLiteral("INCPISCOF")))};
    *cost = finalCost(t.real(rowId, t.field(QStringLiteral("PRECOMPRA"))), credits(), taxes);
    return true;
}

CalcOutcome Simulation::CalcSimula(int rowId, CalcMode mode)
{
    CalcOutcome outcome;
    outcome.mode = mode;
    // An out-of-range row returns computed false with no message.
    if (rowId < 0 || rowId >= table().physicalRowCount())
        return outcome;
    double cost = 0;
    if (!finalCostOf(rowId, &cost)) {
        outcome.message = notFoundMessage();
        return outcome;
    }
    SimulationValues v = values(rowId);
    // calculate may change v; only a computed result is written back.
    outcome = calculate(v, mode, cost);
    if (!outcome.computed)
        return outcome;
    // A failed write turns the outcome into not computed, with the save's error as its message.
    if (const OrderMessage error = setValues(rowId, v); !error.isEmpty()) {
        outcome.computed = false;
        outcome.message = error.text;
    }
    return outcome;
}

// Recalculates from the stored values; an out-of-range row gives computed false with no message.
CalcOutcome Simulation::leaveField(int rowId, CalcMode mode)
{
    if (rowId < 0 || rowId >= table().physicalRowCount())
        return CalcOutcome{false, mode, {}};
    return leaveField(rowId, values(rowId), mode);
}

// Unlike CalcSimula, the calculation starts from the values the user typed. TOTAL is recomputed
// afterwards as QUA × PREVENDA, so 3 × 12.50 gives 37.50.
CalcOutcome Simulation::leaveField(int rowId, const SimulationValues &typed, CalcMode mode)
{
    CalcOutcome outcome;
    outcome.mode = mode;
    if (rowId < 0 || rowId >= table().physicalRowCount())
        return outcome;
    double cost = 0;
    if (!finalCostOf(rowId, &cost)) {
        outcome.message = notFoundMessage();
        return outcome;
    }
    // Computed on the typed values; a refused line keeps every stored value (and its file).
    SimulationValues v = typed;
    outcome = calculate(v, mode, cost);
    if (!outcome.computed)
        return outcome;
    v.total = v.qua * v.prevenda;
    if (const OrderMessage error = setValues(rowId, v); !error.isEmpty()) {
        outcome.computed = false;
        outcome.message = error.text;
    }
    return outcome;
}

SimulationTotals Simulation::CalcPed() const
{
    std::vector<SimulationValues> rows;
    std::vector<double> costs;
    // Walks the physical rows in order, pairing each line's stored values with its cost at the
    // same position.
    for (int row = 0; row < table().physicalRowCount(); ++row) {
        double cost = 0;
        // A line whose product is missing contributes a cost of 0 instead of stopping the totals.
        finalCostOf(row, &cost);
        rows.push_back(values(row));
        costs.push_back(cost);
    }
    return orderTotals(rows, costs);
}

} // namespace vorpex
