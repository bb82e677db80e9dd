/*
 * Asks TWebQuorel::EnviarEmail for a purchase-reminder e-mail about one product. The request
 * carries the principal account's code, key, company name and CNPJ/CPF, plus the transmitter's
 * name and e-mail deciphered from TbMain. The caller hears of failure only through error: a
 * refused request reports the service's message, and an exception reports the fixed Unexpected
 * text. finish runs after either outcome.
 */
#include "orders/reminderrequest.h"

#include "data/accounts.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/globals.h"
#include "data/table.h"
#include "orders/orderslog.h"
#include "services/twebquorel.h"

#include <exception>

namespace vorpex {

namespace {

const QString Unexpected =
    QStringLiteral("Erro inesperado. Não foi possível enviar o email de lembrete de compra "
                   "para Zelkor.");

} // namespace

TransferHandle TransmiteEmailLembrete(TDmDados &dm, Transfers &transfers,
                                      const HttpCredentials &credentials,
                                      const std::function<void(const QString &)> &error,
                                      const TransmissionObserver &observer, const QString &codLoja,
                                      const QString &codItem, const QString &item,
                                      const QString &Grupo, const QString &codGrupo)
{
    // A missing finished callback becomes a no-op, so the result lambda and the catch block can
    // call finish() without checking.
    const std::function<void()> finish = observer.finished ? observer.finished : [] {};
    try {
        // Without a principal account an empty AccountRecord is sent; the request is not stopped.
        const AccountRecord account = dm.principalAccount().value_or(AccountRecord{});
        const QString nome = decipher(dm.TbMain->text(QStringLiteral("NOMETRANSM")), Sistema);
        const QString email = decipher(dm.TbMain->text(QStringLiteral("EMAILTRANS")), Sistema);
        TWebQuorel web(transfers, credentials);
        return web.EnviarEmail(
            codLoja, account.codigo, account.chave, Grupo, codGrupo, item, codItem, email, nome,
            account.razao, account.cnpjCpf, observer.receiver,
            [error, finish, codItem](const ErpResult &result) {
                if (!result.ok) {
                    qCWarning(lcOrders).noquote()
                        << "purchase reminder for" << codItem << "not sent:" << result.message;
                    error(QStringLiteral(
                              "Não foi possível enviar o email para Zelkor.\r\rDETALHE: ") +
                          result.message);
                }
                finish();
            },
            observer.progress);
    } catch (const std::exception &e) {
        // Any exception while reading TbMain, deciphering or starting the request is logged,
        // reported with the fixed text and followed by finish(), and an empty TransferHandle is
        // returned.
        qCWarning(lcOrders).noquote() << "purchase reminder for" << codItem << ":" << e.what();
        error(Unexpected);
        finish();
        return {};
    }
}

} // namespace vorpex
