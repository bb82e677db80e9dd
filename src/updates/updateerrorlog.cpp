/*
 * Writes a short error record to a fixed file name in the program folder, replacing any earlier
 * one. The record holds a separator, the time, a fixed result line and the reason.
 */
#include "updates/updateerrorlog.h"

#include "updates/updateslog.h"

#include <QDir>
#include <QSaveFile>

namespace vorpex {

QString updateErrorLogPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("ATUALIZACAO_ERRO.log"));
}

bool writeUpdateErrorLog(const QString &programFolder, const QString &motivo, const QDateTime &now)
{
#ifdef Q_OS_WIN
    // Line ends follow the platform's convention.
    const QString eol = QStringLiteral("\r\n");
#else
    const QString eol = QStringLiteral("\n");
#endif
    const QString text = QStringLiteral("---------------------------------") + eol +
                         QStringLiteral("DATA E HORA EXECUCAO: ") +
                         now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + eol +
                         QStringLiteral("Result = false (logo não apgou o Atualizacao.zip") + eol +
                         QStringLiteral("Motivo = ") + motivo + eol;
    // QSaveFile writes to a temporary file and replaces the log only on commit, so a failed write
    // leaves any earlier log in place. A failure at open, write or commit is logged with the
    // native path, and the function returns false.
    QSaveFile file(updateErrorLogPath(programFolder));
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcUpdates).noquote()
            << "could not write" << QDir::toNativeSeparators(file.fileName()) << ":"
            << file.errorString();
        return false;
    }
    return true;
}

} // namespace vorpex
