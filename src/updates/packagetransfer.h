#pragma once

#include "data/serversettings.h"
#include "updates/updateresult.h"
#include "updates/ziparchive.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace vorpex {

class UpdateProgress;

// What every content update works with. All of it is copied or pointed to, so an
// operation can run on a worker thread while the caller keeps the cancel flag and the
// progress receiver alive.
struct UpdateContext
{
    QString programFolder;
    QString edition;                          // the running edition, "VR" or "ZL"
    FtpSettings ftp;                          // ServerSettings::ftp()
    bool primaryFirst = true;                 // ServidorFTPPrimario
    UpdateProgress *progress = nullptr;       // may be null
    const std::atomic_bool *cancel = nullptr; // may be null; set from any thread
    std::function<QDateTime()> now;           // the clock; null: the system's
};

// Which operation a download belongs to: it picks the text shown when both attempts fail
// and what an unpack does besides.
enum class PackageModule {
    Instalacao,  // TDmInstalarFotosDados
    Atualizacao, // TDmAtualizarFotosDados
    Cabecalhos,  // TDmAtualizarCabecalhos
};

// The shared steps of the data, photo and header packages: download with the two
// attempts, unpack all or nothing, both in a row. Messages for the user collect in
// result(); nothing is shown.
class PackageTransfer
{
public:
    PackageTransfer(const UpdateContext &context, PackageModule module);

    // Downloads ArquivoOrigem of the remote folder PastaOrigem into PastaDestino (created
    // when missing), trying both attempts; DataArquivo receives the remote file's time.
    // When both fail, the module's message is added and DataArquivo stays as it was.
    bool BaixarArquivo(const QString &PastaOrigem, const QString &PastaDestino,
                       QDateTime &DataArquivo, const QString &mensagem,
                       const QString &ArquivoOrigem);
    // The data update replaces the advertisements of both editions whole: their files go
    // when its archive is in place (and stay when it is not).
    void setClearAdvertisements(bool clear) { m_clearAdvertisements = clear; }
    // Whether every unpacked file is flushed to the disk before it takes its place (on by
    // default: the catalogue must survive a power cut; thousands of photos need not).
    void setSyncFiles(bool sync) { m_syncFiles = sync; }
    // What an archive may hold (the data package's rules by default): one against them is
    // refused whole, the entry named in the error log.
    void setArchiveRules(const ZipRules &rules) { m_rules = rules; }
    // Unpacks FZipfile into APath; a failure writes "ATUALIZACAO_ERRO.log" and keeps
    // the archive.
    bool DecompactarArquivo(const QString &FZipfile, const QString &APath, const QString &mensagem);
    // Downloads Arquivo (a local path whose file name is also the remote name) from
    // FTPDir, unpacks it into its own folder and deletes it; true when all of that
    // happened. DataArquivo is set once the download succeeded. A cancelled unpack deletes
    // the archive as well: nothing of the run stays.
    bool BaixarDescompactarArquivo(const QString &FTPDir, const QString &Arquivo,
                                   QDateTime &DataArquivo, const QString &mensagem);
    // The plain files of a remote folder matching mask, with the two attempts; nothing
    // when both fail (no message: the caller has its own).
    std::optional<QStringList> listarArquivos(const QString &PastaOrigem, const QString &mask);

    bool cancelled() const;
    QDateTime now() const;
    UpdateResult &result() { return m_result; }
    const UpdateContext &context() const { return m_context; }
    // Why the last unpack failed (also the log's "Motivo").
    QString unpackError() const { return m_unpackError; }

private:
    UpdateContext m_context;
    PackageModule m_module;
    UpdateResult m_result;
    QString m_unpackError;
    bool m_clearAdvertisements = false;
    bool m_syncFiles = true;
    ZipRules m_rules = dataPackageRules();
};

// The folder name below parent as it exists, compared without regard to case ("DADOS"
// finds "Dados"); the full path, or parent + name when there is none.
QString existingFolder(const QString &parent, const QString &name);

} // namespace vorpex
