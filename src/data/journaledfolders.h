#pragma once

#include "data/folders.h"

#include <QStringList>

namespace vorpex {

// Where a change of several files goes through a journal (data/filejournal.h), for every
// start to finish before anything there is read: the user folder (tables), the program folder
// (content packages) and the photo folders of both editions (photo packages).
QStringList journaledFolders(const Folders &folders);

} // namespace vorpex
