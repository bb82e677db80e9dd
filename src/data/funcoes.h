#pragma once

#include <QString>

namespace vorpex {

class Table;

// Description of an ERP order status (three upper-case letters); empty for an unknown code.
QString GetDescSituacaoPedido(const QString &code);

// Payment type of a customer from the customer conditions (TbCDVF): "A VISTA", "A PRAZO"
// or "A FATURAR"; "A VISTA" when the customer has no row there.
QString ConsultaTipoPagamentoCliente(const Table &tbCdvf, qint64 customerCode,
                                     const QString &edition);

// "A VISTA" 1, "A PRAZO" 2, "A FATURAR" 3, "CONTRA APRESENTACAO" 4, anything else 0 (exact).
int GetCodFormaLegado(const QString &paymentForm);

// Text of a payment form code; for "A PRAZO" (2) it lists the instalment days.
QString GetDescFormaLegado(int code, int instalments, int firstDay, int interval);

// Tax origin of a product (TbProdutos.CSTA): "IMP" for 1, 2 and 3, "NAC" otherwise, empty for none.
QString GetDescrCSTA(const QString &csta);

QString IfThenElse(bool condition, const QString &ifTrue, const QString &ifFalse);

} // namespace vorpex
