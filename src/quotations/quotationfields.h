#pragma once

#include <QDate>
#include <QString>

namespace vorpex {

// The customer, vehicle and complaint of the current quotation, as typed in its window. They
// outlive a closing (only the customer name is cleared), so the next quotation starts with
// them.
struct QuotationCustomer
{
    QString cliente;                         // edtCliente, up to 200 characters
    QString fone;                            // edtFone, "(##)####-####"
    QString vendedor;                        // edtVendedor
    QString marca;                           // 15
    QString modelo;                          // 15
    QString placa;                           // 8
    QString cor;                             // 15
    QString km;                              // 8; never stored
    QString celular;                         // edtCelular
    QString ano;                             // 4
    QString validade;                        // edtValidade, "dd/mm/yy"; no digit typed: none
    QString margem = QStringLiteral("0,00"); // edtMargem, percent
    QString endereco;                        // 80
    QString identidade;
    QString cpf;
    QString nascimento; // "dd/mm", stored as typed
    QString email;
    QString descricao; // "Descrição do problema por parte do cliente", 200

    bool operator==(const QuotationCustomer &) const = default;
};

// A validity typed in the "##/##/##" field.
struct TypedValidity
{
    bool typed = false; // some digit was typed
    QDate date;         // invalid when typed but not a date

    bool invalid() const { return typed && !date.isValid(); }
    // "dd/mm/yy" (two-digit years are 2000 to 2099) or "dd/mm/yyyy".
    static TypedValidity parse(const QString &text);
};

// The date as the validity field shows it, "dd/mm/yy"; empty for no date.
QString validityText(const QDate &date);

// Message of a validity that is not a date.
QString invalidValidityMessage();

// A number typed with "," or "." as decimal separator; 0 when empty or not a number.
double typedNumber(const QString &text);

// A quotation number as the windows show it: the integer, no padding.
QString quotationNumberText(double numorc);

} // namespace vorpex
