/*
 * Implements the simulator's money rules on plain values: the final cost of a product from its
 * purchase price and the input credits, one line's price or margin in one of three modes, and the
 * order totals over all lines. calculate checks the mode's inputs before it writes anything, so a
 * refusal returns with the row untouched and only a message. orderTotals repeats the per-line
 * margin formula and then recomputes the order's margin percentage from summed unit prices and
 * costs with the rates weighted by TOTAL. Messages come back as text for the caller to show.
 */
#include "quotations/simulationmath.h"

namespace vorpex {

double finalCost(double purchasePrice, const InputCredits &credits, const ProductTaxes &product)
{
    // PIS is always credited, while ICMS needs TIPOICM empty or "0" and COFINS needs INCPISCOF
    // "S". For example, purchase 100 with credits 18, 1.65 and 7.6 and both flags set gives 100 -
    // 27.25 = 72.75.
    const QString tipoIcm = product.tipoIcm.trimmed();
    const double icms =
        tipoIcm.isEmpty() || tipoIcm == u"0" ? purchasePrice * credits.icms / 100 : 0.0;
    const double pis = purchasePrice * credits.pis / 100;
    const double cofins =
        product.incPisCof.trimmed() == u"S" ? purchasePrice * credits.cofins / 100 : 0.0;
    return purchasePrice - (icms + pis + cofins);
}

QString markUpOnlyMessage()
{
    return QStringLiteral("O valor de Margem de Contribuição informado não pode ser calculado, a "
                          "não que você utilize a opção MARK-UP");
}

QString ratesReachAllMessage()
{
    return QStringLiteral(
        "A soma das taxas (ICMS, PIS/COFINS, comissão e despesa financeira) com a "
        "margem chega a 100%. O preço não pode ser calculado: reduza a margem ou "
        "as taxas, ou utilize a opção MARK-UP.");
}

QString discountReachAllMessage()
{
    return QStringLiteral("Com desconto de 100% ou mais o preço não pode ser calculado. Informe um "
                          "desconto menor.");
}

CalcOutcome calculate(SimulationValues &row, CalcMode mode, double cost)
{
    CalcOutcome outcome;
    // h, d and m are fractions, so 20 % becomes 0.2.
    const double h = row.outputRates();
    const double d = row.desconto / 100;
    const double m = row.margem / 100;

    // The margin message is kept and the calculation goes on in MarkUp. outcome.mode then tells
    // the caller which mode actually ran.
    if (mode == CalcMode::PriceFromMargin && row.margem >= 100) {
        outcome.message = markUpOnlyMessage();
        mode = CalcMode::MarkUp;
    }
    outcome.mode = mode;
    // Modes 1 and 2 divide by (1 - d), so a discount of 100 % or more would divide by zero or give
    // a negative price. Mode 0 never divides by it.
    if (mode != CalcMode::MarginFromPrice && d >= 1) {
        outcome.message = discountReachAllMessage();
        return outcome;
    }
    // With h + m at 1 or more, 1 - (h + m) is zero or negative; for example, h 0.3 and m 0.7 are
    // refused.
    if (mode == CalcMode::PriceFromMargin && h + m >= 1) {
        outcome.message = ratesReachAllMessage();
        return outcome;
    }

    switch (mode) {
    case CalcMode::MarginFromPrice: {
        const double p = row.prevenda;
        // The price less the cost, the rates on the discounted price and the discount itself. For
        // example, p 100, cost 60, h 0.2 and d 0.1 give 100 - (60 + 18 + 10) = 12, so the margin
        // is 12 %.
        const double v = p - (cost + (1 - d) * p * h + d * p);
        row.vmarcont = v;
        // A price of zero or less gives a margin of 0 instead of dividing by it.
        row.margem = p > 0 ? v / p * 100 : 0.0;
        break;
    }
    case CalcMode::PriceFromMargin: {
        // For example, cost 60, h 0.2, m 0.1 and d 0 give p = 60 / 0.7 ≈ 85.71 and vmarcont ≈
        // 8.57.
        const double p = cost / (1 - (h + m)) / (1 - d);
        row.prevenda = p;
        row.vmarcont = m * (p - d * p);
        break;
    }
    case CalcMode::MarkUp: {
        // For example, cost 60 with a 50 % margin and no discount gives 90.
        const double p = cost * (1 + m) / (1 - d);
        row.prevenda = p;
        row.vmarcont = m * (p - d * p);
        break;
    }
    }
    // The cost and the mode are stored only on a successful calculation, after the refusals have
    // returned.
    row.cusfinal = cost;
    row.tipocalc = int(mode);
    outcome.computed = true;
    return outcome;
}

SimulationTotals orderTotals(const std::vector<SimulationValues> &rows,
                             const std::vector<double> &costs)
{
    SimulationTotals t;
    double totalCost = 0, totalPrice = 0;
    double wIcms = 0, wPis = 0, wCom = 0, wDesp = 0, wDesc = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SimulationValues &r = rows[i];
        // A line without a matching cost counts as cost 0.
        const double c = i < costs.size() ? costs[i] : 0.0;
        const double p = r.prevenda;
        const double d = r.desconto / 100;
        // This is a unit margin that QUA does not multiply, so a line of 10 units adds the same as
        // one of 1.
        t.marginTotal += p - (c + p * (1 - d) * r.outputRates() + p * d);
        totalCost += c;
        totalPrice += p;
        t.orderTotal += r.total;
        // Each rate is weighted by the line's TOTAL, so larger lines count more in the order's
        // rates.
        wIcms += r.total * r.icmssai;
        wPis += r.total * r.piscofsai;
        wCom += r.total * r.comissao;
        wDesp += r.total * r.despfin;
        wDesc += r.total * r.desconto;
    }
    // With an order total of 0, every weighted rate stays 0.
    if (t.orderTotal != 0) {
        t.icms = wIcms / t.orderTotal;
        t.pisCofins = wPis / t.orderTotal;
        t.comissao = wCom / t.orderTotal;
        t.despFin = wDesp / t.orderTotal;
        t.desconto = wDesc / t.orderTotal;
    }
    if (totalPrice != 0) {
        const double d = t.desconto / 100;
        const double h = (t.despFin + t.icms + t.pisCofins + t.comissao) / 100;
        // The order percentage comes from summed unit prices and costs with the weighted rates,
        // not from an average of the lines' margins.
        t.marginPercent = (totalPrice - (totalCost + totalPrice * (1 - d) * h + totalPrice * d)) /
                          totalPrice * 100;
    }
    return t;
}

} // namespace vorpex
