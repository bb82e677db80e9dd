#include "catalog/likepattern.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VORPEX_HAVE_SSE2 1
#endif

namespace vorpex {

namespace {

// One character forward, the way SQLite steps through UTF-8: a lead byte and the
// continuation bytes after it.
inline const char *nextChar(const char *p, const char *end)
{
    if (static_cast<unsigned char>(*p++) >= 0xC0)
        while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80)
            ++p;
    return p;
}

} // namespace

std::size_t findBytes(std::string_view haystack, std::string_view needle)
{
    const std::size_t n = haystack.size();
    const std::size_t k = needle.size();
    if (k == 0)
        return 0;
    if (k > n)
        return std::string_view::npos;
    const char *h = haystack.data();
    if (k == 1) {
        const void *p = std::memchr(h, needle[0], n);
        return p ? std::size_t(static_cast<const char *>(p) - h) : std::string_view::npos;
    }
    std::size_t i = 0;
#ifdef VORPEX_HAVE_SSE2
    // Sixteen start positions at a time: keep those where the first and the last byte of
    // the needle both fit, then compare the bytes between.
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + k - 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, a), _mm_cmpeq_epi8(last, b))));
        while (mask) {
            const unsigned bit = unsigned(std::countr_zero(mask));
            if (std::memcmp(h + i + bit + 1, needle.data() + 1, k - 2) == 0)
                return i + bit;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + k <= n; ++i)
        if (h[i] == needle[0] && std::memcmp(h + i + 1, needle.data() + 1, k - 1) == 0)
            return i;
    return std::string_view::npos;
}

LikePattern::LikePattern(std::string_view utf8)
    : m_text(utf8)
{
    m_segments.emplace_back();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        Segment &segment = m_segments.back();
        if (c == '%') {
            m_hasPercent = true;
            m_segments.emplace_back();
        } else if (c == '_') {
            if (segment.empty() || segment.back().anyChars == 0)
                segment.push_back(Piece{{}, 0});
            ++segment.back().anyChars;
        } else {
            if (segment.empty() || segment.back().anyChars != 0)
                segment.push_back(Piece{});
            segment.back().bytes.push_back(c);
        }
    }
    m_matchesAnything = m_hasPercent;
    for (const Segment &segment : m_segments)
        m_matchesAnything = m_matchesAnything && segment.empty();
    // "%x%" with plain x: one substring search.
    std::size_t nonEmpty = 0;
    for (const Segment &segment : m_segments)
        nonEmpty += segment.empty() ? 0 : 1;
    if (m_segments.size() >= 3 && nonEmpty == 1 && m_segments.front().empty() &&
        m_segments.back().empty()) {
        for (const Segment &segment : m_segments)
            if (segment.size() == 1 && segment.front().anyChars == 0) {
                m_isContains = true;
                m_contained = segment.front().bytes;
            }
    }
}

std::vector<std::string_view> LikePattern::literalRuns() const
{
    std::vector<std::string_view> runs;
    for (const Segment &segment : m_segments)
        for (const Piece &piece : segment)
            if (piece.anyChars == 0)
                runs.emplace_back(piece.bytes);
    return runs;
}

// Matches the segment exactly at p; returns where it ends, or null.
const char *LikePattern::matchHere(const Segment &segment, const char *p, const char *end)
{
    for (const Piece &piece : segment) {
        if (piece.anyChars == 0) {
            const std::size_t len = piece.bytes.size();
            if (std::size_t(end - p) < len || std::memcmp(p, piece.bytes.data(), len) != 0)
                return nullptr;
            p += len;
        } else {
            for (int i = 0; i < piece.anyChars; ++i) {
                if (p == end)
                    return nullptr;
                p = nextChar(p, end);
            }
        }
    }
    return p;
}

// The leftmost place in [from, end) where the segment matches; null when there is none.
const char *LikePattern::findLeftmost(const Segment &segment, const char *from, const char *end,
                                      const char **matchEnd)
{
    if (segment.front().anyChars == 0) {
        // Starts with plain bytes: jump between their occurrences.
        const std::string &lead = segment.front().bytes;
        const char *p = from;
        while (p < end) {
            const std::size_t at = findBytes(std::string_view(p, std::size_t(end - p)), lead);
            if (at == std::string_view::npos)
                return nullptr;
            p += at;
            if (const char *e = matchHere(segment, p, end)) {
                *matchEnd = e;
                return p;
            }
            p = nextChar(p, end);
        }
        return nullptr;
    }
    for (const char *p = from; p < end; p = nextChar(p, end))
        if (const char *e = matchHere(segment, p, end)) {
            *matchEnd = e;
            return p;
        }
    return nullptr;
}

// Whether the segment matches a run that starts at or after from and ends exactly at end.
bool LikePattern::matchesAtEnd(const Segment &segment, const char *from, const char *end,
                               const char **start)
{
    bool plain = true;
    std::size_t bytes = 0;
    for (const Piece &piece : segment) {
        plain = plain && piece.anyChars == 0;
        bytes += piece.bytes.size();
    }
    if (plain) {
        if (std::size_t(end - from) < bytes)
            return false;
        const char *p = end - bytes;
        if (matchHere(segment, p, end) != end)
            return false;
        *start = p;
        return true;
    }
    // With "_" the start depends on the characters: walk them from the front.
    for (const char *p = from;; p = nextChar(p, end)) {
        if (matchHere(segment, p, end) == end) {
            *start = p;
            return true;
        }
        if (p == end)
            return false;
    }
}

bool LikePattern::matches(std::string_view text) const
{
    if (m_isContains)
        return findBytes(text, m_contained) != std::string_view::npos;
    if (m_matchesAnything)
        return true;
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (!m_hasPercent)
        return matchHere(m_segments.front(), begin, end) == end;

    // Greedy is exact here: each segment has a fixed number of characters, so the leftmost
    // place of a segment leaves the most room for the rest.
    const char *p = matchHere(m_segments.front(), begin, end);
    if (!p)
        return false;
    const char *tailStart = end;
    if (!matchesAtEnd(m_segments.back(), p, end, &tailStart))
        return false;
    for (std::size_t i = 1; i + 1 < m_segments.size(); ++i) {
        const Segment &segment = m_segments[i];
        if (segment.empty())
            continue;
        const char *matchEnd = nullptr;
        if (!findLeftmost(segment, p, tailStart, &matchEnd))
            return false;
        p = matchEnd;
    }
    return true;
}

} // namespace vorpex
