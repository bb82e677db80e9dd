/*
 * Installs two callbacks on the self-update context that call the version service through webm and
 * block until each answer arrives. Both go through await, which runs a local event loop with user
 * input excluded until done fires, the handle stops being active or the last-resort timer ends.
 * The query falls back to the local version when there is no answer, and the record throws an
 * Error on no answer or a not-ok one.
 */
#include "updates/versionservice.h"

#include "data/error.h"
#include "services/twebm.h"
#include "updates/selfupdate.h"
#include "updates/updateslog.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>

namespace vorpex {

namespace {

// The client's own time-outs end every call; this only keeps a lost answer from holding the
// start-up for ever.
constexpr int LastResortMs = 180 * 1000;

// start receives a receiver and a done callback and returns the handle; result stays empty unless
// done runs before the loop ends.
template<class Start> std::optional<WebMResult> await(Start start)
{
    std::optional<WebMResult> result;
    QEventLoop loop;
    QObject receiver;
    TransferHandle handle = start(&receiver, [&result, &loop](const WebMResult &r) {
        result = r;
        loop.quit();
    });
    // A cancelled call (the program is ending) never answers.
    QTimer watch;
    watch.setInterval(100);
    // Polls every 100 ms, so a cancelled call that never answers still ends the loop, with result
    // left empty.
    QObject::connect(&watch, &QTimer::timeout, &loop, [&]() {
        if (!handle.active())
            loop.quit();
    });
    // Skips the loop when done already ran inside start or the handle is already inactive, since a
    // quit issued before exec would be lost.
    if (!result && handle.active()) {
        watch.start();
        QTimer::singleShot(LastResortMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!result) {
        handle.cancel();
        qCWarning(lcUpdates) << "the version service gave no answer in time";
    }
    return result;
}

} // namespace

void useVersionService(SelfUpdateContext &context, const TWebM &webm)
{
    context.consultarVersao = [&webm](const QString &id, const QString &local) {
        const auto result = await([&](QObject *receiver, TWebM::Done done) {
            return webm.ConsultarVersaoNoServidor(id, local, receiver, std::move(done));
        });
        // No answer counts as nothing newer: the local version is returned.
        return result ? result->value : local;
    };
    context.atualizarVersao = [&webm](const QString &id, const QString &version) {
        const auto result = await([&](QObject *receiver, TWebM::Done done) {
            return webm.AtualizarVersaoNoServidor(id, version, receiver, std::move(done));
        });
        if (!result)
            throw Error(QStringLiteral(
                "Não foi possivel realizar a atualização da versão no serviço primário."));
        if (!result->ok)
            throw Error(result->message);
    };
}

} // namespace vorpex
