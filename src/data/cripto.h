#pragma once

#include <QString>

namespace vorpex {

// Key of an edition's text cipher: eight decimal digits for "VR" and "ZL" (exact,
// case-sensitive), empty for anything else. The distributor's files depend on these values.
QString ChaveCriptografica(const QString &edition);

// Passes the text through the cipher; the same call enciphers and deciphers.
// An empty key leaves the text as it is.
QString CriptoTexto(const QString &text, const QString &key);

// CriptoTexto with the key of the edition.
QString encipher(const QString &text, const QString &edition);
QString decipher(const QString &text, const QString &edition);

// A number held enciphered with "," as decimal separator; 0 when empty or not a number.
double decipherNumber(const QString &stored, const QString &edition);

} // namespace vorpex
