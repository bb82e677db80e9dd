#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vorpex {

class Table;

// An account record issued by the distributor for this installation, deciphered.
struct AccountRecord
{
    QString codigo;
    QString tipo;
    QString razao;
    QString telefone;
    QString email;
    QString status;
    QString cnpjCpf;
    QString chave;
    bool principal = false;
};

namespace Accounts {

std::optional<AccountRecord> principal(const Table &tbContas, const QString &edition);
// CNPJ/CPF of every record: the companies an account of user type "1" may order for.
QStringList companies(const Table &tbContas);

} // namespace Accounts
} // namespace vorpex
