/*
 * Runs the window-less start-up steps against a Session and a StartupEnvironment, each step
 * filling session fields or the data module and timing itself through record. A step that must
 * stop stores its user message through end and returns false, so the caller checks each result and
 * then reads endMessage. m_installed, set by checkFreeSpace, is read later by markInstallation, so
 * free space must be checked before the installation is marked. The edition stored in Sistema by
 * readEdition selects the folders and the update-control record for every later step.
 */
#include "shell/startup.h"

#include "data/cripto.h"
#include "data/datainstallation.h"
#include "data/dmdados.h"
#include "data/edition.h"
#include "data/error.h"
#include "data/filejournal.h"
#include "data/folders.h"
#include "data/globals.h"
#include "data/journaledfolders.h"
#include "data/serversettings.h"
#include "data/session.h"
#include "data/storefields.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "data/utils.h"
#include "pricing/pricing.h"
#include "shell/startuplog.h"
#include "shell/startuprules.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace vorpex {

// The clock starts at construction, so the first recorded step's time also covers everything done
// since the Startup was made.
Startup::Startup(Session &session, StartupEnvironment &environment)
    : m_session(session)
    , m_env(environment)
    , m_stepStart(QDateTime::currentMSecsSinceEpoch())
{
    // An environment without a clock gets the real one, so updateContent can always call now().
    if (!m_env.now)
        m_env.now = []() { return QDateTime::currentDateTime(); };
}

// Time is measured from the previous record, or from construction, and the start then moves to
// now, so each logged time covers only its own step: records at 1000 ms and 1350 ms log "(350 ms)"
// for the second.
void Startup::record(const QString &step)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qCInfo(lcStartup).noquote() << "step:" << step
                                << QStringLiteral("(%1 ms)").arg(now - m_stepStart);
    m_stepStart = now;
    // The recorder is optional; without one only the log sees the step.
    if (m_recorder)
        m_recorder(step);
}

// Always false, so a step can write return end(...); an empty message means the caller ends
// without telling the user anything.
bool Startup::end(const QString &message)
{
    m_endMessage = message;
    return false;
}

void Startup::useSeparators()
{
    m_session.ServidorFTPPrimario = m_env.primaryServer;
    // The Brazilian Portuguese default locale gives "," as decimal and "." as group separator to
    // every QLocale made afterwards.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    record(QStringLiteral("separadores"));
}

bool Startup::checkDateFormat()
{
    // A non-empty message means the format was refused; the step is recorded first, so the log
    // shows where start-up stopped.
    if (const QString message = StartupRules::dateFormatMessage(m_env.shortDateFormat);
        !message.isEmpty()) {
        record(QStringLiteral("formato de data"));
        return end(message);
    }
    return true;
}

bool Startup::readEdition()
{
    // arguments[0] is the program itself; QStringList::value gives an empty string past the end,
    // so missing arguments become empty and are never "LOG".
    const QString edition = m_env.arguments.value(1);
    m_session.DiagnosticTiming = m_env.arguments.value(2) == QLatin1String("LOG");
    // An unknown edition ends before any step is recorded.
    if (!isEdition(edition))
        return end();
    m_session.Sistema = edition;
    record(QStringLiteral("edição"));
    QString documents = m_env.documentsFolder;
    // A documents folder from the environment wins; otherwise the system one is asked for, and an
    // Error ends with its message.
    if (documents.isEmpty()) {
        try {
            documents = GetMyDocuments();
        } catch (const Error &e) {
            return end(e.message());
        }
    }
    // The folders must be set before finishChanges, which derives the journaled folders from them.
    TDmDados &dm = m_session.dm();
    dm.setProgramFolder(m_env.programFolder);
    dm.setDocumentsFolder(documents);
    return finishChanges();
}

bool Startup::finishChanges()
{
    // A change of several files that a killed run left half made is finished (or undone)
    // before any of them is read.
    const Folders folders = m_session.dm().folders(m_session.Sistema);
    // Recovery stops at the first folder that reports an error, so the folders after it are not
    // recovered in this run.
    for (const QString &folder : journaledFolders(folders)) {
        if (const QString error = FileJournal::recover(folder); !error.isEmpty())
            return end(QStringLiteral("Não foi possível concluir uma gravação interrompida em ") +
                       QDir::toNativeSeparators(folder) + QStringLiteral(":\n") + error);
    }
    return true;
}

bool Startup::checkFreeSpace()
{
    const QString edition = m_session.Sistema;
    // The update-control record's existence is what counts as installed; it is kept for
    // markInstallation and installed().
    m_installed = m_session.dm().updateControl(edition).exists();
    // Without a free-space probe the space counts as 0 GB, so a machine that is not installed then
    // always gets the free-space message.
    const qint64 freeSpace = m_env.freeGigabytes ? m_env.freeGigabytes() : 0;
    const QString message = StartupRules::freeSpaceMessage(freeSpace, m_installed, m_env.driveRoot);
    record(QStringLiteral("espaço livre"));
    // end is reached only when there is a message.
    return message.isEmpty() || end(message);
}

