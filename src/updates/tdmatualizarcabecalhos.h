#pragma once

#include "updates/packagetransfer.h"
#include "updates/remotefolders.h"

#include <QStringList>

namespace vorpex {

// The header images printed on quotations, one file per account ("<CNPJ/CPF>.ms"),
// downloaded into the program folder's "Cabecalhos". No dialogs: each operation returns
// what to tell the user. Blocking; meant for a worker thread (see UpdateContext).
class TDmAtualizarCabecalhos
{
public:
    explicit TDmAtualizarCabecalhos(UpdateContext context);

    void setFTPDirCabecalhos(const QString &folder) { m_ftpDirCabecalhos = folder; }
    QString FTPDirCabecalhos() const { return m_ftpDirCabecalhos; }

    // One account's header.
    UpdateResult AtualizarCabecalho(const QString &CnpjCpf);
    // The downloads window's button: every account's header in table order
    // (Accounts::companies of the account records), one success message each.
    UpdateResult AtualizarCabecalhos(const QStringList &cnpjCpfs);

private:
    UpdateContext m_context;
    QString m_ftpDirCabecalhos = RemoteFolders::cabecalhos();
};

} // namespace vorpex
