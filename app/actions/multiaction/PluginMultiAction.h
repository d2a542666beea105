#pragma once
// The multi-action ("com.orvane.system.multiaction"): one key runs an ordered
// list of steps, each an action instance of its own that the application
// creates, stores and runs on request, with a pause after each step. The
// action keeps only the steps' ids, categories, titles and pauses
// (MultiActionModel); it reaches the step instances through its own client of
// the command server (KxPluginDelegateMultiAction), and the multi-action
// editor page edits the list through IMultiActionDelegate.
//
// The run: an app-triggered event starts the run (step 0 at once, the face
// shows entry 0 "Stop Action") or stops it; each later step follows after the
// pause of the one before (KxActionScheduler); a step whose category the
// application does not list as supported is skipped without a pause; after
// the last step's pause the face shows entry 1 again. A stop cancels the
// pending step. A multi-action with a single step runs it and stays idle.
//
// GUI thread only.

#include "actions/multiaction/MultiActionModel.h"

#include "KXPlugin.h"
#include "plugins/api/IMultiActionProvider.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <functional>
#include <memory>
#include <optional>

class KxActionScheduler;
class KxPluginDelegateMultiAction;
class WidgetIconMultiAction;
class WidgetPropertyMultiAction;

class PluginMultiAction : public KXPlugin, public IMultiActionProvider, public IMultiActionDelegate
{
    Q_OBJECT
public:
    static constexpr int kRunning = 0;
    static constexpr int kIdle = 1;
    static constexpr int kSupportQueryDelayMs = 100;
    static constexpr int kRestoreDelayMs = 1000;

    explicit PluginMultiAction(QObject* parent = nullptr);
    ~PluginMultiAction() override;

    // --- the action frame ---
    bool init(const QString& id, const QJsonObject& settings) override;
    // Always answers "success": true.
    void eventReceived(const QJsonObject& event, QJsonObject& reply) override;
    QWidget* pluginWidget() override;
    QWidget* propertyWidget() override;
    QString actionTitle() const override { return actionTitle(QString()); }
    QString actionIconFilePath() const override { return actionIconFilePath(QString()); }
    int onKeyUpEvent(const QJsonObject& event) override;
    int onKeyDownEvent(const QJsonObject& event) override;
    int onAppTriggeredEvent(const QJsonObject& event) override;
    int onSetSettingsEvent(const QJsonObject& payload) override;
    int onSyncUI() override;
    bool init(const QString& id) override;
    bool initWithDefault() override;
    bool initWithPayload(const QJsonObject& payload) override;
    bool initWithPreset(const QJsonObject& preset) override;

    IMultiActionDelegate* queryMultiActionDelegate() override { return this; }

    // --- the step list (the editor's side) ---
    void accept(IMultiActionEditor* editor) override;
    void ignore(IMultiActionEditor* editor) override;
    void setScheduler(KxActionScheduler* scheduler) override;
    int queryActionListInfo(QJsonArray& list) override;
    // An index outside the order is clamped into it.
    int insertAction(const QString& category, QString& actionId, int index, const QString& title,
                     const QJsonObject& payload) override;
    int deleteAction(const QString& actionId) override;
    int editActionTitle(const QString& actionId, const QString& title) override;
    int editActionDelayTime(const QString& actionId, int delayMs) override;
    int editActionDelayTimeUnit(const QString& actionId, TimeUnit unit) override;
    // An index outside the order is clamped into it.
    int changeActionIndex(const QString& actionId, int index) override;
    int actionIndexOf(const QString& actionId) override;
    int actionDelayTime(const QString& actionId) override;
    TimeUnit actionDelayTimeUnitType(const QString& actionId) override;
    QString actionTitle(const QString& actionId) const override;
    QString actionIconFilePath(const QString& actionId) const override;
    void queryPropertyView(const QString& actionId) override;
    int queryActionItemInfo(const QString& actionId, QJsonObject& info) override;
    int runAction(int index) override;

    // --- the run ---
    int startExecuteActions();
    int stopExecuteActions();
    // Stores the state and shows its face entry; idle also drops the
    // pending step.
    void setRunningState(int state);
    bool isCategorySupport(const QString& category) const;
    void schedulerDoNext(bool ran, int delayMs, int nextIndex);
    bool anyCategoryUnsupport() const;
    void notifyListDataExecute(const QString& stepId);

    int runningState() const { return m_runState; }
    const MultiActionModel& model() const { return m_model; }
    bool isFirstLayout() const { return m_firstLayout; }
    IMultiActionEditor* editor() const { return m_editor; }
    KxActionScheduler* scheduler() const { return m_scheduler.get(); }
    KxPluginDelegateMultiAction* client() const { return m_client.get(); }
    WidgetIconMultiAction* face() const { return m_face; }
    WidgetPropertyMultiAction* panel() const { return m_panel; }

private:
    void writeAndSend();
    void requestReindex();
    void updateHint();
    void initResponseHandlers();
    void onResponse(const QJsonObject& message);
    void onRegistered(const QJsonObject& message);
    void onStepIdsChanged(const QJsonObject& message);
    void onSupportListChanged(const QJsonObject& message);
    void restoreInstances();
    void onPanelTitleChanged(int index, const QString& title);
    void onPanelAssetChanged(int index, const QString& path);
    void onViewAttributeChanged(const KxDisplayViewAttribute& attribute);

    WidgetIconMultiAction* m_face = nullptr;      // owned; no parent
    WidgetPropertyMultiAction* m_panel = nullptr; // owned; no parent
    std::unique_ptr<KxPluginDelegateMultiAction> m_client;
    IMultiActionEditor* m_editor = nullptr; // not owned
    std::unique_ptr<KxActionScheduler> m_scheduler;
    int m_runState = kIdle;
    MultiActionModel m_model;
    QHash<QString, std::function<void(const QJsonObject&)>> m_handlers;
    bool m_firstLayout = false;
    std::optional<QSet<QString>> m_supported;
};
