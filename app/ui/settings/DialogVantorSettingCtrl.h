#pragma once
// The application's settings window: a fixed 880 × 750 dialog with a side list
// of ten entries, a page area and a footer with a close button. It hosts the
// settings pages (General and the setup guide of its own, Backup and Recovery,
// and the pages other work builds through the SettingsDialogPages makers),
// shows one at a time, fills them at each device connection and sits between
// them and the UI facade: every page event passes through eventReceived, which
// keeps a few (stored in the common settings or kept as pending edits) and
// raises all others again on eventDidDispatch. It also runs the application
// version check that the General page asks for.
//
// The pages that need no controller are made when the dialog is first shown
// (most runs never open it); what the facade hands them before then is kept
// (UiDeferredCalls) and given to them as they are made. The hardware pages
// come with the first controller of their kind.
//
// Page numbers, the button ids of both side-list groups: 0 General, 1 Audio
// Output, 2 OBS, 3 Streamlabs Desktop, 4 Link Applications, 5 Custom Lighting
// (ZD77 or ZD44 hardware page), 6 Interactive Lighting, 7 Backup and Recovery,
// 8 Setting Guide, 9 Feedback.

#include "ui/UiDeferredCalls.h"
#include "ui/UiHeld.h"
#include "ui/UiPages.h"
#include "ui/UiSettingsPages.h"

#include "profiles/IBackupPageHost.h"

#include <QtWidgets/QDialog>

#include <memory>

class QButtonGroup;
class Ui_DialogVantorSettingCtrl;
class UiPopupFactory;
class WidgetSettingProfiles;
class WidgetVantorSettingGeneral;
class WidgetZd77SettingGuide;

