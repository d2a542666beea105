// The step list, the run and the command-server exchanges of PluginMultiAction.

#include "actions/multiaction/PluginMultiAction.h"

#include "actions/ActionsLog.h"
#include "actions/frame/ActionPayload.h"
#include "actions/multiaction/KxActionScheduler.h"
#include "actions/multiaction/KxPluginDelegateMultiAction.h"
#include "actions/multiaction/MultiActionWidgets.h"

#include "OrvClock.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUuid>

namespace {
const QString kTag = QStringLiteral("[MultiAction]");
// In the requests below "pluginId" carries the multi-action's own id and "actionId" the id of one
// step.
const QString kPluginId = QStringLiteral("pluginId");
const QString kActionId = QStringLiteral("actionId");
const QString kParams = QStringLiteral("params");
} // namespace

// --- the editor ---

void PluginMultiAction::accept(IMultiActionEditor* editor)
{
    // An editor still registered is logged but replaced, so the latest accept() wins.
    if (m_editor)
        qCCritical(lcActions) << "It should not appear editor now";
    m_editor = editor;
}

void PluginMultiAction::ignore(IMultiActionEditor* editor)
{
    // The comparison lets an editor that has been replaced sign off late without clearing its
    // successor.
    if (editor == m_editor)
        m_editor = nullptr;
}

void PluginMultiAction::setScheduler(KxActionScheduler* scheduler)
{
    // Takes ownership and destroys the previous scheduler. Null is accepted: setRunningState() and
    // schedulerDoNext() check for it.
    m_scheduler.reset(scheduler);
}

int PluginMultiAction::queryActionListInfo(QJsonArray& list)
{
    // The caller's list is replaced, not extended. Ids without a step are left out, so the count
    // returned can be lower than the length of the order.
    list = QJsonArray();
    for (const QString& id : m_model.order())
        if (const MultiActionStep* s = m_model.step(id))
            list.append(s->info());
    return int(list.size());
}

int PluginMultiAction::queryActionItemInfo(const QString& actionId, QJsonObject& info)
{
    const MultiActionStep* s = m_model.step(actionId);
    if (!s)
        return 0;
    const QJsonObject fields = s->info();
    // Merged into the caller's object: equal keys are overwritten, others stay. For an unknown id
    // the object is untouched and the result is 0.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        info.insert(it.key(), it.value());
    return 1;
}

void PluginMultiAction::requestReindex()
{
    // Sends the complete order, not the change, so it must be called after the model has been
    // altered.
    m_client->requestReindex(
        QJsonObject{{kPluginId, m_id}, {QStringLiteral("actionList"), QJsonArray::fromStringList(m_model.order())}});
}

int PluginMultiAction::insertAction(const QString& category, QString& actionId, int index, const QString& title,
                                    const QJsonObject& payload)
{
    // The id is made here and handed back through actionId, so the caller can address the step
    // without waiting for the server.
    actionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // With three steps, 9 becomes 3 (append) and -2 becomes 0. The request and the model use the
    // same clamped value and so agree on the place.
    const int at = qBound(0, index, int(m_model.order().size()));
    m_client->requestCreateInstances(QJsonObject{{kPluginId, m_id},
                                                 {kActionId, actionId},
                                                 {QStringLiteral("category"), category},
                                                 {QStringLiteral("title"), title},
                                                 {QStringLiteral("index"), at},
                                                 {QStringLiteral("payload"), payload}});
    MultiActionStep s;
    s.category = category;
    s.title = title;
    // Keeps the title given at insertion. editActionTitle() changes only title, while
    // restoreInstances() sends titlePreset.
    s.titlePreset = title;
    s.id = actionId;
    m_model.insert(at, s);
    // Follows both the create request and the model insert, so the order it sends includes the new
    // step, which the server has already been asked to create.
    requestReindex();
    writeAndSend();
    // Ends a run in progress: the scheduler holds a plain index, and an insert shifts the steps
    // behind it.
    setRunningState(kIdle);
    return m_model.stepCount();
}

