/*
 * Prepares and starts the self-update of the executable. ReplacementFiles::of derives the file
 * paths beside the executable. startReplacement writes the embedded POSIX shell script to a
 * temporary file and starts it detached, passing the plan as positional arguments. The script then
 * swaps the files once plan.pid has ended. When the script cannot be written or started, the
 * failure is logged and recorded with writeReplacementErrorLog in the program folder.
 */
#include "updates/executablereplacement.h"

#include "data/platform.h"
#include "updates/updateslog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryFile>

namespace vorpex {

namespace {

// The first wait polls every 0.2 s (or 1 s where sleep takes no fraction), sends TERM at the 150th
// poll (about 30 s) and KILL from the 200th. Any failure before the swap goes through recusar,
// which writes VERSION to REJECTED, deletes the download and starts the current executable. After
// the swap it polls WINDOW×5 times (WINDOW 10 gives 50 polls, about 10 s), then looks at the mark
// each second while the child runs. A child that ended is kept only when it is marked and either
// exited with 0 or outlived the window. Otherwise BACKUP is moved back. The last line deletes the
// script itself ($0).
const char *Script = R"SH(#!/bin/sh
# Replaces the program by the version downloaded beside it once the running one has ended,
# and starts it again with the edition. Arguments:
#   PID EXECUTABLE DOWNLOAD BACKUP EDITION VERSION REJECTED WINDOW STARTED
# Runs in the program folder and appends its run to BAT_LOG.log there.
PID=$1
EXE=$2
NOVO=$3
BACKUP=$4
EDICAO=$5
VERSAO=$6
RECUSADA=$7
JANELA=${8:-10}
MARCA=$9
LOGFILE=BAT_LOG.log

pausa() {
    sleep 0.2 2>/dev/null || sleep 1
}

executar() {
    "$EXE" "$EDICAO" </dev/null >/dev/null 2>&1 &
    FILHO=$!
    echo "INICIADO: $EXE $EDICAO (processo $FILHO)"
}

# The started program wrote its own process number in the mark: its main window is up.
marcada() {
    [ -f "$MARCA" ] && [ "$(head -n 1 "$MARCA" 2>/dev/null)" = "$FILHO" ]
}

# The version does not take its place: note it, so that the program does not fetch it
# again, and start the program as it is.
recusar() {
    echo "ERRO: $1"
    echo "$VERSAO" >"$RECUSADA"
    rm -f "$NOVO"
    executar
}

iniciar() {
    echo "-----------------------------------------"
    echo "INICIANDO EXECUCAO: $(date +%Y-%m-%d) e $(date +%H:%M:%S)"
    echo "USUARIO QUE RODOU A BAT: $(id -un 2>/dev/null)"
    echo "VERSAO DO SISTEMA:"
    uname -srvm
    echo "-----------------------------------------"
    # The program asked for the update and is ending; only that process is waited for.
    n=0
    while kill -0 "$PID" 2>/dev/null; do
        n=$((n + 1))
        if [ "$n" -eq 150 ]; then
            echo "O processo $PID nao terminou: pedido de termino"
            kill -TERM "$PID" 2>/dev/null
        elif [ "$n" -ge 200 ]; then
            kill -KILL "$PID" 2>/dev/null
        fi
        pausa
    done
    echo "PROCESSO ANTERIOR TERMINADO: $PID"
    if [ ! -f "$NOVO" ]; then
        recusar "arquivo baixado ausente: $NOVO"
        return
    fi
    # The backup is complete before anything is replaced.
    if ! cp -p "$EXE" "$BACKUP.tmp" || ! mv -f "$BACKUP.tmp" "$BACKUP"; then
        rm -f "$BACKUP.tmp"
        recusar "nao foi possivel guardar a copia de seguranca $BACKUP"
        return
    fi
    if ! mv -f "$NOVO" "$EXE"; then
        recusar "nao foi possivel substituir $EXE"
        return
    fi
    echo "SUBSTITUIDO: $EXE pela versao $VERSAO (anterior em $BACKUP)"
    rm -f "$MARCA"
    executar
    # The new version stays once it has shown its window (the mark holds its process
    # number) and has not ended with an error within its first seconds; a version that ends
    # before its window, whatever its code, does not run here: the previous one comes back.
    n=0
    while kill -0 "$FILHO" 2>/dev/null; do
        if [ "$n" -ge $((JANELA * 5)) ]; then
            if marcada; then
                break
            fi
            sleep 1
        else
            pausa
        fi
        n=$((n + 1))
    done
    if kill -0 "$FILHO" 2>/dev/null; then
        echo "NOVA VERSAO EM EXECUCAO: $VERSAO"
        return
    fi
    wait "$FILHO"
    codigo=$?
    if marcada && { [ "$codigo" -eq 0 ] || [ "$n" -ge $((JANELA * 5)) ]; }; then
        echo "NOVA VERSAO EXECUTADA: $VERSAO"
        return
    fi
    if marcada; then
        echo "ERRO: a versao $VERSAO terminou com o codigo $codigo ao iniciar"
    else
        echo "ERRO: a versao $VERSAO terminou com o codigo $codigo antes de abrir a janela"
    fi
    if mv -f "$BACKUP" "$EXE"; then
        echo "$VERSAO" >"$RECUSADA"
        echo "VERSAO ANTERIOR RESTAURADA: $EXE"
        executar
    else
        echo "ERRO: nao foi possivel restaurar $BACKUP"
    fi
}

iniciar >>"$LOGFILE" 2>&1
rm -f "$0"
)SH";

// The log lines end in CRLF on Windows and in LF elsewhere.
QString eol()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

} // namespace

