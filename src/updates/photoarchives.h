#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorpex {

// The photo side of an edition: who it is in the messages, what the installation asks.
struct PhotoEdition
{
    QString edition;  // "VR" or "ZL"
    QString empresa;  // name in the progress texts
    QString pergunta; // the installation question
};

PhotoEdition photoEdition(const QString &edition);

// The photo folder of an edition below the program folder ("Fotos/VR"), as it exists
// whatever the case of its name.
QString photoFolder(const QString &programFolder, const QString &edition);

// The date an update archive's name carries in its characters 10 to 17 ("YYYYMMDD");
// invalid when those are not a date.
QDate photoArchiveDate(const QString &name);
// Whether an update archive is fetched: its characters 10 to 17 compare greater, as
// text, than the last photo update written "YYYYMMDD". One dated on that very day is not.
bool photoArchiveIsNewer(const QString &name, const QDate &lastUpdate);

class PackageTransfer;

// What a run over the archives of a remote photo folder did.
struct PhotoArchiveRun
{
    bool listed = false;  // one attempt could list the folder
    QStringList selected; // in the listing's order
    QStringList failed;   // not downloaded or not unpacked
};

// Lists "*.zip" in PastaOrigem with the two attempts, then downloads and unpacks each
// selected archive into PastaDestino (each with its own two attempts), going on after
// one that fails. When the listing fails on both attempts the message for the user is
// added to the transfer's result.
PhotoArchiveRun fetchPhotoArchives(PackageTransfer &transfer, const QString &PastaOrigem,
                                   const QString &PastaDestino, const QString &Empresa,
                                   const std::function<bool(const QString &)> &select);

} // namespace vorpex