int PluginMultiAction::deleteAction(const QString& actionId)
{
    // Removal from the model comes first; an unknown id returns -1 before any request is sent.
    if (!m_model.remove(actionId)) {
        qCCritical(lcActions) << "id not found" << actionId;
        return -1;
    }
    m_client->requestDeleteInstances(QJsonObject{{kActionId, actionId}});
    requestReindex();
    writeAndSend();
    // The deleted step may have been the one whose category was unsupported, so the hint is worked
    // out again.
    updateHint();
    return m_model.stepCount();
}

int PluginMultiAction::editActionTitle(const QString& actionId, const QString& title)
{
    if (MultiActionStep* s = m_model.step(actionId)) {
        qCDebug(lcActions).noquote() << kTag << "Title Changed" << title;
        s->title = title;
    }
    // Reached for an unknown id too: the model is then unchanged, but the record is still sent and
    // the step count returned.
    writeAndSend();
    return m_model.stepCount();
}

int PluginMultiAction::editActionDelayTime(const QString& actionId, int delayMs)
{
    if (MultiActionStep* s = m_model.step(actionId)) {
        s->delay = delayMs;
        qCDebug(lcActions).noquote() << kTag << "Delay Time Changed" << delayMs;
    }
    writeAndSend();
    return m_model.stepCount();
}

int PluginMultiAction::editActionDelayTimeUnit(const QString& actionId, TimeUnit unit)
{
    if (MultiActionStep* s = m_model.step(actionId)) {
        // Stored beside the delay and not applied to it: a delay of 1500 reaches the scheduler as
        // 1500 whatever the unit.
        s->unit = unit;
        qCDebug(lcActions).noquote() << kTag << "Delay Time Unit Changed" << int(unit);
    }
    writeAndSend();
    return m_model.stepCount();
}

int PluginMultiAction::changeActionIndex(const QString& actionId, int index)
{
    // Returns the value from move(), not the step count that the edit methods return. The new
    // order and the record are sent whatever that value is.
    const int from = m_model.move(actionId, index);
    requestReindex();
    writeAndSend();
    return from;
}

int PluginMultiAction::actionIndexOf(const QString& actionId)
{
    // The step is looked up first, so an id that stands in the order without a step also gives -1.
    return m_model.step(actionId) ? int(m_model.order().indexOf(actionId)) : -1;
}

int PluginMultiAction::actionDelayTime(const QString& actionId)
{
    const MultiActionStep* s = m_model.step(actionId);
    // -1 marks an unknown step, since 0 is a valid pause. The unit query below has no such mark
    // and answers Millisecond.
    return s ? s->delay : -1;
}

IMultiActionDelegate::TimeUnit PluginMultiAction::actionDelayTimeUnitType(const QString& actionId)
{
    const MultiActionStep* s = m_model.step(actionId);
    return s ? s->unit : TimeUnit::Millisecond;
}

QString PluginMultiAction::actionTitle(const QString& actionId) const
{
    // The overload without arguments passes an empty id and gets this empty text.
    if (actionId.isEmpty())
        return QStringLiteral("");
    const MultiActionStep* s = m_model.step(actionId);
    return s ? s->title : QString();
}

QString PluginMultiAction::actionIconFilePath(const QString&) const
{
    return QStringLiteral("");
}

void PluginMultiAction::queryPropertyView(const QString& actionId)
{
    m_client->queryPropertyView(QJsonObject{{kActionId, actionId}});
}

// --- the run ---

void PluginMultiAction::setRunningState(int state)
{
    m_runState = state;
    // Any state but running drops the pending step. The scheduler is tested because it is created
    // only in init(), and the state can be set before that.
    if (state != kRunning && m_scheduler)
        m_scheduler->cancel();
    m_face->setIconTitle(m_model.titleList.value(state));
    m_face->setIconAsset(m_model.iconList.value(state));
}

