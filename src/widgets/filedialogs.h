#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace vorpex {

// The program's file choosers: Qt's own dialog (in the language of the translations the
// program loaded), big enough that its columns show names, sizes, types and dates whole.
// An empty path when the user cancels.
QString chooseFileToOpen(QWidget *parent, const QString &title, const QString &folder,
                         const QString &filter);
QString chooseFileToSave(QWidget *parent, const QString &title, const QString &path,
                         const QString &filter, const QString &defaultSuffix = {});

// The dialog both use, ready to be shown.
QFileDialog *makeFileDialog(QWidget *parent, const QString &title, const QString &path,
                            const QString &filter, bool save);

} // namespace vorpex
