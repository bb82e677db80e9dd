/*
 * Reads INI text into an ordered list of sections, each holding its lines in file order, and
 * writes that list back, so unknown keys and comment lines survive a load, edit and save. fromText
 * decodes the bytes, splits them into lines and files each line under the last header seen; lines
 * before any header go to a section with a null name. Every lookup walks sections and then lines
 * in order with a case-insensitive compare, so the first match wins. setValue and removeKey edit
 * through the non-const findSection. save writes the output of toText through a QSaveFile.
 */
#include "shell/inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace vorpex {

namespace {

// Tries UTF-8 on the whole text first; any invalid sequence sends all of it to the Windows-1252
// decoder. When this Qt build lacks that codec, the bytes are read as Latin-1, which maps every
// byte to a character and so cannot fail.
QString decode(const QByteArray &bytes)
{
    // The UTF-8 decoder drops a leading byte-order mark by itself.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows("windows-1252");
    if (windows.isValid())
        return windows(bytes);
    return QString::fromLatin1(bytes);
}

// Used for both section names and keys, so "[grid]" finds a "Grid" header and "exibir" finds an
// "Exibir" key.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromText(file.readAll());
}

IniFile IniFile::fromText(const QByteArray &bytes)
{
    IniFile ini;
    const QString text = decode(bytes);
    // Splitting on '\n' and then trimming handles both LF and CRLF ends, since the trailing '\r'
    // counts as whitespace; leading indentation is lost as well.
    for (QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // mid(1, end - 1) takes what lies between the brackets: "[Grid]" has end 5 and gives
            // "Grid". Without a ']' the rest of the line is the name, and anything after the ']'
            // is ignored.
            const QStringView name = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
            // An empty but non-null name keeps a "[]" header apart from the preamble.
            ini.m_sections.append({name.isEmpty() ? QStringLiteral("") : name.toString(), {}});
            continue;
        }
        // The preamble section is made only when a line comes before any header; sections() and
        // findSection skip it, but toText writes its lines back without a header.
        if (ini.m_sections.isEmpty())
            ini.m_sections.append({QString(), {}});
        QList<Line> &lines = ini.m_sections.last().lines;
        const qsizetype equals = line.indexOf(u'=');
        // A line stays raw text when it has no '=', has nothing before the '=', or starts with ';'
        // or '#', so "; a=b" stays a comment. Otherwise key and value are trimmed separately: "a =
        // b" gives key "a" and value "b".
        const QStringView key = equals < 0 ? QStringView() : line.left(equals).trimmed();
        if (key.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            lines.append({QString(), line.toString()});
        else
            lines.append({key.toString(), line.mid(equals + 1).trimmed().toString()});
    }
    return ini;
}

// A blank line is written before each section once some text exists. Blank lines read in were
// dropped by fromText, so a load and save always gives this one spacing.
QByteArray IniFile::toText() const
{
    QString text;
    for (const Section &section : m_sections) {
        if (!text.isEmpty())
            text += QLatin1String("\r\n");
        // Only the null preamble name writes no header; an empty name read from "[]" writes "[]"
        // again.
        if (!section.name.isNull())
            text += u'[' + section.name + QLatin1String("]\r\n");
        for (const Line &line : section.lines) {
            if (line.key.isEmpty())
                text += line.text;
            else
                text += line.key + u'=' + line.text;
            text += QLatin1String("\r\n");
        }
    }
    return text.toUtf8();
}

// A short write cancels the QSaveFile, and only commit replaces the target, so a failure leaves
// the old file as it was.
bool IniFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toText();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Names come in file order, duplicates included, with the preamble left out.
QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &section : m_sections) {
        if (!section.name.isNull())
            names.append(section.name);
    }
    return names;
}

// Only the first section with that name is listed; keys of a later duplicate section are not seen.
QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *found = findSection(section)) {
        for (const Line &line : found->lines) {
            if (!line.key.isEmpty())
                names.append(line.key);
        }
    }
    return names;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    return found && findKey(*found, key);
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    const Section *found = findSection(section);
    const Line *line = found ? findKey(*found, key) : nullptr;
    return line ? line->text : defaultValue;
}

int IniFile::intValue(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // A missing key gives a null string; toInt fails on it as it does on "12px", so both give
    // defaultValue.
    const int number = value(section, key).toInt(&ok);
    return ok ? number : defaultValue;
}

// A missing section is appended with the caller's spelling. Only the first matching key is
// rewritten, in place and with its spelling kept.
void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *found = findSection(section);
    if (!found) {
        m_sections.append({section, {}});
        found = &m_sections.last();
    }
    for (Line &line : found->lines) {
        if (!line.key.isEmpty() && sameName(line.key, key)) {
            line.text = value;
            return;
        }
    }
    found->lines.append({key, value});
}

void IniFile::setValue(const QString &section, const QString &key, int value)
{
    setValue(section, key, QString::number(value));
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    Section *found = findSection(section);
    if (!found)
        return false;
    // removeIf returns how many lines went, so every duplicate of the key is dropped and true
    // means at least one was removed.
    return found->lines.removeIf([&key](const Line &line) {
        return !line.key.isEmpty() && sameName(line.key, key);
    }) > 0;
}

// The null-name check keeps the preamble from ever matching. An empty name asked for still finds a
// "[]" header, whose name is empty but not null.
const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &section : m_sections) {
        if (!section.name.isNull() && sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    // Reuses the const search and drops const from its result, which points into m_sections of
    // this non-const object.
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

// Lines without a key are skipped, so a comment line never matches, even when the key asked for is
// empty.
const IniFile::Line *IniFile::findKey(const Section &section, const QString &key)
{
    for (const Line &line : section.lines) {
        if (!line.key.isEmpty() && sameName(line.key, key))
            return &line;
    }
    return nullptr;
}

} // namespace vorpex
