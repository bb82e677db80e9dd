/*
 * Parses JSON into nlohmann's ordered_json behind a cheap depth pre-scan, and renders values back
 * as text. parseJson() runs jsonNestingWithin() first and only then the non-throwing parse, so
 * both kinds of refusal yield a discarded value.
 */
#include "services/jsontext.h"

namespace vorpex {

bool jsonNestingWithin(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    // Only brackets outside strings count. The escape flag keeps \" from ending a string, so
    // {"a":"[[["} reaches depth 1.
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return false;
            break;
        case ']':
        case '}':
            // Unbalanced closers can drive depth below zero; judging malformed text is left to the
            // parser.
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

OrderedJson parseJson(const QByteArray &text)
{
    const std::string_view view(text.constData(), std::size_t(text.size()));
    if (!jsonNestingWithin(view))
        return OrderedJson(OrderedJson::value_t::discarded);
    // With no callback and allow_exceptions false, invalid text gives a discarded value instead of
    // an exception.
    return OrderedJson::parse(view, nullptr, false);
}

QString jsonText(const OrderedJson &value)
{
    // An indent of -1 gives compact single-line output.
    return QString::fromStdString(
        value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
}

QString plainText(const OrderedJson &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return jsonText(value);
}

QString withoutQuotes(QString text)
{
    return text.remove(u'"');
}

} // namespace vorpex
