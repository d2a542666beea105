#pragma once
// The knob-action side of the knob controller, as the plug-in system sees it:
// the plug-in system asks it first, for every category and instance id, whether
// it serves it, and then leaves creation, deletion and event delivery to it.
// KnobController (the knob profile store's controller) implements it; tests use
// a recording fake.

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class KXPlugin;

class IKnobInstanceProvider
{
public:
    virtual ~IKnobInstanceProvider() = default;

    // True when a knob maker is registered for the category.
    virtual bool supports(const QString& category) = 0;
    // Runs the category's maker with the id and the whole create request (its
    // "payload" reaches the action); the id, or empty text without a maker.
    virtual QString createKnobInstance(const QString& id, const QString& category,
                                       const QJsonObject& request) const = 0;
    // True when a knob action with that instance id is held.
    virtual bool exists(const QString& id) = 0;
    // 0 when the action was deleted, -1 when the id is unknown.
    virtual int deleteKnobInstance(const QString& id) = 0;
    // Hands the event to the action named by its "target"; the action may
    // write its answer into reply.
    virtual void sendEventToKnob(const QJsonObject& event, QJsonObject& reply) = 0;
    // Hands an event meant for every action (no "target") to each held knob
    // action.
    virtual void sendEventToAllKnobs(const QJsonObject& event) { (void)event; }

    // The knob categories of the plug-in libraries the program loaded: the
    // plug-in system hands them over when it is appended. `serves` tells
    // whether a loaded library lists the category as a knob; `make` returns a
    // new, uninitialised action of that category (owned by the caller) or null.
    struct LibraryKnobMaker
    {
        std::function<bool(const QString& category)> serves;
        std::function<KXPlugin*(const QString& category)> make;
    };
    virtual void setLibraryKnobMaker(LibraryKnobMaker maker) { (void)maker; }
    // Deletes the held actions of these categories: called before their
    // library is unloaded. The number deleted.
    virtual int dropLibraryKnobs(const QStringList& categories)
    {
        (void)categories;
        return 0;
    }
};
