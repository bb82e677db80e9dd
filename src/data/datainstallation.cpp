/*
 * Decides whether a program folder's "Dados" package was fully installed, and records that it was.
 * state() checks, in order, the folder, then the mark, then every table file the program loads in
 * the edition's catalogue. markComplete() writes the mark with the current time.
 */
#include "data/datainstallation.h"

#include "data/datalog.h"
#include "data/folders.h"
#include "data/loadedtablefiles.h"
#include "data/platform.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

namespace vorpex {

namespace {

QString dataFolder(const QString &program)
{
    return Folders::file(program, QStringLiteral("Dados"));
}

} // namespace

DataInstallation::DataInstallation(const QString &programFolder, const QString &edition)
    : m_program(programFolder)
    , m_edition(edition)
{}

QString DataInstallation::markPath() const
{
    return Folders::file(dataFolder(m_program), QStringLiteral(".instalacao-completa"));
}

DataInstallation::State DataInstallation::state() const
{
    if (!QFileInfo(dataFolder(m_program)).isDir())
        return State::Missing;
    // The mark wins before any table file is checked, so no table lookup happens once it exists.
    if (QFileInfo(markPath()).isFile())
        return State::Complete;
    const QString catalogue = Folders(m_program, QString(), m_edition).catalogue();
    // The first missing table file ends the scan as Unfinished.
    for (const QString &name : loadedTableFiles()) {
        if (!QFileInfo(Folders::file(catalogue, name)).isFile()) {
            qCInfo(lcData).noquote() << "data installation unfinished:" << name << "missing";
            return State::Unfinished;
        }
    }
    return State::Complete;
}

QString DataInstallation::markComplete() const
{
    const QString path = markPath();
    QSaveFile file(path);
    // QSaveFile only replaces the mark on commit, and the folder sync follows so the new entry
    // reaches the disk.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n');
        if (file.commit()) {
            platform::syncDirectory(dataFolder(m_program));
            return {};
        }
    }
    // Reached when either open or commit fails.
    qCWarning(lcData).noquote() << "could not write" << Folders::native(path) << file.errorString();
    return QStringLiteral("Não foi possível gravar %1: %2").arg(Folders::native(path), file.errorString());
}

} // namespace vorpex
