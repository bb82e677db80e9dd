/*
 * Converts between the settings table's single record and the text form that the configuration
 * window edits, and stores the form back. readSettingsForm deciphers the enciphered fields and
 * turns each stored percentage into locale text. checkSettingsForm refuses a form with no store, a
 * bad e-mail list or a non-numeric percentage. saveSettingsForm runs the same check, then writes
 * every field inside one TableChange that is rolled back on an Error, and updates the session only
 * after the save succeeds. Percentages are read and written with one Brazilian Portuguese locale,
 * so a value shown by percentText reads back through percentValue.
 */
#include "config/settingsform.h"

#include "config/configlog.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/error.h"
#include "data/globals.h"
#include "data/serversettings.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "data/utils.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vorpex {

namespace {

// Indexed by int(Percentage), so the entries must stay in the enum's order. Each entry gives the
// record field, the window's edit name, its label and its group box. The mark-up's empty group
// makes fieldName leave out the parenthesis.
const PercentageField Percentages[PercentageCount] = {
    {"MARGEM", "EdtMarkUp", "Mark Up", ""},
    {"PISENTRA", "EdtPis", "PIS", "Encargos Entrada"},
    {"ICMSENTRA", "EdtIcmsEntrada", "ICMS", "Encargos Entrada"},
    {"COFINSENTR", "EdtCofins", "COFINS", "Encargos Entrada"},
    {"ICMSSAI", "EdtIcmsSaida", "ICMS", "Encargos Saida"},
    {"DESPFINANC", "EdDespFin", "Desp.Fin.", "Encargos Saida"},
    {"PISCONFSAI", "EdtPisCofinsSaida", "PIS/COFINS", "Encargos Saida"},
    {"COMISSAO", "EdtComissao", "Comissão", "Encargos Saida"},
    {"DESCONTO", "EdtDesconto", "Desconto", "Encargos Saida"},
};

// Uses "," as the decimal point. Group separators are omitted on output and rejected on input, so
// "1234,5" reads as 1234.5 while "1.234,5" is not a number.
QLocale numberLocale()
{
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// The one record of the settings table.
int settingsRow(const Table &main)
{
    // The table's current row is used first. With no current row, the first physical row stands
    // for the record. -1 means the table is empty, and every caller either checks for it before
    // reading or appends a row before writing.
    const int row = main.currentRowId();
    return row >= 0 ? row : (main.physicalRowCount() > 0 ? 0 : -1);
}

QString storedText(const Table &main, int row, const char *field)
{
    // With no record the text is empty, and the table is not touched.
    return row < 0 ? QString() : main.text(row, main.field(QLatin1String(field)));
}

QString fieldName(Percentage p)
{
    const PercentageField &f = percentageField(p);
    const QString caption = QString::fromUtf8(f.caption);
    // For example, IcmsSaida gives "ICMS (Encargos Saida)" and the mark-up gives just "Mark Up",
    // so the two ICMS edits can be told apart in a refusal message.
    return *f.group ? caption + QStringLiteral(" (") + QString::fromUtf8(f.group) + u')' : caption;
}

} // namespace

const PercentageField &percentageField(Percentage p)
{
    // p must be one of the enum's values, because the cast indexes the table directly.
    return Percentages[int(p)];
}

QString percentText(double value)
{
    // The comparison is also true for -0.0, so the assignment turns a negative zero into a
    // positive one.
    if (value == 0.0)
        value = 0.0; // never "-0"
    // FloatingPointShortest with 'f' gives the fewest digits that read back to the same double.
    // For example, 12.5 shows as "12,5" and 7.0 shows as "7".
    return numberLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> percentValue(const QString &text)
{
    bool ok = false;
    // The text is trimmed first, so " 12,5 " reads as 12.5. An empty text fails to convert and
    // gives nothing.
    const double value = numberLocale().toDouble(text.trimmed(), &ok);
    // Infinite and NaN results count as not a number too, so every accepted percentage is finite.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QStringList defaultStoreEntries(const Table &tbLojas)
{
    const int code = tbLojas.field(QStringLiteral("CODLOJA"));
    const int name = tbLojas.field(QStringLiteral("NOMELOJA"));
    const int uf = tbLojas.field(QStringLiteral("UF"));
    QStringList entries;
    // Each entry reads like "01 - NAME - UF". Sorting the strings orders them by the code text
    // first, so codes of equal width come out in numeric order.
    for (int row = 0; row < tbLojas.physicalRowCount(); ++row)
        entries << tbLojas.text(row, code) + QStringLiteral(" - ") +
                       tbLojas.text(row, name).trimmed() + QStringLiteral(" - ") +
                       tbLojas.text(row, uf);
    entries.sort();
    return entries;
}

QStringList storeSellerNames(const Table &tbVendedores, const QString &store)
{
    // store is compared with CODLOJA as exact text. It must therefore have the field's form, such
    // as the two leading characters of a store entry.
    const int code = tbVendedores.field(QStringLiteral("CODLOJA"));
    const int name = tbVendedores.field(QStringLiteral("NOME"));
    QStringList names;
    for (int row = 0; row < tbVendedores.physicalRowCount(); ++row)
        if (tbVendedores.text(row, code) == store)
            names << tbVendedores.text(row, name);
    return names;
}

// The code is the text before the first " - ", trimmed and parsed. For example, "07 - NAME - UF"
// matches idempfat 7. Entries whose prefix is not a number are skipped, and the first match wins.
int storeEntryPosition(const QStringList &entries, qint64 idempfat)
{
    for (int i = 0; i < entries.size(); ++i) {
        bool ok = false;
        const qint64 code =
            entries[i].section(QStringLiteral(" - "), 0, 0).trimmed().toLongLong(&ok);
        if (ok && code == idempfat)
            return i;
    }
    return -1;
}

qint64 storedStore(const Table &main)
{
    const int row = settingsRow(main);
    const int f = main.field(QStringLiteral("IDEMPFAT"));
    // IDEMPFAT is read as a real and truncated to an integer. A null field and a missing record
    // both give 0.
    return row < 0 || main.isNull(row, f) ? 0 : qint64(main.real(row, f));
}

SettingsForm readSettingsForm(const Table &main, const QString &edition)
{
    const int row = settingsRow(main);
    // Each enciphered field is deciphered with the edition passed in. With no record the text is
    // empty, so the field is deciphered from empty text.
    const auto plain = [&](const char *field) {
        return decipher(storedText(main, row, field), edition);
    };
    SettingsForm form;
    form.nomeUsu = plain("NOMEUSU");
    form.primario = storedText(main, row, "FIRSTURLEXE");
    form.secundario = storedText(main, row, "SECONDURLEXE");
    // With no record, every percentage shows as "0".
    for (int p = 0; p < PercentageCount; ++p)
        form.percentages[std::size_t(p)] = percentText(
            row < 0 ? 0.0 : main.real(row, main.field(QLatin1String(Percentages[p].field))));
    const QString modo = plain("MODOPRECO");
    // A stored "C" is kept, and an empty or "N" value becomes "N". Any other value becomes empty,
    // so showForm checks neither price-mode button.
    form.modoPreco =
        modo == QLatin1String("C")
            ? modo
            : (modo.isEmpty() || modo == QLatin1String("N") ? QStringLiteral("N") : QString());
    form.vendedor = plain("NOMEVEND");
    // The transmitter texts are cut to the same lengths that saveSettingsForm stores.
    form.transmissorNome = plain("NOMETRANSM").left(TransmissorNomeLength);
    form.transmissorFone = plain("FONETRANSM").left(TransmissorFoneLength);
    form.transmissorEmail = plain("EMAILTRANS").left(TransmissorEmailLength);
    return form;
}

SettingsRefusal checkSettingsForm(const SettingsForm &form)
{
    // A refusal with empty text means the form passed. Each check returns at its first failure, so
    // a refusal names at most one control.
    SettingsRefusal r;
    if (form.loja.trimmed().isEmpty()) {
        r.text = QStringLiteral("Informe a unidade de faturamento padrão!");
        r.kind = MessageKind::Plain;
        r.control = SettingsControl::Loja;
        return r;
    }
    // The e-mail is cut to its stored length before the check, so the check sees exactly the text
    // that would be enciphered and saved.
    if (!ValidarEMail(form.transmissorEmail.left(TransmissorEmailLength))) {
        r.text = QStringLiteral("Informe um email ou lista válidos!");
        r.kind = MessageKind::Plain;
        r.control = SettingsControl::Email;
        return r;
    }
    for (int p = 0; p < PercentageCount; ++p) {
        const QString &text = form.percentages[std::size_t(p)];
        // This is the same parser whose result saveSettingsForm dereferences. Passing this loop is
        // what guarantees that each of those results holds a value.
        if (!percentValue(text)) {
            r.text = QStringLiteral("O valor \"%1\" informado em %2 não é um número. Informe "
                                    "um número, por exemplo 12,5.")
                         .arg(text.trimmed(), fieldName(Percentage(p)));
            r.kind = MessageKind::Plain;
            r.control = SettingsControl::Percentage;
            r.percentage = Percentage(p);
            return r;
        }
    }
    return r;
}

QString saveSettingsForm(Session &session, const SettingsForm &form)
{
    TDmDados &dm = session.dm();
    Table &main = *dm.TbMain;
    const QString edition = session.Sistema;
    // The check runs again here, so a refused form writes nothing and returns the same message the
    // window would show.
    if (const SettingsRefusal r = checkSettingsForm(form); r.refused())
        return r.text;
    // The change covers only the main table. If any write below throws an Error, the change is
    // rolled back, so the record and file stay as they were.
    TableChange change(dm, {&main});
    int row = settingsRow(main);
    qint64 store = 0;
    try {
        // An empty table gets its one record appended here, inside the change.
        if (row < 0)
            row = main.appendRow();
        const auto set = [&](const char *field, const QVariant &value) {
            main.setValue(row, main.field(QLatin1String(field)), value);
        };
        // Plain text is cut to the field's declared size. For example, a field of size 80 keeps
        // the first 80 characters of a longer address.
        const auto setText = [&](const char *field, const QString &text) {
            set(field, text.left(main.fieldSize(main.field(QLatin1String(field)))));
        };
        // The plain text is cut to the given length before it is enciphered. The enciphered result
        // itself is not cut.
        const auto setEnciphered = [&](const char *field, const QString &text, int length) {
            set(field, encipher(text.left(length), edition));
        };
        setText("FIRSTURLEXE", form.primario);
        setText("SECONDURLEXE", form.secundario);
        for (int p = 0; p < PercentageCount; ++p)
            set(Percentages[p].field, *percentValue(form.percentages[std::size_t(p)]));
        const auto size = [&](const char *field) {
            return main.fieldSize(main.field(QLatin1String(field)));
        };
        setEnciphered("NOMEUSU", form.nomeUsu, size("NOMEUSU"));
        setEnciphered("NOMEVEND", form.vendedor, size("NOMEVEND"));
        // An empty price mode leaves the stored MODOPRECO as it was.
        if (form.modoPreco == QLatin1String("C") || form.modoPreco == QLatin1String("N"))
            setEnciphered("MODOPRECO", form.modoPreco, 1);
        setEnciphered("NOMETRANSM", form.transmissorNome, TransmissorNomeLength);
        setEnciphered("FONETRANSM", form.transmissorFone, TransmissorFoneLength);
        setEnciphered("EMAILTRANS", form.transmissorEmail, TransmissorEmailLength);
        // Only the first two characters of the entry are read as the code, so "07 - NAME - UF"
        // stores 7. A non-numeric prefix stores 0.
        store = form.loja.left(2).toLongLong();
        set("IDEMPFAT", double(store));
    } catch (const Error &e) {
        change.rollback();
        qCWarning(lcConfig).noquote() << "settings not stored:" << e.message();
        return e.message();
    }
    // The session changes only after a successful save. A code of 7 then becomes "07" in
    // vLojaPadrao, padded to the two digits that store entries begin with; a code of 0 leaves it
    // empty.
    if (const QString error = change.save(); !error.isEmpty()) {
        qCWarning(lcConfig).noquote() << "settings not saved:" << error;
        return error;
    }
    // The run follows the saved record.
    session.vLojaPadrao =
        store > 0 ? QStringLiteral("%1").arg(store, 2, 10, QLatin1Char('0')) : QString();
    // The addresses are read back from the record, so the session gets the cut texts. A blank
    // address falls back to the ServerSettings loaded from the program folder.
    const ServerSettings servers = ServerSettings::load(dm.folders().program());
    const QString first = main.text(row, main.field(QStringLiteral("FIRSTURLEXE")));
    const QString second = main.text(row, main.field(QStringLiteral("SECONDURLEXE")));
    session.FirstBaseURL = first.trimmed().isEmpty() ? servers.firstBaseUrl() : first;
    session.SecondBaseURL = second.trimmed().isEmpty() ? servers.secondBaseUrl() : second;
    publishForServices(session);
    Table::invalidateCalculations(); // margin and price mode of the price panel
    qCInfo(lcConfig) << "settings saved; default store" << store;
    return {};
}

QString saveLogoPath(TDmDados &dm, const QString &path)
{
    Table &main = *dm.TbMain;
    const int field = main.field(QStringLiteral("LOGOPATH"));
    // A path longer than the field is refused before any change starts, and the message gives the
    // field size. A cut path could name a different file.
    if (path.size() > main.fieldSize(field))
        return QStringLiteral("O caminho da imagem tem mais de %1 caracteres e não pode ser "
                              "guardado. Copie a imagem para uma pasta de caminho mais curto.")
            .arg(main.fieldSize(field));
    TableChange change(dm, {&main});
    try {
        int row = settingsRow(main);
        // An empty table gets its record appended here, inside the change.
        if (row < 0)
            row = main.appendRow();
        main.setValue(row, field, path);
    } catch (const Error &e) {
        change.rollback();
        return e.message();
    }
    if (const QString error = change.save(); !error.isEmpty()) {
        qCWarning(lcConfig).noquote() << "logo path not saved:" << error;
        return error;
    }
    qCInfo(lcConfig) << (path.isEmpty() ? "logo cleared" : "logo set");
    return {};
}

} // namespace vorpex
