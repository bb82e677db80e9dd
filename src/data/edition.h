#pragma once

#include <QString>

namespace vorpex {

// The two editions of the catalogue; the first command-line argument names one.
inline const QString SisVR = QStringLiteral("VR");
inline const QString SisZL = QStringLiteral("ZL");

bool isEdition(const QString &code); // exact, case-sensitive

// ":: NEW Vorpex ::" (VR), ":: NEW PELORAMA ::" (ZL), empty for anything else.
QString editionTitle(const QString &edition);

} // namespace vorpex
