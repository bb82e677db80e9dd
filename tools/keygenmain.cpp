// vorpex-keygen: the build's own signing step, run before the core library is compiled.
//   vorpex-keygen PREFIX               a new key pair PREFIX.key/PREFIX.pub (the build's, for
//                                      the tests and the demo), replacing one left half made
//   vorpex-keygen --source PUB OUT.cpp the source of distributorPublicKey() with that key
// Distributors make their keys with "vorpex-dist keygen", which never writes over one.

#include "updates/signingkeys.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace vorpex;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "vorpex-keygen: %s\n", message.toUtf8().constData());
    return 1;
}

QByteArray keySource(const QByteArray &key, const QString &from)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < key.size(); ++i) {
        bytes += (i % 8 == 0 ? "\n        " : " ");
        bytes += "0x" + QByteArray::number(quint8(key[i]), 16).rightJustified(2, '0') + ',';
    }
    return "// Made by vorpex-keygen from " + QFileInfo(from).fileName().toUtf8() +
           ": the distributor's public\n// signing key the program trusts.\n"
           "#include \"updates/distributorkey.h\"\n\n"
           "QByteArray vorpex::distributorPublicKey()\n{\n"
           "    static const unsigned char key[] = {" +
           bytes +
           "\n    };\n"
           "    return QByteArray(reinterpret_cast<const char *>(key), sizeof key);\n}\n";
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && argv[1][0] != '-') {
        const QString prefix = QString::fromLocal8Bit(argv[1]);
        QString error;
        if (!signingkeys::write(prefix, signingkeys::generate(), true, &error))
            return fail(error);
        return 0;
    }
    if (argc == 4 && QByteArray(argv[1]) == "--source") {
        const QString pub = QString::fromLocal8Bit(argv[2]);
        QString error;
        const std::optional<QByteArray> key = signingkeys::readPublicKey(pub, &error);
        if (!key)
            return fail(error + QStringLiteral(" (VORPEX_SIGNING_PUBLIC_KEY names the .pub file "
                                               "of \"vorpex-dist keygen\")"));
        QSaveFile out(QString::fromLocal8Bit(argv[3]));
        const QByteArray text = keySource(*key, pub);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            return fail(QStringLiteral("cannot write ") + out.fileName() + QStringLiteral(": ") +
                        out.errorString());
        return 0;
    }
    return fail(QStringLiteral("usage: vorpex-keygen PREFIX | vorpex-keygen --source PUB OUT.cpp"));
}
