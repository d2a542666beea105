#pragma once
// How the plug-in system and the multi-action editor page reach the step list
// of one multi-action instance. The multi-action action
// (app/actions/multiaction/PluginMultiAction) implements IMultiActionProvider
// and answers itself as its IMultiActionDelegate. Tests use fakes.
//
// Everything is called on the GUI thread.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

class KxActionScheduler;

// The editor page that shows one multi-action; the multi-action only keeps
// the pointer between accept() and ignore().
class IMultiActionEditor
{
public:
    virtual ~IMultiActionEditor() = default;
    // A step's settings changed; the page refreshes what it shows of it.
    virtual void actionParamChanged(const QString& actionId) = 0;
};

class IMultiActionDelegate
{
public:
    // How the editor shows a step's delay; the delay itself is always in
    // milliseconds.
    enum class TimeUnit
    {
        Millisecond = 1,
        Second = 2,
    };

    virtual ~IMultiActionDelegate() = default;

    virtual void accept(IMultiActionEditor* editor) = 0;
    virtual void ignore(IMultiActionEditor* editor) = 0;
    // Takes ownership; binding the scheduler to this delegate is the caller's.
    virtual void setScheduler(KxActionScheduler* scheduler) = 0;
    // The step information objects ("id", "category", "title", "titlePreset",
    // "delay", "unit") in step order; returns how many.
    virtual int queryActionListInfo(QJsonArray& list) = 0;
    // Writes the new step's id into actionId; returns the number of steps.
    virtual int insertAction(const QString& category, QString& actionId, int index, const QString& title,
                             const QJsonObject& payload) = 0;
    // The number of steps afterwards, -1 for an unknown id.
    virtual int deleteAction(const QString& actionId) = 0;
    virtual int editActionTitle(const QString& actionId, const QString& title) = 0;
    virtual int editActionDelayTime(const QString& actionId, int delayMs) = 0;
    virtual int editActionDelayTimeUnit(const QString& actionId, TimeUnit unit) = 0;
    // The step's index before the move, -1 when it was not in the order.
    virtual int changeActionIndex(const QString& actionId, int index) = 0;
    virtual int actionIndexOf(const QString& actionId) = 0;
    virtual int actionDelayTime(const QString& actionId) = 0;
    virtual TimeUnit actionDelayTimeUnitType(const QString& actionId) = 0;
    virtual QString actionTitle(const QString& actionId) const = 0;
    virtual QString actionIconFilePath(const QString& actionId) const = 0;
    virtual void queryPropertyView(const QString& actionId) = 0;
    // 1 when the step exists (its keys added to info), else 0.
    virtual int queryActionItemInfo(const QString& actionId, QJsonObject& info) = 0;
    // Runs step index of a running multi-action; -1 when the run is not
    // running or has ended, else 0.
    virtual int runAction(int index) = 0;
};

class IMultiActionProvider
{
public:
    virtual ~IMultiActionProvider() = default;

    // Never null; not owned by the caller.
    virtual IMultiActionDelegate* queryMultiActionDelegate() = 0;
};