int PluginMultiAction::startExecuteActions()
{
    const QStringList& order = m_model.order();
    if (order.isEmpty())
        return -1;
    const MultiActionStep* first = m_model.step(order.first());
    if (!first)
        return 0;
    // Id and delay are copied before the trigger request, so nothing after it reads through the
    // pointer into the model, even if the model changes meanwhile.
    const QString firstId = first->id;
    const int firstDelay = first->delay;
    const bool ran = isCategorySupport(first->category);
    if (ran)
        notifyListDataExecute(firstId);
    // -1 is no failure here: a single step has been triggered if its category is supported, but no
    // run follows and the face stays idle.
    if (order.size() < 2)
        return -1;
    // Must precede the scheduling, because runAction() refuses to work unless the state is
    // kRunning.
    setRunningState(kRunning);
    // With supported steps and pauses of 500, 200 and 0, step 0 runs now, step 1 after 500 ms and
    // step 2 after 700 ms; index 3 then ends the run.
    schedulerDoNext(ran, firstDelay, 1);
    return 0;
}

int PluginMultiAction::stopExecuteActions()
{
    setRunningState(kIdle);
    return 0;
}

int PluginMultiAction::runAction(int index)
{
    // A reminder that still arrives after a stop ends here without triggering anything.
    if (m_runState != kRunning)
        return -1;
    // Also the normal end of a run: the last step schedules index + 1, which equals the size of
    // the order, and that call returns the face to idle.
    if (index < 0 || index >= m_model.order().size()) {
        setRunningState(kIdle);
        return -1;
    }
    const QString id = m_model.order().at(index);
    if (id.isEmpty()) {
        setRunningState(kIdle);
        return -1;
    }
    const MultiActionStep* s = m_model.step(id);
    if (!s)
        return 0;
    // Copied before the trigger request, for the same reason as in startExecuteActions().
    const int delay = s->delay;
    qCDebug(lcActions).noquote() << kTag << "[MultiAction][RunAction]" << index << delay;
    bool ran = false;
    if (isCategorySupport(s->category)) {
        notifyListDataExecute(id);
        ran = true;
    } else {
        qCDebug(lcActions).noquote() << kTag << "This category not support " + s->category;
    }
    schedulerDoNext(ran, delay, index + 1);
    return 0;
}

void PluginMultiAction::schedulerDoNext(bool ran, int delayMs, int nextIndex)
{
    if (!m_scheduler)
        return;
    // The step's own pause is dropped: an unsupported step with a delay of 3000 makes the next
    // index due after 0 ms.
    if (!ran) {
        m_scheduler->setReminder(0, nextIndex);
        return;
    }
    // nextIndex - 1 is the step that has just run.
    qCDebug(lcActions).noquote() << kTag << "[RunAction]" << nextIndex - 1 << delayMs;
    m_scheduler->setReminder(delayMs, nextIndex);
}

bool PluginMultiAction::isCategorySupport(const QString& category) const
{
    // Until the first support list arrives m_supported has no value and every category counts as
    // unsupported, so a run started that early triggers no step.
    return m_supported && !m_supported->isEmpty() && m_supported->contains(category);
}

bool PluginMultiAction::anyCategoryUnsupport() const
{
    // Stops at the first unsupported step. An empty order gives false, which hides the hint.
    for (const QString& id : m_model.order()) {
        const MultiActionStep* s = m_model.step(id);
        if (s && !isCategorySupport(s->category)) {
            qCWarning(lcActions).noquote() << "[PluginMultiAction][anyCategoryUnsupport][Find a unsupport category]"
                                           << m_id << s->category;
            return true;
        }
    }
    return false;
}

void PluginMultiAction::notifyListDataExecute(const QString& stepId)
{
    m_client->requestTriggerInstance(QJsonObject{{kActionId, stepId}});
}

void PluginMultiAction::updateHint()
{
    if (anyCategoryUnsupport())
        m_panel->showHint();
    else
        m_panel->hideHint();
}

// --- the command server ---

