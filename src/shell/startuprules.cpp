/*
 * Pure functions behind the start-up checks and the status-bar texts: each takes plain values and
 * returns a message, key or text. For the checks an empty string means nothing to report.
 */
#include "shell/startuprules.h"

#include "data/datevalue.h"

#include <QVariant>

namespace vorpex {

QString StartupRules::dateFormatMessage(const QString &format)
{
    // Both case spellings pass; any other, such as "MM/dd/yyyy", gets the message quoting it.
    if (format == QLatin1String("dd/MM/yyyy") || format == QLatin1String("dd/mm/yyyy"))
        return {};
    return QStringLiteral("O formato atual de data do Windows é: ") + format + QStringLiteral(".") + u'\n'
           + QStringLiteral("Para utilizar o Vorpex mude o formato para dd/MM/yyyy ou dd/mm/yyyy.");
}

QString StartupRules::freeSpaceMessage(qint64 freeGigabytes, bool installed, const QString &driveRoot)
{
    // An installed machine is never blocked; otherwise 3 GB gives the message and 4 GB passes.
    if (installed || freeGigabytes >= 4)
        return {};
    return QStringLiteral("O Vorpex não poderá ser instalado neste computador pois o espaço da unidade '") + driveRoot
           + QStringLiteral("' possui menos de 4Gb livres.");
}

QString StartupRules::unfinishedInstallationMessage()
{
    return QStringLiteral("A instalação dos dados não foi concluída. Conecte-se à internet e abra "
                          "o Vorpex novamente para concluí-la.");
}

bool StartupRules::isNightTime(const QTime &time)
{
    // Minutes since midnight: 23:00 is 1380 and 06:00 is 360, so 23:59 (1439) and 06:00 count,
    // 06:01 (361) does not.
    const int minutes = time.hour() * 60 + time.minute();
    return minutes >= 23 * 60 || minutes <= 6 * 60;
}

QString StartupRules::messageOfTheDayKey(const QDate &date)
{
    return date.toString(QStringLiteral("ddMM"));
}

QString StartupRules::serverPanelText(bool primaryServer, const QString &computerName, const QString &version)
{
    return (primaryServer ? QStringLiteral("(1)") : QStringLiteral("(2)")) + QStringLiteral(" PC: ") + computerName
           + QStringLiteral("  Versão: ") + version;
}

QString StartupRules::updateDateText(const QDate &date)
{
    // Invalid dates and any date up to zeroDate both show zeros.
    if (!date.isValid() || date <= zeroDate())
        return QStringLiteral("00/00/0000");
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString StartupRules::divisionCode(const QVariant &idempfat)
{
    if (idempfat.isNull() || idempfat.toDouble() <= 0)
        return {};
    // Rounded, then zero-padded to two digits: 1 gives "01", 2.6 gives "03"; three digits stay
    // whole.
    return QStringLiteral("%1").arg(qRound64(idempfat.toDouble()), 2, 10, QLatin1Char('0'));
}

} // namespace vorpex
