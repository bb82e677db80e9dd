#pragma once

#include "orders/orderkind.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vorpex {

class TDmDados;

// One item row of a concluded order, every field of the concluded items table (TbItensVCG,
// TbItensPDG) and the product's description and application. An empty optional, a null date
// or a null text is an empty field.
struct ConcludedOrderItem
{
    QString NUM;
    QString COD;
    std::optional<double> PREBRU;
    std::optional<double> MARGEM;
    std::optional<double> PRE;
    std::optional<double> QUA;
    std::optional<double> TOTAL;
    std::optional<double> QUE;
    QDate DAT;
    QString LOCAL;
    QString PEDIR;
    QString ESPECIF;
    QString NUMFAB;
    QString PROMOCAO;
    QString PRIORIDADE;
    std::optional<double> DEGRAU;
    std::optional<double> PERDEGRAU;
    std::optional<double> DESCFORMA;
    std::optional<double> DESCDIF;
    std::optional<double> DESCNEGOC;
    std::optional<double> DESCESPEC;
    std::optional<double> DESCASSO;
    // Looked up in the catalogue.
    QString DescProd;
    QString Aplicacao;
    // The row of the items table it was read from (valid until a row is removed).
    int rowId = -1;
};

// A concluded order as a value: every field of its header (TbPedVCG, TbPedPDG) with the names
// looked up for it, and its item rows in the order of the items table. Read by number, so a
// part that works on an order never depends on where a table's cursor stands.
struct ConcludedOrder
{
    OrderKind kind = OrderKind::VC;
    QString NUM;
    QString LOJA;
    std::optional<double> CODCLI;
    QString NOME;
    QString CNPJ;
    QString VEND;
    std::optional<double> PC1;
    QString PC1C;
    std::optional<double> PC2;
    std::optional<double> PC5;
    std::optional<double> PCF;
    std::optional<double> PCEN;
    std::optional<double> VBRU;
    QDate DTE;
    QString HORA;
    std::optional<double> TPENTREGA;
    QString FORMAPG;
    QString OBS;
    QDate DTATRANSM;
    QString USUARIO;
    std::optional<double> CODFORMA;
    std::array<std::optional<double>, 10> PRE; // PRE01 ... PRE10
    QString TRAN;
    QString FECHADO;
    std::optional<double> CODCONDPG;
    // Looked up in the sellers, delivery types and payment forms.
    QString NomeVend;
    QString NomeTpEntrega;
    QString NomeForma;

    std::vector<ConcludedOrderItem> itens;

    bool transmitted() const { return DTATRANSM.isValid(); }
    // PRE × QUA over the items (what VBRU holds once recomputed).
    double itemsValue() const;
};

// The concluded order of that kind and number, read from the concluded header and items
// tables whatever their cursor, index or filter; nothing when there is no such order.
std::optional<ConcludedOrder> readConcludedOrder(const TDmDados &dm, OrderKind kind,
                                                 const QString &numero);

// Every concluded order of that kind in number order, each with its items.
std::vector<ConcludedOrder> readConcludedOrders(const TDmDados &dm, OrderKind kind);

// The row id of the concluded header of that number among all rows; -1 when there is none.
int concludedHeaderRow(const TDmDados &dm, OrderKind kind, const QString &numero);

} // namespace vorpex
