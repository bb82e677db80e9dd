#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <string_view>

namespace vorpex {

using OrderedJson = nlohmann::ordered_json;

// Deeper documents are refused before parsing: copying, comparing and writing a JSON
// value recurse once per level, and a hostile text could nest a million levels.
constexpr int MaxJsonNesting = 64;

// False when arrays and objects nest deeper than maxDepth (strings are skipped).
bool jsonNestingWithin(std::string_view text, int maxDepth = MaxJsonNesting);

// The value of a JSON text; a discarded value when the text is not JSON or nests too deep.
// Never throws.
OrderedJson parseJson(const QByteArray &text);

// The JSON text of a value; invalid UTF-8 in strings is replaced, never thrown on.
QString jsonText(const OrderedJson &value);

// A JSON value read as a plain text: a string's own characters, any other value's JSON
// text ("12", "true", "null").
QString plainText(const OrderedJson &value);

// Every double-quote character removed.
QString withoutQuotes(QString text);

} // namespace vorpex
