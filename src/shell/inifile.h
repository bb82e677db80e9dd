#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorpex {

// A plain INI text file: "[Section]" headers and "key=value" lines.
//
// Keys are kept exactly as written (accents, blanks and dots included), which QSettings
// would percent-escape. Sections and keys are matched without regard to letter case, as
// the Windows INI functions do; the first of duplicated sections or keys wins. Unknown
// sections, keys and comment lines (";" or "#") keep their place on rewrite; blank lines
// are dropped and one blank line is written between sections.
//
// Reading takes UTF-8 (with or without a byte-order mark) and falls back to Windows-1252
// (Latin-1 where that codec is missing) when the bytes are not valid UTF-8, as old files
// written on Windows are. Writing is always UTF-8 without a byte-order mark and with CRLF
// line ends, so the file reads the same in Windows tools.
class IniFile
{
public:
    IniFile() = default;

    // A missing or unreadable file gives an empty one.
    static IniFile load(const QString &path);
    static IniFile fromText(const QByteArray &bytes);
    QByteArray toText() const;
    // Replaces the file only once the whole text is written (QSaveFile).
    bool save(const QString &path) const;

    bool isEmpty() const { return m_sections.isEmpty(); }
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    // The default when the key is missing or its value is not a whole decimal number.
    int intValue(const QString &section, const QString &key, int defaultValue) const;

    // Replaces the value of an existing key in place, keeping its spelling; a new key goes
    // to the end of its section, a new section to the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);
    void setValue(const QString &section, const QString &key, int value);
    // Removes every line of that key in the section; false when there was none.
    bool removeKey(const QString &section, const QString &key);

private:
    struct Line
    {
        QString key;  // empty for a line kept as it was (comment, text without "=")
        QString text; // the value of a key, or the whole line
    };
    struct Section
    {
        QString name; // null for the lines before the first header
        QList<Line> lines;
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    static const Line *findKey(const Section &section, const QString &key);

    QList<Section> m_sections;
};

} // namespace vorpex
