/*
 * Validates Brazilian tax numbers and e-mail lists, formats numbers and month names, and reads the
 * executable folder, the documents folder, the free disk space and a network address. It also
 * deletes, moves or counts a folder's files by extension. The three file routines share
 * filesWithExtension, which lists regular and hidden files directly in the folder, sorted by name.
 * They report failures only through the counts they return.
 */
#include "data/utils.h"

#include "data/error.h"
#include "data/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkInterface>
#include <QStandardPaths>

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace vorpex {

namespace {

// Digit value of an ASCII digit, -1 for anything else (other scripts' digits included).
int digitAt(const QString &text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    return (c >= u'0' && c <= u'9') ? int(c - u'0') : -1;
}

// Texts made of one digit repeated pass the check-digit rules but are never valid.
bool isRepeatedDigit(const QString &text)
{
    return text.count(text.at(0)) == text.size();
}

QFileInfoList filesWithExtension(const QString &folder, const QString &extension)
{
    // QDir("") would be the working folder.
    if (folder.isEmpty())
        return {};
    // Name filters match case-insensitively unless QDir::CaseSensitive is given.
    return QDir(folder).entryInfoList({QStringLiteral("*.") + extension},
                                      QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

bool isCPF(const QString &text)
{
    if (text.size() != 11 || isRepeatedDigit(text))
        return false;
    int digits[11];
    for (int i = 0; i < 11; ++i) {
        digits[i] = digitAt(text, i);
        if (digits[i] < 0)
            return false;
    }
    // Weights run from count+1 down to 2, and a result of 10 or 11 becomes 0. For example, a sum
    // of 130 leaves 130 % 11 = 9, giving 2. A sum of 100 leaves 1, giving 10 and thus 0.
    auto checkDigit = [&digits](int count) {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += digits[i] * (count + 1 - i);
        const int r = 11 - sum % 11;
        return r >= 10 ? 0 : r;
    };
    // The sum for the second check digit includes the first check digit, so both must match.
    return checkDigit(9) == digits[9] && checkDigit(10) == digits[10];
}

bool isCNPJ(const QString &text)
{
    if (text.size() != 14 || isRepeatedDigit(text))
        return false;
    int digits[14];
    for (int i = 0; i < 14; ++i) {
        digits[i] = digitAt(text, i);
        if (digits[i] < 0)
            return false;
    }
    // Weights 2..9 from the last digit backwards, starting again at 2.
    auto checkDigit = [&digits](int count) {
        int sum = 0;
        int weight = 2;
        for (int i = count - 1; i >= 0; --i) {
            sum += digits[i] * weight;
            weight = weight == 9 ? 2 : weight + 1;
        }
        // For the first check digit, the 12 weights from the right are 2..9 and then 2..5. A
        // remainder of 0 or 1 gives 0; otherwise the digit is 11 minus the remainder, so a
        // remainder of 3 gives 8.
        const int r = sum % 11;
        return r < 2 ? 0 : 11 - r;
    };
    return checkDigit(12) == digits[12] && checkDigit(13) == digits[13];
}

bool ValidarEMail(const QString &text)
{
    const QString all = QString(text).remove(QLatin1Char(' ')).toUpper().trimmed();
    // Empty parts are skipped, so a trailing ";" does not fail the text. A text with no address at
    // all returns false.
    const QStringList addresses = all.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (addresses.isEmpty())
        return false;
    for (const QString &address : addresses) {
        const qsizetype at = address.indexOf(QLatin1Char('@'));
        // Rejects a missing "@" (index -1) and an "@" in the first position.
        if (at < 1)
            return false;
        const QStringView domain = QStringView(address).mid(at + 1);
        // At least two characters between the "@" and the first dot.
        if (domain.indexOf(QLatin1Char('.')) < 2)
            return false;
    }
    return true;
}

QString StrZero(double value, int length)
{
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // -0.0 compares equal to 0.0, so this assignment replaces a negative zero with a positive one.
    if (value == 0.0)
        value = 0.0; // no "-0"
    QString number = locale.toString(value, 'f', QLocale::FloatingPointShortest);
    // The sign stays in front of the zeros.
    QString sign;
    if (number.startsWith(locale.negativeSign())) {
        sign = locale.negativeSign();
        number.remove(0, sign.size());
    }
    // Example: -3.5 with length 6 gives "-3,5". The sign is split off, "3,5" is padded to width 5,
    // and the result is "-003,5".
    const qsizetype width = qMax<qsizetype>(0, length - sign.size());
    return sign + number.rightJustified(width, QLatin1Char('0'));
}

QString NomeMes(int month)
{
    static const char16_t *const names[] = {u"Janeiro",  u"Fevereiro", u"Março",    u"Abril",
                                            u"Maio",     u"Junho",     u"Julho",    u"Agosto",
                                            u"Setembro", u"Outubro",   u"Novembro", u"Dezembro"};
    // 0 maps to 12 (Dezembro) and -1 maps to 11. -12 becomes 0 and 13 stays 13, and both return an
    // empty string.
    if (month <= 0)
        month += 12;
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[month - 1]);
}

QString EspacosDireita(const QString &text, QChar fill, int length)
{
    if (length <= 0)
        return {};
    // The true argument cuts longer texts down to length characters.
    return text.leftJustified(length, fill, true);
}

QString getExePath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        return {};
    return QDir::toNativeSeparators(dir) + QDir::separator();
}

QString GetMyDocuments()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        throw Error(QStringLiteral("Não foi possível obter o local dos  Meus Documentos."));
    return QDir::toNativeSeparators(path);
}

qint64 GetFreeGygaHDSpace()
{
    // Asked of the file system itself: the mount table may not show the folder (a chroot).
    std::error_code error;
    const std::filesystem::space_info space =
        std::filesystem::space(QCoreApplication::applicationDirPath().toStdString(), error);
    // The error_code overload does not throw. On failure it reports every field as uintmax_t(-1),
    // and both checks turn that into 0.
    if (error || space.free == std::uintmax_t(-1))
        return 0;
    // Integer division by 2^30 rounds down, so 5.9 GiB free reports 5.
    return qint64(space.free / 1073741824);
}

QString NomedoComputador()
{
    return platform::computerName();
}

QString GetIP()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    // Interfaces are tried in the order Qt lists them. The first IPv4 address on an interface that
    // is up and not loopback is returned.
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("0.0.0.0");
}

