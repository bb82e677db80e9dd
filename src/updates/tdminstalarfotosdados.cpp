/*
 * Performs the first installation of data and photos on the calling thread, each through a
 * PackageTransfer whose result carries the user's messages. InstalarDados does nothing when
 * DataInstallation reports a complete install. Otherwise it unpacks the data archive, stores its
 * date in two fields and sets the completion mark last. The photo installation is split in two:
 * OferecerInstalacaoFotos decides whether the caller asks the question, and InstalarFotos acts on
 * the answer and turns the start-up question off. An Error thrown inside the try blocks lands in
 * result.failure.
 */
#include "updates/tdminstalarfotosdados.h"

#include "data/datainstallation.h"
#include "data/error.h"
#include "data/updatecontrol.h"
#include "updates/photoarchives.h"
#include "updates/updateslog.h"

#include <QDir>
#include <QFileInfo>

namespace vorpex {

TDmInstalarFotosDados::TDmInstalarFotosDados(UpdateContext context)
    : m_context(std::move(context))
{}

UpdateResult TDmInstalarFotosDados::InstalarDados()
{
    PackageTransfer transfer(m_context, PackageModule::Instalacao);
    UpdateResult &result = transfer.result();
    const QString program = m_context.programFolder;
    try {
        const DataInstallation installation(program, m_context.edition);
        // A complete installation returns ok with no messages and no download.
        if (installation.isComplete()) {
            result.ok = true;
            return result;
        }
        const QString headers = existingFolder(program, QStringLiteral("Cabecalhos"));
        // A failed mkpath is only logged; the data download goes ahead regardless.
        if (!QDir().mkpath(headers))
            qCWarning(lcUpdates).noquote()
                << "could not create" << QDir::toNativeSeparators(headers);
        QDateTime date;
        const QString archive = QDir(program).filePath(RemoteFolders::instalacaoZip());
        // On false, ok stays false and the completion mark is not set, so the next call tries the
        // whole installation again.
        if (!transfer.BaixarDescompactarArquivo(m_ftpDirDados, archive, date,
                                                QStringLiteral("dados de instalação")))
            return result;
        // Only a package that is in place counts as installed.
        if (date.isValid()) {
            UpdateControl control(program, m_context.edition);
            // Both fields take the package's date. With the last data update set to the package
            // date, a package older than today makes DadosDesatualizados true at the next start.
            control.AtualizaCampoTabelaAtualizacoes(QStringLiteral("DT_GERACAO_DADOS"),
                                                    date.date());
            control.AtualizaCampoTabelaAtualizacoes(QStringLiteral("DT_ULT_ATUALIZACAO_DADOS"),
                                                    date.date());
            qCInfo(lcUpdates).noquote()
                << "data package of" << date.date().toString(Qt::ISODate) << "installed";
        }
        // Last: from now on the installation counts as done.
        installation.markComplete();
        result.ok = true;
    } catch (const Error &e) {
        result.failure = e.message();
        qCWarning(lcUpdates).noquote() << "data installation failed:" << e.message();
    }
    return result;
}

bool TDmInstalarFotosDados::OferecerInstalacaoFotos(const QString &edition,
                                                    bool ForcarPergunta) const
{
    // ForcarPergunta skips both checks, so the question is offered even when the photo folder
    // exists.
    if (ForcarPergunta)
        return true;
    // When the folder exists, the control file is not read, so a missing or damaged file only
    // throws when there is no photo folder.
    return !QFileInfo(photoFolder(m_context.programFolder, edition)).isDir() &&
           UpdateControl(m_context.programFolder, edition).PerguntarPorInstalacaoDeFotos();
}

UpdateResult TDmInstalarFotosDados::InstalarFotos(const QString &edition, bool instalar)
{
    PackageTransfer transfer(m_context, PackageModule::Instalacao);
    UpdateResult &result = transfer.result();
    const PhotoEdition photos = photoEdition(edition);
    // Built outside the try, so whatever its constructor throws is not turned into result.failure
    // here.
    UpdateControl control(m_context.programFolder, edition);
    try {
        if (instalar) {
            const QString folder = photoFolder(m_context.programFolder, edition);
            // Both flags are taken before mkpath, so a cancel removes only folders this run made;
            // a folder that already held photos is never removed.
            const bool created = !QFileInfo(folder).isDir();
            const QString parent = QFileInfo(folder).absolutePath();
            const bool parentCreated = !QFileInfo(parent).isDir();
            if (!QDir().mkpath(folder))
                qCWarning(lcUpdates).noquote()
                    << "could not create" << QDir::toNativeSeparators(folder);
            const PhotoArchiveRun run =
                fetchPhotoArchives(transfer, m_ftpDirFotosInstalacao + edition + u'/', folder,
                                   photos.empresa, [](const QString &) { return true; });
            if (transfer.cancelled()) {
                // Stopped by the user: the folder goes with what this run put in it, and the
                // installation stays on offer as before.
                if (created)
                    QDir(folder).removeRecursively();
                // rmdir removes only an empty directory, so a parent that already holds other
                // entries stays.
                if (parentCreated)
                    QDir().rmdir(parent);
                result.cancelled = true;
                // Returning here skips AtualizarPerguntarPorInstalacaoDeFotos(false) below, so the
                // question stays on offer at start-up.
                return result;
            }
            // A failed listing counts as a failure even with no failed archive, since listed is
            // false.
            if (run.listed && run.failed.isEmpty()) {
                control.AtualizaCampoTabelaAtualizacoes(
                    QStringLiteral("DT_INSTALACAO_FOTOS_") + edition, transfer.now().date());
                result.information(QStringLiteral("As fotos foram instaladas com sucesso."));
                result.ok = true;
            } else {
                // An archive that did not arrive leaves the installation unfinished; a folder
                // this run made and left empty goes, so the installation stays on offer.
                if (created && QDir(folder).isEmpty())
                    QDir().rmdir(folder);
                if (!run.failed.isEmpty())
                    qCWarning(lcUpdates).noquote()
                        << "photo installation incomplete, missing:" << run.failed.join(u' ');
                // The user gets one general message; the names of the missing archives go only to
                // the log.
                result.error(QStringLiteral("Não foi possível instalar as fotos."));
            }
        }
        // Reached on yes, whether it succeeded or failed, and on no, so declining also ends the
        // start-up question. A thrown Error skips it.
        control.AtualizarPerguntarPorInstalacaoDeFotos(false);
    } catch (const Error &e) {
        result.failure = e.message();
        qCWarning(lcUpdates).noquote() << "photo installation failed:" << e.message();
    }
    return result;
}

} // namespace vorpex
