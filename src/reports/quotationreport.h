#pragma once

// The quotation printout ("TfRelOrcamento"): one quotation with its customer, vehicle and
// complaint, its items (with photos, supplier logos and QR codes of the codes as asked), the
// parts and services totals and the payment conditions to fill in by hand.

#include "reports/report.h"

#include <QDate>
#include <QImage>
#include <QString>

#include <vector>

namespace vorpex::report {

// The two answers before printing and the account's user type.
struct QuotationLayout
{
    bool detailed = false;     // "Imprimir orçamento com fotos ?": photos and supplier logos
    bool codes = false;        // "Imprimir orçamento com Código da peça ?": code and QR code
    bool customerUser = false; // user type "1": the factory number is not printed

    // The factory number column is printed only in the short layout of a non-customer.
    bool factoryNumber() const { return !detailed && !customerUser; }
};

struct QuotationPrintLine
{
    QString codigo;  // CODIGO, exactly as stored: the QR code's content
    QString especif; // ESPECIF
    QString aplicac; // the applications of the code's catalogue rows, joined
    QString numFab;  // NumFab
    QString servico; // SERVICO: "S" counts under the services
    double quant = 0;
    double preco = 0;
    QImage photo; // detailed: the part photo, or the blank picture when it has none
    QImage logo;  // detailed: the supplier logo; null leaves its place empty

    double total() const { return preco * quant; }
    bool service() const { return servico.trimmed() == u"S"; }
};

struct QuotationPrint
{
    double numorc = 0;
    QDate data;
    QString cliente;
    QString nomeVend;
    QString foneCliFix;
    QString foneCliCel;
    QString placa;
    QString modelo;
    QString cor;
    QString ano;
    QString descricao; // "Defeito reclamado"
    QDate validade;
    QString shopName;                      // TbMain.NOMEUSU, deciphered
    QImage header;                         // the shop's header picture; null when it has none
    double valor = 0;                      // the quotation value given by the caller
    std::vector<QuotationPrintLine> lines; // ordered by SERVICO, then CODIGO

    double partsTotal() const;
    double servicesTotal() const;
};

Report quotationReport(const QuotationPrint &quotation, const QuotationLayout &layout);

} // namespace vorpex::report
