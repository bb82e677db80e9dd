#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace vorpex {

class Table;
struct TCliente;

// The customer code the ERP gives, as the whole number the register keys on; nothing when it
// is empty, not a whole number or not above zero.
std::optional<qint64> customerCode(const QString &codigo);

// The row of TbCliente holding the customer code, found without moving the table's cursor;
// -1 when there is none.
int customerRow(const Table &tbCliente, qint64 code);

// The stored values of a TbCliente row for an ERP customer record: every field of the
// register filled from its member, each text cut to its field's size. Raises Error when the
// record's code is not a customer code.
QVariantList customerValues(const Table &tbCliente, const TCliente &cliente);

// What the single-import dialog says about the typed identification before any request: a
// 14-digit text must be a valid CNPJ ("CNPJ inválido!"), an 11-digit one a valid CPF ("CPF
// inválido!"); anything else is a customer code. Empty when it may be asked for.
QString customerIdRefusal(const QString &id);

} // namespace vorpex
