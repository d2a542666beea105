/*
 * Builds the key face and the property view of the audio knobs, each around one SDK widget that
 * does the drawing, and passes calls through to it. The property view lays a label, a device list
 * and a refresh button over the SDK panel and turns what the user does there into its own signals.
 * The list is filled through updateList with signals blocked, so a refill from the plugin does not
 * come back to it as a choice by the user.
 */
#include "actions/knob/KnobAudioWidgets.h"

#include "widgets/BaseKnobIconWidget.h"
#include "widgets/BaseKnobPropertyWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QColor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

namespace {

// Reads a style sheet from the Qt resources by file name. A file that cannot be opened gives an
// empty string, which carries no rules, so the widget still appears, only unstyled.
QString knobStyleSheet(const QString& name)
{
    QFile file(QStringLiteral(":/actions/styles/%1").arg(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// ---------------------------------------------------------------- key face

WidgetIconKnobAudio::WidgetIconKnobAudio(const char* objectName, QWidget* parent) : QWidget(parent)
{
    // The parameter hides QObject::objectName(), so the call needs this-> to reach the method.
    if (this->objectName().isEmpty())
        setObjectName(QLatin1String(objectName));
    resize(108, 108);
    setStyleSheet(QString());
    setWindowTitle(QCoreApplication::translate("QObject", "Form"));
    m_base = new BaseKnobIconWidget(this);
    m_base->setObjectName(QStringLiteral("base"));
    m_base->setGeometry(0, 0, 108, 108);
    m_base->setKnobIcon(kIcon);
    // The icon is set but starts hidden; it appears once showIcon() is called, as the plugin's
    // poll does for a muted device.
    m_base->hideIcon();
}

// From here to hideDisable() the face only forwards. It stores no value, range or colour itself,
// so there is no second copy to keep in step with m_base.
void WidgetIconKnobAudio::setKnobIcon(const QString& path) { m_base->setKnobIcon(path); }
void WidgetIconKnobAudio::showIcon() { m_base->showIcon(); }
void WidgetIconKnobAudio::hideIcon() { m_base->hideIcon(); }
void WidgetIconKnobAudio::setKnobValue(int value) { m_base->setKnobValue(value); }
void WidgetIconKnobAudio::setKnobMinimum(int value) { m_base->setKnobMinimum(value); }
void WidgetIconKnobAudio::setKnobMaximum(int value) { m_base->setKnobMaximum(value); }
void WidgetIconKnobAudio::setKnobColor(const QColor& color) { m_base->setKnobColor(color); }
void WidgetIconKnobAudio::setTitle(const QString& title) { m_base->setTitle(title); }
void WidgetIconKnobAudio::showTitle() { m_base->showTitle(); }
void WidgetIconKnobAudio::hideTitle() { m_base->hideTitle(); }
void WidgetIconKnobAudio::showDisable() { m_base->showDisable(); }
void WidgetIconKnobAudio::hideDisable() { m_base->hideDisable(); }

WidgetIconKnobAudioOutput::WidgetIconKnobAudioOutput(QWidget* parent)
    : WidgetIconKnobAudio("WidgetIconKnobAudioOutput", parent)
{}

WidgetIconKnobAudioInput::WidgetIconKnobAudioInput(QWidget* parent)
    : WidgetIconKnobAudio("WidgetIconKnobAudioInput", parent)
{}

// ---------------------------------------------------------------- property view

WidgetPropertyKnobAudio::WidgetPropertyKnobAudio(const Names& names, QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QLatin1String(names.view));
    resize(808, 234);
    setWindowTitle(QCoreApplication::translate("QObject", "Form"));

    m_base = new BaseKnobPropertyWidget(this);
    m_base->setObjectName(QStringLiteral("base"));
    m_base->setGeometry(0, 0, 808, 234);

    auto* panel = new QWidget(this);
    panel->setObjectName(QLatin1String(names.panel));
    // Coordinates are relative to the view. The panel ends at 256 + 531 = 787 and 62 + 151 = 213,
    // which leaves 21 pixels to the right and bottom edges of the 808 x 234 view.
    panel->setGeometry(256, 62, 531, 151);
    panel->setStyleSheet(QStringLiteral("background-color:#00000000;\nmargin:0px; \npadding:0px; \nborder:0px;"));

    m_label = new QLabel(panel);
    m_label->setObjectName(QLatin1String(names.label));
    m_label->setGeometry(0, 0, 344, 24);
    m_label->setFixedSize(344, 24);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(
        QStringLiteral("color: rgb(161, 161, 161); font-size: 12px; font-weight: bold; background: transparent;"));
    // labelKey is a lookup key, not display text; without a matching translation Qt returns the
    // key itself and the label shows that.
    m_label->setText(QCoreApplication::translate("QObject", names.labelKey));

    m_list = new QComboBox(panel);
    m_list->setObjectName(QLatin1String(names.list));
    m_list->setGeometry(0, 24, 344, 24);
    m_list->setFixedSize(344, 24);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrame(false);
    m_list->setCurrentText(QString());
    m_list->setStyleSheet(knobStyleSheet(QStringLiteral("WidgetPropertyKnobAudio.qss")));

    m_refresh = new QPushButton(panel);
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    // Sits on the row of the list: y 24 is the height of the label above, and x 354 leaves 10
    // pixels after the 344 wide list.
    m_refresh->setGeometry(354, 24, 24, 24);
    m_refresh->setText(QString());
    m_refresh->setFlat(true);
    m_refresh->setStyleSheet(knobStyleSheet(QStringLiteral("KnobAudioRefresh.qss")));

    // One state is generated and selected, so the icon list here and the title list in setTitle()
    // each hold a single entry for it.
    m_base->generateButtonsByStateNames({QCoreApplication::translate("QObject", "LAB_NO_MANUAL")});
    m_base->setCurrentId(0);
    m_base->setKnobIconList({names.icon});
    // The combo box takes ownership of the view it is given, so nothing here deletes it.
    m_list->setView(new QListView(m_list));

    // Connected after the set-up above, so nothing the constructor does to the list is passed on
    // as a device choice.
    connect(m_list, &QComboBox::currentTextChanged, this, &WidgetPropertyKnobAudio::outputIndexChanged);
    connect(m_refresh, &QPushButton::clicked, this, &WidgetPropertyKnobAudio::refreshButtonClicked);
    connect(m_base, &BaseKnobPropertyWidget::stateIndexChanged, m_base, [this] { m_base->showKnobColor(); });
    // Title and colour edits share one signal and are told apart by the key. The state number that
    // comes with the title is dropped, as there is one state.
    connect(m_base, &BaseKnobPropertyWidget::knobTitleChanged, this,
            [this](int, const QString& title) { emit propertyParamChanged(QStringLiteral("titlelist"), title); });
    connect(m_base, &BaseKnobPropertyWidget::knobColorSelected, this, [this](const QColor& color) {
        emit propertyParamChanged(QStringLiteral("color"), color);
        m_base->showKnobColor();
    });
}

// Wraps the one title in a list, because the SDK panel takes a title for each state.
void WidgetPropertyKnobAudio::setTitle(const QString& title) { m_base->setKnobTitleList({title}); }
void WidgetPropertyKnobAudio::setKnobColor(const QColor& color) { m_base->setKnobColor(color); }
void WidgetPropertyKnobAudio::setPluginIconList(const QList<QString>& icons) { m_base->setKnobIconList(icons); }

void WidgetPropertyKnobAudio::updateList(const QList<QString>& names, const QString& current)
{
    // Without the block, clearing and refilling would emit currentTextChanged, which arrives in
    // the plugin as a device choice; the plugin would save it and call updateList again.
    const bool blocked = m_list->blockSignals(true);
    m_list->clear();
    m_list->addItems(names);
    // The chosen device shows as chosen, also while the system does not list
    // it (unplugged): put first, as the knob still controls it. With none
    // chosen no device shows as chosen; an empty list says that it is empty.
    int index = current.isEmpty() ? -1 : m_list->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // With names A, B and current B the index is 1 and nothing is inserted. With current C the
    // search gives -1, C goes in front, and the list reads C, A, B with index 0. Of two equal
    // names the first is chosen, as in the lookup of the id by name.
    if (!current.isEmpty() && index < 0) {
        m_list->insertItem(0, current);
        index = 0;
    }
    // Set even when the index is -1: a combo box can select its first row by itself when rows are
    // added to an empty list, which would show a device nobody chose.
    m_list->setCurrentIndex(index);
    // The placeholder shows only while no row is selected, so a chosen device that is not listed
    // still shows by name when there are no devices.
    m_list->setPlaceholderText(names.isEmpty() ? QCoreApplication::translate("QObject", "LAB_NO_DEVICE_FOUND") : QString());
    // Puts back the earlier state and not simply false, so a caller that had already blocked the
    // list keeps its block.
    m_list->blockSignals(blocked);
}

// The braces fill Names by position: view, panel, label, list, labelKey, icon. Five of the six are
// plain C strings, so the compiler does not notice two that are swapped.
WidgetPropertyKnobAudioOutput::WidgetPropertyKnobAudioOutput(QWidget* parent)
    : WidgetPropertyKnobAudio({"WidgetPropertyKnobAudioOutput", "widgetOutput", "lblOutput", "cbOutput",
                               "LAB_SIDEBAR_KNOBS_AUDIO_CONTROL_OUTPUT", kIcon},
                              parent)
{}

// Same order of fields as for the output view; kIcon here is the one of this class.
WidgetPropertyKnobAudioInput::WidgetPropertyKnobAudioInput(QWidget* parent)
    : WidgetPropertyKnobAudio({"WidgetPropertyKnobAudioInput", "widgetInput", "lblInput", "cbInput",
                               "LAB_SIDEBAR_KNOBS_AUDIO_CONTROL_INPUT", kIcon},
                              parent)
{}
