#pragma once

#include <QDateTime>
#include <QString>

namespace vorpex {

// "ATUALIZACAO_ERRO.log": written anew in the program folder after a failed unpack, with
// the reason on its last line, whatever the archive was.
QString updateErrorLogPath(const QString &programFolder);
bool writeUpdateErrorLog(const QString &programFolder, const QString &motivo,
                         const QDateTime &now = QDateTime::currentDateTime());

} // namespace vorpex
