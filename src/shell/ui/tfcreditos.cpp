/*
 * Credits window listing the product name taken from the edition's title, the version and edition,
 * and the libraries used. Qt's and SQLite's versions come from the running libraries. The same
 * pieces are assembled once into m_text for text() and once into the labels that are shown.
 */
#include "shell/ui/tfcreditos.h"

#include "data/globals.h"
#include "data/utils.h"
#include "widgets/editiontheme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <sqlite3.h>

namespace vorpex {

namespace {

constexpr QSize WindowSize(480, 400);

} // namespace

TfCreditos::TfCreditos(QWidget *parent)
    : FramedWindow(QStringLiteral("TfCreditos"), QStringLiteral("Créditos"), WindowSize, parent)
{
    const EditionTheme theme = EditionTheme::current();
    // The product name is the edition's title with "::" removed and the surrounding spaces
    // trimmed.
    const QString name = theme.title().remove(QStringLiteral("::")).trimmed();
    // Only Qt and SQLite report their versions at run time (qVersion and sqlite3_libversion); the
    // other entries carry none.
    const QStringList libraries{
        QStringLiteral("Qt %1 — interface, impressão e PDF (LGPL 3)")
            .arg(QString::fromLatin1(qVersion())),
        QStringLiteral("SQLite %1 — arquivos de tabelas (domínio público)")
            .arg(QString::fromLatin1(sqlite3_libversion())),
        QStringLiteral("libcurl — FTP e serviços web (licença curl)"),
        QStringLiteral("libzip e zlib — pacotes de atualização (BSD, zlib)"),
        QStringLiteral("libqrencode — códigos QR das etiquetas (LGPL 2.1)"),
        QStringLiteral("nlohmann/json — documentos do ERP (MIT)"),
        QStringLiteral("libxlsxwriter — exportação de planilhas (BSD)"),
        QStringLiteral("libsodium — assinaturas das atualizações (ISC)"),
        QStringLiteral("Fontes DejaVu — impressos (licença livre)"),
    };
    // m_text repeats the labels' content in one string, so a wording change to the labels needs
    // the same change here for text() to match.
    m_text = name + u'\n' + QStringLiteral("CATÁLOGO ELETRÔNICO DE PEÇAS") + u'\n' +
             QStringLiteral("Versão ") + VersaoExe() + QStringLiteral("  —  Edição ") + Sistema +
             QStringLiteral("\n\n") + QStringLiteral("Construído com software livre:\n") +
             libraries.join(u'\n');

    auto *title = new QLabel(name, this);
    title->setObjectName(QStringLiteral("lblProduto"));
    QFont big = title->font();
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);

    auto *subtitle = new QLabel(QStringLiteral("CATÁLOGO ELETRÔNICO DE PEÇAS\nVersão ") +
                                    VersaoExe() + QStringLiteral("  —  Edição ") + Sistema,
                                this);
    subtitle->setObjectName(QStringLiteral("lblVersao"));
    subtitle->setAlignment(Qt::AlignCenter);

    auto *built = new QLabel(QStringLiteral("Construído com software livre:"), this);
    built->setObjectName(QStringLiteral("lblBibliotecas"));
    QFont bold = built->font();
    bold.setBold(true);
    built->setFont(bold);
    auto *list = new QLabel(libraries.join(u'\n'), this);
    list->setObjectName(QStringLiteral("lblListaBibliotecas"));
    list->setWordWrap(true);

    auto *close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("btnFechar"));
    // The close button ends the window by accepting it.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    // The top margin leaves room for the frame's heading.
    layout->setContentsMargins(24, HeadingHeight + 16, 24, 16);
    layout->setSpacing(8);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(10);
    layout->addWidget(built);
    layout->addWidget(list);
    layout->addStretch(1); // the room left goes below the list, not between it and its heading
    layout->addWidget(close, 0, Qt::AlignRight);
    applyTheme();
}

QString TfCreditos::text() const
{
    return m_text;
}

} // namespace vorpex