void Startup::readBaseAddresses()
{
    const Folders folders = m_session.dm().folders(m_session.Sistema);
    const QString mainFile = Folders::file(folders.user(), QStringLiteral("MAIN.FDS"));
    // The server file's addresses come first; the settings record in MAIN.FDS may then replace
    // either base address.
    const ServerSettings servers = ServerSettings::load(m_env.programFolder);
    m_session.FirstBaseURL = servers.firstBaseUrl();
    m_session.SecondBaseURL = servers.secondBaseUrl();
    m_session.httpCredentials = servers.httpCredentials();
    // Said at every start, so that a computer left taking unsigned files is not forgotten.
    if (servers.ftp().acceptUnsigned)
        qCWarning(lcStartup) << "AceitarSemAssinatura=true in Servidores.ini: content packages "
                                "and program versions without the distributor's signature are "
                                "accepted";
    // Without MAIN.FDS the server file's addresses stay.
    if (QFileInfo(mainFile).isFile()) {
        Table settings(QStringLiteral("TbMain"));
        applySchema(settings, *findSchema(QStringLiteral("TbMain")));
        try {
            TableFile::load(settings, mainFile);
            // An empty address is one never configured: the program's own one stays.
            if (const QString first = settings.text(QStringLiteral("FIRSTURLEXE"));
                !first.trimmed().isEmpty())
                m_session.FirstBaseURL = first;
            if (const QString second = settings.text(QStringLiteral("SECONDURLEXE"));
                !second.trimmed().isEmpty())
                m_session.SecondBaseURL = second;
        } catch (const Error &) {
            // A damaged settings file is reported by the loading of all tables.
        }
    }
    record(QStringLiteral("endereços"));
}

bool Startup::selfUpdate()
{
    // Without a hook, or when it returns false, the step passes; only a true result ends,
    // silently.
    return !(m_env.selfUpdate && m_env.selfUpdate()) || end();
}

bool Startup::markInstallation()
{
    // Only a first installation generates the update table; this depends on m_installed from
    // checkFreeSpace.
    if (!m_installed) {
        try {
            m_session.dm().updateControl(m_session.Sistema).GerarTabelaAtualizacao();
        } catch (const Error &e) {
            return end(e.message());
        }
    }
    record(QStringLiteral("controle de atualização"));
    return true;
}

bool Startup::updateContent()
{
    if (m_env.installMissingContent)
        m_env.installMissingContent();
    // An installation still not made (offline, a failed download) would only end in a
    // missing file; the user is told what it takes instead.
    if (!DataInstallation(m_env.programFolder, m_session.Sistema).isComplete()) {
        // Recorded before ending, so the log names the step that stopped start-up.
        record(QStringLiteral("conteúdo"));
        return end(StartupRules::unfinishedInstallationMessage());
    }
    try {
        // The daily update runs only when the last data update is before today by the environment
        // clock and a hook exists: last update yesterday runs it, today skips it. The catch covers
        // reading the date as well.
        if (m_session.dm().updateControl(m_session.Sistema).DataUltimaAtualizacaoDados() <
                m_env.now().date() &&
            m_env.dailyDataUpdate)
            m_env.dailyDataUpdate();
    } catch (const Error &) {
        // An update that fails leaves the data as it was.
    }
    record(QStringLiteral("conteúdo"));
    return true;
}

void Startup::createUserFolder()
{
    // mkpath also makes missing parent folders and succeeds when the folder exists; its result is
    // not checked.
    QDir().mkpath(m_session.dm().folders(m_session.Sistema).user());
    record(QStringLiteral("pasta do usuário"));
}

bool Startup::loadTables()
{
    TDmDados &dm = m_session.dm();
    // The splash callback goes to the data module before loading, so the load can report its
    // progress.
    dm.onStep = m_env.onStep;
    try {
        dm.CarregarDados();
    } catch (const Error &e) {
        record(QStringLiteral("carga com erro"));
        return end(e.message());
    }
    // The store fields are installed only after the tables have loaded.
    m_session.storeFields().install();
    record(QStringLiteral("tabelas"));
    return true;
}

bool Startup::readIdentity()
{
    TDmDados &dm = m_session.dm();
    try {
        dm.AtualizarMain();
    } catch (const Error &e) {
        return end(e.message());
    }
    // The stored TIPOUSU text is deciphered with the edition; the user type must be set before
    // publishForServices and the customer check below.
    m_session.TipoUsu = decipher(dm.TbMain->text(QStringLiteral("TIPOUSU")), m_session.Sistema);
    publishForServices(m_session);
    record(QStringLiteral("identidade"));
    // A customer account sees its own discounts from the start.
    if (m_session.TipoUsu == QLatin1String("1"))
        pricing(m_session).GetPerDescCli(QString(), m_session.vLojaPadrao, 0,
                                         dm.TbMain->text(QStringLiteral("CODIGO")).toLongLong());
    return true;
}

} // namespace vorpex
