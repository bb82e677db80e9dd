/*
 * Builds the paths of one installation from a program folder, a documents folder and an edition
 * name. Every getter joins fixed folder names onto the stored roots through file(), and native()
 * gives a path in the system's separator form.
 */
#include "data/folders.h"

#include <QDir>

namespace vorpex {

// Both roots are cleaned once here, so a trailing separator or a "." part in a given folder never
// shows up in a path built from them.
Folders::Folders(const QString &programFolder, const QString &documentsFolder, const QString &edition)
    : m_program(QDir::cleanPath(programFolder))
    , m_documents(QDir::cleanPath(documentsFolder))
    , m_edition(edition)
{
}

QString Folders::file(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

QString Folders::native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString Folders::catalogue() const
{
    return file(file(m_program, QStringLiteral("Dados")), m_edition);
}

QString Folders::photos(const QString &edition) const
{
    return file(file(m_program, QStringLiteral("Fotos")), edition);
}

QString Folders::ads() const
{
    return file(file(m_program, QStringLiteral("Anuncios")), m_edition);
}

QString Folders::headers() const
{
    return file(m_program, QStringLiteral("Cabecalhos"));
}

QString Folders::user() const
{
    return file(m_documents, m_edition);
}

QString Folders::backup(const QString &name) const
{
    return file(file(user(), QStringLiteral("BKP")), name);
}

} // namespace vorpex
