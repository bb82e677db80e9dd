#pragma once

namespace vorpex {

// The value rounded to two decimal places, halves to even, decided on the decimal number
// the value stands for (its shortest decimal text) rather than on the binary fraction:
// 0.125 gives 0.12, 0.375 gives 0.38 and 1.015 gives 1.02, although the double nearest
// to 1.015 lies a little below it. Values beyond the cents a 64-bit integer holds, and
// values that are not finite, come back unchanged.
double roundHalfEvenToCents(double value);

} // namespace vorpex
