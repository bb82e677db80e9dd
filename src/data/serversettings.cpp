/*
 * Builds ServerSettings from Servidores.ini in the program folder, and each key in its Servidores
 * group falls back to a built-in default when absent. defaults() fills the same fields from the
 * built-in values alone. The FTP part comes from loadFtp, which starts from defaultFtp and lets
 * numeric keys replace a default only when they are positive. Both paths of construction pass the
 * support address through supportAddress, which appends a fixed path.
 */
#include "data/serversettings.h"

#include "data/folders.h"

#include <QDir>
#include <QSettings>

namespace vorpex {

namespace {

// These built-in values fill any key the file lacks and all of defaults().
const QString DefaultFirstBaseUrl = QStringLiteral("http://api1.vorpex.com.br:8080/");
const QString DefaultSecondBaseUrl = QStringLiteral("http://api2.vorpex.com.br:8080/");
const QString DefaultRemoteSupport = QStringLiteral("http://suporte.vorpex.com.br");
const QString DefaultHttpUser = QStringLiteral("admin");
const QString DefaultHttpPassword = QStringLiteral("plainvault9");
const QString DefaultDeployPassword = QStringLiteral("Kq4vTz8wNp2sLm6");

// Only the hosts, ports and accounts are set here; the timeouts and speed limits keep whatever a
// default-constructed FtpSettings holds.
FtpSettings defaultFtp()
{
    FtpSettings ftp;
    ftp.primary = {QStringLiteral("ftp1.vorpex.com.br"), 21};
    ftp.secondary = {QStringLiteral("ftp2.vorpex.com.br"), 3400};
    ftp.account1 = {QStringLiteral("vorpex"), QStringLiteral("Xe9!pRt4vKm2Hq.")};
    ftp.account2 = {QStringLiteral("ruvane"), QStringLiteral("7Tq8Zw#RmN5$Pk2")};
    return ftp;
}

// A positive number from the file, else the default.
int positive(const QSettings &file, const QString &key, int fallback)
{
    // A missing key, a non-numeric value, zero or a negative number all keep the fallback: "0" and
    // "abc" both give the default.
    bool ok = false;
    const int value = file.value(key).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

FtpSettings loadFtp(const QSettings &file)
{
    // Starting from the defaults means every key left out of the file keeps its built-in value.
    // Text keys pass the current value as QSettings' fallback, and numeric keys go through
    // positive.
    FtpSettings ftp = defaultFtp();
    ftp.primary.host = file.value(QStringLiteral("FTPPrimario"), ftp.primary.host).toString();
    ftp.primary.port = positive(file, QStringLiteral("FTPPortaPrimario"), ftp.primary.port);
    ftp.secondary.host = file.value(QStringLiteral("FTPSecundario"), ftp.secondary.host).toString();
    ftp.secondary.port = positive(file, QStringLiteral("FTPPortaSecundario"), ftp.secondary.port);
    ftp.account1.user = file.value(QStringLiteral("FTPUsuario1"), ftp.account1.user).toString();
    ftp.account1.password =
        file.value(QStringLiteral("FTPSenha1"), ftp.account1.password).toString();
    ftp.account2.user = file.value(QStringLiteral("FTPUsuario2"), ftp.account2.user).toString();
    ftp.account2.password =
        file.value(QStringLiteral("FTPSenha2"), ftp.account2.password).toString();
    ftp.connectTimeoutSeconds =
        positive(file, QStringLiteral("FTPTempoConexao"), ftp.connectTimeoutSeconds);
    ftp.stallTimeoutSeconds =
        positive(file, QStringLiteral("FTPTempoSemDados"), ftp.stallTimeoutSeconds);
    // When this key is absent the value is false, not the one defaultFtp left in place.
    ftp.acceptUnsigned = file.value(QStringLiteral("AceitarSemAssinatura"), false).toBool();
    ftp.lowSpeedBytes = positive(file, QStringLiteral("FTPVelocidadeMinima"), ftp.lowSpeedBytes);
    ftp.lowSpeedSeconds =
        positive(file, QStringLiteral("FTPTempoVelocidadeMinima"), ftp.lowSpeedSeconds);
    return ftp;
}

QString supportAddress(const QString &support)
{
    // One trailing slash is dropped before the path is appended, so "x/" and "x" give the same
    // address; a second trailing slash would remain.
    return support.endsWith(u'/') ? support.chopped(1) + QStringLiteral("/guest/catalogo")
                                  : support + QStringLiteral("/guest/catalogo");
}

} // namespace

ServerSettings ServerSettings::load(const QString &programFolder)
{
    // When the file is missing, every value below comes from its default.
    QSettings file(Folders::file(programFolder, QStringLiteral("Servidores.ini")),
                   QSettings::IniFormat);
    // The group stays open while loadFtp reads from the same QSettings, so the FTP keys are also
    // looked up inside Servidores.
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
    s.m_ftp = loadFtp(file);
    s.m_deploy.enabled = file.value(QStringLiteral("PublicarVersao"), false).toBool();
    s.m_deploy.password =
        file.value(QStringLiteral("SenhaDeploy"), DefaultDeployPassword).toString();
    // A relative key path is resolved against the program folder and an absolute one is kept as it
    // is. Without the key, signingKeyFile stays empty.
    if (const QString key = file.value(QStringLiteral("ChaveAssinaturaDeploy")).toString();
        !key.isEmpty())
        s.m_deploy.signingKeyFile = QDir(programFolder).absoluteFilePath(key);
    return s;
}

ServerSettings ServerSettings::defaults()
{
    ServerSettings s;
    s.m_firstBaseUrl = DefaultFirstBaseUrl;
    s.m_secondBaseUrl = DefaultSecondBaseUrl;
    s.m_remoteSupport = supportAddress(DefaultRemoteSupport);
    s.m_httpCredentials = {DefaultHttpUser, DefaultHttpPassword};
    s.m_ftp = defaultFtp();
    // In the defaults, publishing is off and no signing key file is set.
    s.m_deploy = {false, DefaultDeployPassword, QString()};
    return s;
}

} // namespace vorpex
