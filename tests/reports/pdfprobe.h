#pragma once

// Reading rendered reports back as a user's tools see them: the text of a PDF page
// (pdftotext), its page sizes (pdfinfo), a page as a picture (pdftoppm) and the QR codes
// on it (zbarimg). poppler-utils and zbar-tools come from scripts/setup.sh.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pdfprobe {

// Runs a tool; its standard output, or a null array when it could not run or failed.
inline QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return QByteArray();
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitCode();
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit)
        return QByteArray();
    return out.isNull() ? QByteArray("") : out;
}

// The text of one page (1-based), or of every page when page is 0.
inline QString text(const QString &pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << pdf << QStringLiteral("-");
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), args));
}

// The text with every run of white space made one blank: wrapped lines read as one.
inline QString flatText(const QString &pdf, int page = 0)
{
    return text(pdf, page).simplified();
}

inline QString info(const QString &pdf)
{
    return QString::fromUtf8(
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("9999"), pdf}));
}

inline int pageCount(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Size of a page in points (1/72 inch), as the file declares it.
inline QSizeF pageSize(const QString &pdf, int page)
{
    const QRegularExpression re(
        QStringLiteral("^Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+) pts").arg(page),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(info(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// One page as a picture at dpi, rendered into dir.
inline QImage pageImage(const QString &pdf, int page, int dpi, const QTemporaryDir &dir)
{
    const QString base =
        dir.filePath(QStringLiteral("page-%1-%2").arg(QFileInfo(pdf).baseName()).arg(page));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
         QStringLiteral("-png"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// Every QR code zbarimg reads on a picture file, one text each, sorted. zbarimg guesses the
// character set of 8-bit data; the product codes are plain ASCII, which it never mistakes.
inline QStringList qrCodesInFile(const QString &png)
{
    // exit code 4: no symbol found, which is an answer too
    const QByteArray out =
        run(QStringLiteral("zbarimg"),
            {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("--nodbus"),
             QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"), png});
    QStringList codes = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

// The bytes of the one QR code on a picture file exactly as the symbol holds them, no
// character set guessed.
inline QByteArray qrBytesInFile(const QString &png)
{
    return run(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("--nodbus"),
                QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"),
                QStringLiteral("-Sbinary"), png});
}

// The QR codes on a PDF page rendered as `pdftoppm -r 150 -png` renders it.
inline QStringList qrCodes(const QString &pdf, int page, const QTemporaryDir &dir)
{
    const QString base =
        dir.filePath(QStringLiteral("qr-%1-%2").arg(QFileInfo(pdf).baseName()).arg(page));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
         QStringLiteral("-png"), pdf, base});
    return qrCodesInFile(base + QStringLiteral(".png"));
}

// True when every tool answers; the message names the missing one otherwise.
inline bool toolsPresent(QString *missing)
{
    for (const QString &tool : {QStringLiteral("pdftotext"), QStringLiteral("pdfinfo"),
                                QStringLiteral("pdftoppm"), QStringLiteral("zbarimg")}) {
        if (run(tool, {QStringLiteral("-h")}).isNull() &&
            run(tool, {QStringLiteral("--help")}).isNull()) {
            *missing = tool + QStringLiteral(" is not installed (scripts/setup.sh installs it)");
            return false;
        }
    }
    return true;
}

// How many times needle occurs in haystack.
inline int occurrences(const QString &haystack, const QString &needle)
{
    return haystack.count(needle);
}

} // namespace pdfprobe
