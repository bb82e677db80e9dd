#pragma once

#include <QDate>
#include <QString>

namespace vorpex {

class Table;

// The update-control record "atualizacao.fds" in the program folder: whether to ask about
// installing photos, and the days of installations and updates per edition. Every routine
// reads the file afresh and saves it when it changes something; a missing or damaged file
// raises Error.
class UpdateControl
{
public:
    UpdateControl(const QString &programFolder, const QString &edition);

    QString filePath() const;
    bool exists() const;

    void GerarTabelaAtualizacao();

    QDate DataConfiguracao(const QString &field) const;
    QDate DataUltimaAtualizacaoDados() const;
    QDate DataUltimaAtualizacaoFotos() const;
    QDate DataInstalacaoFotos() const;

    void AtualizaCampoTabelaAtualizacoes(const QString &field, const QDate &date);
    void AtualizaDataAtualizacaoDados();
    void AtualizaDataAtualizacaoFotos();
    void AtualizaDataInstalacaoFotos();

    bool PerguntarPorInstalacaoDeFotos() const;
    void AtualizarPerguntarPorInstalacaoDeFotos(bool ask);

    bool PastaFotosExiste();

private:
    void load(Table &table) const;
    void save(const Table &table) const;

    QString m_programFolder;
    QString m_edition;
};

} // namespace vorpex
