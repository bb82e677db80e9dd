#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorpex {

// A "like" pattern over UTF-8 text, matched as SQLite matches it with case-sensitive like:
// "%" any run of characters (also none), "_" exactly one character (one UTF-8 sequence),
// every other byte equal. There is no escape character, so an apostrophe is plain text.
class LikePattern
{
public:
    LikePattern() = default;
    explicit LikePattern(std::string_view utf8);

    const std::string &text() const { return m_text; }
    bool matches(std::string_view text) const;

    // True when the pattern holds nothing but "%": any text matches, also an empty one.
    bool matchesAnything() const { return m_matchesAnything; }
    // Runs of plain bytes, in pattern order: every matching text holds each of them.
    std::vector<std::string_view> literalRuns() const;

private:
    // A piece is either plain bytes or a number of "_" in a row.
    struct Piece
    {
        std::string bytes;
        int anyChars = 0;
    };
    using Segment = std::vector<Piece>; // the text between two "%"

    static const char *matchHere(const Segment &segment, const char *p, const char *end);
    static const char *findLeftmost(const Segment &segment, const char *from, const char *end,
                                    const char **matchEnd);
    static bool matchesAtEnd(const Segment &segment, const char *from, const char *end,
                             const char **start);

    std::string m_text;
    std::vector<Segment> m_segments; // split at "%": first anchored at the start, last at the end
    bool m_hasPercent = false;
    bool m_matchesAnything = false;
    std::string m_contained; // set for the common "%plain%" form
    bool m_isContains = false;
};

// Finds needle in haystack; returns its position or npos. Tuned for the short needles of
// user searches in texts of a few hundred bytes.
std::size_t findBytes(std::string_view haystack, std::string_view needle);

} // namespace vorpex
