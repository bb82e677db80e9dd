#pragma once

#include "services/jsontext.h"

#include <QDateTime>
#include <QString>

namespace vorpex {

class Table;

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

// The order on which header stands, with the rows items shows: {"pedido": {...}, "itens": [...]},
// members in the order the ERP reads them. empresa is the edition code.
OrderedJson orderDocument(const Table &header, const Table &items, const OrderSender &sender,
                          const QString &empresa, const QDateTime &now);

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
