#pragma once

#include "updates/packagetransfer.h"
#include "updates/remotefolders.h"

#include <QDate>

namespace vorpex {

// The daily data update ("Atualizacao.zip") and the running edition's photo update from
// the dated update archives. No dialogs: each operation returns what to tell the user.
// Blocking; meant for a worker thread (see UpdateContext), one operation at a time.
class TDmAtualizarFotosDados
{
public:
    explicit TDmAtualizarFotosDados(UpdateContext context);

    void setFTPDirDados(const QString &folder) { m_ftpDirDados = folder; }
    void setFTPDirFotosAtualizacao(const QString &folder) { m_ftpDirFotosAtualizacao = folder; }
    QString FTPDirDados() const { return m_ftpDirDados; }
    QString FTPDirFotosAtualizacao() const { return m_ftpDirFotosAtualizacao; }

    // Whether start-up runs the data update: the last one is before today.
    static bool DadosDesatualizados(const QDate &DataUltimaAtualizacaoDados, const QDate &hoje);

    // Downloads and unpacks "Atualizacao.zip" into the program folder (the advertisement
    // folders are emptied as the new files arrive) and, once it is in place, stores the
    // package's date as the last data update. A package dated before today is therefore
    // fetched again at the next start.
    UpdateResult AtualizarDados();

    // Fetches the running edition's update archives dated after the last photo update
    // and stores today as the last photo update when all of them are in.
    UpdateResult AtualizarFotos();
    // The downloads window's button: "As fotos já estão atualizadas." when the last
    // photo update is today or later, else AtualizarFotos().
    UpdateResult AtualizarFotosSeDesatualizadas();

private:
    UpdateContext m_context;
    QString m_ftpDirDados = RemoteFolders::dados();
    QString m_ftpDirFotosAtualizacao = RemoteFolders::fotosAtualizacao();
};

} // namespace vorpex
