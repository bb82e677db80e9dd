/*
 * Reads account records from a contas table. principal returns the first stored row whose
 * PRINCIPAL, deciphered with the edition's key, equals "1", with RAZAO and CHAVE deciphered and
 * the other fields as stored. companies collects every non-null, non-empty CNPJ_CPF.
 */
#include "data/accounts.h"

#include "data/cripto.h"
#include "data/table.h"

namespace vorpex {

std::optional<AccountRecord> Accounts::principal(const Table &t, const QString &edition)
{
    const QString key = ChaveCriptografica(edition);
    const auto field = [&](int row, const char *name) { return t.text(row, t.field(QLatin1String(name))); };
    // physicalRowCount scans every stored row regardless of any sort order. With no match, the
    // result is nullopt.
    for (int row = 0; row < t.physicalRowCount(); ++row) {
        if (CriptoTexto(field(row, "PRINCIPAL"), key) != u"1")
            continue;
        AccountRecord a;
        a.codigo = field(row, "CODIGO");
        a.tipo = field(row, "TIPO");
        a.razao = CriptoTexto(field(row, "RAZAO"), key);
        a.telefone = field(row, "TELEFONE");
        a.email = field(row, "EMAIL");
        a.status = field(row, "STATUS");
        a.cnpjCpf = field(row, "CNPJ_CPF");
        a.chave = CriptoTexto(field(row, "CHAVE"), key);
        a.principal = true;
        return a;
    }
    return std::nullopt;
}

QStringList Accounts::companies(const Table &t)
{
    QStringList list;
    const int f = t.field(QStringLiteral("CNPJ_CPF"));
    for (int row = 0; row < t.physicalRowCount(); ++row)
        if (!t.isNull(row, f) && !t.text(row, f).isEmpty())
            list << t.text(row, f);
    return list;
}

} // namespace vorpex
