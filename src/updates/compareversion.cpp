/*
 * Compares dotted version texts made only of decimal digits. components splits a text on dots into
 * whole numbers, or gives nothing when a part is empty or not plain digits. requireComponents
 * turns that nothing into a vorpex::Error. CompareVersion compares only as many components as the
 * shorter text has. sameVersion pads the shorter one with zeros and answers false for a
 * non-version instead of throwing.
 */
#include "updates/compareversion.h"

#include "data/error.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace vorpex {

namespace {

// Gives nothing on any bad part: "1.02" gives [1, 2], while "", "1..2", "-1" and " 1" give
// nothing. A part too big for a qulonglong also gives nothing, because toULongLong then leaves ok
// false.
std::optional<QList<qulonglong>> components(const QString &version)
{
    QList<qulonglong> numbers;
    for (const QString &part : version.split(u'.')) {
        bool ok = false;
        // Digits only: no sign, no blanks, no empty component.
        const bool digits = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        const qulonglong value = digits ? part.toULongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        numbers << value;
    }
    return numbers;
}

QList<qulonglong> requireComponents(const QString &version)
{
    const auto numbers = components(version);
    if (!numbers)
        throw Error(QStringLiteral("Versão inválida: \"%1\".").arg(version));
    return *numbers;
}

} // namespace

int CompareVersion(const QString &UmaVersao, const QString &OutraVersao)
{
    const QList<qulonglong> one = requireComponents(UmaVersao);
    const QList<qulonglong> other = requireComponents(OutraVersao);
    for (qsizetype i = 0; i < std::min(one.size(), other.size()); ++i) {
        if (one[i] != other[i])
            return one[i] > other[i] ? 1 : -1;
    }
    return 0;
}

bool sameVersion(const QString &one, const QString &other)
{
    auto a = components(one);
    auto b = components(other);
    if (!a || !b)
        return false;
    while (a->size() < b->size())
        a->append(0);
    while (b->size() < a->size())
        b->append(0);
    return *a == *b;
}

} // namespace vorpex
