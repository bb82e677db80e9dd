#pragma once

// The order printouts (TfRPedido for VC orders, TfRPedidoPao for PD orders): one concluded
// order on the report layer, its header on every page, one line per item, the summary after
// the last line. The document is read from the order's value document and the catalogue; the
// layout only places its texts.

#include "orders/orderkind.h"
#include "reports/report.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include <optional>

namespace vorpex {
class Session;
class TDmDados;
struct ConcludedOrder;
} // namespace vorpex

namespace vorpex::report {

// The distributor's contact lines printed under the product name. The built-in values of
// each edition are defaults: a section [ContatoVR] or [ContatoZL] of "Servidores.ini" in the
// program folder (keys Site, Email, Telefone, Fax) overrides any of them.
struct DistributorContact
{
    QString site;
    QString email;
    QString telefone;
    QString fax;

    static DistributorContact defaults(const QString &edition);
    static DistributorContact load(const QString &programFolder, const QString &edition);
    // "Site: … E-mail: … Fone: … Fax: …", the empty ones left out.
    QString line() const;
};

struct OrderReportLine
{
    QString especif;
    QString local;
    QString cod;
    QString numfab;
    double qua = 0;
    double pre = 0;
    double total = 0;
    bool promocao = false; // the "p" marker: a PD item closed in promotion
};

// What the printout shows of one order.
struct OrderReportDocument
{
    OrderKind kind = OrderKind::VC;
    QString productName; // "NEW Vorpex" (VR), "NEW PELORAMA" (ZL)
    QString contact;     // the distributor's contact line
    QDate dataAtualizacao;
    bool representative = false; // the "R" marker: user type "2"

    QString codcli; // six digits
    QString nome;
    QString cnpj;
    QString num;
    QDate dte;
    QString hora;
    double vbru = 0;
    QString nomeVend; // the seller of the order's store
    QString entrega;  // the delivery type's name
    QString formaPg;  // FORMAPG
    QString prazos;   // the instalment days above 0, "28/42/56"
    QString obs;
    QString usuario;
    QString transportadora; // FANTASIA of the transporter; empty when none or unknown
    std::vector<OrderReportLine> lines;

    double totalItens() const; // Σ TOTAL of the lines
    double descontos() const { return totalItens() - vbru; }
};

// Where the printout reads what the order does not hold.
struct OrderReportContext
{
    QString edition; // "VR" or "ZL"
    QString tipoUsu; // the account's user type
    DistributorContact contact;
    QDate dataAtualizacao; // the last data update
};

OrderReportDocument orderReportDocument(const TDmDados &dm, const ConcludedOrder &order,
                                        const OrderReportContext &context);

// The printout on the report layer: A4 portrait, 10 mm margins.
Report orderReport(const OrderReportDocument &document);

// The context of the session (edition, user type, contact lines of the program folder, last
// data update) and the printout of the concluded order of that number; nothing when there is
// no such order.
OrderReportContext orderReportContext(const Session &session);
std::optional<Report> orderPrintout(const Session &session, OrderKind kind, const QString &numero);

} // namespace vorpex::report
