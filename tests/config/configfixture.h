/*
 * Fills a fresh data module with known values so configuration tests can read them back. The
 * constructor points the program and documents folders into the temporary directory and creates
 * the user folder. It then appends one settings row with its text fields enciphered, adds stores
 * and sellers, sets the default store and saves TbMain. Tests then read the settings back from row
 * 0 through plain and number, and mainFile gives the path of the saved file.
 */
#pragma once

// A session over empty tables in a temporary installation with one settings record, three
// stores and their sellers, for the configuration tests.

#include "testfiles.h"
#include "testsession.h"

#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/folders.h"
#include "data/session.h"
#include "data/table.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariantMap>

namespace configfixture {

using namespace vorpex;

// Starts from a row of storedFieldCount null values and fills only the named fields, at the index
// t.field gives for each key; the result is whatever appendRow returns.
inline int addRow(Table &t, const QVariantMap &values)
{
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

struct Fixture
{
    // Declared before ts, so the directory is created first and removed only after the session is
    // destroyed.
    QTemporaryDir dir;
    TestSession ts;

    explicit Fixture(const QString &tipoUsu = QStringLiteral("3"))
    {
        ts.session.TipoUsu = tipoUsu;
        ts.dm.setProgramFolder(dir.filePath(QStringLiteral("programa")));
        ts.dm.setDocumentsFolder(dir.filePath(QStringLiteral("documentos")));
        QDir().mkpath(ts.dm.folders().user());
        // Text fields are enciphered under the session's edition, "VR" unless TestSession was
        // given another, and plain deciphers them with that same key.
        const auto enc = [this](const QString &plain) {
            return encipher(plain, ts.session.Sistema);
        };
        // Numbers are stored as they are, not enciphered; SECONDURLEXE is left as an empty string.
        addRow(*ts.dm.TbMain, {{"CODIGO", "4521"},
                               {"NOMEUSU", enc("JOSÉ DA CONCEIÇÃO")},
                               {"NOMEVEND", enc("ANA")},
                               {"MODOPRECO", enc("C")},
                               {"MARGEM", 30.0},
                               {"PISENTRA", 1.65},
                               {"ICMSENTRA", 18.0},
                               {"COFINSENTR", 7.6},
                               {"ICMSSAI", 12.0},
                               {"DESPFINANC", 2.5},
                               {"PISCONFSAI", 3.65},
                               {"COMISSAO", 5.0},
                               {"DESCONTO", 0.0},
                               {"FIRSTURLEXE", "http://primario.example:8080/"},
                               {"SECONDURLEXE", ""},
                               {"NOMETRANSM", enc("JOÃO")},
                               {"FONETRANSM", enc("(85) 3333-4444")},
                               {"EMAILTRANS", enc("joao@loja.com.br")},
                               {"IDEMPFAT", 2.0}});
        ts.dm.TbMain->first();
        // Stores in another order than their codes; sellers of stores 01 and 02.
        addRow(*ts.dm.TbLojas, {{"CODLOJA", "02"}, {"NOMELOJA", "  LOJA CENTRO  "}, {"UF", "CE"}});
        // Store 01 is added after 02, so row order differs from code order; the default store set
        // below, 02, is the first row.
        addRow(*ts.dm.TbLojas, {{"CODLOJA", "01"}, {"NOMELOJA", "MATRIZ"}, {"UF", "CE"}});
        addRow(*ts.dm.TbLojas, {{"CODLOJA", "05"}, {"NOMELOJA", "FILIAL SUL"}, {"UF", "PI"}});
        addRow(*ts.dm.TbVendedores, {{"CODLOJA", "02"}, {"VEND", "010"}, {"NOME", "BRUNO"}});
        addRow(*ts.dm.TbVendedores, {{"CODLOJA", "01"}, {"VEND", "011"}, {"NOME", "CARLA"}});
        addRow(*ts.dm.TbVendedores, {{"CODLOJA", "02"}, {"VEND", "012"}, {"NOME", "ANA"}});
        addRow(*ts.dm.TbVendedores, {{"CODLOJA", "05"}, {"VEND", "013"}, {"NOME", "DAVI"}});
        ts.session.vLojaPadrao = QStringLiteral("02");
        ts.dm.saveUserTable(ts.dm.TbMain);
    }

    QString mainFile() const
    {
        return Folders::file(ts.dm.folders().user(), QStringLiteral("MAIN.FDS"));
    }

    QString plain(const QString &field) const
    {
        const Table &main = *ts.dm.TbMain;
        // Reads row 0, the single settings record, with whatever Sistema the session holds at the
        // time of the call.
        return decipher(main.text(0, main.field(field)), ts.session.Sistema);
    }
    double number(const QString &field) const
    {
        const Table &main = *ts.dm.TbMain;
        return main.real(0, main.field(field));
    }
};

} // namespace configfixture
