/*
 * Data-driven checks of small helpers around the ERP services. They cover rounding a double to
 * cents with ties going to the even neighbour, turning a stored numeric time into hh:mm:ss text,
 * joining a base URL to a resource path, and reading HTTP credentials from server settings. Each
 * _data slot fills QTest rows that its paired slot fetches and compares, so a new case needs only
 * a new row. The credentials test loads settings twice from one temporary directory, before and
 * after writing a Servidores.ini into it.
 */
#include "testfiles.h"

#include "data/serversettings.h"
#include "services/centsrounding.h"
#include "services/memtableconsulta.h"
#include "services/servicerequest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;

class TestErpFormats : public QObject
{
    Q_OBJECT

private slots:
    void centsRounding_data();
    void centsRounding();
    void statusTime_data();
    void statusTime();
    void serviceUrl_data();
    void serviceUrl();
    void credentialsFromSettings();
};

void TestErpFormats::centsRounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // 0.125 is exact in binary, so it is a true tie and the even neighbour 0.12 wins; 0.375 is
    // also a tie and goes up to 0.38 because 8 is even.
    QTest::newRow("half down to even") << 0.125 << 0.12;
    QTest::newRow("half up to even") << 0.375 << 0.38;
    // The doubles nearest to these lie just below the half; the decimal value decides.
    QTest::newRow("1.015 as written") << 1.015 << 1.02;
    QTest::newRow("2.675 as written") << 2.675 << 2.68;
    // As written this is a tie between 1.00 and 1.01, and the even 1.00 wins.
    QTest::newRow("1.005 to even") << 1.005 << 1.0;
    QTest::newRow("above the half") << 0.1251 << 0.13;
    QTest::newRow("below the half") << 12.3449 << 12.34;
    // The sum carries binary noise beyond the second place and must still come out as 0.3.
    QTest::newRow("sum with binary noise") << 0.1 + 0.2 << 0.3;
    // Negative ties also go to the even neighbour and keep their sign.
    QTest::newRow("negative half") << -0.125 << -0.12;
    QTest::newRow("two places already") << 199.99 << 199.99;
    // Anything under half a cent rounds to zero.
    QTest::newRow("tiny") << 0.001 << 0.0;
}

void TestErpFormats::centsRounding()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(roundHalfEvenToCents(value), expected);
}

void TestErpFormats::statusTime_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Stored times drop leading zeros, so five digits mean a one-digit hour: 93015 is read as
    // 09:30:15.
    QTest::newRow("five digits") << "93015"
                                 << "09:30:15";
    // One digit is seconds alone: 5 pads to 000005.
    QTest::newRow("seconds only") << "5"
                                  << "00:00:05";
    QTest::newRow("six digits") << "235959"
                                << "23:59:59";
    // Eight digits keep only the first six, so 13450012 gives 13:45:00 and the trailing 12 is
    // dropped.
    QTest::newRow("eight digits: the first six") << "13450012"
                                                 << "13:45:00";
    // Seven digits are padded on the left to eight first: 9301500 becomes 09301500, whose first
    // six give 09:30:15.
    QTest::newRow("seven digits padded to eight") << "9301500"
                                                  << "09:30:15";
    QTest::newRow("empty") << ""
                           << "";
    // Text that is not all digits passes through unchanged.
    QTest::newRow("not a number: as it is") << "09:30"
                                            << "09:30";
}

void TestErpFormats::statusTime()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(vorpex::statusTime(stored), shown);
}

void TestErpFormats::serviceUrl_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("url");
    // Exactly one slash joins base and resource, whichever side carries it, and a trailing slash
    // on the resource is kept.
    QTest::newRow("base with slash") << "http://h:8080/"
                                     << "ping/"
                                     << "http://h:8080/ping/";
    QTest::newRow("base without slash") << "http://h:8080"
                                        << "pedidos"
                                        << "http://h:8080/pedidos";
    QTest::newRow("both with slash") << "http://h/"
                                     << "/clientes/1"
                                     << "http://h/clientes/1";
}

void TestErpFormats::serviceUrl()
{
    QFETCH(QString, base);
    QFETCH(QString, resource);
    QFETCH(QString, url);
    QCOMPARE(vorpex::serviceUrl(base, resource), url);
}

void TestErpFormats::credentialsFromSettings()
{
    QTemporaryDir dir;
    // The fresh directory has no settings file yet, so this load yields the built-in credentials.
    HttpCredentials given = ServerSettings::load(dir.path()).httpCredentials();
    QCOMPARE(given.user, QStringLiteral("admin"));
    QCOMPARE(given.password, QStringLiteral("plainvault9"));
    QVERIFY(testfiles::writeFile(dir.filePath(QStringLiteral("Servidores.ini")),
                                 "[Servidores]\nUsuario=loja06\nSenha=outra\n"));
    // After the file gives Usuario and Senha under [Servidores], a second load returns those
    // instead.
    given = ServerSettings::load(dir.path()).httpCredentials();
    QCOMPARE(given.user, QStringLiteral("loja06"));
    QCOMPARE(given.password, QStringLiteral("outra"));
}

QTEST_GUILESS_MAIN(TestErpFormats)
#include "tst_erpformats.moc"