bool SegundoAtualNumeroPar(const QTime &time)
{
    return time.isValid() && time.second() % 2 == 0;
}

int ApagarArquivos(const QString &folder, const QString &extension)
{
    int deleted = 0;
    // Files that cannot be removed are left in place and not counted.
    for (const QFileInfo &file : filesWithExtension(folder, extension))
        if (QFile::remove(file.filePath()))
            ++deleted;
    return deleted;
}

int MoverArquivos(const QString &sourceFolder, const QString &destinationFolder,
                  const QString &extension)
{
    if (sourceFolder.isEmpty() || destinationFolder.isEmpty())
        return 0;
    const QDir source(sourceFolder);
    QDir destination(destinationFolder);
    if (!source.exists())
        return 0;
    if (!destination.exists() && !destination.mkpath(QStringLiteral(".")))
        return 0;
    // Deleting "the file of the same name at the destination" would delete the source.
    if (QFileInfo(source.absolutePath()).canonicalFilePath() ==
        QFileInfo(destination.absolutePath()).canonicalFilePath())
        return 0;
    int moved = 0;
    // Each file is moved on its own. A file whose rename fails stays in the source folder and is
    // not counted.
    for (const QFileInfo &file : filesWithExtension(sourceFolder, extension)) {
        const QString target = destination.filePath(file.fileName());
        // QFile::rename fails when the target exists, so any existing target is removed first.
        // This includes a dangling symlink, which QFileInfo::exists reports as missing.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            QFile::remove(target);
        // QFile::rename copies and deletes when the folders are on different volumes.
        if (QFile::rename(file.filePath(), target))
            ++moved;
    }
    return moved;
}

int ContarArquivos(const QString &folder, const QString &extension)
{
    return int(filesWithExtension(folder, extension).size());
}

} // namespace vorpex
