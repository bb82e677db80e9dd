/*
 * Builds the information panel as a grid of labels plus a separate identification widget that the
 * window places elsewhere. Every label is registered by object name in m_labels, so show and
 * LimpaDadosPaineis reach each one by name. The constructor lays out the month sales rows, the
 * captioned lines and the reserved widths. show fills the labels from an ItemPanelValues and
 * refits the description, and the event filter refits it again whenever the identification widget
 * is resized. The two small red panels emit stockRequested and applicationsRequested.
 */
#include "catalog/ui/infopanel.h"

#include "catalog/itempanels.h"
#include "widgets/elidedlabel.h"
#include "widgets/textroom.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vorpex {

namespace {
// A small red panel that opens a window when clicked.
class KeyPanel : public QLabel
{
public:
    // The action runs on a mouse release over the panel, whatever the button, and the event itself
    // is not looked at.
    KeyPanel(const QString &text, std::function<void()> action, QWidget *parent)
        : QLabel(text, parent)
        , m_action(std::move(action))
    {
        setAlignment(Qt::AlignCenter);
        setFixedSize(28, 18);
        setStyleSheet(QStringLiteral("background-color: rgb(200, 30, 30); color: white; font-weight: bold;"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override { m_action(); }

private:
    std::function<void()> m_action;
};
} // namespace

// Registers the label under its name; a second call with the same name replaces the map entry, so
// only the newer label is reachable by that name.
QLabel *InfoPanel::add(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    m_labels.insert(name, label);
    return label;
}

InfoPanel::InfoPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel17"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    QFont bold = font();
    bold.setBold(true);
    auto *heading = new QLabel(QStringLiteral("Informações"), this);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 2);
    // The lambdas capture this; the key panels are children of this widget, so they never outlive
    // it.
    auto *f3 = new KeyPanel(QStringLiteral("F3"), [this]() { emit stockRequested(); }, this);
    auto *f4 = new KeyPanel(QStringLiteral("F4"), [this]() { emit applicationsRequested(); }, this);
    auto *keys = new QHBoxLayout();
    keys->addWidget(f3);
    keys->addWidget(f4);
    keys->addStretch();
    grid->addLayout(keys, 0, 2, 1, 2);

    // Sales of the last four months and their average.
    for (int i = 0; i < 4; ++i) {
        // Column i gets Label(32+i), the month caption, on row 1 and Label(36+i), its value, on
        // row 2; for example, i = 2 places Label34 over Label38 in column 2.
        add(QStringLiteral("Label%1").arg(32 + i), {}, this)->setAlignment(Qt::AlignRight);
        add(QStringLiteral("Label%1").arg(36 + i), {}, this)->setAlignment(Qt::AlignRight);
        grid->addWidget(m_labels.value(QStringLiteral("Label%1").arg(32 + i)), 1, i);
        grid->addWidget(m_labels.value(QStringLiteral("Label%1").arg(36 + i)), 2, i);
    }
    // Grid rows 0 to 2 hold the heading and the two month rows; the average line and each call of
    // line take one row and advance this counter.
    int row = 3;
    // One value spans the three value columns; of two, the first (a name) takes two.
    const auto line = [&](const QString &caption, const QStringList &names) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        if (names.size() == 1) {
            grid->addWidget(add(names[0], {}, this), row, 1, 1, 3);
        } else {
            grid->addWidget(add(names[0], {}, this), row, 1, 1, 2);
            grid->addWidget(add(names[1], {}, this), row, 3);
        }
        ++row;
    };
    // Label41 is a registered label rather than a fixed caption: show replaces it with
    // averageCaption, and LimpaDadosPaineis puts "Média" back.
    grid->addWidget(add(QStringLiteral("Label41"), QStringLiteral("Média"), this), row, 0, 1, 3);
    grid->addWidget(add(QStringLiteral("Label42"), {}, this), row++, 3);
    line(QStringLiteral("Localização:"), {QStringLiteral("Label52")});
    line(QStringLiteral("Coordenador:"), {QStringLiteral("Label56"), QStringLiteral("Label53")});
    line(QStringLiteral("Comprador:"), {QStringLiteral("Label62"), QStringLiteral("Label59")});
    line(QStringLiteral("Curva"), {QStringLiteral("Label31")});
    line(QStringLiteral("Últ.Pedido"), {QStringLiteral("Label47"), QStringLiteral("Label60")});
    line(QStringLiteral("Saldo "), {QStringLiteral("Label15")});
    line(QStringLiteral("Saldo geral:"), {QStringLiteral("Label16")});
    line(QStringLiteral("Últ. Entrada:"), {QStringLiteral("Label50"), QStringLiteral("Label19")});
    line(QStringLiteral("CSTA:"), {QStringLiteral("Label63")});
    line(QStringLiteral("Classi. Fiscal:"), {QStringLiteral("Label21")});
    // Only the curve's weight is set here; its colour comes from show.
    m_labels.value(QStringLiteral("Label31"))->setFont(bold);
    // The stretch on the row after the last line keeps all lines packed at the top.
    grid->setRowStretch(row, 1);
    // Room for the longest values of their fields: names and descriptions of 16 and 11
    // characters, telephones of 14 and 15, quantities in the millions.
    using namespace TextRoom;
    const auto reserve = [this](const char *name, const QStringList &texts) {
        reserveWidth(m_labels.value(QLatin1String(name)), texts);
    };
    reserve("Label52", {QStringLiteral("DEPOSITO CENTRAL")});
    reserve("Label56", {QStringLiteral("MARCOS DOMINGUES")});
    reserve("Label62", {QStringLiteral("MAXIMILIANO")});
    reserve("Label53", {QStringLiteral("(99) 9999-9999")});
    reserve("Label59", {QStringLiteral("(099) 9999-9999")});
    // The four month values and the average share one sample text.
    for (const char *name : {"Label36", "Label37", "Label38", "Label39", "Label42"})
        reserve(name, {QStringLiteral("99.999,00")});

