#pragma once
// Makes the windows that the UI facade opens but other work builds: the
// settings dialog, the tutorials and what's-new guide, the update notices, the
// package and profile windows, the busy pop-ups, the companion installer, the
// several-devices message, the account hints, the store confirmations and the
// driver-activation guide; and hands out the store page.
//
// A maker is registered per kind by the work that builds the dialog (message,
// profile and tutorial dialogs; cloud account and updates; widget store;
// settings dialog shell; driver-extension activation guide). A kind without a
// maker yields no window: the facade then gives a question its refusing
// answer and skips a notice or progress window with a warning, so nothing is
// installed, removed or re-logged without the user's yes.
//
// Each made dialog implements the interface below that its kind names; the
// facade connects its finished(int) and, where it has one, its
// eventDidDispatch(QObject*, int, const QVariant&) signal.
//
// The panel editors open their own dialogs through the same factory: the
// context menu of an action, the paste error, the confirmation messages, the
// profile action menu and the audio routing table. The message, profile and
// tutorial dialogs register the first four, the ZD77 microphone DSP editors
// the routing table. Without a maker a panel gets no window: a question counts
// as declined, a menu does not open and an error page is only logged
// (makeForPanel warns once per kind).

#include "records/AudioMixerRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class QDialog;
class QJsonObject;
class QWidget;

class UiPopupFactory
{
public:
    enum Kind : int
    {
        SettingsDialog,        // ISettingsDialogPage, no parent
        Zd77Tutorial,          // ITutorialReview; parent: the ZD77 panel or the setup guide
        Zd77WhatsNew,          // parent: the ZD77 panel
        Zd44Tutorial,          // parent: the ZD44 panel; deletes itself when closed
        NewVersionNotice,      // INewVersionNotice
        AutoInstallHint,       // IAutoInstallHint
        PackageInstallWindow,  // IPackageInstallWindow
        ProfileImportWindow,   // IProfileImportWindow
        BusyPopup,             // IBusyPopup
        CompanionInstaller,    // number: the companion application kind
        MultiDeviceMessage,    //
        AccountHint,           // IAccountHint; number: event kind (6 hint or "ApplySetting", 7 log in again,
                               // 8 "FEEDBACK" report the problem), name
        StoreInstallHint,      // IStoreConfirmDialog
        StoreRemoveHint,       // IStoreConfirmDialog
        StoreNotExist,         // IStoreNotExistDialog
        StoreInvalid,          // IStoreInvalidDialog
        DriverActivationGuide, // answers 2 when the driver is enabled and active
        PrivacyDialog,         // number: the permission style (0 accessibility, 1 microphone); answers 0 or 1
        RestartMessage,        // number: the language index the texts are shown in; only closes
        // The panel editors' dialogs; each has eventDidDispatch.
        PluginCtrlMenu,      // IPluginCtrlMenu; parent: the panel
        PastePluginError,    // IPastePluginError; modal, no parent
        ProfileEventMessage, // number: the event type; ids: its ids; name: its text; parent: the panel
        ProfileActionMenu,   // IProfileActionMenu; parent: the panel
        AudioRoutingTable,   // IAudioRoutingTable; no parent; hidden, not deleted, on close
        // The Streamlabs settings page's hosted entry, made without parent.
        StreamlabsTokenEntry, // IStreamlabsTokenEntry; accepted() after each edit, finished(1) after Apply
        // The multi-action editor's question before a widget is downloaded.
        MultiActionLeave, // no parent; answers 1 leave, 0 stay
        // The linked-accounts page's notice that the one Spotify account is
        // listed already; DialogSpotifyWarning of the Spotify account dialogs.
        SpotifyWarning, // no parent; run application-modal; only closes
    };

    struct Request
    {
        QWidget* parent = nullptr;
        int number = 0;
        QString name;
        QStringList ids; // a message's ids (ProfileEventMessage)
    };

    using Maker = std::function<QDialog*(const Request&)>;
    // Gives the store's single window (a QWidget implementing IStorePage).
    using StorePageGetter = std::function<QWidget*()>;

    UiPopupFactory();
    ~UiPopupFactory();
    UiPopupFactory(const UiPopupFactory&) = delete;
    UiPopupFactory& operator=(const UiPopupFactory&) = delete;

    void setMaker(Kind kind, Maker maker);
    bool hasMaker(Kind kind) const;
    // A new window of the kind, or null when no maker is registered.
    QDialog* make(Kind kind, const Request& request) const;
    QDialog* make(Kind kind) const { return make(kind, Request()); }
    // As make(), for a panel editor: without a maker it logs one warning per
    // kind for the life of the factory.
    QDialog* makeForPanel(Kind kind, const Request& request) const;

    void setStorePage(StorePageGetter getter);
    QWidget* storePage() const;

