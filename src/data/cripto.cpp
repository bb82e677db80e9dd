#include "data/cripto.h"

#include "data/edition.h"

#include <QLocale>

namespace vorpex {

QString ChaveCriptografica(const QString &edition)
{
    if (edition == SisVR)
        return QStringLiteral("47120958");
    if (edition == SisZL)
        return QStringLiteral("83561027");
    return {};
}

QString CriptoTexto(const QString &text, const QString &key)
{
    if (key.isEmpty())
        return text;
    QString result = text;
    const qsizetype keyLength = key.size();
    QChar *out = result.data();
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t k = key.at(i % keyLength).unicode();
        const char16_t c = out[i].unicode();
        // Equal characters stay as they are, so the result never holds a zero and a
        // second pass gives the text back.
        if (c != k)
            out[i] = QChar(char16_t(c ^ k));
    }
    return result;
}

QString encipher(const QString &text, const QString &edition)
{
    return CriptoTexto(text, ChaveCriptografica(edition));
}

QString decipher(const QString &text, const QString &edition)
{
    return CriptoTexto(text, ChaveCriptografica(edition));
}

double decipherNumber(const QString &stored, const QString &edition)
{
    const QString text = decipher(stored, edition).trimmed();
    if (text.isEmpty())
        return 0.0;
    // Stored numbers carry "," as decimal separator and never a thousands separator.
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    return ok ? value : 0.0;
}

} // namespace vorpex
