#pragma once

#include <QLocale>

namespace vorpex {

// Loads Qt's own translations (the file dialogs, the standard buttons and questions) for the
// locale into the application. False when the system has none for it; the dialogs then stay
// in English.
bool installQtTranslations(const QLocale &locale);

} // namespace vorpex
