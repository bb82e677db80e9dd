#pragma once

#include "data/prompts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vorpex {

class Session;
class Table;
class TDmDados;

// The percentages of the settings record the configuration window edits, in the window's
// order: the mark-up, the purchase charges, the sale charges.
enum class Percentage {
    MarkUp,
    PisEntrada,
    IcmsEntrada,
    CofinsEntrada,
    IcmsSaida,
    DespFinanceira,
    PisCofinsSaida,
    Comissao,
    Desconto,
};
constexpr int PercentageCount = 9;

struct PercentageField
{
    const char *field;   // in TbMain
    const char *control; // the window's edit
    const char *caption; // the edit's label
    const char *group;   // its box; empty for the mark-up
};
const PercentageField &percentageField(Percentage p);

// What the configuration window shows and takes, as texts.
struct SettingsForm
{
    QString nomeUsu;
    QString primario;                                 // FIRSTURLEXE
    QString secundario;                               // SECONDURLEXE
    std::array<QString, PercentageCount> percentages; // decimal texts with ","
    QString modoPreco; // "C" Codificado, "N" Normal, empty: neither chosen
    QString loja;      // the chosen store entry ("01 - NOME - UF"); empty: none
    QString vendedor;
    QString transmissorNome;
    QString transmissorFone;
    QString transmissorEmail;
};

// Which control a refusal is about.
enum class SettingsControl { None, Loja, Email, Percentage };

struct SettingsRefusal
{
    QString text;
    MessageKind kind = MessageKind::None;
    SettingsControl control = SettingsControl::None;
    Percentage percentage = Percentage::MarkUp;
    bool refused() const { return !text.isEmpty(); }
};

// The lengths the transmitter's data is kept to.
constexpr int TransmissorNomeLength = 20;
constexpr int TransmissorFoneLength = 14;
constexpr int TransmissorEmailLength = 60;

// A number as the percentage edits show it: shortest decimal text with ",".
QString percentText(double value);
// A percentage edit read as a number: "," as decimal separator, no thousands separator,
// blanks around it ignored; nothing when it is not a number.
std::optional<double> percentValue(const QString &text);

// The store entries of the default-store list, sorted: code, " - ", trimmed name, " - ", UF.
QStringList defaultStoreEntries(const Table &tbLojas);
// The names of the sellers of a store (two-digit code), in table order.
QStringList storeSellerNames(const Table &tbVendedores, const QString &store);
// The position of the store entry whose code, read as a number, is idempfat; -1 for none.
int storeEntryPosition(const QStringList &entries, qint64 idempfat);

// The settings record's values as the window shows them: enciphered fields deciphered, the
// transmitter's data cut to their lengths. transmissorEmail is always the stored one.
SettingsForm readSettingsForm(const Table &main, const QString &edition);

// The checks of "Gravar", in order: a store chosen, a valid e-mail list, every percentage a
// number. The first that fails, with the control to focus.
SettingsRefusal checkSettingsForm(const SettingsForm &form);

// Stores the form into the settings record and writes "MAIN.FDS", all or nothing; then the
// session's default store and base addresses follow the record (an empty address keeps the
// program's own). Empty when saved; else the message (record and file as they were). The form
// must have passed checkSettingsForm.
QString saveSettingsForm(Session &session, const SettingsForm &form);

// The settings record's IDEMPFAT, 0 when none.
qint64 storedStore(const Table &main);

// Stores the logo's path ("" clears it) and writes "MAIN.FDS", all or nothing. Empty when
// saved, else the message. A path longer than its field is refused rather than cut.
QString saveLogoPath(TDmDados &dm, const QString &path);

} // namespace vorpex
