/*
 * Measures how long the label report takes, from photo files on disk to a written PDF. It builds a
 * temporary photo folder of generated JPEGs, each passed through DecryptImage with SisVR: one file
 * per label code, plus one logo file per group. Then, three times, it copies the entries, loads
 * their pictures through a PhotoFolder, lays out the TwoByThree report and writes it with
 * writePdf. Each run prints its wall time split into picture loading and drawing, plus processor
 * time. The final line gives the median of the three runs, the last PDF's size and page count, and
 * the peak resident memory.
 */
#include "labelsbench.h"

#include "catalog/photocipher.h"
#include "data/edition.h"
#include "data/error.h"
#include "reports/labelreport.h"
#include "reports/reportrenderer.h"
#include "samplephotos.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <random>

namespace vorpex {

namespace {

// A single function-static stream on standard output, created on first use and shared by every
// print, so all text goes through one buffer in order.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// A large catalogue photo: 1280 x 960, about 200 kB of JPEG, each one different.
QByteArray photoJpeg(int n)
{
    QImage picture(1280, 960, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient background(0, 0, 0, picture.height());
        background.setColorAt(0, QColor(236, 236, 238));
        background.setColorAt(1, QColor(170, 172, 180));
        p.fillRect(picture.rect(), background);
        // The hue steps 37 degrees per photo, and the ellipse's left and bottom edges move with n
        // % 7 and n % 5. For n = 3 this gives hue 111, a left inset of 240 and a bottom inset of
        // -140.
        p.setBrush(QColor::fromHsv((n * 37) % 360, 160, 170));
        p.drawEllipse(picture.rect().adjusted(300 - n % 7 * 20, 200, -300, -200 + n % 5 * 20));
    }
    // Seeding with n makes each photo's grain the same on every run. The per-pixel noise also
    // keeps the encoded file large.
    std::mt19937 grain{quint32(n)};
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // grain() % 17 - 8 gives -8 to 8. The same offset goes to all three channels, and each
            // channel is clamped to 0..255.
            const int d = int(grain() % 17) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                           std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    // The highest quality that keeps the file near 200 kB.
    QByteArray jpeg;
    // Quality drops by 5 from 95, and the first encoding of at most 220 kB (10% over 200 kB) wins.
    // If even quality 30 is larger, that last encoding is returned anyway.
    for (int quality = 95; quality >= 30; quality -= 5) {
        jpeg.clear();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.write(picture);
        if (jpeg.size() <= 220 * 1024)
            break;
    }
    return jpeg;
}

// Peak resident memory of this process in megabytes (Linux; 0 elsewhere).
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // VmHWM is given in kB, so a line "VmHWM:  204800 kB" yields 204800 / 1024 = 200 MB.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Throws Error on a failed open or a short write, which ends the whole scenario.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw Error(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

// The temporary folder holds the photos and the PDF, and is removed when the function returns.
int scenarioLabels(int labels)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw Error(QStringLiteral("no temporary folder"));
    const QString photosFolder = dir.filePath(QStringLiteral("Fotos"));
    QDir().mkpath(photosFolder);

