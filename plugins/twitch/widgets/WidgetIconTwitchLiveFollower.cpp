/*
 * Shows a title and a follower count on a key face in one of two sizes. The constructor builds
 * exactly one of the two forms, and the label accessors pick whichever exists, so the update
 * methods need not know the size.
 */
#include "widgets/WidgetIconTwitchLiveFollower.h"

#include "widgets/TwitchLiveCommon.h"

#include "ui_WidgetIconTwitchLiveFollower2x1.h"
#include "ui_WidgetIconTwitchLiveFollower2x2.h"
#include "widgets/KeyFaceLook.h"

WidgetIconTwitchLiveFollower::WidgetIconTwitchLiveFollower(PluginMultiLayout::TwitchFollower::Layout layout,
                                                           QWidget* parent)
    : QWidget(parent)
    , m_layout(layout == PluginMultiLayout::TwitchFollower::Layout2x1 ? PluginMultiLayout::TwitchFollower::Layout2x1
                                                                      : PluginMultiLayout::TwitchFollower::Layout2x2)
{
    // m_layout holds one of two values here, because the initialiser turns anything but Layout2x1
    // into Layout2x2. The accessors below rely on this: with no m_ui2x1 they use m_ui2x2
    // unchecked.
    if (isStyle_2x1()) {
        m_ui2x1 = std::make_unique<Ui_WidgetIconTwitchLiveFollower2x1>();
        m_ui2x1->setupUi(this);
        setFixedSize(308, 108);
    } else {
        m_ui2x2 = std::make_unique<Ui_WidgetIconTwitchLiveFollower2x2>();
        m_ui2x2->setupUi(this);
        setFixedSize(308, 224);
    }
    KeyFaceLook::applyFaceStyleSheet(this, TwitchLiveStyle::faceStyleSheet());
}

WidgetIconTwitchLiveFollower::~WidgetIconTwitchLiveFollower() = default;

bool WidgetIconTwitchLiveFollower::isStyle_2x1() const
{
    return m_layout == PluginMultiLayout::TwitchFollower::Layout2x1;
}

bool WidgetIconTwitchLiveFollower::isStyle_2x2() const
{
    return m_layout == PluginMultiLayout::TwitchFollower::Layout2x2;
}

QLabel* WidgetIconTwitchLiveFollower::countLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblCounter : m_ui2x2->lblCounter;
}

QLabel* WidgetIconTwitchLiveFollower::titleLabel() const
{
    return m_ui2x1 ? m_ui2x1->lblTitle : m_ui2x2->lblTitle;
}

void WidgetIconTwitchLiveFollower::setIconTitle(const QString& title)
{
    titleLabel()->setText(title);
}

void WidgetIconTwitchLiveFollower::updateFollowerCount(int count)
{
    // Only -1 and -99 count as missing. Other values go to the formatter, so 0 shows "0" and 1500
    // shows "1.50k".
    countLabel()->setText(count == -1 || count == -99 ? QStringLiteral("- -") : getDisplayFollowerCountText(count));
}
