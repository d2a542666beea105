/*
 * Builds the property view in which the user picks what a mute key acts on, and holds the channel
 * table that the view is made from. The constructor lays out two radio buttons and one check box
 * per table row, and stores each box under its row index, so that index is the key shared by the
 * table, the view and its callers. A change of mode, clicked or set by code, ends in
 * setMuteSelectEnabled(), which ties the enabled state of the boxes to the radio choice.
 */
#include "actions/mixer/MixerMuteWidgets.h"

#include "widgets/BasePropertyWidget.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>

// The row order is a contract: the named setters of the view use fixed indices, and
// setMuteSelectEnabled() takes rows 0 to 5 as the first mix and 6 to 11 as the second. The
// category must stay within 0 to 5, since it indexes the position, width and text arrays. The sent
// and the matched type can differ: row 6 sends "mic_in" but is matched by "mic".
const std::array<MixerMuteChannels::Channel, MixerMuteChannels::kCount> MixerMuteChannels::kTable{{
    {"creatorsMic", "cbCreatorsMic", 0, "mic", 0, "mic"},
    {"creatorsLineIn", "cbCreatorsLineIn", 0, "line_in", 1, "line_in"},
    {"creatorsConsole", "cbCreatorsConsole", 0, "console", 2, "console"},
    {"creatorsSystem", "cbCreatorsSystem", 0, "system", 3, "system"},
    {"creatorsGame", "cbCreatorsGame", 0, "game", 4, "game"},
    {"creatorsChat", "cbCreatorsChat", 0, "chat", 5, "chat"},
    {"audienceMic", "cbAudienceMic", 1, "mic_in", 0, "mic"},
    {"audienceLineIn", "cbAudienceLineIn", 1, "line_in", 1, "line_in"},
    {"audienceConsole", "cbAudienceConsole", 1, "console", 2, "console"},
    {"audienceSystem", "cbAudienceSystem", 1, "system", 3, "system"},
    {"audienceGame", "cbAudienceGame", 1, "game", 4, "game"},
    {"audienceChat", "cbAudienceChat", 1, "chat", 5, "chat"},
}};

namespace {

// x and width of a channel's box in its group, by category.
constexpr int kBoxX[6] = {93, 149, 225, 311, 387, 451};
// Together with kBoxX this leaves 6 pixels between neighbours: category 0 ends at 93 + 50 = 143
// and category 1 starts at 149. The last box ends at 451 + 60 = 511, inside the group's width of
// 516.
constexpr int kBoxWidth[6] = {50, 70, 80, 70, 58, 60};

QGroupBox* group(QWidget* parent, const char* name, int y)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(256, y, 516, 46);
    box->setTitle(QString());
    return box;
}

// The caption ends at x = 84, left of the first box at 93. It starts disabled, like the boxes,
// because the view opens in mute-all mode.
QLabel* groupLabel(QGroupBox* parent, const char* name, const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(14, 8, 70, 30);
    label->setEnabled(false);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text, bool checked)
{
    auto* button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setChecked(checked);
    button->setText(text);
    return button;
}

} // namespace

WidgetIconPluginMixerMute::WidgetIconPluginMixerMute(QWidget* parent)
    : KeyFaceWidget(QStringLiteral("WidgetIconPluginMixerMute"), parent)
{
}

