/*
 * Runs the data and photo updates on the calling (worker) thread, each through a PackageTransfer
 * whose result carries the user's messages. Their dates go into the update-control table, so the
 * next start knows what is due. AtualizarDados unpacks the data archive and stores its date.
 * AtualizarFotos fetches the edition's archives newer than the last photo date and moves that date
 * only as far as the archives arrived. AtualizarFotosSeDesatualizadas skips the fetch when the
 * stored date is today or later. An Error thrown inside ends up in result.failure instead of
 * leaving the method.
 */
#include "updates/tdmatualizarfotosdados.h"

#include "data/error.h"
#include "data/updatecontrol.h"
#include "updates/photoarchives.h"
#include "updates/updateslog.h"

#include <QDir>

#include <algorithm>

namespace vorpex {

TDmAtualizarFotosDados::TDmAtualizarFotosDados(UpdateContext context)
    : m_context(std::move(context))
{}

bool TDmAtualizarFotosDados::DadosDesatualizados(const QDate &DataUltimaAtualizacaoDados,
                                                 const QDate &hoje)
{
    // Strictly earlier: when the last data update is the same day as hoje, nothing runs again that
    // day.
    return DataUltimaAtualizacaoDados < hoje;
}

UpdateResult TDmAtualizarFotosDados::AtualizarDados()
{
    PackageTransfer transfer(m_context, PackageModule::Atualizacao);
    // The advertisement folders are emptied as the new files arrive; InstalarDados does not ask
    // for this.
    transfer.setClearAdvertisements(true);
    UpdateResult &result = transfer.result();
    try {
        QDateTime date;
        const QString archive =
            QDir(m_context.programFolder).filePath(RemoteFolders::atualizacaoZip());
        // On false, ok stays false and no date is stored.
        if (!transfer.BaixarDescompactarArquivo(m_ftpDirDados, archive, date,
                                                QStringLiteral("dados de atualização")))
            return result;
        // Only a package that is in place counts: a failed unpack is tried again next start.
        if (date.isValid()) {
            UpdateControl(m_context.programFolder, m_context.edition)
                .AtualizaCampoTabelaAtualizacoes(QStringLiteral("DT_ULT_ATUALIZACAO_DADOS"),
                                                 date.date());
            qCInfo(lcUpdates).noquote()
                << "data update of" << date.date().toString(Qt::ISODate) << "installed";
        }
        result.ok = true;
    } catch (const Error &e) {
        result.failure = e.message();
        qCWarning(lcUpdates).noquote() << "data update failed:" << e.message();
    }
    return result;
}

UpdateResult TDmAtualizarFotosDados::AtualizarFotos()
{
    PackageTransfer transfer(m_context, PackageModule::Atualizacao);
    UpdateResult &result = transfer.result();
    const QString edition = m_context.edition;
    // The field name carries the edition, so each edition keeps its own last-photo date.
    const QString field = QStringLiteral("DT_ULT_ATUALIZACAO_FOTOS_") + edition;
    try {
        UpdateControl control(m_context.programFolder, edition);
        const QDate last = control.DataUltimaAtualizacaoFotos();
        const PhotoArchiveRun run = fetchPhotoArchives(
            transfer, m_ftpDirFotosAtualizacao + edition + u'/',
            photoFolder(m_context.programFolder, edition), photoEdition(edition).empresa,
            [&last](const QString &name) { return photoArchiveIsNewer(name, last); });
        const QDate today = transfer.now().date();
        if (transfer.cancelled()) {
            result.cancelled = true;
        } else if (run.listed && run.failed.isEmpty()) {
            control.AtualizaCampoTabelaAtualizacoes(field, today);
            result.information(QStringLiteral("As fotos foram atualizadas com sucesso."));
            result.ok = true;
        } else if (run.listed) {
            // The date moves up to the day before the first archive that did not arrive,
            // so that the next run fetches it again.
            QDate upTo;
            // For failed archives dated day 10 and day 7, upTo becomes day 7. A single failed name
            // with no readable date clears upTo, so the stored date stays and every newer archive
            // is fetched again.
            for (const QString &name : run.failed) {
                const QDate date = photoArchiveDate(name);
                if (!date.isValid()) {
                    upTo = QDate();
                    break;
                }
                upTo = upTo.isValid() ? std::min(upTo, date) : date;
            }
            if (upTo.isValid()) {
                // Day 7 gives day 6, capped at today, so an archive dated in the future cannot
                // push the stored date past today.
                upTo = std::min(upTo.addDays(-1), today);
                // The date never moves back. If the first missing archive is the day after the
                // last update, upTo equals last and nothing is written.
                if (upTo > last)
                    control.AtualizaCampoTabelaAtualizacoes(field, upTo);
            }
            // A partial run leaves ok false and adds no message for the user; only the log lists
            // the archives still to fetch.
            qCWarning(lcUpdates).noquote()
                << "photo update incomplete, to fetch again:" << run.failed.join(u' ');
        }
    } catch (const Error &e) {
        result.failure = e.message();
        qCWarning(lcUpdates).noquote() << "photo update failed:" << e.message();
    }
    return result;
}

UpdateResult TDmAtualizarFotosDados::AtualizarFotosSeDesatualizadas()
{
    try {
        const QDate last =
            UpdateControl(m_context.programFolder, m_context.edition).DataUltimaAtualizacaoFotos();
        // The context's clock when one is set, else the system date.
        const QDate today = m_context.now ? m_context.now().date() : QDate::currentDate();
        // A stored date in the future also counts as up to date, so no transfer happens until that
        // day has passed.
        if (last >= today) {
            UpdateResult result;
            result.ok = true;
            result.information(QStringLiteral("As fotos já estão atualizadas."));
            return result;
        }
    } catch (const Error &e) {
        UpdateResult result;
        result.failure = e.message();
        qCWarning(lcUpdates).noquote() << "photo update failed:" << e.message();
        return result;
    }
    // AtualizarFotos reads the stored date again itself.
    return AtualizarFotos();
}

} // namespace vorpex
