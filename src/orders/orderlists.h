#pragma once

#include <QString>
#include <QStringList>

namespace vorpex {

class Table;

// The entries of the order window's lists; each list begins with an empty entry.

// Stores: code, name, city and state joined by " - ", so an entry begins with the code.
QStringList storeEntries(const Table &tbLojas);
// Customers with a company name, sorted: company name, "-", six-digit code.
QStringList customerEntries(const Table &tbCliente);
QString customerEntry(const QString &razao, qint64 codigo);
// Names of the sellers of a store, sorted.
QStringList sellerNames(const Table &tbVendedores, const QString &loja);
// Delivery type descriptions, sorted.
QStringList deliveryTypeEntries(const Table &tbTpEntrega);
// Transporters with a trade name, sorted.
QStringList transporterEntries(const Table &tbTransp);
// Payment-term policy descriptions, in description order.
QStringList policyEntries(const Table &tbPolPrazos);

// The entry of the list that begins with the store code; empty when none does.
QString storeEntryOf(const QStringList &entries, const QString &loja);

} // namespace vorpex
