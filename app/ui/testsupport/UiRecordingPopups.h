#pragma once
// A recording popup factory for tests of the UI facade and of the application
// object: install() registers a maker for every kind of UiPopupFactory and a
// recording store page. Every made window is a RecordingPopup that records its
// calls, answers as the test set in `answers` for its kind, and finishes
// exec() at once with that answer (no nested event loop).
//
// The panel editors' dialogs answer like the real ones: a profile event
// message toggles its ask-again box first when the test says so (1000 for
// types 405 and 419, 1001 for 413, 414 and 420, raised at once) and, when
// confirmed, raises its type with the event parameter list (entry 24 the first
// id for 405, 419 and 420; entry 25 the ids for 413) before exec() returns 900.

#include "ui/UiPopupFactory.h"
#include "ui/testsupport/UiRecordingPages.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <memory>

class RecordingPopup : public QDialog,
                       public INewVersionNotice,
                       public IAutoInstallHint,
                       public IPackageInstallWindow,
                       public IProfileImportWindow,
                       public IBusyPopup,
                       public IAccountHint,
                       public ITutorialReview,
                       public IStoreConfirmDialog,
                       public IStoreNotExistDialog,
                       public IStoreInvalidDialog,
                       public IPluginCtrlMenu,
                       public IPastePluginError,
                       public IProfileActionMenu,
                       public IAudioRoutingTable
{
    Q_OBJECT

public:
    struct Answer
    {
        int execResult = 0;
        bool confirm = false;
        bool hintChecked = false;
        bool selectCancel = false;
        bool noAskAutoInstall = false;
        bool noAskNotAutoInstall = false;
        bool importSuccess = false;
        int category = 0;
        QString profileId;
        // Raised through eventDidDispatch while exec() runs, when not 0.
        int eventDuringExec = 0;
        // A profile event message: OK (exec() gives 900 after raising its
        // type) or cancel (execResult); toggleNoAsk raises the ask-again box
        // with noAsk before that.
        bool confirmed = false;
        bool toggleNoAsk = false;
        bool noAsk = false;
    };

    RecordingPopup(UiPopupFactory::Kind kind, const UiPopupFactory::Request& request, const Answer& answer);

    const UiPopupFactory::Kind kind;
    const UiPopupFactory::Request request;
    Answer answer;
    QStringList calls;
    int installState = -1;
    // When set, every popup's calls also go here, as "<kind>.<call>", so they
    // outlive a popup its caller deletes.
    static QStringList* trace;

    template <typename... Args>
    void record(const char* name, const Args&... args)
    {
        calls << UiRecording::callText(name, args...);
        if (trace)
            *trace << QString::number(int(kind)) + QLatin1Char('.') + calls.last();
    }
    void raiseEvent(int id, const QVariant& data = QVariant()) { emit eventDidDispatch(this, id, data); }

    int exec() override;

    void setupVersionInfo(bool forced, const QString& version, const QString& notes) override
    {
        record("setupVersionInfo", forced, version, notes);
    }
    void signalNotifyOutside(bool openSite) override { record("signalNotifyOutside", openSite); }

    void setProfileName(const QString& name) override { record("setProfileName", name); }
    void setInstallableList(const QList<QString>& names) override { record("setInstallableList", names); }
    void recoverNoAsk() override;
    bool isSelectNoAskAndAutoInstall() override { return answer.noAskAutoInstall; }
    bool isSelectNoAskAndNotAutoInstall() override { return answer.noAskNotAutoInstall; }

    void updatePackageIdAndName(const QString& id, const QString& name) override
    {
        record("updatePackageIdAndName", id, name);
    }
    void isDoingUpdate(bool update) override { record("isDoingUpdate", update); }
    void setupInstallState(int state) override
    {
        record("setupInstallState", state);
        installState = state;
    }
    void updateFullInstallationCount(int count) override { record("updateFullInstallationCount", count); }
    void updateFullInstallationProgress() override { record("updateFullInstallationProgress"); }

    void setupImporting() override { record("setupImporting"); }
    void setupImportEnd(bool success) override
    {
        record("setupImportEnd", success);
        answer.importSuccess = success;
    }
    void updateCategoryProfileId(ProfileCategory category, const QString& id) override
    {
        record("updateCategoryProfileId", category, id);
        answer.category = category;
        answer.profileId = id;
    }
    bool isShowingImportSuccess() override { return answer.importSuccess; }
    int getCategory() override { return answer.category; }
    QString getProfileId() override { return answer.profileId; }

    void setupTitle(const QString& title) override { record("setupTitle", title); }
    void setupImage(const QString& path) override { record("setupImage", path); }
    void setupDisplayMessage(const QString& message) override { record("setupDisplayMessage", message); }
    void hideCancelButton() override { record("hideCancelButton"); }

    bool comfirm() override { return answer.confirm; }

    void reviewAllGuide() override { record("reviewAllGuide"); }
    void reviewSingleGuide(int index) override { record("reviewSingleGuide", index); }

    void setName(const QString& name) override { record("setName", name); }
    bool hintChecked() override { return answer.hintChecked; }

    bool isSelectCancel() override { return answer.selectCancel; }

    void errorMessage(const QString& first, const QString& second) override { record("errorMessage", first, second); }

    QString keptPluginId;
    void updatePluginId(QString id) override
    {
        record("updatePluginId", id);
        keptPluginId = id;
    }
    void updateCopyState(bool enable) override { record("updateCopyState", enable); }
    void updatePasteState(bool enable) override { record("updatePasteState", enable); }
    void updateDeleteState(bool enable) override { record("updateDeleteState", enable); }

    void showPluginRemovedPage() override { record("showPluginRemovedPage"); }
    void showPluginOverEdgePage() override { record("showPluginOverEdgePage"); }

    void setupProfileMode(AudioMixer::PanelMode mode) override { record("setupProfileMode", mode); }
    void updateAddProfile(bool enable) override { record("updateAddProfile", enable); }
    void updateCopyProfile(bool enable) override { record("updateCopyProfile", enable); }
    void updateDeleteProfile(bool enable) override { record("updateDeleteProfile", enable); }
    void updateRestoreProfile(bool enable) override { record("updateRestoreProfile", enable); }
    void updateProfileInfo(QList<QString> ids, QString name) override { record("updateProfileInfo", ids, name); }

    void updateRoutingData(AudioMixer::AudioRoutingTable) override { record("updateRoutingData"); }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& data);

private:
    int execProfileEventMessage();
};

namespace UiRecording {
// Answers the next modal window that shows (a real dialog run with exec())
// with a click on its button `name`; the polling timer is a child of `owner`.
void answerNextModal(QObject* owner, const char* name);
} // namespace UiRecording

class UiRecordingPopups
{
public:
    UiRecordingPopups();
    ~UiRecordingPopups();

    // Registers every kind and the store page on the factory.
    void install(UiPopupFactory& factory);

    QHash<int, RecordingPopup::Answer> answers;
    // Every window made, in order (null once deleted).
    QList<QPointer<RecordingPopup>> made;
    QList<UiPopupFactory::Kind> madeKinds;
    QPointer<RecordingSettingsDialog> settingsDialog;
    RecordingStorePage* storePage() const { return m_store.get(); }

    int count(UiPopupFactory::Kind kind) const { return int(madeKinds.count(kind)); }
    // The last window of the kind, or null.
    RecordingPopup* last(UiPopupFactory::Kind kind) const;

private:
    std::unique_ptr<RecordingStorePage> m_store;
};
