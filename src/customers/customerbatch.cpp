/*
 * Imports a list of customer codes one line at a time. start reads the whole file into m_lines and
 * arms a single-shot timer, and each timeout runs nextLine. nextLine either passes the line over
 * and re-arms at once, or hands the code to ImportarCliente and re-arms only from its reply, so at
 * most one request is in flight. m_running is the shared gate: stop, finish and a late reply all
 * check or clear it.
 */
#include "customers/customerbatch.h"

#include "customers/customerrecord.h"
#include "customers/customerslog.h"
#include "data/dmdados.h"

#include <QFile>
#include <QLocale>
#include <QTimer>

namespace vorpex {

namespace {

constexpr int CodeLength = 20;

} // namespace

CustomerBatch::CustomerBatch(CustomerRegister &customers, QObject *parent)
    : QObject(parent)
    , m_customers(customers)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CustomerBatch::nextLine);
}

CustomerBatch::~CustomerBatch()
{
    // A reply arriving after destruction would call back into this object, so the request is
    // cancelled first.
    m_request.cancel();
}

QString CustomerBatch::summaryText(int lines, int imported)
{
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("Qtd. de clientes na lista: ") + locale.toString(lines) + u'\n' +
           QStringLiteral("Qtd. de clientes importados: ") + locale.toString(imported);
}

QString CustomerBatch::start(const QString &path)
{
    // A second start while running is ignored; the empty text here means no error, not that a new
    // run began.
    if (m_running)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcCustomers).noquote()
            << "customer list" << path << "not read:" << file.errorString();
        return QStringLiteral("Não foi possível ler o arquivo ") + path +
               QStringLiteral(".\r\rDETALHE: ") + file.errorString();
    }
    // Codes are digits: any 8-bit text reads the same; a last line break ends the last line.
    QString text = QString::fromLatin1(file.readAll());
    // "\r\n" must be replaced first, or each Windows break would become two. "12\r\n34\r\n"
    // becomes "12\n34\n", splits into "12", "34" and "", and the trailing empty piece is dropped:
    // two lines. Blank lines inside the file still count.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    m_lines = text.split(u'\n');
    if (!m_lines.isEmpty() && m_lines.constLast().isEmpty())
        m_lines.removeLast();
    m_next = 0;
    m_linesRead = 0;
    m_imported = 0;
    m_code.clear();
    m_running = true;
    qCInfo(lcCustomers).noquote() << "customer list" << path << "with" << m_lines.size() << "lines";
    scheduleNext(0);
    return {};
}

void CustomerBatch::stop()
{
    if (!m_running)
        return;
    m_request.cancel();
    m_timer->stop();
    qCInfo(lcCustomers) << "customer list stopped after" << m_linesRead << "lines";
    finish(End::Stopped);
}

void CustomerBatch::scheduleNext(int delayMs)
{
    m_timer->start(delayMs);
}

void CustomerBatch::nextLine()
{
    if (!m_running)
        return;
    if (m_next >= m_lines.size()) {
        finish(End::Completed);
        return;
    }
    const QString line = m_lines.at(m_next++);
    ++m_linesRead;
    m_code = line.left(CodeLength).trimmed();
    emit progressed();
    if (m_code.isEmpty()) {
        qCInfo(lcCustomers) << "customer list line" << m_linesRead << "has no code";
        // Going back through the timer instead of calling nextLine directly lets the event loop
        // run between lines, and keeps a long run of passed-over lines from nesting calls.
        scheduleNext(0);
        return;
    }
    // A code that is not a whole number above zero cannot be looked up here, so it is sent to the
    // ERP as it stands.
    if (const std::optional<qint64> code = customerCode(m_code);
        code && customerRow(*m_customers.dm().TbCliente, *code) >= 0) {
        scheduleNext(0); // registered: never changed by an import
        return;
    }
    m_request = m_customers.ImportarCliente(
        m_code, false, this,
        [this](const CustomerReport &r) {
            // The handle is cleared because its request has ended; a reply that still arrives
            // after stop finds m_running false and does nothing.
            m_request = {};
            if (!m_running)
                return;
            switch (r.outcome) {
            case CustomerOutcome::Added:
                ++m_imported;
                scheduleNext(m_pauseMs);
                break;
            case CustomerOutcome::Unexpected:
                finish(End::Failed);
                break;
            default:
                scheduleNext(0);
                break;
            }
        },
        [this](const TransferProgress &progress) { emit serviceStatus(progress.status); });
}

void CustomerBatch::finish(End end)
{
    m_running = false;
    m_timer->stop();
    qCInfo(lcCustomers) << "customer list ended:" << m_linesRead << "lines," << m_imported
                        << "imported";
    emit finished(end);
}

} // namespace vorpex
