#pragma once

#include <QString>

namespace vorpex {

// Compares two versions, texts of dot-separated whole numbers ("1.0.3.12"): 1 when
// UmaVersao is newer, -1 when OutraVersao is, 0 when equal. Components compare as whole
// numbers, left to right (1.0.0.300 is newer than 1.0.0.44). When one text runs out of
// components while all so far were equal, the two count as equal (1.0.3 and 1.0.3.9).
// Throws vorpex::Error when a component is not a number.
int CompareVersion(const QString &UmaVersao, const QString &OutraVersao);

// True when both texts name the same version, missing components counting as 0
// (1.0.3 and 1.0.3.0); false when either is not a version.
bool sameVersion(const QString &one, const QString &other);

} // namespace vorpex