void PluginMultiAction::initResponseHandlers()
{
    // Emptied first, so a repeated init() rebuilds the table from nothing.
    m_handlers.clear();
    m_handlers.insert(KxRemoteCommands::kRegisterToServer, [this](const QJsonObject& m) { onRegistered(m); });
    m_handlers.insert(KxRemoteCommands::kUpdateMultiActionList, [this](const QJsonObject& m) { onStepIdsChanged(m); });
    m_handlers.insert(KxRemoteCommands::kUpdatePackageSupportCategories,
                      [this](const QJsonObject& m) { onSupportListChanged(m); });
}

void PluginMultiAction::onResponse(const QJsonObject& message)
{
    if (!message.contains(QStringLiteral("task")))
        return;
    // constFind() adds no entry for an unknown task. operator[] on a non-const table would insert
    // an empty function, and calling that throws.
    const auto handler = m_handlers.constFind(message.value(QStringLiteral("task")).toString());
    if (handler != m_handlers.constEnd())
        (*handler)(message);
}

void PluginMultiAction::onRegistered(const QJsonObject&)
{
    // Order after registration: subscribe at once, ask for the supported categories after 100 ms,
    // and re-create stored steps after 1000 ms if the payload was of version 1 or lower.
    m_client->subscribeSubjects({KxRemoteSubjects::kSubjectMultiAction, KxRemoteSubjects::kSubjectPackageCategories});
    OrvClock::singleShot(kSupportQueryDelayMs, this,
                         [this] { m_client->querySupportCatgoryList(QJsonObject{{kPluginId, m_id}}); });
    if (m_firstLayout)
        OrvClock::singleShot(kRestoreDelayMs, this, [this] { restoreInstances(); });
}

void PluginMultiAction::restoreInstances()
{
    // Works on a copy of the order and looks up each step afresh, so a model change between
    // requests cannot disturb the loop. A missing step leaves a gap: if the second of three is
    // absent, the indexes sent are 0 and 2.
    const QStringList order = m_model.order();
    for (int i = 0; i < order.size(); ++i) {
        const MultiActionStep* s = m_model.step(order.at(i));
        if (!s)
            continue;
        m_client->requestCreateInstances(QJsonObject{{kPluginId, m_id},
                                                     {kActionId, s->id},
                                                     {QStringLiteral("category"), s->category},
                                                     {QStringLiteral("title"), s->titlePreset},
                                                     {QStringLiteral("index"), i},
                                                     {QStringLiteral("payload"), s->payload}});
    }
    // One record after all requests, not one for each step.
    writeAndSend();
}

void PluginMultiAction::onStepIdsChanged(const QJsonObject& message)
{
    const QJsonObject params = message.value(kParams).toObject();
    // The id is required here, because step ids belong to one multi-action; messages meant for
    // another are ignored.
    if (params.isEmpty() || !params.contains(kPluginId) || params.value(kPluginId).toString() != m_id)
        return;
    for (const QJsonValue& element : params.value(QStringLiteral("actions")).toArray()) {
        const QJsonObject entry = element.toObject();
        const int x = entry.value(QStringLiteral("x")).toInt(0);
        // An entry with x 2 and id "b" asks the model to give position 2 the id "b". A refusal is
        // only logged, and the remaining entries are still handled.
        if (!m_model.renumber(x, entry.value(QStringLiteral("id")).toString()))
            qCWarning(lcActions).noquote() << kTag << "step id not changed at" << x;
    }
    writeAndSend();
}

void PluginMultiAction::onSupportListChanged(const QJsonObject& message)
{
    const QJsonObject params = message.value(kParams).toObject();
    if (params.isEmpty() || !params.contains(QStringLiteral("supportList")))
        return;
    // Here the id is optional: a list without one applies to whichever multi-action receives it,
    // and only a different id is turned away.
    if (params.contains(kPluginId) && params.value(kPluginId).toString() != m_id)
        return;
    // Built afresh and not merged, so a category missing from the new list stops being supported.
    // An empty list leaves none supported.
    QSet<QString> supported;
    for (const QJsonValue& category : params.value(QStringLiteral("supportList")).toArray())
        supported.insert(category.toString());
    m_supported = supported;
    // Runs after the assignment because it judges the steps by m_supported.
    updateHint();
}
