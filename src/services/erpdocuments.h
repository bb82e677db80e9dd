#pragma once

#include "services/jsontext.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vorpex {

// The values of an order document that do not come from the order's tables.
struct OrderSender
{
    QString chave;              // account key
    QString nomeFormaPagamento; // payment-form description
    QString nomeTransportadora; // transporter's trade name, empty when unknown
    QString tipo;               // transmitter type, "C" or "R"
    QString email;              // transmitter's e-mail, phone and name
    QString fone;
    QString nome;
};

// What the ERP is sent of a concluded order: the values of its header and of its item rows as
// the order tables hold them (an empty optional is an empty field).
struct ErpOrderItem
{
    QString COD;
    std::optional<double> QUA;
    std::optional<double> PRE;
};

struct ErpOrder
{
    QString NUM;
    QString LOJA;
    std::optional<double> CODCLI;
    QString CNPJ;
    QString NOME;
    QString VEND;
    std::optional<double> CODFORMA;
    std::optional<double> CODCONDPG;
    std::optional<double> TPENTREGA;
    std::array<std::optional<double>, 10> PRE; // PRE01 ... PRE10, the instalment days
    QString OBS;
    QString TRAN;
    std::vector<ErpOrderItem> itens; // in the order of the item table
};

// {"pedido": {...}, "itens": [...]}, members in the order the ERP reads them. empresa is the
// edition code.
OrderedJson orderDocument(const ErpOrder &order, const OrderSender &sender, const QString &empresa,
                          const QDateTime &now);

// A purchase-reminder request about one product.
struct ReminderRequest
{
    QString codLoja;
    QString codLicenciado;
    QString cnpjCpfLicenciado;
    QString razaoLicenciado;
    QString nomeTransmissor;
    QString emailTransmissor;
    QString codItem;
    QString item;
    QString codGrupo;
    QString Grupo;
    QString chave;
};

// {"lembrete": {...}}, every member a string.
OrderedJson reminderDocument(const ReminderRequest &request, const QString &empresa);

// The first n characters of text, never splitting a surrogate pair.
QString firstCharacters(const QString &text, int n);

// The payment condition as the ERP expects it: condition 1 is "01", others as they are.
QString condicaoPagamentoText(const QString &codCondPg);

} // namespace vorpex
