/*
 * Rounds to cents using the value's shortest decimal text. The whole and first two fraction digits
 * become an integer count of cents; the third digit and any digits after it decide whether to
 * round up, with halves going to even.
 */
#include "services/centsrounding.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vorpex {

double roundHalfEvenToCents(double value)
{
    // Below 1e15 the cents stay under 1e17, well inside a long long; larger and non-finite values
    // are returned unchanged.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return value;
    const bool negative = std::signbit(value);
    char buffer[64];
    // Shortest digits that read back as this double, in positional notation.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    const std::string_view text(buffer, std::size_t(result.ptr - buffer));
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);

    long long cents = 0;
    for (const char c : whole)
        cents = cents * 10 + (c - '0');
    for (std::size_t i = 0; i < 2; ++i)
        cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    // 0.125 gives 12 cents, next digit 5 with nothing after it, 12 is even, so it stays 0.12;
    // 0.375 gives 37, which is odd, so 38.
    if (fraction.size() > 2) {
        const int next = fraction[2] - '0';
        const bool moreAfter = fraction.find_first_not_of('0', 3) != std::string_view::npos;
        if (next > 5 || (next == 5 && (moreAfter || cents % 2 != 0)))
            ++cents;
    }
    const double rounded = double(cents) / 100.0;
    // When no cents remain the result is positive zero, so -0.001 comes back as 0, not -0.
    return negative && cents != 0 ? -rounded : rounded;
}

} // namespace vorpex
