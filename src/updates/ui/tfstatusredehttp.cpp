/*
 * Runs four network checks in a fixed order and shows each result as a row with a caption, an
 * optional value, a tick or cross and a red hint. A single-shot timer drives the sequence.
 * Timer1Timer runs the check chosen by m_wVez, and each check calls nextStep once its result is
 * in. nextStep advances m_wVez and restarts the timer, so the pause falls between checks. The
 * connection probe and the FTP login run on workers through Transfers, and the ping goes through
 * TWebM; their handle is kept in m_pending so stop can cancel it. Testar, a shown window, closing
 * and destruction all go through stop first.
 */
#include "updates/ui/tfstatusredehttp.h"

#include "data/prompts.h"
#include "data/utils.h"
#include "services/twebm.h"
#include "updates/updateslog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr QSize WindowSize(640, 420);
// Also the fixed size of each image label, so the badge fills it exactly.
constexpr int MarkSize = 24;

// The two hidden pictures the marks take: a green tick and a red cross on a round badge.
QPixmap markPicture(bool ok)
{
    QPixmap picture(MarkSize, MarkSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = ok ? QColor(0x2e, 0x9d, 0x3a) : QColor(0xc8, 0x23, 0x23);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    // Inset by 1.5 px so the 21 px circle and its 1 px outline stay inside the 24 px picture; the
    // outline is the fill colour made darker.
    p.drawEllipse(QRectF(1.5, 1.5, MarkSize - 3, MarkSize - 3));
    // A 3 px white stroke with round ends, drawn over the badge in the same 24 px coordinates.
    QPen stroke(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(stroke);
    if (ok) {
        p.drawPolyline(QPolygonF({QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8.5)}));
    } else {
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
    }
    return picture;
}

} // namespace

TfStatusRedeHTTP::TfStatusRedeHTTP(Transfers &transfers, const TWebM &webm, Prompts &prompts,
                                   Checks checks, QWidget *parent)
    : FramedWindow(QStringLiteral("TfStatusRedeHTTP"), QStringLiteral("Status da Rede"), WindowSize,
                   parent)
    , m_transfers(transfers)
    , m_webm(webm)
    , m_prompts(prompts)
    , m_checks(std::move(checks))
    , m_imgOK(markPicture(true))
    , m_imgErro(markPicture(false))
{
    // Missing probes fall back to the real ones, so a caller sets only those it wants to replace;
    // ftp and stepIntervalMs are used as given.
    if (!m_checks.ip)
        m_checks.ip = GetIP;
    if (!m_checks.connectionState)
        m_checks.connectionState = NetworkCheck::probeConnectionState;

    struct RowText
    {
        const char *caption;
        const char *captionName;
        const char *valueName;
        const char *imageName;
        const char *hintName;
        bool hasValue;
    };
    // One entry per Row, in the enum's order, since m_rows is indexed by int(Row). The last two
    // have no value label, so value() returns empty for them and Timer1Timer never writes one.
    const RowText rows[] = {
        {"IP da Máquina", "lblIP", "lblValorIP", "Image3", "lblDicaIP", true},
        {"Conexão com Internet", "lblInternet", "lblValorInternet", "Image4", "lblDicaInternet",
         true},
        {"Atualização dos produtos", "lblFTP", nullptr, "Image5", "lblDicaFTP", false},
        {"Envio de pedidos e Consultas on-line", "lblAPI", nullptr, "Image8", "lblDicaAPI", false},
    };

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(1, 1);
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 4; ++i) {
        const RowText &text = rows[i];
        auto *caption = new QLabel(QString::fromUtf8(text.caption), this);
        caption->setObjectName(QLatin1String(text.captionName));
        caption->setFont(bold);
        RowWidgets &row = m_rows[i];
        if (text.hasValue) {
            row.value = new QLabel(this);
            row.value->setObjectName(QLatin1String(text.valueName));
            row.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        row.image = new QLabel(this);
        row.image->setObjectName(QLatin1String(text.imageName));
        row.image->setFixedSize(MarkSize, MarkSize);
        row.hint = new QLabel(this);
        row.hint->setObjectName(QLatin1String(text.hintName));
        row.hint->setWordWrap(true);
        row.hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Hints are red text and start hidden; setMark shows one only for a failed check.
        QPalette red = row.hint->palette();
        red.setColor(QPalette::WindowText, QColor(0xb0, 0x10, 0x10));
        row.hint->setPalette(red);
        row.hint->hide();

        const int line = i * 3;
        grid->addWidget(caption, line, 0);
        if (row.value)
            grid->addWidget(row.value, line, 1);
        grid->addWidget(row.image, line, 2, Qt::AlignRight);
        grid->addWidget(row.hint, line + 1, 0, 1, 3);
        grid->setRowMinimumHeight(line + 2, 10);
    }

    m_testar = new QPushButton(QStringLiteral("Testar"), this);
    m_testar->setObjectName(QStringLiteral("btnTestar"));
    connect(m_testar, &QPushButton::clicked, this, &TfStatusRedeHTTP::Testar);
    m_animation = new QProgressBar(this);
    m_animation->setObjectName(QStringLiteral("Animate1"));
    // A range of 0 to 0 makes the bar a busy indicator with no position; it is shown only while
    // the checks run.
    m_animation->setRange(0, 0);
    m_animation->setTextVisible(false);
    m_animation->setFixedHeight(14);
    m_animation->hide();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot: only nextStep and Testar start it again, so a check still waiting on a worker
    // is never overtaken by the next one.
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(m_checks.stepIntervalMs);
    connect(m_timer1, &QTimer::timeout, this, &TfStatusRedeHTTP::Timer1Timer);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_animation, 1);
    bottom->addSpacing(16);
    bottom->addWidget(m_testar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, HeadingHeight + 18, 24, 16);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(bottom);
    applyTheme();
}

