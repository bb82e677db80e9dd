#pragma once

// The simulation printout ("TfRSimulacao"): one line per simulated product of an order.

#include "reports/report.h"

#include <QString>

#include <vector>

namespace vorpex::report {

struct SimulationPrintLine
{
    QString cod;
    QString especif;
    double icmssai = 0, piscofsai = 0, comissao = 0, despfin = 0, desconto = 0;
    double precompra = 0, margem = 0, prevenda = 0, vmarcont = 0, cusfinal = 0;
};

struct SimulationPrint
{
    QString productName; // "NEW Vorpex" / "NEW PELORAMA"
    std::vector<SimulationPrintLine> lines;
};

// A4 landscape, the title and column titles on every page.
Report simulationReport(const SimulationPrint &simulation);

} // namespace vorpex::report