    static QString toString(Kind kind);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The new-version notice.
class INewVersionNotice
{
public:
    virtual ~INewVersionNotice() = default;
    virtual void setupVersionInfo(bool forced, const QString& version, const QString& notes) = 0;
    // Reports the user's answer as event 803 or 807 with the given "openSite".
    virtual void signalNotifyOutside(bool openSite) = 0;
};

// Asks whether to install the packages an imported profile needs.
class IAutoInstallHint
{
public:
    virtual ~IAutoInstallHint() = default;
    virtual void setProfileName(const QString& name) = 0;
    virtual void setInstallableList(const QList<QString>& names) = 0;
    virtual void recoverNoAsk() = 0;
    virtual bool isSelectNoAskAndAutoInstall() = 0;
    virtual bool isSelectNoAskAndNotAutoInstall() = 0;
};

// The package installation progress window; raises 2004.
class IPackageInstallWindow
{
public:
    virtual ~IPackageInstallWindow() = default;
    virtual void updatePackageIdAndName(const QString& id, const QString& name) = 0;
    virtual void isDoingUpdate(bool update) = 0;
    virtual void setupInstallState(int state) = 0; // 0 downloading, 1 installing
    virtual void updateFullInstallationCount(int count) = 0;
    virtual void updateFullInstallationProgress() = 0;
};

// The profile import window.
class IProfileImportWindow
{
public:
    enum ProfileCategory : int
    {
        CategoryNone = 0,
        CategoryHotkey = 100,
        CategoryMixer = 200,
        CategoryDsp = 300,
    };

    virtual ~IProfileImportWindow() = default;
    virtual void setupImporting() = 0;
    virtual void setupImportEnd(bool success) = 0;
    virtual void updateCategoryProfileId(ProfileCategory category, const QString& id) = 0;
    virtual bool isShowingImportSuccess() = 0;
    virtual int getCategory() = 0;
    virtual QString getProfileId() = 0;
};

// A busy pop-up (profile switching, package removal).
class IBusyPopup
{
public:
    virtual ~IBusyPopup() = default;
    virtual void setupTitle(const QString& title) = 0;
    virtual void setupImage(const QString& path) = 0;
    virtual void setupDisplayMessage(const QString& message) = 0;
    virtual void hideCancelButton() = 0;
};

// The ZD77 tutorial's lesson reviews, run before exec().
class ITutorialReview
{
public:
    virtual ~ITutorialReview() = default;
    // All thirteen lessons from the first.
    virtual void reviewAllGuide() = 0;
    // One lesson (0 is the first).
    virtual void reviewSingleGuide(int index) = 0;
};

// The account hint and the log-in-again question.
class IAccountHint
{
public:
    virtual ~IAccountHint() = default;
    virtual bool comfirm() = 0; // spelled as the dialog names it
};

// The store's install and remove confirmations; result 1 confirms.
class IStoreConfirmDialog
{
public:
    virtual ~IStoreConfirmDialog() = default;
    virtual void setName(const QString& name) = 0;
    virtual bool hintChecked() = 0;
};

class IStoreNotExistDialog
{
public:
    virtual ~IStoreNotExistDialog() = default;
    virtual bool isSelectCancel() = 0;
};

class IStoreInvalidDialog
{
public:
    virtual ~IStoreInvalidDialog() = default;
    virtual void errorMessage(const QString& first, const QString& second) = 0;
};

// The context menu of a placed action: Copy raises 0, Paste 1 with the kept
// instance id, Delete 2; each click hides the menu.
class IPluginCtrlMenu
{
public:
    virtual ~IPluginCtrlMenu() = default;
    virtual void updatePluginId(QString id) = 0;
    // Enables Copy as given; Paste is enabled when an id is kept.
    virtual void updateCopyState(bool enable) = 0;
    virtual void updatePasteState(bool enable) = 0;
    virtual void updateDeleteState(bool enable) = 0;
};

// The paste error; the caller picks a page and runs exec().
class IPastePluginError
{
public:
    virtual ~IPastePluginError() = default;
    virtual void showPluginRemovedPage() = 0;
    virtual void showPluginOverEdgePage() = 0;
};

// The entry of the Streamlabs Desktop token and port, hosted by the
// Streamlabs settings page. Each edit by the user emits the dialog's
// accepted(), Apply its finished(1); the page then reads token() and port().
class IStreamlabsTokenEntry
{
public:
    virtual ~IStreamlabsTokenEntry() = default;
    // Shows and keeps the stored pair.
    virtual void updateSlobsData(QString token, int port) = 0;
    // The entries count as applied.
    virtual void slobsApply() = 0;
    // Shows the kept pair again.
    virtual void restoreSlobsData() = 0;
    // The pair as entered at the last edit or Apply (empty and -1 before).
    virtual QString token() const = 0;
    virtual int port() const = 0;
};

// The profile action menu of a panel or of the DSP page. Its entries open the
// profile event message of the current mode and re-raise its events as the
// menu's own; export and import raise 347, 349, 351 or 353.
class IProfileActionMenu
{
public:
    virtual ~IProfileActionMenu() = default;
    virtual void setupProfileMode(AudioMixer::PanelMode mode) = 0;
    virtual void updateAddProfile(bool enable) = 0;
    virtual void updateCopyProfile(bool enable) = 0;
    virtual void updateDeleteProfile(bool enable) = 0;
    virtual void updateRestoreProfile(bool enable) = 0;
    virtual void updateProfileInfo(QList<QString> ids, QString name) = 0;
};

// The audio routing table window; raises 76 and 53 from its buttons.
class IAudioRoutingTable
{
public:
    virtual ~IAudioRoutingTable() = default;
    virtual void updateRoutingData(AudioMixer::AudioRoutingTable table) = 0;
};
