/*
 * Recognizes the two edition codes, exactly and case-sensitively, and gives each its title, empty
 * otherwise.
 */
#include "data/edition.h"

namespace vorpex {

bool isEdition(const QString &code)
{
    return code == SisVR || code == SisZL;
}

QString editionTitle(const QString &edition)
{
    if (edition == SisVR)
        return QStringLiteral(":: NEW Vorpex ::");
    if (edition == SisZL)
        return QStringLiteral(":: NEW PELORAMA ::");
    return {};
}

} // namespace vorpex