TfStatusRedeHTTP::~TfStatusRedeHTTP()
{
    // Stops here too, so neither the timer nor a pending check is left running against a window
    // being destroyed.
    stop();
}

bool TfStatusRedeHTTP::running() const
{
    // True during the pause before a check, while the timer waits, and while a check's answer is
    // awaited from a worker or the API.
    return m_timer1->isActive() || m_pending.active();
}

QString TfStatusRedeHTTP::value(Row row) const
{
    const QLabel *label = m_rows[int(row)].value;
    return label ? label->text() : QString();
}

TfStatusRedeHTTP::Mark TfStatusRedeHTTP::mark(Row row) const
{
    return m_rows[int(row)].mark;
}

QString TfStatusRedeHTTP::hint(Row row) const
{
    const QLabel *label = m_rows[int(row)].hint;
    // Uses isVisibleTo(this) rather than isVisible, so a failed check's hint is still reported
    // while the window itself is hidden or not yet shown.
    return label->isVisibleTo(this) ? label->text() : QString();
}

void TfStatusRedeHTTP::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Only a show the program asks for starts a test. A spontaneous one from the windowing system,
    // such as restoring a minimised window, leaves the results as they are.
    if (!event->spontaneous())
        Testar();
}

void TfStatusRedeHTTP::done(int result)
{
    // Closing stops the sequence; an answer still on its way is dropped.
    stop();
    FramedWindow::done(result);
}

void TfStatusRedeHTTP::Testar()
{
    // Stopping first means a sequence already under way neither writes its current check into the
    // fresh rows nor continues its steps.
    stop();
    for (RowWidgets &row : m_rows) {
        row.mark = Mark::None;
        row.image->clear();
        row.hint->hide();
        if (row.value)
            row.value->setText(QStringLiteral("..."));
    }
    m_testar->setEnabled(false);
    m_animation->show();
    // Restarts at the address check, which runs once the timer's interval has passed, so the first
    // result comes after one pause (2 s by default).
    m_wVez = 0;
    m_timer1->start();
}

