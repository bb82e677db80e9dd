/*
 * Reads payment policies from TbPolPrazos, derives and checks their instalment days, and looks up
 * in TbPrazos the average term allowed for an order value. checkPolicyForValue combines the
 * closing band limit with ValidaPrazos. policyWindowFilter builds the policy window's row filter
 * from payment type, average term and search text.
 */
#include "orders/paymentterms.h"

#include "catalog/likepattern.h"

#include <QSet>

#include <memory>

namespace vorpex {

void CalcPrazoParcelas(int vQtParc, int vDiasPrimeiraParc, int vDiasEntreParc, Instalments &result)
{
    // At most 10 days are filled, and the first is set even for a count of zero. Entries past the
    // count keep what the caller left: 3 instalments from day 30 every 15 days give 30, 45, 60.
    const int n = std::min(vQtParc, 10);
    result[0] = vDiasPrimeiraParc;
    for (int i = 1; i < n; ++i)
        result[std::size_t(i)] = result[std::size_t(i - 1)] + vDiasEntreParc;
}

bool ValidaPrazos(int vNumPrest, const Instalments &days)
{
    if (vNumPrest == 1)
        return days[0] != 0;
    // Counts below 1 or above 10 pass with no check.
    if (vNumPrest < 2 || vNumPrest > 10)
        return true;
    // For 2 to 10 instalments each day must be non-zero and differ from every earlier one, so 30,
    // 60, 30 fails.
    for (int i = 0; i < vNumPrest; ++i) {
        if (days[std::size_t(i)] == 0)
            return false;
        for (int j = 0; j < i; ++j)
            if (days[std::size_t(i)] == days[std::size_t(j)])
                return false;
    }
    return true;
}

Instalments PaymentPolicy::instalments() const
{
    // Zero-initialised, so days past numParc read 0.
    Instalments days{};
    CalcPrazoParcelas(numParc, diasPrimei, diasEntPar, days);
    return days;
}

namespace {

PaymentPolicy policyAt(const Table &t, int row)
{
    const auto integer = [&](const char *name) {
        return t.integer(row, t.field(QLatin1String(name)));
    };
    PaymentPolicy p;
    p.codigo = integer("CODIGO");
    p.descricao = t.text(row, t.field(QStringLiteral("DESCRICAO")));
    p.numParc = int(integer("NUMPARC"));
    p.diasPrimei = int(integer("DIASPRIMEI"));
    p.diasEntPar = int(integer("DIASENTPAR"));
    p.prazoMedio = int(integer("PRAZOMEDIO"));
    p.forma = t.text(row, t.field(QStringLiteral("DESCFORVORPEX")));
    return p;
}

// The bands of TbPrazos in table order.
template<typename Visit> void forEachBand(const Table &t, Visit visit)
{
    const int de = t.field(QStringLiteral("DE"));
    const int ate = t.field(QStringLiteral("ATE"));
    const int prazo = t.field(QStringLiteral("PRAZOMEDIO"));
    for (int pos = 0; pos < t.rowCount(); ++pos) {
        const int row = t.rowIdAt(pos);
        // visit returns true to stop at that band.
        if (visit(t.real(row, de), t.real(row, ate), double(t.integer(row, prazo))))
            return;
    }
}

} // namespace

std::optional<PaymentPolicy> findPolicyByDescription(const Table &tbPolPrazos,
                                                     const QString &descricao)
{
    const int row = tbPolPrazos.findRow({QStringLiteral("DESCRICAO")}, {descricao});
    if (row < 0)
        return std::nullopt;
    return policyAt(tbPolPrazos, row);
}

std::optional<PaymentPolicy> findPolicyByCode(const Table &tbPolPrazos, qint64 codigo)
{
    const int row = tbPolPrazos.findRow({QStringLiteral("CODIGO")}, {codigo});
    if (row < 0)
        return std::nullopt;
    return policyAt(tbPolPrazos, row);
}

double allowedAverageTermAtClosing(const Table &tbPrazos, double valor)
{
    double allowed = 0;
    // The first band in table order whose ATE reaches the value wins, and DE is ignored. Bands up
    // to 500 at 30 and up to 2000 at 60 give 60 for 800; a value above every ATE gives 0.
    forEachBand(tbPrazos, [&](double, double ate, double prazo) {
        if (ate < valor)
            return false;
        allowed = prazo;
        return true;
    });
    return allowed;
}

double allowedAverageTerm(const Table &tbPrazos, double valor)
{
    double allowed = 0;
    forEachBand(tbPrazos, [&](double de, double ate, double prazo) {
        // Here the value must lie within DE and ATE inclusive; no such band gives 0.
        if (de > valor || valor > ate)
            return false;
        allowed = prazo;
        return true;
    });
    return allowed;
}

QString checkPolicyForValue(const PaymentPolicy &policy, const Table &tbPrazos, double valor)
{
    // The average-term check comes first; with no band allowed is 0, so any positive average term
    // fails.
    if (policy.prazoMedio > allowedAverageTermAtClosing(tbPrazos, valor))
        return QStringLiteral("Prazo médio inválido para o valor do pedido");
    if (!ValidaPrazos(policy.numParc, policy.instalments()))
        return QStringLiteral("Informe prazo válido");
    return {};
}

RowFilter policyWindowFilter(const QString &tipoPagamento, double wPzMd, const QString &search)
{
    const QString aVista = QStringLiteral("A VISTA");
    const QString aPrazo = QStringLiteral("A PRAZO");
    const QString aFaturar = QStringLiteral("A FATURAR");
    const QString contra = QStringLiteral("CONTRA APRESENTACAO");
    // A VISTA and CONTRA APRESENTACAO are always offered. A PRAZO adds A PRAZO, and A FATURAR adds
    // both; only these two cap the average term at wPzMd.
    QSet<QString> forms{aVista, contra};
    bool limited = false;
    if (tipoPagamento == aPrazo) {
        forms << aPrazo;
        limited = true;
    } else if (tipoPagamento == aFaturar) {
        forms << aPrazo << aFaturar;
        limited = true;
    }
    // The search text is matched, never turned into filter text.
    std::shared_ptr<LikePattern> pattern;
    // The % on both sides lets the search text occur anywhere in the description.
    if (!search.isEmpty())
        pattern = std::make_shared<LikePattern>((u'%' + search + u'%').toUtf8().toStdString());
    return [forms, limited, wPzMd, pattern](const Table &t, int row) {
        const int forma = t.field(QStringLiteral("DESCFORVORPEX"));
        // Rows with a null or unlisted form are excluded; when capped, a null average term
        // excludes the row too.
        if (t.isNull(row, forma) || !forms.contains(t.text(row, forma)))
            return false;
        const int prazo = t.field(QStringLiteral("PRAZOMEDIO"));
        if (limited && (t.isNull(row, prazo) || double(t.integer(row, prazo)) > wPzMd))
            return false;
        if (pattern) {
            const int descricao = t.field(QStringLiteral("DESCRICAO"));
            if (t.isNull(row, descricao) || !pattern->matches(t.utf8(row, descricao)))
                return false;
        }
        return true;
    };
}

} // namespace vorpex
