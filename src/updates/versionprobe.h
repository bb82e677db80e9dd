#pragma once

#include <QString>

namespace vorpex {

// What a program answered to "--version".
struct VersionAnswer
{
    QString version; // its first line, trimmed
    QString problem; // why there is no answer, for the log; empty when it answered

    bool answered() const { return problem.isEmpty(); }
};

// Runs program with "--version" (in folder, when given) and reads its answer. It must end
// by itself within seconds, with exit code 0, having written at most MaxVersionOutput
// bytes: a program that writes more is ended at once, and only that much is ever kept.
// Blocking; meant for a worker thread.
VersionAnswer askVersion(const QString &program, const QString &folder = {}, int seconds = 15);

inline constexpr qint64 MaxVersionOutput = 4096;

} // namespace vorpex
