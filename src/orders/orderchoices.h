#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vorpex {

// The header of the current order as the order window's lists show it. The current order
// has no header record; these become one when the order is closed or saved.
struct OrderChoices
{
    QString loja;           // store entry: begins with the two-digit store code
    QString cliente;        // customer entry: company name, "-", six-digit customer code
    QString vendedor;       // seller name
    QString prazo;          // payment-term policy description
    QString tipoEntrega;    // delivery type description
    QString transportadora; // transporter trade name
    QString obs;            // observation, at most ObsLength characters

    // The instalments of an "A PRAZO" order split into this one, shown for information only:
    // the closing takes them from the policy again. They go with the term they came with.
    struct Instalments
    {
        int numParc = 0;           // the highest instalment whose days are not 0
        std::array<int, 10> days{}; // PRE01 … PRE10
        bool operator==(const Instalments &) const = default;
    };
    std::optional<Instalments> parcelas;

    static constexpr int ObsLength = 78;

    QString lojaCodigo() const { return loja.left(2); }
    // The customer code: the last six characters of the entry; nothing when they are not a
    // number.
    std::optional<qint64> clienteCodigo() const
    {
        bool ok = false;
        const qint64 code = cliente.right(6).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(code) : std::nullopt;
    }

    bool operator==(const OrderChoices &) const = default;
};

} // namespace vorpex
