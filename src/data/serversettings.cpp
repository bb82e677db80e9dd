#include "data/serversettings.h"

#include "data/folders.h"

#include <QSettings>

namespace vorpex {

ServerSettings ServerSettings::load(const QString &programFolder)
{
    QSettings file(Folders::file(programFolder, QStringLiteral("Servidores.ini")), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Servidores"));
    ServerSettings s;
    s.m_firstBaseUrl = file.value(QStringLiteral("PrimeiroEndereco"), QStringLiteral("http://api1.vorpex.com.br:8080/")).toString();
    s.m_secondBaseUrl = file.value(QStringLiteral("SegundoEndereco"), QStringLiteral("http://api2.vorpex.com.br:8080/")).toString();
    const QString support = file.value(QStringLiteral("SuporteRemoto"), QStringLiteral("http://suporte.vorpex.com.br")).toString();
    s.m_remoteSupport = support.endsWith(u'/') ? support.chopped(1) + QStringLiteral("/guest/catalogo")
                                               : support + QStringLiteral("/guest/catalogo");
    return s;
}

} // namespace vorpex
