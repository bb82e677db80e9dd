/*
 * Runs the modal downloads window: one button installs or updates the edition's photos, the other
 * refreshes every account's header. Each click first takes the program folder's content lock.
 * start() then runs the chosen operation on a Transfers worker, with a copy of the context whose
 * progress goes through a relay and whose cancel flag belongs to the worker. The result comes back
 * on the window's thread and is shown through Prompts. While a run is active, the buttons and the
 * close button are disabled and the progress window's Cancelar goes to cancelRun, which waits for
 * the worker to end.
 */
#include "updates/ui/tfdownloads.h"

#include "data/prompts.h"
#include "updates/contentlock.h"
#include "updates/photoarchives.h"
#include "updates/progressrelay.h"
#include "updates/tdmatualizarcabecalhos.h"
#include "updates/tdmatualizarfotosdados.h"
#include "updates/tdminstalarfotosdados.h"
#include "updates/tellresult.h"
#include "updates/updateslog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr QSize WindowSize(420, 170);

const QString AtualizacaoEmOutroPrograma =
    QStringLiteral("A atualização já está sendo feita por outro programa do Vorpex nesta pasta.\n"
                   "Tente novamente quando ela terminar.");

} // namespace

TfDownloads::TfDownloads(Transfers &transfers, Prompts &prompts, UpdateContext context,
                         std::function<QStringList()> companies, QWidget *parent)
    : FramedWindow(QStringLiteral("TfDownloads"), QStringLiteral("Atualizações"), WindowSize,
                   parent)
    , m_transfers(transfers)
    , m_prompts(prompts)
    , m_context(std::move(context))
    , m_companies(std::move(companies))
    , m_window(m_context.progress)
    , m_progress(ProgressRelay::to(m_context.progress))
{
    // The workers report through the relay, which this window cuts when it goes.
    m_context.progress = m_progress.get();
    // The stored context has no cancel flag; start() gives each run its worker's own flag.
    m_context.cancel = nullptr;

    m_speedButton1 = new QPushButton(this);
    m_speedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    m_speedButton2 = new QPushButton(QStringLiteral("Atualizar &Cabeçalhos"), this);
    m_speedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    for (QPushButton *button : {m_speedButton1, m_speedButton2}) {
        button->setMinimumHeight(44);
        button->setAutoDefault(false);
    }
    connect(m_speedButton1, &QPushButton::clicked, this, &TfDownloads::SpeedButton1Click);
    connect(m_speedButton2, &QPushButton::clicked, this, &TfDownloads::SpeedButton2Click);
    m_stopping = new QTimer(this);
    m_stopping->setInterval(100);
    // Polls after a cancel. A cancelled transfer never delivers its result, so this is the only
    // way back to idle, and it waits until the worker has ended so a new run cannot overlap it.
    connect(m_stopping, &QTimer::timeout, this, [this]() {
        if (m_running.running())
            return;
        m_stopping->stop();
        m_running = {};
        qCInfo(lcUpdates) << "downloads window: cancelled by the user";
        runEnded();
    });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(m_speedButton1, 1);
    buttons->addWidget(m_speedButton2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, HeadingHeight + 24, 24, 24);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    refreshCaption();
    applyTheme();
}

TfDownloads::~TfDownloads()
{
    // The cancel hook captures this window, so it is cleared first. Detaching the relay leaves a
    // worker that is still running with nowhere to report.
    if (m_window)
        m_window->setCancel({});
    m_progress->detach();
}

void TfDownloads::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Only shows made by the program recheck the folder, so the caption matches the folder each
    // time the window opens.
    if (!event->spontaneous())
        refreshCaption();
}

void TfDownloads::done(int result)
{
    // An installation or update under way finishes first: it has no half-way state to
    // leave the photos in.
    if (busy())
        return;
    FramedWindow::done(result);
}

void TfDownloads::refreshCaption()
{
    // Present folder means update, absent means install: the same test SpeedButton1Click uses to
    // choose its branch.
    const bool exists = QFileInfo(photoFolder(m_context.programFolder, m_context.edition)).isDir();
    m_speedButton1->setText(exists ? QStringLiteral("Atualizar &Fotos")
                                   : QStringLiteral("Instalar &Fotos"));
}

void TfDownloads::setBusy(bool busy)
{
    m_speedButton1->setEnabled(!busy);
    m_speedButton2->setEnabled(!busy);
    closeButton()->setEnabled(!busy);
}

