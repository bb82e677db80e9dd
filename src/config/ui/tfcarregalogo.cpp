/*
 * Dialog that keeps, replaces or clears the logo picture whose path is stored in the settings
 * record's LOGOPATH field. Each time the program shows it, the path edit is refilled from the
 * record. "..." asks the replaceable chooser for a file, starting from the folder of the current
 * text. OK reads the whole picture before anything is saved, and "Limpar imagem" saves an empty
 * path. Both go through store, which wraps saveLogoPath; only when it succeeds is m_picture set
 * and the dialog accepted.
 */
#include "config/ui/tfcarregalogo.h"

#include "config/configlog.h"
#include "config/settingsform.h"
#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/table.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr QSize WindowSize(560, 190);

} // namespace

TfCarregaLogo::TfCarregaLogo(TDmDados &dm, Prompts &prompts, QWidget *parent)
    : FramedWindow(QStringLiteral("TfCarregaLogo"), QStringLiteral("Logo marca"), WindowSize,
                   parent)
    , m_dm(dm)
    , m_prompts(prompts)
{
    // By default the chooser is a native open dialog limited to the picture formats this program
    // can read. setFileChooser can replace it.
    m_choose = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start, pictureFilter());
    };

    auto *caption = new QLabel(QStringLiteral("Imagem:"), this);
    caption->setObjectName(QStringLiteral("lblCaminho"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("EdtCaminho"));
    auto *pick = new QPushButton(QStringLiteral("..."), this);
    pick->setObjectName(QStringLiteral("btnProcurar"));
    // Auto-default is turned off so this button never becomes the default one and is not pressed
    // by Enter through that role.
    pick->setAutoDefault(false);
    pick->setFixedWidth(40);
    connect(pick, &QPushButton::clicked, this, &TfCarregaLogo::escolher);

    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(8);
    pathRow->addWidget(caption);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(pick);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    const auto add = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
        buttons->addWidget(b);
        return b;
    };
    connect(add(QStringLiteral("btnOk"), QStringLiteral("OK")), &QPushButton::clicked, this,
            &TfCarregaLogo::ok);
    connect(add(QStringLiteral("btnLimpar"), QStringLiteral("Limpar imagem")),
            &QPushButton::clicked, this, &TfCarregaLogo::limpar);
    connect(add(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar")), &QPushButton::clicked,
            this, &TfCarregaLogo::reject);

    auto *layout = new QVBoxLayout(this);
    // The top margin leaves room for the framed window's heading.
    layout->setContentsMargins(18, HeadingHeight + 18, 18, 16);
    layout->setSpacing(16);
    layout->addLayout(pathRow);
    layout->addStretch(1);
    layout->addLayout(buttons);
    applyTheme();
}

QString TfCarregaLogo::pictureFilter()
{
    // The list is built from the formats QImageReader supports at run time, so it follows the
    // installed image plugins. For example, png and jpg give "Imagens (*.png *.jpg)".
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Imagens (") + patterns.join(u' ') + u')';
}

QPushButton *TfCarregaLogo::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void TfCarregaLogo::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them means the edit is refilled only when the program shows the dialog,
    // so typed text is not lost.
    if (event->spontaneous())
        return;
    const Table &main = *m_dm.TbMain;
    // The record is chosen as settingsRow does: the current row, else the first row, else none.
    const int row =
        main.currentRowId() >= 0 ? main.currentRowId() : (main.physicalRowCount() > 0 ? 0 : -1);
    m_path->setText(row < 0 ? QString() : main.text(row, main.field(QStringLiteral("LOGOPATH"))));
}

void TfCarregaLogo::escolher()
{
    // A cancelled choice returns empty text and leaves the edit untouched. A chosen file is shown
    // as an absolute path.
    const QString chosen = m_choose(QFileInfo(m_path->text()).absolutePath());
    if (!chosen.isEmpty())
        m_path->setText(QFileInfo(chosen).absoluteFilePath());
}

void TfCarregaLogo::ok()
{
    // An empty edit does nothing; only "Limpar imagem" clears the logo.
    const QString typed = m_path->text().trimmed();
    if (typed.isEmpty())
        return;
    // A relative path is made absolute, so the stored path names the same file whatever the
    // working directory is later.
    const QString path = QFileInfo(typed).absoluteFilePath();
    QImageReader reader(path);
    // The picture is read before store runs. A file that is not a readable image leaves LOGOPATH
    // unchanged and keeps the dialog open, with the reader's reason in the message.
    const QImage picture = reader.read();
    if (picture.isNull()) {
        qCWarning(lcConfig).noquote() << "logo" << path << "not read:" << reader.errorString();
        m_prompts.error(QStringLiteral("Não foi possível carregar a imagem \"%1\".\r\rDETALHE: %2")
                            .arg(path, reader.errorString()));
        return;
    }
    // m_picture is set only after the save succeeds, so a failed save leaves picture() as it was.
    if (!store(path))
        return;
    m_picture = picture;
    accept();
}

void TfCarregaLogo::limpar()
{
    if (!store(QString()))
        return;
    m_picture = QImage();
    accept();
}

bool TfCarregaLogo::store(const QString &path)
{
    // The error is shown here and the dialog stays open; the caller only learns whether the save
    // succeeded.
    if (const QString error = saveLogoPath(m_dm, path); !error.isEmpty()) {
        m_prompts.error(error);
        return false;
    }
    return true;
}

} // namespace vorpex
