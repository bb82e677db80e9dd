/*
 * Builds the downloads and network-status windows from the session and the program folder's FTP
 * settings, then runs each one modally. The progress window and the update context live on
 * openDownloads' stack and stay alive for the whole modal run.
 */
#include "updates/ui/contentwindows.h"

#include "data/accounts.h"
#include "data/dmdados.h"
#include "data/serversettings.h"
#include "data/session.h"
#include "services/transfers.h"
#include "services/twebm.h"
#include "updates/ui/tfdownloads.h"
#include "updates/ui/tfstatusredehttp.h"
#include "updates/ui/updateprogresswindow.h"

namespace vorpex {

void openDownloads(Session &session, const QString &programFolder, QWidget *parent)
{
    UpdateProgressWindow progress(session.Sistema);
    UpdateContext context;
    context.programFolder = programFolder;
    context.edition = session.Sistema;
    context.ftp = ServerSettings::load(programFolder).ftp();
    context.primaryFirst = session.ServidorFTPPrimario;
    // The context points at the stack-local progress window; exec() returns before that window
    // goes.
    context.progress = &progress;
    TDmDados &dm = session.dm();
    TfDownloads window(
        session.part<Transfers>(), session.prompts(), context,
        [&dm]() { return Accounts::companies(*dm.TbContas); }, parent);
    window.exec();
}

void openNetworkStatus(Session &session, const QString &programFolder, QWidget *parent)
{
    Transfers &transfers = session.part<Transfers>();
    TWebM webm(transfers, session.httpCredentials);
    webm.setFirstBaseURL(session.FirstBaseURL);
    webm.setSecondBaseURL(session.SecondBaseURL);
    TfStatusRedeHTTP::Checks checks;
    // The FTP settings are loaded from the program folder each time the window opens.
    checks.ftp = ServerSettings::load(programFolder).ftp();
    TfStatusRedeHTTP window(transfers, webm, session.prompts(), checks, parent);
    window.exec();
}

} // namespace vorpex