void TfDownloads::cancelRun()
{
    // With no run under way, a Cancelar does nothing.
    if (!m_running.active())
        return;
    m_running.cancel();
    // The timer returns the window to idle once the worker has stopped.
    m_stopping->start();
}

void TfDownloads::runEnded()
{
    if (m_window)
        m_window->setCancel({});
    setBusy(false);
    refreshCaption();
    emit runFinished();
}

std::shared_ptr<ContentLock> TfDownloads::takeContentLock()
{
    auto lock = std::make_shared<ContentLock>(m_context.programFolder);
    // Any outcome except Busy hands back the lock and the run goes ahead; only another program
    // holding it stops the click, with a message.
    if (lock->tryTake() != ContentLock::Outcome::Busy)
        return lock;
    qCInfo(lcUpdates) << "downloads window: another program is updating the program folder";
    m_prompts.information(AtualizacaoEmOutroPrograma);
    return nullptr;
}

void TfDownloads::start(std::shared_ptr<ContentLock> lock, Operation operation,
                        std::function<void(const UpdateResult &)> after)
{
    if (busy())
        return;
    setBusy(true);
    if (m_window)
        m_window->setCancel([this]() { cancelRun(); });
    // A copy, so the worker never touches this window's member.
    const UpdateContext context = m_context;
    // The relay and the lock stay alive with the worker even when this window is gone.
    auto relay = m_progress;
    m_running = m_transfers.run<UpdateResult>(
        this,
        [context, relay, lock, operation = std::move(operation)](TransferControl &control) {
            // Each run gets its own copy that carries its worker's cancel flag, and the operation
            // sees the cancel through the context.
            UpdateContext own = context;
            own.cancel = &control.cancelFlag();
            UpdateResult result = operation(own);
            // Once the operation returns, the lock is released and the progress hidden on the
            // worker, even if the window is gone by then.
            lock->release();
            relay->hide();
            return result;
        },
        [this, after = std::move(after)](UpdateResult result) {
            // The run is cleared and the controls are enabled again before the messages and
            // after() run.
            m_running = {};
            if (m_window)
                m_window->setCancel({});
            setBusy(false);
            if (!result.failure.isEmpty())
                qCWarning(lcUpdates).noquote() << "downloads window:" << result.failure;
            // The operation's messages come first, in order; after() follows.
            tellResult(m_prompts, result);
            if (after)
                after(result);
            refreshCaption();
            emit runFinished();
        });
}

void TfDownloads::SpeedButton1Click()
{
    if (busy())
        return;
    const auto lock = takeContentLock();
    if (!lock)
        return;
    const QString edition = m_context.edition;
    if (QFileInfo(photoFolder(m_context.programFolder, edition)).isDir()) {
        // An update, unless the photos were already brought up to date today.
        start(lock, [](const UpdateContext &context) {
            TDmAtualizarFotosDados update(context);
            update.setFTPDirFotosAtualizacao(RemoteFolders::fotosAtualizacao());
            return update.AtualizarFotosSeDesatualizadas();
        });
        return;
    }
    // The installation asks every time here.
    const bool instalar = m_prompts.confirm(photoEdition(edition).pergunta);
    start(lock, [edition, instalar](const UpdateContext &context) {
        TDmInstalarFotosDados install(context);
        install.setFTPDirFotosInstalacao(RemoteFolders::fotosInstalacao());
        return install.InstalarFotos(edition, instalar);
    });
}

void TfDownloads::SpeedButton2Click()
{
    if (busy())
        return;
    const auto lock = takeContentLock();
    if (!lock)
        return;
    // Read on the window's thread at the click and copied into the worker. Without a provider the
    // list is empty, and the run ends ok with no messages.
    const QStringList companies = m_companies ? m_companies() : QStringList();
    start(
        lock,
        [companies](const UpdateContext &context) {
            TDmAtualizarCabecalhos headers(context);
            headers.setFTPDirCabecalhos(RemoteFolders::cabecalhos());
            return headers.AtualizarCabecalhos(companies);
        },
        [this](const UpdateResult &result) {
            // Shown only when failure is set, after the messages from tellResult.
            if (!result.failure.isEmpty())
                m_prompts.error(QStringLiteral("Não foi possivel atualizar os cabeçalhos."));
        });
}

} // namespace vorpex
