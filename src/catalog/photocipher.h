#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vorpex {

// Key stream of the photo cipher: a linear congruential generator seeded with the edition
// key read as a decimal number; each key byte is the top byte of the next state.
class PhotoKeyStream
{
public:
    explicit PhotoKeyStream(quint32 seed)
        : m_state(seed)
    {}

    quint8 next()
    {
        m_state = m_state * 256432404u + 1u; // modulo 2^32 by unsigned wrap-around
        return quint8(m_state >> 24);
    }

private:
    quint32 m_state;
};

// The seed of an edition ("VR", "ZL"); false when the edition has no key.
bool photoSeed(const QString &edition, quint32 *seed);

// Passes file bytes through the edition's photo cipher in one pass; the same call
// enciphers and deciphers. An edition without a key leaves the bytes as they are.
QByteArray DecryptImage(QByteArray bytes, const QString &edition);

// A 24-bit picture whose every colour byte is random: stands in while a photo loads and
// for a photo that does not decode.
QImage noisePicture(const QSize &size);

// Reads an enciphered photo file and decodes it as JPEG. Null when the file does not exist;
// the noise picture of noiseSize (at least 1 x 1) when the bytes are not a picture.
QImage loadPhoto(const QString &path, const QString &edition, const QSize &noiseSize);

// A folder of enciphered files (photos, brand logos, advertisements) whose names are
// looked up ignoring letter case. The names come from one listing, read again only when
// the folder itself has changed since.
class PhotoFolder
{
public:
    explicit PhotoFolder(const QString &folder = QString());

    QString folder() const { return m_folder; }

    // The name as stored in the folder, empty when no file has it in any letter case.
    QString find(const QString &name);
    // Full path of find(name), empty when absent.
    QString path(const QString &name);

    // Stored names of a product's photos, in showing order: code + ".ms", then for each
    // letter a..z code + "." + letter + ".ms" (code + letter + ".ms" when the code ends with
    // "."). Blanks around the code are ignored.
    QStringList ContarFotos(const QString &code);

private:
    void refresh();

    QString m_folder;
    QDateTime m_listed; // modification time of the folder when it was listed
    bool m_valid = false;
    QHash<QString, QString> m_names; // lower case -> as stored
};

// The advertisement to show for an edition: "ANUNCIO" + store + ".ms" in the edition's
// advertisement folder, else "ANUNCIO.ms" there, else empty. Full path.
QString advertisementFile(const QString &programFolder, const QString &edition,
                          const QString &wDivisao);

} // namespace vorpex
