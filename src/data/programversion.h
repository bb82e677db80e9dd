#pragma once

#include <QString>

namespace vorpex {

// The version the build gives the program: the project version in CMake, "a.b.c.d".
QString buildVersion();

// Makes VersaoExe() answer another version for the rest of the process. Only for builds of
// the same code that stand for another release (the demo's newer build, the stand-in
// programs of the self-update tests); the program itself never calls it.
void setProgramVersion(const QString &version);

} // namespace vorpex
