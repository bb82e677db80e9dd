#pragma once

#include <QString>

#include <optional>

namespace vorpex {

class Session;
class StoreCipher;
class Table;

// Where a customer's row of the customer conditions is.
struct CustomerRow
{
    int rowId = -1;          // -1: not found
    bool unreadable = false; // the walk stopped at a row whose CDC is not a number
    int stopRow = -1; // where the walk stopped: the customer's row, the unreadable one, or -1
};

// Walks TbCDVF in its visible order from the first row, deciphering CDC and reading it as a
// number, up to the first row equal to the customer code. Moves nothing.
CustomerRow findCustomerConditions(const Table &cdvf, const StoreCipher &cipher, qint64 customer);

// The same walk over the session's TbCDVF; where it stopped becomes the session's customer
// conditions in force (StoreFields::setCustomerConditionsRow), which the result list's
// prices follow.
CustomerRow lookUpCustomerConditions(Session &session, qint64 customer);

// A stored customer code read as a number: blanks around it removed, "," as decimal
// separator; nothing when it is empty or not a number.
std::optional<double> customerCodeNumber(const QString &text);

} // namespace vorpex
