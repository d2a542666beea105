#pragma once
// The mixer mute action's key face and property view. The view is the usual
// two-state panel (state 0 the muted look, state 1 the not-muted look) with
// the choice of what a press acts on: "Mute all channels" or "Mute by
// selection" with twelve channel boxes, six per mix. The boxes are enabled
// only in selection mode and keep their checks while disabled. The setters
// emit nothing; settingDidChange() reports the user's clicks only.

#include "actions/mixer/MixerToggleWidgets.h"

#include <array>

class QCheckBox;
class QRadioButton;

// The twelve channels in the order of the payload flags, the view's boxes
// and a sent command.
namespace MixerMuteChannels {
struct Channel
{
    const char* key;         // payload flag
    const char* box;         // check box of the view
    int mixer;               // 0 creator / master mix, 1 audience mix
    const char* sentType;    // "type" in a command
    int category;            // "category" in a command
    const char* matchedType; // "type" in a reply
};
constexpr int kCount = 12;
extern const std::array<Channel, kCount> kTable;
} // namespace MixerMuteChannels

class WidgetIconPluginMixerMute : public KeyFaceWidget
{
    Q_OBJECT
public:
    explicit WidgetIconPluginMixerMute(QWidget* parent = nullptr);
};

class WidgetPluginMixerMute : public MixerTogglePanel
{
    Q_OBJECT
public:
    explicit WidgetPluginMixerMute(QWidget* parent = nullptr);

    void setMuteAllChecked(bool on);
    void setMuteSelectEnabled(bool on);
    bool isMuteAll() const;
    // Channel i of MixerMuteChannels::kTable.
    void setChannelChecked(int i, bool on);
    bool isChannelChecked(int i) const;

    void setCreatorsMicChecked(bool on) { setChannelChecked(0, on); }
    void setCreatorsLineInChecked(bool on) { setChannelChecked(1, on); }
    void setCreatorsConsoleChecked(bool on) { setChannelChecked(2, on); }
    void setCreatorsSystemChecked(bool on) { setChannelChecked(3, on); }
    void setCreatorsGameChecked(bool on) { setChannelChecked(4, on); }
    void setCreatorsChatChecked(bool on) { setChannelChecked(5, on); }
    void setAudienceMicChecked(bool on) { setChannelChecked(6, on); }
    void setAudienceLineInChecked(bool on) { setChannelChecked(7, on); }
    void setAudienceConsoleChecked(bool on) { setChannelChecked(8, on); }
    void setAudienceSystemChecked(bool on) { setChannelChecked(9, on); }
    void setAudienceGameChecked(bool on) { setChannelChecked(10, on); }
    void setAudienceChatChecked(bool on) { setChannelChecked(11, on); }
    bool isCheckedCreatorsMic() const { return isChannelChecked(0); }
    bool isCheckedCreatorsLineIn() const { return isChannelChecked(1); }
    bool isCheckedCreatorsConsole() const { return isChannelChecked(2); }
    bool isCheckedCreatorsSystem() const { return isChannelChecked(3); }
    bool isCheckedCreatorsGame() const { return isChannelChecked(4); }
    bool isCheckedCreatorsChat() const { return isChannelChecked(5); }
    bool isCheckedAudienceMic() const { return isChannelChecked(6); }
    bool isCheckedAudienceLineIn() const { return isChannelChecked(7); }
    bool isCheckedAudienceConsole() const { return isChannelChecked(8); }
    bool isCheckedAudienceSystem() const { return isChannelChecked(9); }
    bool isCheckedAudienceGame() const { return isChannelChecked(10); }
    bool isCheckedAudienceChat() const { return isChannelChecked(11); }

private:
    QRadioButton* m_muteAll = nullptr;
    QRadioButton* m_muteSelect = nullptr;
    QLabel* m_creators = nullptr;
    QLabel* m_audience = nullptr;
    std::array<QCheckBox*, MixerMuteChannels::kCount> m_boxes{};
};
