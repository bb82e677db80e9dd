#pragma once

#include "orders/ordermessages.h"
#include "quotations/simulationmath.h"

#include <QString>
#include <QStringList>

namespace vorpex {

class Session;
class TDmDados;
class Table;
struct ConcludedOrder;

// The price simulation over its table (TbSimulacao, "SIMULA.FDS", written after every
// change, all or nothing). The table is open exactly while the simulator window is: a second
// simulation is refused meanwhile. Each new simulation starts from an empty table. The
// session holds one (simulation(session)).
class Simulation
{
public:
    enum class Origin { None = 0, Quotation = 1, ConcludedOrder = 2 };

    explicit Simulation(Session &session);

    Session &session() const { return m_session; }
    Table &table() const;
    bool isOpen() const { return m_origin != Origin::None; }
    Origin origin() const { return m_origin; }
    // The order form (a concluded order's items) or the single product form.
    bool orderForm() const { return m_origin == Origin::ConcludedOrder; }

    // "Simulação" of a concluded order: one line per item whose product is in the catalogue.
    // errors receives what to show, in order: the refusal when a simulation is open, or one
    // error per item skipped. True when the window is to open.
    bool openForOrder(const ConcludedOrder &order, QStringList *errors);
    // "Simulador financeiro" of the quotation window: the list's row (the catalogue's
    // selected product) as one line. False with the refusal when a simulation is open.
    bool openForProduct(const Table &list, int row, QString *error);
    // Closing the window.
    void close();

    // The line of a row id, and back (a pending edit of the window is stored with it).
    SimulationValues values(int rowId) const;
    OrderMessage setValues(int rowId, const SimulationValues &values);

    // CalcSimula: recomputes the line in the mode, stores and writes it. The outcome's
    // message is shown by the window (a product that left the catalogue stops it with
    // "Código não encontrado no arquivo de produtos.").
    CalcOutcome CalcSimula(int rowId, CalcMode mode);
    // Leaving an editable field with the values typed in the window: the line computed on
    // them in the mode, TOTAL := QUA × PREVENDA, stored and written at once. A refused
    // calculation (or a product that left the catalogue) stores nothing: the line and its
    // file stay as they were.
    CalcOutcome leaveField(int rowId, const SimulationValues &typed, CalcMode mode);
    // The same on the stored values.
    CalcOutcome leaveField(int rowId, CalcMode mode);
    // CalcPed: the order totals over every line.
    SimulationTotals CalcPed() const;

    // The final cost of a line's product; false when the product is not in the catalogue.
    bool finalCostOf(int rowId, double *cost) const;
    InputCredits credits() const;
    static QString notFoundMessage();

private:
    bool open(Origin origin, QString *refusal, const QString &busyText);

    Session &m_session;
    Origin m_origin = Origin::None;
};

Simulation &simulation(Session &session);

// "Pedido não finalizado. Operação não permitida": the refusal of a saved (not closed) order
// by "Simulação" and "Gerar Orçamento".
QString orderNotClosedMessage();

} // namespace vorpex
