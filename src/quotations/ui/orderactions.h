#pragma once

// Entry points of the concluded orders windows ("Simulação", "Gerar Orçamento") and of the
// quotation window ("Simulador financeiro"): each asks its questions through the session's
// prompts, shows its messages and opens the simulator or the quotation printout, modally
// over parent.

class QWidget;

namespace vorpex {

class Session;
struct ConcludedOrder;
struct RowRef;

// "Simulação": a saved order is refused with "Pedido não finalizado. Operação não permitida";
// otherwise the simulator opens on the order's items (order form), unless a simulation is
// already open ("ATENÇÃO: Tabela de simulação ocupada.").
void openOrderSimulation(Session &session, const ConcludedOrder &order, QWidget *parent);

// "Gerar Orçamento": a saved order is refused; after "Confirma fechamento do Orçamento?" the
// order becomes a concluded quotation; "Exportação concluida. Imprimir orçamento?" then the
// two layout questions and the printout.
void generateQuotationFromOrder(Session &session, const ConcludedOrder &order, QWidget *parent);

// "Simulador financeiro": the simulator on one catalogue product (single form); item is the
// product the main window shows selected.
void openProductSimulation(Session &session, const RowRef &item, QWidget *parent);

} // namespace vorpex
