/*
 * Builds the program's non-native file dialog, sized from its font and the screen, and runs it
 * modally to open or save a file. makeFileDialog returns the dialog unshown. Each chooser owns it
 * only while exec() runs and returns the first selected path, or an empty string when the dialog
 * is not accepted.
 */
#include "widgets/filedialogs.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace vorpex {

QFileDialog *makeFileDialog(QWidget *parent, const QString &title, const QString &path,
                            const QString &filter, bool save)
{
    auto *dialog = new QFileDialog(parent, title, path, filter);
    // Qt's own dialog everywhere, so it speaks the loaded translations.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening accepts only an existing file.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::Detail);
    // Room for a long file name and the size, type and date columns beside it.
    const QFontMetrics fm(dialog->font());
    // 110 digit widths by 30 line heights: a 7-pixel digit and 16-pixel lines give 770 by 480,
    // which is then capped at nine tenths of the screen's free area.
    QSize size(fm.horizontalAdvance(u'0') * 110, fm.height() * 30);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog->resize(size);
    // The detail view is found by its object name; when no such child exists, the columns keep
    // Qt's own widths.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setMinimumSectionSize(fm.horizontalAdvance(u'0') * 6);
        header->resizeSection(0, size.width() / 2);
        // Names get half the width in column 0; each other column gets at least its title, or a
        // date-and-time text plus 16 pixels.
        for (int c = 1; c < header->count(); ++c)
            header->resizeSection(
                c, std::max(header->sectionSizeHint(c),
                            fm.horizontalAdvance(QStringLiteral("99/99/9999 99:99")) + 16));
    }
    return dialog;
}

QString chooseFileToOpen(QWidget *parent, const QString &title, const QString &folder,
                         const QString &filter)
{
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(parent, title, folder, filter, false));
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

QString chooseFileToSave(QWidget *parent, const QString &title, const QString &path,
                         const QString &filter, const QString &defaultSuffix)
{
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(parent, title, path, filter, true));
    if (!defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(defaultSuffix);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

} // namespace vorpex
