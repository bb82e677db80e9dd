/*
 * Reads and writes the single-row TbAtualizacao table kept in atualizacao.fds in the program
 * folder. Nothing is cached: each getter loads the whole file into a fresh table and reads one
 * field. Each setter loads the file, changes one field between edit() and post(), and saves the
 * whole table back. Photo fields get the edition appended to a fixed prefix, so each edition has
 * its own columns.
 */
#include "data/updatecontrol.h"

#include "data/datevalue.h"
#include "data/error.h"
#include "data/folders.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"

#include <QDir>
#include <QFileInfo>

namespace vorpex {

namespace {
const QString FileName = QStringLiteral("atualizacao.fds");
} // namespace

UpdateControl::UpdateControl(const QString &programFolder, const QString &edition)
    : m_programFolder(programFolder)
    , m_edition(edition)
{
}

QString UpdateControl::filePath() const
{
    return Folders::file(m_programFolder, FileName);
}

bool UpdateControl::exists() const
{
    return QFileInfo(filePath()).isFile();
}

void UpdateControl::load(Table &table) const
{
    // The schema is applied before TableFile::load, so the table already has the TbAtualizacao
    // columns when the file is read.
    applySchema(table, *findSchema(QStringLiteral("TbAtualizacao")));
    try {
        TableFile::load(table, filePath());
    } catch (const Error &e) {
        // The error is rethrown with the native file path prepended, so the message says which
        // file failed.
        throw Error(QStringLiteral("Erro ao ler %1: %2").arg(Folders::native(filePath()), e.message()));
    }
    // A file that loads but holds no row raises Error instead of giving default values.
    if (!table.first())
        throw Error(QStringLiteral("Erro ao ler %1: registro de controle ausente").arg(Folders::native(filePath())));
}

void UpdateControl::save(const Table &table) const
{
    TableFile::save(table, filePath());
}

void UpdateControl::GerarTabelaAtualizacao()
{
    Table table(QStringLiteral("TbAtualizacao"));
    applySchema(table, *findSchema(QStringLiteral("TbAtualizacao")));
    const QDate zero = zeroDate();
    // Two flags set to true and six dates set to zeroDate(). Saving this row replaces whatever the
    // file held before.
    table.appendRow({true, true, zero, zero, zero, zero, zero, zero});
    save(table);
}

QDate UpdateControl::DataConfiguracao(const QString &field) const
{
    Table table(QStringLiteral("TbAtualizacao"));
    load(table);
    const QDate d = table.date(field);
    // Invalid dates come back as zeroDate(), so callers such as PastaFotosExiste detect an unset
    // field by comparing with zeroDate().
    return d.isValid() ? d : zeroDate();
}

QDate UpdateControl::DataUltimaAtualizacaoDados() const
{
    return DataConfiguracao(QStringLiteral("DT_ULT_ATUALIZACAO_DADOS"));
}

QDate UpdateControl::DataUltimaAtualizacaoFotos() const
{
    return DataConfiguracao(QStringLiteral("DT_ULT_ATUALIZACAO_FOTOS_") + m_edition);
}

QDate UpdateControl::DataInstalacaoFotos() const
{
    return DataConfiguracao(QStringLiteral("DT_INSTALACAO_FOTOS_") + m_edition);
}

void UpdateControl::AtualizaCampoTabelaAtualizacoes(const QString &field, const QDate &date)
{
    Table table(QStringLiteral("TbAtualizacao"));
    load(table);
    table.edit();
    table.setField(field, date);
    table.post();
    save(table);
}

void UpdateControl::AtualizaDataAtualizacaoDados()
{
    AtualizaCampoTabelaAtualizacoes(QStringLiteral("DT_ULT_ATUALIZACAO_DADOS"), QDate::currentDate());
}

void UpdateControl::AtualizaDataAtualizacaoFotos()
{
    AtualizaCampoTabelaAtualizacoes(QStringLiteral("DT_ULT_ATUALIZACAO_FOTOS_") + m_edition, QDate::currentDate());
}

void UpdateControl::AtualizaDataInstalacaoFotos()
{
    AtualizaCampoTabelaAtualizacoes(QStringLiteral("DT_INSTALACAO_FOTOS_") + m_edition, QDate::currentDate());
}

bool UpdateControl::PerguntarPorInstalacaoDeFotos() const
{
    Table table(QStringLiteral("TbAtualizacao"));
    load(table);
    return table.boolean(QStringLiteral("PERGUNTAR_INSTALAR_FOTOS_") + m_edition);
}

void UpdateControl::AtualizarPerguntarPorInstalacaoDeFotos(bool ask)
{
    Table table(QStringLiteral("TbAtualizacao"));
    load(table);
    table.edit();
    table.setField(QStringLiteral("PERGUNTAR_INSTALAR_FOTOS_") + m_edition, ask);
    table.post();
    save(table);
}

bool UpdateControl::PastaFotosExiste()
{
    // Only the photos path is used here, so an empty documents folder is passed.
    const Folders folders(m_programFolder, QString(), m_edition);
    if (!QDir(folders.photos(m_edition)).exists())
        return false;
    // The first time the photo folder is found while its installation date is unset, today's date
    // is recorded. Later calls leave the date unchanged.
    if (DataInstalacaoFotos() == zeroDate())
        AtualizaDataInstalacaoFotos();
    return true;
}

} // namespace vorpex
