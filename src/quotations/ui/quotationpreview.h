#pragma once

#include "reports/quotationreport.h"

class QWidget;

namespace vorpex {

class Session;

// The printout of a stored quotation in the maximised preview, laid out by the answers.
void previewQuotation(Session &session, double numero, double valor,
                      const report::QuotationLayout &layout, QWidget *parent);
// The same after the two questions ("Imprimir orçamento com fotos ?", "... Código da peça ?").
void askAndPreviewQuotation(Session &session, double numero, double valor, QWidget *parent);

} // namespace vorpex