WidgetPluginMixerMute::WidgetPluginMixerMute(QWidget* parent)
    : MixerTogglePanel(QStringLiteral("WidgetPluginMixerMute"), {tr("LAB_TIP_UNMTUE"), tr("LAB_TIP_MTUE")}, parent)
{
    loadStyle(QStringLiteral(":/actions/styles/WidgetPluginMixerMute.qss"));
    QWidget* b = base();
    addInfoButton(QStringLiteral("LAB_PLUGIN_MUTE_INFO"), tr("LAB_PLUGIN_MUTE_INFO"));

    auto* row = new QWidget(b);
    row->setObjectName(QStringLiteral("widget_2"));
    row->setGeometry(256, 86, 511, 24);
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    // Both radio buttons have the same parent, which makes Qt treat them as one exclusive pair.
    m_muteAll = radio(row, "rbMuteAll", tr("LAB_PLUGIN_MUTE_ALL_CHANNEL"), true);
    m_muteSelect = radio(row, "rbMuteSelect", tr("LAB_PLUGIN_MUTE_BY_SELECTION"), false);
    layout->addWidget(m_muteAll);
    layout->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(m_muteSelect);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto* action = new QLabel(b);
    action->setObjectName(QStringLiteral("lblAction"));
    action->setGeometry(256, 62, 344, 24);
    action->setText(tr("LAB_PLUGIN_ACTION"));

    QGroupBox* creators = group(b, "groupBox", 116);
    QGroupBox* audience = group(b, "groupBox_2", 166);
    m_creators = groupLabel(creators, "lblCreators", tr("LAB_PLUGIN_MUTE_MIXER1"), Qt::AlignLeft | Qt::AlignTop);
    m_audience = groupLabel(audience, "lblAudience", tr("LAB_PLUGIN_MUTE_MIXER2"), Qt::Alignment());

    const QString texts[6] = {tr("LAB_PLUGIN_MUTE_MIC"),    tr("LAB_PLUGIN_MUTE_LINEIN"), tr("LAB_PLUGIN_MUTE_CONSOLE"),
                              tr("LAB_PLUGIN_MUTE_SYSTEM"), tr("LAB_PLUGIN_MUTE_GAME"),   tr("LAB_PLUGIN_MUTE_CHAT")};
    for (int i = 0; i < MixerMuteChannels::kCount; ++i) {
        const MixerMuteChannels::Channel& channel = MixerMuteChannels::kTable[size_t(i)];
        auto* box = new QCheckBox(channel.mixer == 0 ? creators : audience);
        box->setObjectName(QLatin1String(channel.box));
        box->setGeometry(kBoxX[channel.category], 8, kBoxWidth[channel.category], 30);
        box->setIconSize(QSize(16, 16));
        box->setChecked(true);
        box->setEnabled(false);
        box->setText(texts[channel.category]);
        // clicked is used rather than toggled because setChecked() emits toggled too; loading a
        // payload into the view would then be reported as a user edit.
        connect(box, &QCheckBox::clicked, this, &ActionPropertyPanel::settingDidChange);
        m_boxes[size_t(i)] = box;
    }

    // Qt emits clicked even when the button was already checked, so a repeated click reports a
    // setting change as well.
    connect(m_muteAll, &QRadioButton::clicked, this, [this] {
        m_muteSelect->setChecked(false);
        setMuteSelectEnabled(false);
        emit settingDidChange();
    });
    connect(m_muteSelect, &QRadioButton::clicked, this, [this] {
        m_muteAll->setChecked(false);
        setMuteSelectEnabled(true);
        emit settingDidChange();
    });
}

void WidgetPluginMixerMute::setMuteAllChecked(bool on)
{
    m_muteAll->setChecked(on);
    // Needed for the switch to selection mode: Qt refuses to uncheck the checked button of an
    // exclusive pair, so with on = false the line above has no effect, and checking this button is
    // what clears the other.
    m_muteSelect->setChecked(!on);
    setMuteSelectEnabled(!on);
}

void WidgetPluginMixerMute::setMuteSelectEnabled(bool on)
{
    m_creators->setEnabled(on);
    for (int i = 0; i < 6; ++i)
        m_boxes[size_t(i)]->setEnabled(on);
    m_audience->setEnabled(on);
    for (int i = 6; i < MixerMuteChannels::kCount; ++i)
        m_boxes[size_t(i)]->setEnabled(on);
}

bool WidgetPluginMixerMute::isMuteAll() const
{
    return m_muteAll->isChecked();
}

void WidgetPluginMixerMute::setChannelChecked(int i, bool on)
{
    if (i >= 0 && i < MixerMuteChannels::kCount)
        m_boxes[size_t(i)]->setChecked(on);
}

bool WidgetPluginMixerMute::isChannelChecked(int i) const
{
    // The range test must come before the array access; an index outside the table reads as
    // unchecked. A disabled box still returns its check, so callers need isMuteAll() to know
    // whether the value counts.
    return i >= 0 && i < MixerMuteChannels::kCount && m_boxes[size_t(i)]->isChecked();
}
