#pragma once

#include <QString>
#include <QStringList>

namespace vorpex {

class Folders;

// The rotating backup of the user files, made once per start: "BKP/Ultimo" holds the
// files as they were at this start, "Penultimo" and "Antepenultimo" the two before.
namespace UserBackup {

// The user files copied, in copy order ("MAIN.FDS" is not among them).
const QStringList &files();

// Throws Error on any failure; files already copied stay.
void run(const Folders &folders);

} // namespace UserBackup
} // namespace vorpex
