/*
 * Keeps three generations of the user's .fds files. Penultimo shifts into Antepenultimo, then
 * Ultimo into Penultimo, and then the current user files are copied into Ultimo.
 */
#include "data/userbackup.h"

#include "data/error.h"
#include "data/folders.h"
#include "data/utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorpex {

const QStringList &UserBackup::files()
{
    // Built once on the first call and shared by every later caller.
    static const QStringList names = {
        QStringLiteral("USUARIOS.FDS"), QStringLiteral("PEDVCG.FDS"),   QStringLiteral("PEDPDG.FDS"),
        QStringLiteral("SIMULA.FDS"),   QStringLiteral("ProdCli.FDS"),  QStringLiteral("CLIENTE.FDS"),
        QStringLiteral("ITENSORC.FDS"), QStringLiteral("ORCGERAL.FDS"), QStringLiteral("ITENSVC.FDS"),
        QStringLiteral("ITENSPD.FDS"),  QStringLiteral("ITENSPDG.FDS"), QStringLiteral("ITENSVCG.FDS"),
        QStringLiteral("LEMBRETES.FDS"), QStringLiteral("ETIQUETAS.FDS")};
    return names;
}

void UserBackup::run(const Folders &folders)
{
    const QString extension = QStringLiteral("fds");
    const QString last = folders.backup(QStringLiteral("Ultimo"));
    const QString previous = folders.backup(QStringLiteral("Penultimo"));
    const QString oldest = folders.backup(QStringLiteral("Antepenultimo"));

    for (const QString &folder : {last, previous, oldest})
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("não foi possível criar a pasta %1").arg(Folders::native(folder)));

    // The oldest generation moves first, so each step empties its destination before refilling it.
    // A rotation is skipped when its source holds no .fds files, so an empty Ultimo never erases
    // Penultimo.
    if (ContarArquivos(previous, extension) > 0) {
        ApagarArquivos(oldest, extension);
        MoverArquivos(previous, oldest, extension);
    }
    if (ContarArquivos(last, extension) > 0) {
        ApagarArquivos(previous, extension);
        MoverArquivos(last, previous, extension);
    }
    for (const QString &name : files()) {
        const QString source = Folders::file(folders.user(), name);
        const QString target = Folders::file(last, name);
        // Missing user files are skipped. A file already in Ultimo is kept, because QFile::copy
        // does not overwrite an existing target.
        if (!QFileInfo(source).isFile() || QFileInfo::exists(target))
            continue;
        if (!QFile::copy(source, target))
            throw Error(QStringLiteral("não foi possível copiar %1").arg(Folders::native(source)));
    }
}

} // namespace vorpex
