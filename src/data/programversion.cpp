#include "data/programversion.h"

#include "data/utils.h"

// The only unit that sees the version: a new version rebuilds this file alone.
#ifndef VORPEX_VERSION
#error "VORPEX_VERSION must hold the project version"
#endif

namespace vorpex {

namespace {

QString &overridden()
{
    static QString version;
    return version;
}

} // namespace

QString buildVersion()
{
    return QStringLiteral(VORPEX_VERSION);
}

void setProgramVersion(const QString &version)
{
    overridden() = version;
}

QString VersaoExe()
{
    return overridden().isEmpty() ? buildVersion() : overridden();
}

} // namespace vorpex
