#pragma once

#include <QStringList>

namespace vorpex {

// The table file names TDmDados::CarregarDados reads, in its order (defined beside its
// loading sequence in dmdados.cpp). The catalogue folder holds every one of them; a user
// file is read from the user folder once copied there.
QStringList loadedTableFiles();

} // namespace vorpex
