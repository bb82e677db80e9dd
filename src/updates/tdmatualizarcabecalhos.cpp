/*
 * Fetches each account's header file by FTP through a PackageTransfer and gathers what to tell the
 * user in an UpdateResult. AtualizarCabecalho checks the number, downloads "<number>.ms" into the
 * program folder's Cabecalhos and adds a success message. AtualizarCabecalhos runs it once per
 * account, merges the messages and stops at the first cancelled one.
 */
#include "updates/tdmatualizarcabecalhos.h"

#include "updates/updateslog.h"

#include <QRegularExpression>

namespace vorpex {

TDmAtualizarCabecalhos::TDmAtualizarCabecalhos(UpdateContext context)
    : m_context(std::move(context))
{}

UpdateResult TDmAtualizarCabecalhos::AtualizarCabecalho(const QString &CnpjCpf)
{
    PackageTransfer transfer(m_context, PackageModule::Cabecalhos);
    UpdateResult &result = transfer.result();
    // The number becomes a file name: nothing but letters and digits may reach the path.
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z]+$"));
    // An empty number, or one with a dot, slash or space, stops here: the user gets the connection
    // message, and only the log names the number.
    if (!plain.match(CnpjCpf).hasMatch()) {
        qCWarning(lcUpdates).noquote()
            << "header not fetched: the account's CNPJ/CPF" << CnpjCpf << "is not a plain number";
        result.error(QStringLiteral("Não foi possível estabelecer conexão com o servidor de FTP "
                                    "com nenhum dos usuários para atualizar cabeçalho."));
        return result;
    }
    QDateTime date;
    const QString folder = existingFolder(m_context.programFolder, QStringLiteral("Cabecalhos"));
    if (transfer.BaixarArquivo(m_ftpDirCabecalhos, folder, date,
                               QStringLiteral("cabeçalho de ") + CnpjCpf,
                               CnpjCpf + QStringLiteral(".ms"))) {
        result.information(QStringLiteral("Os cabeçalhos foram atualizados com sucesso."));
        result.ok = true;
    }
    return result;
}

UpdateResult TDmAtualizarCabecalhos::AtualizarCabecalhos(const QStringList &cnpjCpfs)
{
    UpdateResult all;
    all.ok = true;
    // ok stays true only while every account succeeds. For accounts A then B with B failing,
    // all.ok ends false, but A's success message is still shown. An empty list gives ok true and
    // no messages.
    for (const QString &cnpjCpf : cnpjCpfs) {
        const UpdateResult one = AtualizarCabecalho(cnpjCpf);
        all.messages << one.messages;
        all.ok = all.ok && one.ok;
        if (one.cancelled) {
            all.cancelled = true;
            break;
        }
    }
    return all;
}

} // namespace vorpex
