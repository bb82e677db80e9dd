// A program on a user folder for the instance-lock tests, taking it as the program does:
//     instanceholder FOLDER [ANSWER_MS RETRY_MS]
// prints its outcome on a line ("acquired", "handed over", "refused", "unavailable"). Holding
// the folder, it prints "front" for each request to come to the front and ends when its
// standard input closes. Exit codes as the program: 0, or 1 when refused.

#include "shell/instancelock.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace vorpex;

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    InstanceLock instance(arguments.value(1));
    const int answerMs = arguments.value(2, QStringLiteral("5000")).toInt();
    const int retryMs = arguments.value(3, QStringLiteral("3000")).toInt();
    switch (instance.acquire(answerMs, retryMs)) {
    case InstanceLock::Outcome::HandedOver:
        say("handed over");
        return 0;
    case InstanceLock::Outcome::Refused:
        say("refused");
        return 1;
    case InstanceLock::Outcome::Unavailable:
        say("unavailable");
        return 2;
    case InstanceLock::Outcome::Acquired:
        say("acquired");
        break;
    }
    QObject::connect(&instance, &InstanceLock::frontRequested, []() { say("front"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&]() {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