// All four files sit beside the executable and share its complete base name: "/opt/app/Vorpex"
// gives "/opt/app/Vorpex.tmp", ".bak", ".recusada" and ".iniciada". Relative paths are made
// absolute here.
ReplacementFiles ReplacementFiles::of(const QString &executable)
{
    const QFileInfo info(executable);
    const QDir folder = info.absoluteDir();
    const QString base = info.completeBaseName();
    ReplacementFiles files;
    files.executable = info.absoluteFilePath();
    files.download = folder.filePath(base + QStringLiteral(".tmp"));
    files.backup = folder.filePath(base + QStringLiteral(".bak"));
    files.rejected = folder.filePath(base + QStringLiteral(".recusada"));
    files.started = folder.filePath(base + QStringLiteral(".iniciada"));
    return files;
}

QString ReplacementFiles::programFolder() const
{
    return QFileInfo(executable).absolutePath();
}

QString ReplacementFiles::rejectedVersion() const
{
    // A missing or unreadable note counts as no rejected version.
    QFile file(rejected);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 256 bytes and trims the surrounding whitespace and newline that the script's
    // echo leaves.
    return QString::fromUtf8(file.read(256)).trimmed();
}

QString replacementScript()
{
    return QString::fromUtf8(Script);
}

QString systemName()
{
    const QString name = QSysInfo::prettyProductName();
    // An empty product name is replaced so that the log line never ends blank.
    return name.isEmpty() ? QStringLiteral("Sistema operacional desconhecido.") : name;
}

bool writeReplacementErrorLog(const QString &programFolder, const QString &fileName,
                              const QString &detail, const QDateTime &now)
{
    const QString line = QStringLiteral("---------------------------------");
    const QString text = line + eol() + QStringLiteral("DATA E HORA EXECUCAO: ") +
                         now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + eol() +
                         QStringLiteral("USUARIO LOGADO: ") + platform::loggedUserName() + eol() +
                         QStringLiteral("VERSAO WINDOWS: ") + systemName() + eol() + line + eol() +
                         detail + eol();
    // QSaveFile replaces the whole file only on commit. When writing fails part-way, the earlier
    // log, if any, stays as it was and false is returned.
    QSaveFile file(QDir(programFolder).filePath(fileName));
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcUpdates).noquote()
            << "could not write" << QDir::toNativeSeparators(file.fileName()) << ":"
            << file.errorString();
        return false;
    }
    return true;
}

bool startReplacement(const ReplacementPlan &plan, QString *error)
{
    const QString folder = plan.files.programFolder();
    // QTemporaryFile replaces the XXXXXX with unique characters, so two updates never share a
    // script file.
    QTemporaryFile script(QDir::temp().filePath(QStringLiteral("EZCXXXXXX.sh")));
    script.setAutoRemove(false); // the script deletes itself when done
    const QByteArray text = replacementScript().toUtf8();
    // A failed write removes the half-written file, because auto-removal is off.
    if (!script.open() || script.write(text) != text.size() || !script.flush()) {
        const QString reason =
            QStringLiteral("não foi possível gravar o script de substituição: ") +
            script.errorString();
        script.remove();
        qCWarning(lcUpdates).noquote() << reason;
        writeReplacementErrorLog(folder, QStringLiteral("BAT_EXCEPTION_ERRO.log"), reason);
        if (error)
            *error = reason;
        return false;
    }
    // Closing makes sure the whole text is on disk before sh reads it.
    script.close();

    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    // The order must match the script's $0 to $9: the script path becomes $0, which the script
    // deletes at the end, followed by PID, EXECUTABLE, DOWNLOAD, BACKUP, EDITION, VERSION,
    // REJECTED, WINDOW and STARTED.
    process.setArguments({script.fileName(), QString::number(plan.pid), plan.files.executable,
                          plan.files.download, plan.files.backup, plan.edition, plan.version,
                          plan.files.rejected, QString::number(plan.startWindowSeconds),
                          plan.files.started});
    // The script writes BAT_LOG.log under a relative name, so the working folder decides where
    // that log goes.
    process.setWorkingDirectory(folder);
    // All three standard streams go to the null device, so the detached shell keeps none of this
    // process's streams open.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        const QString reason = process.errorString();
        script.remove();
        qCWarning(lcUpdates).noquote() << "the replacement script did not start:" << reason;
        // This log records only QProcess's numeric error code, while the readable reason goes to
        // the warning and to error.
        writeReplacementErrorLog(folder, QStringLiteral("BAT_WINEXEC_ERRO.log"),
                                 QString::number(int(process.error())));
        if (error)
            *error = QStringLiteral("não foi possível iniciar o script de substituição: ") + reason;
        return false;
    }
    // One arg() for every value: a path or the server's version holding "%1" stays as it is.
    qCInfo(lcUpdates).noquote() << QStringLiteral("replacement script %1 started (process %2) for "
                                                  "version %3; it waits for process %4")
                                       .arg(QDir::toNativeSeparators(script.fileName()),
                                            QString::number(pid), plan.version,
                                            QString::number(plan.pid));
    return true;
}

} // namespace vorpex
