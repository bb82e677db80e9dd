/*
 * Starts a program with --version and collects its standard output under one deadline and a size
 * cap. It returns the first line of the output, or a reason for the log. The loop alternates reads
 * and short waits until the process has ended and its output is drained, and it ends the process
 * early when the cap or the deadline is passed.
 */
#include "updates/versionprobe.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>

namespace vorpex {

namespace {

void end(QProcess &process)
{
    // Kills the process, then waits up to 3 s so it has ended before the QProcess object is
    // destroyed on return.
    process.kill();
    process.waitForFinished(3000);
}

} // namespace

VersionAnswer askVersion(const QString &program, const QString &folder, int seconds)
{
    VersionAnswer answer;
    QProcess probe;
    probe.setProgram(program);
    probe.setArguments({QStringLiteral("--version")});
    probe.setStandardInputFile(QProcess::nullDevice());
    // What it says on the error channel is not read at all: it must not fill the memory.
    probe.setStandardErrorFile(QProcess::nullDevice());
    if (!folder.isEmpty())
        probe.setWorkingDirectory(folder);
    // One deadline covers starting, reading and waiting, so with the default 15 s, time spent
    // starting is taken from the time left to answer.
    const QDeadlineTimer deadline(seconds * 1000LL);
    probe.start();
    if (!probe.waitForStarted(int(deadline.remainingTime()))) {
        answer.problem = QStringLiteral("it does not start: ") + probe.errorString();
        return answer;
    }
    // Read as it comes, a pipe's worth at a time, so no more than the limit is ever held.
    QByteArray output;
    for (;;) {
        // Asks for at most one byte beyond the cap. With 4000 bytes held, up to 97 more are read,
        // and reaching 4097 shows that the program wrote too much.
        output += probe.read(MaxVersionOutput + 1 - output.size());
        if (output.size() > MaxVersionOutput) {
            end(probe);
            answer.problem = QStringLiteral("it wrote more than ") +
                             QString::number(MaxVersionOutput) +
                             QStringLiteral(" bytes for --version and was ended");
            return answer;
        }
        // Leaves the loop only when the process has stopped and nothing is left unread, so output
        // written just before exit is still collected.
        if (probe.state() == QProcess::NotRunning && probe.bytesAvailable() == 0)
            break;
        if (deadline.hasExpired()) {
            end(probe);
            answer.problem = QStringLiteral("it did not answer --version within ") +
                             QString::number(seconds) + QStringLiteral(" s");
            return answer;
        }
        // When no output came but the process still runs, waiting up to 100 ms for it to finish
        // keeps the loop from spinning.
        if (!probe.waitForReadyRead(int(deadline.remainingTime())) &&
            probe.state() != QProcess::NotRunning && !deadline.hasExpired())
            probe.waitForFinished(int(std::min<qint64>(deadline.remainingTime(), 100)));
    }
    // Takes only the first line, trimmed, so a trailing carriage return from Windows line ends is
    // dropped.
    answer.version = QString::fromUtf8(output).section(u'\n', 0, 0).trimmed();
    // After a non-zero exit or a crash the first line stays in version, but problem is set, so
    // answered() is false.
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        answer.problem = QStringLiteral("--version answered \"") + answer.version.left(80) +
                         QStringLiteral("\" with exit code ") + QString::number(probe.exitCode());
    return answer;
}

} // namespace vorpex
