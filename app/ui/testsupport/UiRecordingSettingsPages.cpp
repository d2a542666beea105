#include "ui/testsupport/UiRecordingSettingsPages.h"

#include <QtCore/QJsonDocument>

QString UiRecording::ledText(const LedSetting& led)
{
    return QStringLiteral("%1/%2/%3/%4/%5")
        .arg(int(led.getSection()))
        .arg(int(led.getMode()))
        .arg(led.getColor().isValid() ? led.getColor().name() : QStringLiteral("invalid"))
        .arg(led.getSpeed())
        .arg(led.getPeakEnable() ? 1 : 0);
}

void RecordingZd77HardwarePage::initFnkeyData(LedSetting lt, LedSetting rt, LedSetting lb, LedSetting rb)
{
    using UiRecording::ledText;
    record("initFnkeyData", ledText(lt), ledText(rt), ledText(lb), ledText(rb));
}

void RecordingZd77HardwarePage::initKnobData(LedSetting master, LedSetting audience)
{
    record("initKnobData", UiRecording::ledText(master), UiRecording::ledText(audience));
}

void RecordingZd77HardwarePage::initAuraData(LedSetting aura)
{
    record("initAuraData", UiRecording::ledText(aura));
}

void RecordingZd44HardwarePage::initKnobData(int mode, const LedSetting& a, const LedSetting& b,
                                             const LedSetting& c, const LedSetting& d)
{
    using UiRecording::ledText;
    record("initKnobData", mode, ledText(a), ledText(b), ledText(c), ledText(d));
}

void RecordingZd44HardwarePage::updateKnobData(const QJsonObject& knob)
{
    record("updateKnobData", QString::fromUtf8(QJsonDocument(knob).toJson(QJsonDocument::Compact)));
}

namespace {

// Forwards to a check the test owns.
class BorrowedVersionCheck : public IAppVersionCheck
{
public:
    explicit BorrowedVersionCheck(IAppVersionCheck* check) : m_check(check) {}
    void checkSoftwareVersions(std::function<void(int)> callback) override
    {
        m_check->checkSoftwareVersions(std::move(callback));
    }
    QStringList getNewSoftwareInfo() override { return m_check->getNewSoftwareInfo(); }

private:
    IAppVersionCheck* m_check;
};

template <typename Page>
SettingsDialogPages::Maker recordingMaker(UiRecordingSettingsPages* self, QPointer<Page>& slot, const char* name)
{
    return [self, &slot, name](QWidget* parent, UiPopupFactory& popups) -> QWidget* {
        self->popups = &popups;
        auto* page = new Page(parent);
        page->setObjectName(QLatin1String(name));
        slot = page;
        return page;
    };
}

} // namespace

SettingsDialogPages UiRecordingSettingsPages::makers(ScriptedVersionCheck* versionCheck)
{
    SettingsDialogPages pages;
    pages.output = recordingMaker(this, output, "output");
    pages.zd77Hardware = recordingMaker(this, zd77Hardware, "zd77Hardware");
    pages.zd44Hardware = recordingMaker(this, zd44Hardware, "zd44Hardware");
    pages.member = recordingMaker(this, member, "member");
    pages.obs = recordingMaker(this, obs, "obs");
    pages.streamlabs = recordingMaker(this, streamlabs, "streamlabs");
    pages.feedback = recordingMaker(this, feedback, "feedback");
    auto interactiveMaker = recordingMaker(this, interactive, "interactive");
    pages.interactive = [this, interactiveMaker](QWidget* parent, UiPopupFactory& popups) {
        ++interactiveMade;
        return interactiveMaker(parent, popups);
    };
    if (versionCheck)
        pages.versionCheck = [versionCheck] { return std::make_unique<BorrowedVersionCheck>(versionCheck); };
    return pages;
}
