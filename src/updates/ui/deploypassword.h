#pragma once

#include <QString>

#include <optional>

namespace vorpex {

// The deploy's password box: titled title, asking prompt, the typed text hidden; nothing
// when cancelled.
std::optional<QString> askDeployPassword(const QString &title, const QString &prompt);

} // namespace vorpex
