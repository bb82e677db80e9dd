/*
 * Reads the enciphered photo files of an edition. DecryptImage XORs the file bytes with a
 * PhotoKeyStream seeded from the edition key, and loadPhoto decodes the result as JPEG, falling
 * back to a noise picture. PhotoFolder keeps a case-insensitive map of a folder's file names,
 * listed again only when the folder's modification time changes. ContarFotos and advertisementFile
 * build candidate names and resolve them through that map.
 */
#include "catalog/photocipher.h"

#include "data/cripto.h"
#include "data/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vorpex {

// The seed is the edition key parsed as a base-10 unsigned number. An empty or non-numeric key
// fails and leaves *seed untouched. A null seed only tests for a key.
bool photoSeed(const QString &edition, quint32 *seed)
{
    bool ok = false;
    const quint32 value = ChaveCriptografica(edition).toUInt(&ok, 10);
    if (ok && seed)
        *seed = value;
    return ok;
}

// bytes is taken by value, so the caller's array is untouched and the XORed copy is returned. XOR
// with the same stream undoes itself.
QByteArray DecryptImage(QByteArray bytes, const QString &edition)
{
    quint32 seed = 0;
    if (!photoSeed(edition, &seed))
        return bytes;
    PhotoKeyStream key(seed);
    char *data = bytes.data();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(quint8(data[i]) ^ key.next());
    return bytes;
}

QImage noisePicture(const QSize &size)
{
    // expandedTo keeps a zero or empty size from giving a null image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB888);
    // Scan lines are padded to whole 32-bit words, so the buffer fills in one call.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(image.bits()),
                                          image.sizeInBytes() / qsizetype(sizeof(quint32)));
    return image;
}

QImage loadPhoto(const QString &path, const QString &edition, const QSize &noiseSize)
{
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return QImage();
    // An unreadable file decodes like a damaged one.
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QImage image;
    if (!image.loadFromData(DecryptImage(std::move(bytes), edition), "JPEG"))
        return noisePicture(noiseSize);
    return image;
}

PhotoFolder::PhotoFolder(const QString &folder)
    : m_folder(folder)
{}

void PhotoFolder::refresh()
{
    const QDateTime modified = QFileInfo(m_folder).lastModified();
    // A folder that does not exist has an invalid modification time every time, so it is not
    // listed again until it appears.
    if (m_valid && modified == m_listed)
        return;
    m_names.clear();
    if (!m_folder.isEmpty()) {
        const QStringList entries =
            QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        m_names.reserve(entries.size());
        for (const QString &name : entries)
            m_names.insert(name.toLower(), name);
    }
    m_listed = modified;
    m_valid = true;
}

QString PhotoFolder::find(const QString &name)
{
    refresh();
    return m_names.value(name.toLower());
}

QString PhotoFolder::path(const QString &name)
{
    const QString stored = find(name);
    return stored.isEmpty() ? QString() : Folders::file(m_folder, stored);
}

QStringList PhotoFolder::ContarFotos(const QString &code)
{
    refresh();
    const QString c = code.trimmed();
    // For code "AB" the lookups are "AB.ms", then "AB.a.ms" through "AB.z.ms". For "AB." the stem
    // is kept, giving "AB.a.ms". At most 27 names come back, each as stored.
    const QString stem = c.endsWith(u'.') ? c : c + u'.';
    QStringList photos;
    const auto add = [&](const QString &name) {
        const QString stored = m_names.value(name.toLower());
        if (!stored.isEmpty())
            photos << stored;
    };
    add(c + QStringLiteral(".ms"));
    for (char16_t letter = u'a'; letter <= u'z'; ++letter)
        add(stem + QChar(letter) + QStringLiteral(".ms"));
    return photos;
}

QString advertisementFile(const QString &programFolder, const QString &edition,
                          const QString &wDivisao)
{
    PhotoFolder ads(Folders(programFolder, QString(), edition).ads());
    QString file = ads.path(QStringLiteral("ANUNCIO") + wDivisao + QStringLiteral(".ms"));
    // An empty wDivisao makes both lookups the same name.
    if (file.isEmpty())
        file = ads.path(QStringLiteral("ANUNCIO.ms"));
    return file;
}

} // namespace vorpex
