/*
 * Turns the ERP's customer record into TbCliente values and finds customers in the register. Codes
 * are parsed into whole numbers and matched by scanning every physical row, and a typed
 * identification is screened before any request.
 */
#include "customers/customerrecord.h"

#include "data/error.h"
#include "data/table.h"
#include "data/utils.h"
#include "services/twebquorel.h"

#include <cmath>

namespace vorpex {

namespace {

struct Mapping
{
    const char *field;
    QString TCliente::*member;
};

// TbCliente field by ERP member; CODIGO is taken as a number apart.
const Mapping Fields[] = {
    {"RAZAO", &TCliente::RazaoSocial},
    {"FANTASIA", &TCliente::NomeFantasia},
    {"ENDE", &TCliente::Endereco},
    {"BAIR", &TCliente::Bairro},
    {"FONE", &TCliente::Fone},
    {"FAX", &TCliente::Fax},
    {"CGC", &TCliente::CNPJ},
    {"CGF", &TCliente::CGF},
    {"CEP", &TCliente::Cep},
    {"CIDADE", &TCliente::Cidade},
    {"UF", &TCliente::UF},
    {"EMAIL", &TCliente::Email},
};

} // namespace

std::optional<qint64> customerCode(const QString &codigo)
{
    bool ok = false;
    const QString text = codigo.trimmed();
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole > 0 ? std::optional<qint64>(whole) : std::nullopt;
    // A code sent as a number with a fraction of zero ("4521.0").
    const double number = text.toDouble(&ok);
    // "4521" already passed as a whole number; "4521.0" fails that parse and passes here, while
    // "4521.5" and "0" give nothing. Below 9e15 every whole double is exact and fits a qint64.
    if (ok && number > 0 && number < 9e15 && std::floor(number) == number)
        return qint64(number);
    return std::nullopt;
}

int customerRow(const Table &tbCliente, qint64 code)
{
    const int field = tbCliente.field(QStringLiteral("CODIGO"));
    for (int row = 0; row < tbCliente.physicalRowCount(); ++row)
        if (!tbCliente.isNull(row, field) && tbCliente.real(row, field) == double(code))
            return row;
    return -1;
}

QVariantList customerValues(const Table &tbCliente, const TCliente &cliente)
{
    const std::optional<qint64> code = customerCode(cliente.codigo);
    if (!code)
        throw Error(QStringLiteral("Código de cliente inválido: \"%1\"").arg(cliente.codigo));
    // Stored fields that are not in Fields stay as null variants.
    QVariantList values(tbCliente.storedFieldCount());
    values[tbCliente.field(QStringLiteral("CODIGO"))] = double(*code);
    for (const Mapping &m : Fields) {
        const int f = tbCliente.field(QLatin1String(m.field));
        // The register keeps what fits; the ERP's longer texts are cut, never refused.
        values[f] = (cliente.*m.member).left(tbCliente.fieldSize(f));
    }
    return values;
}

QString customerIdRefusal(const QString &id)
{
    const QString text = id.trimmed();
    // The length picks the check: a 14-character text that fails isCNPJ is refused, as is an
    // 11-character one that fails isCPF; other lengths pass untouched.
    if (text.size() == 14 && !isCNPJ(text))
        return QStringLiteral("CNPJ inválido!");
    if (text.size() == 11 && !isCPF(text))
        return QStringLiteral("CPF inválido!");
    return {};
}

} // namespace vorpex
