#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorpex {

// What to package: a program folder (the layout "vorpex-dist sample" writes) into the
// distributor's FTP tree.
struct PackageOptions
{
    QString inputDir;     // program folder: Dados/<edition>/, Fotos/<edition>/, Anuncios/...
    QString outDir;       // root of the FTP tree; catalogo/newVorpex/Desktop/... below it
    QStringList editions; // empty: every edition with a Dados/<edition> folder
    QDate photoDate;      // date in the update archive's name; invalid: today
    QDate photosSince;    // photos modified on or after go into the update archive; invalid: all
    qint64 photoArchiveBytes = 64 * 1024 * 1024;   // installation archives split at about this
    QByteArray signingKey; // the distributor's secret key: "<file>.sig" beside each file
                           // written; empty: none, and old ones beside them are deleted
    std::function<void(const QString &)> progress; // optional, one line per file written
};

struct PackageSummary
{
    QStringList files; // written, relative to outDir, in order
};

// Writes below outDir:
//   catalogo/newVorpex/Desktop/FDSs/Instalacao.zip   every file of Dados/<edition>/ and
//                                                    Anuncios/<edition>/ of each edition
//   catalogo/newVorpex/Desktop/FDSs/Atualizacao.zip  the catalogue files only (no first
//                                                    copies of user files) and the
//                                                    advertisements
//   catalogo/newVorpex/Desktop/FDSs/Teste.txt        the network check's file
//   catalogo/newVorpex/Desktop/FOTOS/INSTALACAO/<edition>/FOTOS_<edition>_INSTALACAO_NN.zip
//   catalogo/newVorpex/Desktop/FOTOS/ATUALIZACAO/<edition>/FOTOS_<edition>_<YYYYMMDD>.zip
//   catalogo/newVorpex/Desktop/CABECALHOS/<CNPJ/CPF>.ms  one header per account record
//                                                    (Cabecalhos/*.ms of the input when
//                                                    there, else drawn from the account)
// Archive entries carry the program-folder paths ("Dados/VR/PRODUTO.FDS"); photo
// archives hold the photo files at their root. Every archive is what the program takes
// (dataPackageRules(), photoArchiveRules()): one it would refuse (two file names equal
// without regard to case, too many or too big files) is not left behind, and the reason
// is thrown as vorpex::Error. Each file written is signed when there is a signing key
// (filesigner.h).
PackageSummary buildPackages(const PackageOptions &options);

// The name of an edition's dated photo update archive: the date stands in characters 10
// to 17, where the program reads it.
QString photoUpdateArchiveName(const QString &edition, const QDate &date);

} // namespace vorpex
