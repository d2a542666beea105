#pragma once
// Recording settings pages for tests of the settings dialog: one per page
// interface of UiSettingsPages.h. Each records its calls as RecordingPage does
// (a LedSetting as "section/mode/#colour/speed/peak", a JSON object as its
// compact text) and raises events when the test says so. UiRecordingSettingsPages
// fills a SettingsDialogPages record with makers of them and keeps the pages
// made.

#include "ui/UiSettingsPages.h"
#include "ui/testsupport/UiRecordingPages.h"

#include "records/IAppVersionCheck.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

namespace UiRecording {
QString ledText(const LedSetting& led);
}

class RecordingOutputSettingsPage : public RecordingPage, public IOutputSettingsPage
{
    Q_OBJECT

public:
    using RecordingPage::RecordingPage;
    void setAudioFormatList(const QList<KxSdk::AudioFormat>& f) override { record("setAudioFormatList", f); }
    void setCurrentAudioFormat(const KxSdk::AudioFormat& f) override
    {
        record("setCurrentAudioFormat", f.sampleRate);
    }
    void setLineOutSources(const QList<Zd77KnobButton::MIXER>& s) override { record("setLineOutSources", s); }
    void setCurrentLineOutSource(Zd77KnobButton::MIXER s) override { record("setCurrentLineOutSource", int(s)); }
    void setMicSources(const QList<AudioMixer::MicSource>& s) override { record("setMicSources", s); }
    void setCurrentMicSource(AudioMixer::MicSource s) override { record("setCurrentMicSource", int(s)); }
    void updateHeadphonesVolume(int v) override { record("updateHeadphonesVolume", v); }
    void updateLineooutVolume(int v) override { record("updateLineooutVolume", v); }
};

// The panel operations both hardware pages share.
template <typename Iface>
class RecordingHardwarePageBase : public RecordingPage, public Iface
{
public:
    using RecordingPage::RecordingPage;
    void initPanelSleepData(int v) override { record("initPanelSleepData", v); }
    void initPanelBrightData(int v) override { record("initPanelBrightData", v); }
    void initPanelGridTransparencyData(int v) override { record("initPanelGridTransparencyData", v); }
    void initPanelGridHideData(bool v) override { record("initPanelGridHideData", v); }
    void initPanelTouchEffect(bool v) override { record("initPanelTouchEffect", v); }
    void initPanelBgListData(QList<QString> v) override { record("initPanelBgListData", v); }
    void initPanelBgSettingData(QString v) override { record("initPanelBgSettingData", v); }
    void setPowerSavingDisable() override { record("setPowerSavingDisable"); }
    void setPowerSaving20Min() override { record("setPowerSaving20Min"); }
};

class RecordingZd77HardwarePage : public RecordingHardwarePageBase<IZd77HardwarePage>
{
    Q_OBJECT

public:
    using RecordingHardwarePageBase::RecordingHardwarePageBase;
    void initFnkeyData(LedSetting lt, LedSetting rt, LedSetting lb, LedSetting rb) override;
    void initKnobData(LedSetting master, LedSetting audience) override;
    void initAuraData(LedSetting aura) override;
};

class RecordingZd44HardwarePage : public RecordingHardwarePageBase<IZd44HardwarePage>
{
    Q_OBJECT

public:
    using RecordingHardwarePageBase::RecordingHardwarePageBase;
    void initKnobData(int mode, const LedSetting& a, const LedSetting& b, const LedSetting& c,
                      const LedSetting& d) override;
    void updateKnobData(const QJsonObject& knob) override;
};

class RecordingMemberSettingsPage : public RecordingPage, public IMemberSettingsPage
{
    Q_OBJECT

public:
    using RecordingPage::RecordingPage;
    void appendAccount(AccountInfo a) override { record("appendAccount", a.username); }
    void resetMembershipAccountList() override { record("resetMembershipAccountList"); }
    void updateSpotifyWarning(bool w) override { record("updateSpotifyWarning", w); }
};

class RecordingConnectionSettingsPage : public RecordingPage, public IConnectionSettingsPage
{
    Q_OBJECT

public:
    using RecordingPage::RecordingPage;
    void updateObsSocketData(int port, QString password, QString address) override
    {
        record("updateObsSocketData", port, password, address);
    }
    void updateSlobsData(QString token, int port) override { record("updateSlobsData", token, port); }
    void updateObsConnectMessage(bool c, bool e) override { record("updateObsConnectMessage", c, e); }
    void obsApply() override { record("obsApply"); }
    void slobsApply() override { record("slobsApply"); }
    void restoreObsSocketData() override { record("restoreObsSocketData"); }
    void resoreSlobsData() override { record("resoreSlobsData"); }
};

class RecordingFeedbackSettingsPage : public RecordingPage, public IFeedbackSettingsPage
{
    Q_OBJECT

public:
    using RecordingPage::RecordingPage;
    void execute(QObject* sender, int event, const QVariant& data) override
    {
        record("execute", sender, event, data.toString());
    }
    bool isReportSendable() override { return sendable; }
    void feedbackRequired() override { record("feedbackRequired"); }

    bool sendable = false;
};

class RecordingInteractiveSettingsPage : public RecordingPage, public IInteractiveSettingsPage
{
    Q_OBJECT

public:
    using RecordingPage::RecordingPage;
    void initInteractiveState(bool enable, bool streamFirst) override
    {
        record("initInteractiveState", enable, streamFirst);
    }
    void initInteractiveData(const LedSetting& stream, const LedSetting& rec) override
    {
        record("initInteractiveData", UiRecording::ledText(stream), UiRecording::ledText(rec));
    }
};

// A version check that a test answers by hand: check() keeps the callback,
// answer() runs it.
class ScriptedVersionCheck : public IAppVersionCheck
{
public:
    void checkSoftwareVersions(std::function<void(int)> callback) override
    {
        ++checks;
        pending = std::move(callback);
    }
    QStringList getNewSoftwareInfo() override { return info; }
    // Runs the kept callback with the result; false when none is kept.
    bool answer(int result)
    {
        if (!pending)
            return false;
        pending(result);
        return true;
    }

    int checks = 0;
    QStringList info;
    std::function<void(int)> pending;
};

class UiRecordingSettingsPages
{
public:
    // A record with a maker of every page kind; the version check given (not
    // owned) is handed out by its maker when not null.
    SettingsDialogPages makers(ScriptedVersionCheck* versionCheck = nullptr);

    QPointer<RecordingOutputSettingsPage> output;
    QPointer<RecordingZd77HardwarePage> zd77Hardware;
    QPointer<RecordingZd44HardwarePage> zd44Hardware;
    QPointer<RecordingMemberSettingsPage> member;
    QPointer<RecordingConnectionSettingsPage> obs;
    QPointer<RecordingConnectionSettingsPage> streamlabs;
    QPointer<RecordingFeedbackSettingsPage> feedback;
    QPointer<RecordingInteractiveSettingsPage> interactive;
    int interactiveMade = 0;
    UiPopupFactory* popups = nullptr; // the factory the last maker was given
};
