#pragma once

#include <QString>

#include <optional>

namespace vorpex {

class StoreCipher;
class Table;

// Where a customer's row of the customer conditions is.
struct CustomerRow
{
    int rowId = -1;          // -1: not found
    bool unreadable = false; // the walk stopped at a row whose CDC is not a number
};

// Walks TbCDVF in its visible order from the first row, deciphering CDC and reading it as a
// number, up to the first row equal to the customer code. Leaves the table's cursor there,
// at the end when there is none, or on the row that could not be read.
CustomerRow findCustomerConditions(Table &cdvf, const StoreCipher &cipher, qint64 customer);

// A stored customer code read as a number: blanks around it removed, "," as decimal
// separator; nothing when it is empty or not a number.
std::optional<double> customerCodeNumber(const QString &text);

} // namespace vorpex
