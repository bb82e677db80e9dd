#pragma once

#include "updates/packagetransfer.h"
#include "updates/remotefolders.h"

namespace vorpex {

// First installation of content: the data package "Instalacao.zip" and an edition's
// photo installation archives. No dialogs: each operation returns what to tell the user.
// Blocking; meant for a worker thread (see UpdateContext), one operation at a time.
class TDmInstalarFotosDados
{
public:
    explicit TDmInstalarFotosDados(UpdateContext context);

    void setFTPDirDados(const QString &folder) { m_ftpDirDados = folder; }
    void setFTPDirFotosInstalacao(const QString &folder) { m_ftpDirFotosInstalacao = folder; }
    QString FTPDirDados() const { return m_ftpDirDados; }
    QString FTPDirFotosInstalacao() const { return m_ftpDirFotosInstalacao; }

    // Installs the data package unless the data installation is complete (DataInstallation:
    // a "Dados" folder without its completion mark is installed again): creates
    // "Cabecalhos", downloads and unpacks "Instalacao.zip", and once it is in place stores
    // the package's date as generation date and last data update, then the completion mark.
    UpdateResult InstalarDados();

    // The photo installation of an edition, in two halves around the question
    // photoEdition(edition).pergunta, which the caller asks: whether to ask it at all
    // (ForcarPergunta, or no photo folder and the question not asked before; throws
    // Error when the update-control file is missing or damaged)...
    bool OferecerInstalacaoFotos(const QString &edition, bool ForcarPergunta) const;
    // ...and the rest with the answer: on yes, every installation archive of the edition
    // into its photo folder and the installation date; either way, the question is not
    // asked again at start-up.
    UpdateResult InstalarFotos(const QString &edition, bool instalar);

private:
    UpdateContext m_context;
    QString m_ftpDirDados = RemoteFolders::dados();
    QString m_ftpDirFotosInstalacao = RemoteFolders::fotosInstalacao();
};

} // namespace vorpex
