#pragma once

#include "services/transfers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorpex {

// One service of a failover run: how the user calls it, and its address (a base URL, an FTP
// host). The address may hold a user name; it is never shown or logged.
struct ServiceEndpoint
{
    QString label; // "primário", "secundário"
    QString address;
};

// The host and port of an address, without any user name or password.
QString endpointHost(const QString &address);

// What one attempt against one service gives: the operation's answer (no other service is
// asked), or why it failed (the next one is asked).
template<class T> struct Attempt
{
    std::optional<T> value;
    QString failure; // for the log (with an answer: a note on it); never shown to the user as it is

    static Attempt answer(T v, QString note = {}) { return {std::move(v), std::move(note)}; }
    static Attempt failed(QString why) { return {std::nullopt, std::move(why)}; }
};

// The outcome of a failover run.
template<class T> struct FailoverResult
{
    std::optional<T> value; // empty when every service failed (or the run was cancelled)
    int endpoint = -1;      // the service that answered
    QStringList failures;   // why each failed attempt failed, in order
};

// One attempt against one service, logged when it ends ("vorpex.services": what, service,
// host, result, why it failed, how long it took) and shown to the window when it starts as
// "Tentando o servidor <label> (<host>)…". For work that makes its own sequence of attempts;
// FailoverClient uses it for each of its own.
class AttemptRecord
{
public:
    AttemptRecord(const QString &what, const ServiceEndpoint &endpoint, int index,
                  TransferControl &control);
    void finish(bool answered, const QString &failure, bool cancelled) const;

private:
    QString m_what;
    QString m_label;
    QString m_host;
    qint64 m_startedMs = 0;
};

// Primary, then secondary: runs an attempt on a worker against each service in turn until one
// answers, and hands the outcome to a guarded receiver (Transfers::run). Every attempt is
// logged ("vorpex.services": what, service, host, result, why it failed, how long it took) and
// shown to the window as "Tentando o servidor <label> (<host>)…". An exception out of an attempt
// counts as a failed attempt; nothing escapes to the caller.
class FailoverClient
{
public:
    FailoverClient(Transfers &transfers, QList<ServiceEndpoint> endpoints);

    const QList<ServiceEndpoint> &endpoints() const { return m_endpoints; }
    Transfers &transfers() const { return m_transfers; }

    // what names the operation in the log ("ERP pedidos").
    template<class T>
    TransferHandle
    run(QObject *receiver, const QString &what,
        std::function<Attempt<T>(const ServiceEndpoint &, TransferControl &)> attempt,
        std::function<void(FailoverResult<T>)> done,
        std::function<void(const TransferProgress &)> progress = {}) const
    {
        const QList<ServiceEndpoint> endpoints = m_endpoints;
        std::function<FailoverResult<T>(TransferControl &)> work =
            [endpoints, what, attempt = std::move(attempt)](TransferControl &control) {
                FailoverResult<T> result;
                for (int i = 0; i < endpoints.size() && !control.cancelled(); ++i) {
                    const AttemptRecord record(what, endpoints[i], i, control);
                    Attempt<T> outcome = Attempt<T>::failed(QString());
                    try {
                        outcome = attempt(endpoints[i], control);
                    } catch (const std::exception &e) {
                        outcome = Attempt<T>::failed(QString::fromUtf8(e.what()));
                    } catch (...) {
                        outcome = Attempt<T>::failed(QStringLiteral("unknown exception"));
                    }
                    record.finish(outcome.value.has_value(), outcome.failure, control.cancelled());
                    if (outcome.value && !control.cancelled()) {
                        result.value = std::move(outcome.value);
                        result.endpoint = i;
                        return result;
                    }
                    result.failures << outcome.failure;
                }
                endRun(what, control.cancelled());
                return result;
            };
        return m_transfers.run<FailoverResult<T>>(receiver, std::move(work), std::move(done),
                                                  std::move(progress));
    }

private:
    static void endRun(const QString &what, bool cancelled);

    Transfers &m_transfers;
    QList<ServiceEndpoint> m_endpoints;
};

} // namespace vorpex
