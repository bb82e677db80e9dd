/*
 * Supplies each edition's photo texts and folder, reads the date carried in an update archive's
 * name, and runs the list-then-fetch loop over a remote photo folder through a PackageTransfer.
 * fetchPhotoArchives first lists "*.zip" on the transfer. On success it switches that same
 * transfer to unsynced writes and photo archive rules. It then filters the names with the caller's
 * select and downloads and unpacks each chosen archive in listing order. The switched settings are
 * never restored, so a caller that reuses the transfer afterwards keeps them.
 */
#include "updates/photoarchives.h"

#include "updates/packagetransfer.h"
#include "updates/updateslog.h"
#include "updates/ziparchive.h"

#include <QDir>

namespace vorpex {

PhotoEdition photoEdition(const QString &edition)
{
    // Only exactly "ZL" picks the first texts; every other edition, including an empty or unknown
    // one, gets the second.
    if (edition == QLatin1String("ZL"))
        return {edition, QStringLiteral("Pelorama"),
                QStringLiteral("O Pelorama precisará instalar as fotos. Este processo pode "
                               "demorar\r\naté 1 hora. Deseja instalar as fotos agora?")};
    return {edition, QStringLiteral("Tumbra"),
            QStringLiteral("O Vorpex precisará instalar as fotos. Este processo pode demorar até "
                           "1 hora.\r\nDeseja instalar as fotos agora?")};
}

QString photoFolder(const QString &programFolder, const QString &edition)
{
    // Each level is matched without regard to case, so an existing "FOTOS/vr" is found; a missing
    // level is appended as given.
    return existingFolder(existingFolder(programFolder, QStringLiteral("Fotos")), edition);
}

QDate photoArchiveDate(const QString &name)
{
    // mid(9, 8) is characters 10 to 17; a name shorter than 17 characters yields a short slice and
    // so an invalid date.
    return QDate::fromString(name.mid(9, 8), QStringLiteral("yyyyMMdd"));
}

bool photoArchiveIsNewer(const QString &name, const QDate &lastUpdate)
{
    // Fixed-width digit text orders like dates, but the comparison is textual: an invalid
    // lastUpdate gives an empty string, so any non-empty slice counts as newer.
    return name.mid(9, 8) > lastUpdate.toString(QStringLiteral("yyyyMMdd"));
}

PhotoArchiveRun fetchPhotoArchives(PackageTransfer &transfer, const QString &PastaOrigem,
                                   const QString &PastaDestino, const QString &Empresa,
                                   const std::function<bool(const QString &)> &select)
{
    PhotoArchiveRun run;
    const std::optional<QStringList> names =
        transfer.listarArquivos(PastaOrigem, QStringLiteral("*.zip"));
    if (!names) {
        // A listing that ends because of cancel adds no connection error; listed stays false
        // either way.
        if (!transfer.cancelled())
            transfer.result().error(
                QStringLiteral("Não foi possível estabelecer conexão com o servidor de FTP com "
                               "nenhum dos usuários para atualizar fotos."));
        return run;
    }
    run.listed = true;
    transfer.setSyncFiles(false);
    transfer.setArchiveRules(photoArchiveRules());
    for (const QString &name : *names)
        if (select(name))
            run.selected << name;
    qCInfo(lcUpdates).noquote() << run.selected.size() << "of" << names->size()
                                << "photo archives of" << PastaOrigem << "to fetch";
    // The count is fixed up front for the "i/total" numbers; e.g. the third of five selected
    // archives shows "(3/5).".
    const int total = int(run.selected.size());
    for (int i = 0; i < total; ++i) {
        // Cancel is checked only between archives; one already in progress is ended inside
        // BaixarDescompactarArquivo.
        if (transfer.cancelled())
            break;
        const QString &name = run.selected.at(i);
        const QString mensagem = QStringLiteral("fotos de ") + Empresa + QStringLiteral(". (") +
                                 QString::number(i + 1) + u'/' + QString::number(total) +
                                 QStringLiteral(").") + QStringLiteral("\r\n") +
                                 QStringLiteral("Arquivo: ") + name;
        QDateTime date;
        // The local path's file name doubles as the remote name; a failure is recorded and the
        // loop moves on to the next archive.
        if (!transfer.BaixarDescompactarArquivo(PastaOrigem, QDir(PastaDestino).filePath(name),
                                                date, mensagem))
            run.failed << name;
    }
    return run;
}

} // namespace vorpex
