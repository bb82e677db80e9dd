#pragma once

#include "services/jsontext.h"

#include <QString>

#include <vector>

namespace vorpex {

// Customers as the ERP simulator answers for them: objects with the members "codigo",
// "razaoSocial", "nomeFantasia", "CNPJ", "CGF", "endereco", "bairro", "CEP", "cidade", "UF",
// "fone", "fax", "email", "STSFT"; "codigo", "CEP", "fone" and "fax" are numbers.

// From a JSON file (an array of such objects) or a CSV file (header row of those member
// names; the numbers may carry punctuation, only their digits count). Throws Error.
std::vector<OrderedJson> loadErpCustomers(const QString &path);

// From the customer register of a program folder made by the sample generator
// (Dados/<edition>/CLIENTE.FDS), with STSFT from the customers' conditions when present.
// Throws Error.
std::vector<OrderedJson> catalogueErpCustomers(const QString &programFolder,
                                               const QString &edition);

// The digits of a text as a number; 0 when there are none.
qint64 digitsNumber(const QString &text);

} // namespace vorpex