class DialogVantorSettingCtrl : public QDialog,
                                public ISettingsDialogPage,
                                public IBackupPageHost,
                                public IBackupConfirmation
{
    Q_OBJECT

public:
    enum Page : int
    {
        PageGeneral = 0,
        PageOutput = 1,
        PageObs = 2,
        PageSlobs = 3,
        PageMember = 4,
        PageHardware = 5,
        PageInteractive = 6,
        PageProfiles = 7,
        PageGuide = 8,
        PageFeedback = 9,
    };

    // `popups` asks the leave questions and is handed to the pages; it must
    // outlive the dialog's use (the UI facade owns both).
    DialogVantorSettingCtrl(UiPopupFactory& popups, SettingsDialogPages pages, QWidget* parent = nullptr);
    ~DialogVantorSettingCtrl() override;

    // --- set-up (ISettingsDialogPage) --------------------------------------
    void initUi() override;
    void switchSettingPage(int page) override;
    void initData(int deviceType, const QVariant& data) override;
    // Asks the General page for the version check 5000 ms from now.
    void querySoftwareVersion() override;

    // --- forwarders ----------------------------------------------------------
    void updateUserName(const QString& name) override;
    void updateUserEmail(const QString& email) override;
    void setLoginByOrvane() override;
    void setLoginByFacebook() override;
    void showUpgradeTip(bool show) override;
    void updateCloseWindowType(int type) override;
    void updateAppAttr() override;
    void setCurrentLanguage(int index) override;
    void initGA(bool enable) override;
    void initBeta(bool enable) override;
    void disableFeedbackConfirmButton() override;
    void setMembershipAccountList(const QList<AccountInfo>& accounts) override;
    void resetMembershipAccountList() override;
    void updateSpotifyWarning(bool warn) override;
    void setAudioFormatList(QList<KxSdk::AudioFormat> formats) override;
    void setCurrentAudioFormat(const KxSdk::AudioFormat& format) override;
    void setLineOutSources(const QList<Zd77KnobButton::MIXER>& sources) override;
    void setCurrentLineOutSource(int source) override;
    void setMicSources(const QList<AudioMixer::MicSource>& sources) override;
    void setCurrentMicSource(int source) override;
    void updateObsState(bool connected, bool enabled) override;
    void setPowerSavingDisable() override;
    void setPowerSaving20Min() override;
    void updateGuideWatched(QList<bool> watched) override;

    // --- data loading ----------------------------------------------------------
    void setWebSocketData(const QVariant& data) override;
    void updateZd44KnobData(const QVariant& data) override;
    void updateObsData(const QVariant& obs);
    void updateSlobsData(const QVariant& slobs);
    void initInteractiveData(const QVariant& group);
    void initOutputData(const QVariant& group);
    void initPanelData(const QVariant& group);
    void initFnKeyData(const QVariant& group);
    void initZd77KnobData(const QVariant& group);
    void initZd44KnobData(const QVariant& group);
    void initAuraData(const QVariant& group);
    void initZd77HardwareData(const QVariant& panel, const QVariant& fnKey, const QVariant& knob, const QVariant& aura);
    void initZd44HardwareData(const QVariant& panel, const QVariant& knob);

    // --- the Backup and Recovery page's neighbours -----------------------------
    // Raises 345 with the restore option.
    void startResotre(int option) override;
    // Raises 346.
    void updateGaV4BackupEvent() override;
    bool confirm(const QString& title, const QString& icon, const QString& message, const QString& detail) override;
    void notify(const QString& title, const QString& icon, const QString& message, const QString& detail) override;

    int currentPage() const { return m_currentPage; }
    // Whether the pages of the first show were made.
    bool pagesMade() const { return m_pagesMade; }
    int deviceType() const { return m_deviceType; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

public slots:
    void eventReceived(QObject* sender, int eventId, const QVariant& data);
    // Runs the General page's querySoftwareVersion (which raises 344); before
    // the page is made, the check it asks for.
    void initGeneralData();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The pages that need no controller, made once; then what was kept for
    // them runs.
    void makePages();
    // Before the pages are made: keeps `call` under `key` (set or add) and
    // answers true.
    bool keptForPages(const QString& key, std::function<void()> call, bool replaces = true);

    template <typename Iface>
    void makePage(UiHeld<Iface>& held, const SettingsDialogPages::Maker& maker, const char* kind);
    void connectPage(QWidget* page);
    // Made by the first ZD77 load and kept.
    void makeInteractivePage();
    // The hardware page of the device type, made by its first load and kept.
    void makeHardwarePage(int deviceType);

    void prepareZd77Display();
    void prepareZd44Display();
    // The page widget of a page number for the device type, or null.
    QWidget* pageWidget(int page) const;
    void showOnly(QWidget* page);

    // The leave questions; true when the user confirmed.
    bool askAccountEvent(int kind, const QString& name);
    void leaveObs();
    void leaveSlobs();
    void leaveFeedback();
    void onQuitClicked();

    void startVersionCheck();
    void onVersionResult(int result);
    // The General page's answer to its check button.
    void showVersionResult(bool newer);

    IHardwareSettingsPage* hardwarePage() const;

    std::unique_ptr<IAppVersionCheck> m_versionCheck;
    Ui_DialogVantorSettingCtrl* m_ui;
    UiPopupFactory& m_popups;
    SettingsDialogPages m_makers;
    QButtonGroup* m_indicatorGroup = nullptr;
    QButtonGroup* m_pTabGroup = nullptr;

    UiHeld<IMemberSettingsPage> m_member;
    WidgetVantorSettingGeneral* m_general = nullptr;
    UiHeld<IZd77HardwarePage> m_zd77Hardware;
    UiHeld<IZd44HardwarePage> m_zd44Hardware;
    UiHeld<IInteractiveSettingsPage> m_interactive;
    UiHeld<IOutputSettingsPage> m_output;
    UiHeld<IConnectionSettingsPage> m_obs;
    UiHeld<IConnectionSettingsPage> m_slobs;
    WidgetSettingProfiles* m_profiles = nullptr;
    UiHeld<IFeedbackSettingsPage> m_feedback;
    WidgetZd77SettingGuide* m_guide = nullptr;

    int m_currentPage = 0;
    bool m_obsApplied = true;
    QVariant m_pendingObs;
    bool m_slobsApplied = true;
    QVariant m_pendingSlobs;
    QString m_lastAnnouncedVersion;
    int m_deviceType = 0;
    bool m_pagesMade = false;
    int m_keptRows = 0;
    UiDeferredCalls m_kept;

    QPoint m_profilesPos;
    QPoint m_profilesIndicatorPos;
};
