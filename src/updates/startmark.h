#pragma once

#include <QString>

namespace vorpex {

// The mark a program leaves beside its executable once its main window is up ("Vorpex.iniciada",
// ReplacementFiles::started): the number of its process on the first line. The replacement
// script keeps a new version only when that version's own process wrote it.
bool writeStartMark(const QString &markFile, qint64 pid);

// The process number in a mark; 0 when there is none.
qint64 readStartMark(const QString &markFile);

} // namespace vorpex
