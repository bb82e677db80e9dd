#pragma once

#include <QString>

#include <vector>

namespace vorpex {

// The money rules of the price simulation, on plain values. Rates and margins are
// percentages; every price is a unit price.

// Input credits of the settings record (TbMain): ICMSENTRA, PISENTRA, COFINSENTR.
struct InputCredits
{
    double icms = 0;
    double pis = 0;
    double cofins = 0;
};

// The product fields the credits depend on.
struct ProductTaxes
{
    QString tipoIcm;   // TIPOICM: "0" or empty takes the ICMS credit
    QString incPisCof; // INCPISCOF: "S" takes the COFINS credit
};

// Final acquisition cost: the purchase price less the ICMS, PIS and COFINS credits.
double finalCost(double purchasePrice, const InputCredits &credits, const ProductTaxes &product);

// The calculation modes of " Tipo de cálculo ".
enum class CalcMode {
    MarginFromPrice = 0, // "Margem a partir do preço"
    PriceFromMargin = 1, // "Preço a partir da margem"
    MarkUp = 2,          // "Preço a partir do custo - Mark-Up"
};

// One simulation line's numbers (the fields of TbSimulacao the simulator uses).
struct SimulationValues
{
    double precompra = 0; // PRECOMPRA
    double prevenda = 0;  // PREVENDA, the negotiated price
    double preini = 0;    // PREINI
    double margem = 0;    // MARGEM, percent
    double qua = 0;       // QUA
    double total = 0;     // TOTAL
    double icmssai = 0;   // output rates, percent
    double piscofsai = 0;
    double comissao = 0;
    double despfin = 0;
    double desconto = 0;
    double cusfinal = 0; // CUSFINAL
    double vmarcont = 0; // VMARCONT
    int tipocalc = 0;    // TIPOCALC

    // The four output rates H (ICMS, PIS/COFINS, commission, financial expense), a fraction.
    double outputRates() const { return (icmssai + piscofsai + comissao + despfin) / 100; }
};

// What a calculation did.
struct CalcOutcome
{
    bool computed = false;                     // false: the row was left as it was
    CalcMode mode = CalcMode::MarginFromPrice; // the mode the row was computed in
    QString message; // shown before (a fallback) or instead of (a refusal) the result
};

// Computes a line in the mode, with its final cost C: mode 0 gives the margin of the price,
// modes 1 and 2 the price of the margin. Mode 1 with a margin of 100 % or more falls back to
// mode 2 after its message. A price that cannot be computed (mode 1 when the output rates and
// the margin reach 100 %, a discount of 100 % or more) is refused with a message and the line
// stays as it was.
CalcOutcome calculate(SimulationValues &row, CalcMode mode, double cost);

QString markUpOnlyMessage();       // mode 1 with a margin of 100 % or more
QString ratesReachAllMessage();    // mode 1 when the rates and the margin reach 100 %
QString discountReachAllMessage(); // a discount of 100 % or more

// The order totals over every line (CalcPed). Margins and prices are unit values summed
// over the lines; only the order total and the weights of the rates use TOTAL.
struct SimulationTotals
{
    double orderTotal = 0;    // "Total do pedido"
    double marginTotal = 0;   // "Total de margem de contribuição"
    double marginPercent = 0; // the order's margin percentage
    // The rates weighted by TOTAL, percent.
    double icms = 0, pisCofins = 0, comissao = 0, despFin = 0, desconto = 0;
};
// costs[i] is the final cost of rows[i].
SimulationTotals orderTotals(const std::vector<SimulationValues> &rows,
                             const std::vector<double> &costs);

} // namespace vorpex
