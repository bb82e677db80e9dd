#include "data/serversettings.h"

#include "data/folders.h"

#include <QSettings>

namespace vorpex {

namespace {

const QString DefaultFirstBaseUrl = QStringLiteral("http://api1.vorpex.com.br:8080/");
const QString DefaultSecondBaseUrl = QStringLiteral("http://api2.vorpex.com.br:8080/");
const QString DefaultRemoteSupport = QStringLiteral("http://suporte.vorpex.com.br");
const QString DefaultHttpUser = QStringLiteral("admin");
const QString DefaultHttpPassword = QStringLiteral("plainvault9");

QString supportAddress(const QString &support)
{
    return support.endsWith(u'/') ? support.chopped(1) + QStringLiteral("/guest/catalogo")
                                  : support + QStringLiteral("/guest/catalogo");
}

} // namespace

ServerSettings ServerSettings::load(const QString &programFolder)
{
    QSettings file(Folders::file(programFolder, QStringLiteral("Servidores.ini")),
                   QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Servidores"));
    ServerSettings s;
    s.m_firstBaseUrl =
        file.value(QStringLiteral("PrimeiroEndereco"), DefaultFirstBaseUrl).toString();
    s.m_secondBaseUrl =
        file.value(QStringLiteral("SegundoEndereco"), DefaultSecondBaseUrl).toString();
    s.m_remoteSupport = supportAddress(
        file.value(QStringLiteral("SuporteRemoto"), DefaultRemoteSupport).toString());
    s.m_httpCredentials.user = file.value(QStringLiteral("Usuario"), DefaultHttpUser).toString();
    s.m_httpCredentials.password =
        file.value(QStringLiteral("Senha"), DefaultHttpPassword).toString();
    return s;
}

ServerSettings ServerSettings::defaults()
{
    ServerSettings s;
    s.m_firstBaseUrl = DefaultFirstBaseUrl;
    s.m_secondBaseUrl = DefaultSecondBaseUrl;
    s.m_remoteSupport = supportAddress(DefaultRemoteSupport);
    s.m_httpCredentials = {DefaultHttpUser, DefaultHttpPassword};
    return s;
}

} // namespace vorpex
