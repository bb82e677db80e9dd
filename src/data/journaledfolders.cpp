/*
 * Gives the four journaled folders, with photos for both editions whatever the current one.
 */
#include "data/journaledfolders.h"

#include "data/edition.h"

namespace vorpex {

QStringList journaledFolders(const Folders &folders)
{
    return {folders.user(), folders.program(), folders.photos(SisVR), folders.photos(SisZL)};
}

} // namespace vorpex