    // A child of this widget, yet placed by the window; its labels still go into m_labels, so show
    // and LimpaDadosPaineis reach them with the others.
    m_identification = new QWidget(this);
    m_identification->setObjectName(QStringLiteral("PanelIdentificacao"));
    auto *id = new QVBoxLayout(m_identification);
    id->setContentsMargins(4, 2, 4, 2);
    id->setSpacing(0);
    auto *top = new QHBoxLayout();
    top->setSpacing(10);
    top->addWidget(add(QStringLiteral("Label28"), {}, m_identification));
    top->addWidget(add(QStringLiteral("Label29"), {}, m_identification));
    top->addStretch();
    id->addLayout(top);
    id->addWidget(add(QStringLiteral("Label30"), {}, m_identification));
    // The factory numbers get the lines left under the description (the list beside the
    // photo shows each of them whole).
    auto *numbers = new ElidedLabel(m_identification);
    // Registered by hand because add only makes plain QLabels; the stretch of 1 gives it whatever
    // height the labels above leave.
    numbers->setObjectName(QStringLiteral("Label40"));
    m_labels.insert(numbers->objectName(), numbers);
    id->addWidget(numbers, 1);
    for (const char *name : {"Label28", "Label30"})
        m_labels.value(QLatin1String(name))->setFont(bold);
    m_labels.value(QStringLiteral("Label30"))->setWordWrap(true);
    m_labels.value(QStringLiteral("Label30"))->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its resizes change the description's width, so the filter refits the description's height.
    m_identification->installEventFilter(this);
}

void InfoPanel::show(const ItemPanelValues &v)
{
    // Looks each label up by name, so every name used here must have been registered by the
    // constructor.
    const auto set = [this](const char *name, const QString &text) { m_labels.value(QLatin1String(name))->setText(text); };
    for (int i = 0; i < 4; ++i) {
        m_labels.value(QStringLiteral("Label%1").arg(32 + i))->setText(v.monthCaptions[i]);
        m_labels.value(QStringLiteral("Label%1").arg(36 + i))->setText(v.months[i]);
    }
    set("Label41", v.averageCaption);
    set("Label42", v.average);
    set("Label31", v.curve);
    if (v.curveColour) // an unknown curve keeps the colour of the item shown before
        m_labels.value(QStringLiteral("Label31"))->setStyleSheet(QStringLiteral("color: %1;").arg(v.curveColour->name()));
    set("Label47", v.lastOrderDate);
    set("Label60", v.lastOrderQuantity);
    set("Label15", v.storeBalance);
    set("Label16", v.totalBalance);
    set("Label50", v.lastEntryDate);
    set("Label19", v.lastEntryQuantity);
    set("Label63", v.taxOrigin);
    set("Label21", v.classification);
    set("Label28", v.code);
    set("Label29", v.group);
    set("Label30", v.description);
    set("Label40", v.factoryNumbers);
    // Runs after Label30 has its new text, so the height is measured for the new description; the
    // labels set after this are outside the identification widget.
    fitDescription();
    set("Label62", v.buyer);
    set("Label59", v.buyerPhone);
    set("Label52", v.location);
    set("Label56", v.coordinator);
    set("Label53", v.coordinatorPhone);
}

// With word wrap on, heightForWidth at the current width gives the height the whole text needs;
// for example, a description that wraps to three lines gets a minimum of three lines. Empty text
// drops the minimum to 0.
void InfoPanel::fitDescription()
{
    QLabel *description = m_labels.value(QStringLiteral("Label30"));
    description->setMinimumHeight(
        description->text().isEmpty() ? 0 : description->heightForWidth(description->width()));
}

bool InfoPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the identification widget matter; the base result is returned, so the event
    // is never consumed here.
    if (watched == m_identification && event->type() == QEvent::Resize)
        fitDescription();
    return QWidget::eventFilter(watched, event);
}

// Label41 gets its caption back instead of being cleared. The month captions Label32 to Label35
// are not in the list and keep their text, and Label31 keeps its colour style.
void InfoPanel::LimpaDadosPaineis()
{
    m_labels.value(QStringLiteral("Label41"))->setText(QStringLiteral("Média"));
    for (const char *name : {"Label36", "Label37", "Label38", "Label39", "Label42", "Label31", "Label47", "Label60",
                             "Label50", "Label19", "Label15", "Label16", "Label63", "Label21", "Label28", "Label29",
                             "Label30", "Label40", "Label52", "Label62", "Label59", "Label56", "Label53"})
        m_labels.value(QLatin1String(name))->clear();
}

} // namespace vorpex
