#pragma once

#include <QString>
#include <QTime>

namespace vorpex {

// --- validation and formatting

// Texts of digits only: callers remove the punctuation first.
bool isCPF(const QString &text);
bool isCNPJ(const QString &text);
// One or more addresses separated by ";"; true when every one passes the check.
bool ValidarEMail(const QString &text);

// The value in its shortest decimal form ("," as decimal separator), zero-filled on the
// left up to the length; a longer text is never cut.
QString StrZero(double value, int length);
// Portuguese month name; 0 and below count back from December; empty outside the year.
QString NomeMes(int month);
// The first length characters of the text, filled on the right with fill up to the length.
QString EspacosDireita(const QString &text, QChar fill, int length);

// --- the program and the computer

// Folder of the running executable, ending with the native separator.
QString getExePath();
// The user's documents folder (native separators); throws vorpex::Error when there is none.
QString GetMyDocuments();
// Free space of the volume that holds the program, in whole gigabytes; 0 when unknown.
qint64 GetFreeGygaHDSpace();
// Network name of the computer; empty when the system does not give it.
QString NomedoComputador();
// First IPv4 address of an active network interface; "0.0.0.0" when there is none.
QString GetIP();
// Program version, "major.minor.release.build" (data/programversion.cpp).
QString VersaoExe();
// True when the seconds of the time are even.
bool SegundoAtualNumeroPar(const QTime &time = QTime::currentTime());

// --- files of a folder by extension (the extension matches in any letter case;
// sub-folders are never touched)

// Deletes the matching files; returns how many were deleted.
int ApagarArquivos(const QString &folder, const QString &extension);
// Moves the matching files, replacing files of the same name at the destination (created
// when missing); returns how many were moved.
int MoverArquivos(const QString &sourceFolder, const QString &destinationFolder,
                  const QString &extension);
int ContarArquivos(const QString &folder, const QString &extension);

} // namespace vorpex