    // 40 different photos under 500 names (each label still decodes its own file), the
    // brand logos of 10 groups.
    constexpr int Distinct = 40;
    constexpr int Groups = 10;
    std::vector<QByteArray> photos;
    qint64 photoBytes = 0;
    for (int i = 0; i < Distinct; ++i) {
        // Each of the 40 photos is encoded once and kept in the form read back from the photo
        // folder. Its size counts toward the printed average.
        photos.push_back(DecryptImage(photoJpeg(i), SisVR));
        photoBytes += photos.back().size();
    }
    std::vector<report::LabelEntry> entries;
    QHash<QString, QString> catalogue; // code -> group, as the product table answers
    for (int i = 0; i < labels; ++i) {
        report::LabelEntry e;
        // The code is a five-digit number growing by 7 per label, then a dot and i % 100. For i =
        // 12 that is "10084.12", and no two labels share a code.
        e.code = QStringLiteral("%1.%2")
                     .arg(10000 + i * 7, 5, 10, QLatin1Char('0'))
                     .arg(i % 100, 2, 10, QLatin1Char('0'));
        // The group is "1" followed by i % 10 in two digits, so i = 12 gives "102" and the labels
        // cycle through ten groups.
        e.group = QStringLiteral("1%1").arg(i % Groups, 2, 10, QLatin1Char('0'));
        e.description =
            QStringLiteral("PASTILHA DE FREIO DIANTEIRA COM ALARME SISTEMA TEVES %1").arg(i);
        e.factoryNumber = QStringLiteral("0986BB%1").arg(i, 4, 10, QLatin1Char('0'));
        e.application =
            QStringLiteral("GOL/PARATI/SAVEIRO G3 G4 1.0 1.6 1.8 2.0 99/2014 DIANTEIRO");
        // Each label gets its own ".MS" file named after its code. i % Distinct cycles the 40
        // photos, so with 500 labels 20 photos are written 13 times and 20 are written 12 times.
        writeFile(QDir(photosFolder).filePath(e.code + QStringLiteral(".MS")),
                  photos[size_t(i % Distinct)]);
        catalogue.insert(e.code, e.group);
        entries.push_back(e);
    }
    // One logo file per group, named "FOR01" plus the two-digit group index, with its hue at g *
    // 36.
    for (int g = 0; g < Groups; ++g)
        writeFile(QDir(photosFolder)
                      .filePath(QStringLiteral("FOR01%1.MS").arg(g, 2, 10, QLatin1Char('0'))),
                  DecryptImage(
                      jpegBytes(drawBrandLogo(QStringLiteral("MARCA %1").arg(g), g * 36, true), 85),
                      SisVR));
    out() << labels << " labels, photos 1280 x 960 of " << photoBytes / Distinct / 1024
          << " kB on average" << Qt::endl;

    std::vector<double> totals, loads, renders, cpus;
    qint64 size = 0;
    int pages = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpuStart = std::clock();
        // The PhotoFolder is created inside the timed run, so its setup counts toward the load
        // time.
        PhotoFolder folder(photosFolder);
        // The entries are copied so each run loads pictures into fresh entries rather than ones
        // filled by the previous run.
        std::vector<report::LabelEntry> list = entries;
        // The lookup answers each code's group from the catalogue hash. An unknown code gives an
        // empty string.
        report::loadLabelPictures(
            list, folder, SisVR, [&](const QString &code) { return catalogue.value(code); },
            report::LabelLayout::TwoByThree);
        const double load = timer.nsecsElapsed() / 1e9;
        const report::Report r = report::labelReport(list, report::LabelLayout::TwoByThree);
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QString error;
        if (!report::writePdf(r, pdf, &error))
            throw Error(error);
        const double total = timer.nsecsElapsed() / 1e9;
        // std::clock counts processor time of the whole process, so cpu can exceed total when work
        // runs on several threads.
        const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC; // every thread
        size = QFileInfo(pdf).size();
        // The body size is divided by three and rounded up: a body of 500 gives 167 pages.
        pages = int((r.body.size() + 2) / 3);
        totals.push_back(total);
        loads.push_back(load);
        renders.push_back(total - load);
        cpus.push_back(cpu);
        out() << "  run " << run + 1 << ": " << QString::number(total, 'f', 2)
              << " s (pictures read " << QString::number(load, 'f', 2)
              << " s, report drawn and written " << QString::number(total - load, 'f', 2)
              << " s; processor time " << QString::number(cpu, 'f', 2) << " s), " << pages
              << " pages, " << QString::number(size / 1048576.0, 'f', 1) << " MB" << Qt::endl;
    }
    // The vector is taken by value, so sorting leaves the caller's vectors alone. With three runs
    // the median is element 1 after sorting.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    out() << "labels: render_s=" << QString::number(median(totals), 'f', 2)
          << " load_s=" << QString::number(median(loads), 'f', 2)
          << " draw_s=" << QString::number(median(renders), 'f', 2)
          << " cpu_s=" << QString::number(median(cpus), 'f', 2)
          << " pdf_mb=" << QString::number(size / 1048576.0, 'f', 1) << " pages=" << pages
          << " rss_mb=" << QString::number(peakRssMb(), 'f', 0) << Qt::endl;
    return 0;
}

} // namespace vorpex
