#include "orders/reminderrequest.h"

#include "data/accounts.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/globals.h"
#include "data/table.h"
#include "services/twebquorel.h"

#include <exception>

namespace vorpex {

void TransmiteEmailLembrete(TDmDados &dm, const HttpCredentials &credentials,
                            const std::function<void(const QString &)> &error,
                            const QString &codLoja, const QString &codItem, const QString &item,
                            const QString &Grupo, const QString &codGrupo)
{
    try {
        const AccountRecord account = dm.principalAccount().value_or(AccountRecord{});
        const QString nome = decipher(dm.TbMain->text(QStringLiteral("NOMETRANSM")), Sistema);
        const QString email = decipher(dm.TbMain->text(QStringLiteral("EMAILTRANS")), Sistema);
        TWebQuorel web(credentials);
        QString message;
        if (!web.EnviarEmail(codLoja, account.codigo, message, account.chave, Grupo, codGrupo, item,
                             codItem, email, nome, account.razao, account.cnpjCpf))
            error(QStringLiteral("Não foi possível enviar o email para Zelkor.\r\rDETALHE: ") + message);
    } catch (const std::exception &) {
        error(QStringLiteral("Erro inesperado. Não foi possível enviar o email de lembrete de compra "
                             "para Zelkor."));
    }
}

} // namespace vorpex
