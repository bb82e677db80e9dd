#pragma once

#include <QString>

namespace vorpex {

// The folders of an installation for one edition.
class Folders
{
public:
    Folders() = default;
    Folders(const QString &programFolder, const QString &documentsFolder, const QString &edition);

    QString edition() const { return m_edition; }
    QString program() const { return m_program; }
    QString catalogue() const;          // program + "Dados/<edition>"
    QString photos(const QString &edition) const; // program + "Fotos/<edition>"
    QString ads() const;                // program + "Anuncios/<edition>"
    QString headers() const;            // program + "Cabecalhos"
    QString user() const;               // documents + "<edition>"
    QString backup(const QString &name) const; // user + "BKP/<name>"

    // A file inside a folder, built without hard-coded separators.
    static QString file(const QString &folder, const QString &name);
    static QString native(const QString &path);

private:
    QString m_program;
    QString m_documents;
    QString m_edition;
};

} // namespace vorpex