void TfStatusRedeHTTP::stop()
{
    m_timer1->stop();
    // Cancels the pending transfer or ping, then drops its handle so running() no longer counts
    // it.
    m_pending.cancel();
    m_pending = {};
}

void TfStatusRedeHTTP::setMark(Row row, bool ok, const QString &hint)
{
    RowWidgets &widgets = m_rows[int(row)];
    widgets.mark = ok ? Mark::Ok : Mark::Error;
    widgets.image->setPixmap(ok ? m_imgOK : m_imgErro);
    widgets.hint->setText(hint);
    // The hint text is set for both outcomes but shown only on failure, so hint() reports it only
    // then.
    widgets.hint->setVisible(!ok);
}

void TfStatusRedeHTTP::nextStep()
{
    ++m_wVez;
    m_timer1->start();
}

void TfStatusRedeHTTP::Timer1Timer()
{
    // m_wVez picks the check: 0 is the address, 1 the internet connection, 2 FTP and 3 the API
    // ping; anything higher ends the sequence.
    switch (m_wVez) {
    case 0: {
        // Runs on the window's thread, without a worker.
        const NetworkCheck::Outcome outcome = NetworkCheck::address(m_checks.ip());
        m_rows[int(Row::Address)].value->setText(outcome.value);
        setMark(Row::Address, outcome.ok, NetworkCheck::addressHint());
        nextStep();
        return;
    }
    case 1: {
        // The platform's answer may take a look-up (a proxy's configuration): on a worker.
        auto probe = m_checks.connectionState;
        // Only the probe function is copied into the worker's lambda, so the worker never reads
        // m_checks.
        m_pending = m_transfers.run<NetworkCheck::ConnectionState>(
            this, [probe](TransferControl &) { return probe(); },
            [this](NetworkCheck::ConnectionState state) {
                // The handle is cleared first so it does not refer to a finished transfer once
                // nextStep starts the following check.
                m_pending = {};
                const NetworkCheck::Outcome outcome = NetworkCheck::connection(state);
                m_rows[int(Row::Internet)].value->setText(outcome.value);
                // Some connection states also carry a dialog text, which is shown as an error
                // before the mark is set.
                if (!outcome.dialog.isEmpty())
                    m_prompts.error(outcome.dialog);
                setMark(Row::Internet, outcome.ok, NetworkCheck::connectionHint());
                qCInfo(lcUpdates).noquote() << "network check: connection"
                                            << (outcome.value.isEmpty() ? "-" : outcome.value);
                nextStep();
            });
        return;
    }
    case 2: {
        // The settings are copied so the worker has its own; passing the control's cancel flag
        // lets stop() interrupt the FTP login.
        const FtpSettings ftp = m_checks.ftp;
        m_pending = m_transfers.run<bool>(
            this,
            [ftp](TransferControl &control) {
                return NetworkCheck::ftpAccess(ftp, &control.cancelFlag());
            },
            [this, host = ftp.primary.host](bool ok) {
                m_pending = {};
                setMark(Row::Products, ok, NetworkCheck::ftpHint(host));
                nextStep();
            });
        return;
    }
    case 3:
        m_pending = m_webm.Ping(this, [this](const WebMResult &answer) {
            m_pending = {};
            // NetworkCheck decides whether the API answered, from both the call's success and the
            // answer's text.
            const bool ok = NetworkCheck::pingAnswered(answer.ok, answer.value);
            if (!ok)
                qCWarning(lcUpdates).noquote()
                    << "network check: the API did not answer the ping:"
                    << (answer.ok ? QStringLiteral("answer ") + answer.value.left(40)
                                  : answer.message);
            setMark(Row::Orders, ok,
                    NetworkCheck::apiHint(m_webm.firstBaseURL(), m_webm.secondBaseURL()));
            nextStep();
        });
        return;
    default:
        // Past the last check, the timer is not restarted and m_pending is already empty, so
        // running() turns false and Testar can be pressed again.
        m_testar->setEnabled(true);
        m_animation->hide();
        emit finished();
        return;
    }
}

} // namespace vorpex
