/*
 * Runs the quotation and concluded-order commands: each checks its refusals first, opens the
 * session's Simulation or creates a quotation, and shows every message through the session's
 * prompts. The simulator window runs modally, and its print action builds the simulation report
 * from the simulation table at the moment it is pressed.
 */
#include "quotations/ui/orderactions.h"

#include "data/edition.h"
#include "data/prompts.h"
#include "data/rowref.h"
#include "data/session.h"
#include "data/table.h"
#include "orders/concludedorder.h"
#include "quotations/orderquotation.h"
#include "quotations/simulation.h"
#include "quotations/ui/quotationpreview.h"
#include "quotations/ui/tfsimulacao.h"
#include "reports/simulationreport.h"
#include "reports/ui/reportpreview.h"

namespace vorpex {

namespace {

report::SimulationPrint simulationPrint(Simulation &simulation)
{
    report::SimulationPrint print;
    // The product name is the edition title with its ":: " and " ::" marks removed.
    print.productName = editionTitle(simulation.session().Sistema)
                            .remove(QStringLiteral(":: "))
                            .remove(QStringLiteral(" ::"));
    const Table &t = simulation.table();
    // Each physical row index is passed as the row id to values, so every stored line is printed
    // in table order.
    for (int row = 0; row < t.physicalRowCount(); ++row) {
        const SimulationValues v = simulation.values(row);
        print.lines.push_back({t.text(row, t.field(QStringLiteral("COD"))),
                               t.text(row, t.field(QStringLiteral("ESPECIF"))), v.icmssai,
                               v.piscofsai, v.comissao, v.despfin, v.desconto, v.precompra,
                               v.margem, v.prevenda, v.vmarcont, v.cusfinal});
    }
    return print;
}

void showSimulator(Simulation &simulation, QWidget *parent)
{
    TfSimulacao window(simulation, parent);
    // The lambda captures the stack window by reference, which holds because it can only run
    // during window.exec().
    window.setPrinter([&simulation, &window] {
        report::ReportPreview::showModal(report::simulationReport(simulationPrint(simulation)),
                                         &window);
    });
    window.exec();
}

} // namespace

void openOrderSimulation(Session &session, const ConcludedOrder &order, QWidget *parent)
{
    Prompts &prompts = session.prompts();
    // The order's refusal is checked before the simulation is touched, so a refused order leaves
    // the table free.
    if (const QString refused = checkOrderSimulation(order); !refused.isEmpty()) {
        prompts.error(refused);
        return;
    }
    Simulation &sim = simulation(session);
    QStringList errors;
    const bool opened = sim.openForOrder(order, &errors);
    // Skipped-item errors are shown even when the simulation opens, before the window appears.
    for (const QString &error : errors)
        prompts.error(error);
    if (opened)
        showSimulator(sim, parent);
}

void generateQuotationFromOrder(Session &session, const ConcludedOrder &order, QWidget *parent)
{
    Prompts &prompts = session.prompts();
    const OrderQuotation r = quotationFromOrder(session, order, prompts);
    if (!r.created) {
        prompts.show(r.message.kind, r.message.text);
        return;
    }
    // The printout and its layout questions follow only a confirmation.
    if (prompts.confirm(QStringLiteral("Exportação concluida. Imprimir orçamento?")))
        askAndPreviewQuotation(session, r.numero, r.valor, parent);
}

void openProductSimulation(Session &session, const RowRef &item, QWidget *parent)
{
    Simulation &sim = simulation(session);
    QString error;
    // Without a table, opened is false and error stays empty, so nothing is shown.
    const bool opened = item.table && sim.openForProduct(*item.table, item.rowId, &error);
    if (!error.isEmpty())
        session.prompts().error(error);
    if (opened)
        showSimulator(sim, parent);
}

} // namespace vorpex
