/*
 * Keeps profiles and their knobs in plain lists and answers from them, mostly as JSON objects with
 * a "result" or an "error" entry. An empty profile id stands for the current profile wherever the
 * lookup in profile() is used without a check before it. The loaded ids, the instance ids and two
 * widgets per knob change together in load() and unload(), so a knob can be in a profile without
 * being loaded. Lookups of a knob's id, position or widgets leave no entry in the call log.
 */
#pragma once
// An in-memory knob controller for the tests of the ZD44 dealer and of the
// work above it: profiles with their knobs, the knob actions that are loaded,
// and a plain QWidget per loaded action. Every call is recorded as a
// "name(args)" text. The knob profile store's KnobController replaces it in
// the program. Needs Qt6::Widgets and a QApplication.

#include "device/IKnobController.h"
#include "device/IKnobControllerSink.h"
#include "plugins/api/IKnobInstanceProvider.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <map>
#include <memory>

namespace DealerTest {

// The knob-action side: records what the plug-in system asks.
class RecordingKnobInstances : public IKnobInstanceProvider
{
public:
    QStringList calls;
    QSet<QString> categories; // categories a maker is registered for
    // Filled and emptied by the controller's load() and unload(); createKnobInstance, being const,
    // adds nothing here.
    QSet<QString> instances;

    bool supports(const QString& category) override
    {
        calls << QStringLiteral("supports(%1)").arg(category);
        return categories.contains(category);
    }
    QString createKnobInstance(const QString& id, const QString& category, const QJsonObject&) const override
    {
        return categories.contains(category) ? id : QString();
    }
    bool exists(const QString& id) override { return instances.contains(id); }
    // QSet::remove tells whether the id was present, so a second delete of the same id answers -1.
    // The controller's own loaded set and widgets stay as they are.
    int deleteKnobInstance(const QString& id) override { return instances.remove(id) ? 0 : -1; }
    void sendEventToKnob(const QJsonObject& event, QJsonObject&) override
    {
        // The log keeps the event's target alone, and the second object is left unwritten.
        calls << QStringLiteral("sendEventToKnob(%1)").arg(event.value(QStringLiteral("target")).toString());
    }
};

class RecordingKnobController : public IKnobController
{
public:
    struct Knob
    {
        QString id;
        QString category;
        // -1 is also what queryKnobPosX answers for an unknown knob, so a knob without a position
        // cannot be told from a missing one there.
        int x = -1;
    };
    struct Profile
    {
        QString id;
        QString title;
        QList<Knob> knobs;
    };

    // Separate from instances.calls: the order between the two logs is not kept.
    QStringList calls;
    QList<Profile> profiles;         // in list order
    // Changed here by setCurrentProfile alone. Adding or deleting profiles leaves it, so it can
    // name a profile that is gone, and lookups with an empty id then find nothing.
    QString current;                 // the current profile's id
    QString defaultProfileId;        // what restoreDefaultProfile restores; empty: the first profile
    QSet<QString> failingCategories; // createKnob answers {"error": 404} for these
    QSet<QString> loaded;            // knob ids whose action is loaded
    RecordingKnobInstances instances;

    // Adds a profile with knobs given as {id, category, x}; loads nothing.
    Profile& addProfile(const QString& id, const QString& title, QList<Knob> knobs = {})
    {
        profiles.append(Profile{id, title, std::move(knobs)});
        // The reference points into the list; it must not be used after another profile is added
        // or removed.
        return profiles.last();
    }
    // The key-face widget of a loaded knob action, or null.
    QWidget* widget(const QString& knobId) const
    {
        // find() rather than operator[], which would insert an empty entry for an unknown id.
        const auto it = m_widgets.find(knobId);
        return it == m_widgets.end() ? nullptr : it->second.get();
    }
    Profile* profile(const QString& profileId)
    {
        // Callers that must not fall back to the current profile check for an empty id themselves,
        // as deleteProfile and setCurrentProfile do.
        const QString id = profileId.isEmpty() ? current : profileId;
        for (Profile& p : profiles)
            if (p.id == id)
                return &p;
        return nullptr;
    }
    const Profile* profile(const QString& profileId) const
    {
        // The other overload modifies no member, so the cast only saves a second copy of the
        // search.
        return const_cast<RecordingKnobController*>(this)->profile(profileId);
    }

    void init() override { calls << QStringLiteral("init()"); }
    IKnobInstanceProvider* knobInstances() override { return &instances; }

    QJsonArray queryKnobProfileList() override
    {
        calls << QStringLiteral("queryKnobProfileList()");
        QJsonArray out;
        for (const Profile& p : profiles)
            out.append(QJsonObject{{"id", p.id}, {"title", p.title}});
        return out;
    }
    QJsonObject queryRecentProfile() override
    {
        calls << QStringLiteral("queryRecentProfile()");
        return QJsonObject{{"result", QJsonObject{{"id", current}}}};
    }
    QJsonObject createProfile(const QString& title) override
    {
        calls << QStringLiteral("createProfile(%1)").arg(title);
        // Profiles and knobs draw from one counter: on a fresh controller createProfile gives NP1
        // and a createKnob after it gives NK2.
        const QString id = QStringLiteral("NP%1").arg(m_next++);
        addProfile(id, title.isEmpty() ? QStringLiteral("default_knob_profile_title") : title);
        return QJsonObject{{"result", QJsonObject{{"id", id}}}};
    }
    QJsonObject deleteProfile(const QString& profileId) override
    {
        calls << QStringLiteral("deleteProfile(%1)").arg(profileId);
        for (qsizetype i = 0; i < profiles.size(); ++i)
            if (!profileId.isEmpty() && profiles[i].id == profileId) {
                // Removes the list entry alone: loaded knobs of the profile keep their widgets and
                // ids. The return directly after it means the shifted indexes are not used again.
                profiles.removeAt(i);
                return QJsonObject{{"result", true}};
            }
        return QJsonObject{{"error", "No such profile"}};
    }
    QJsonObject updateProfileTitle(const QString& profileId, const QString& title) override
    {
        calls << QStringLiteral("updateProfileTitle(%1,%2)").arg(profileId, title);
        Profile* p = profile(profileId);
        if (!p)
            return QJsonObject{{"error", "No such profile"}};
        p->title = title;
        return QJsonObject{{"result", true}};
    }
    QJsonObject setCurrentProfile(const QString& profileId) override
    {
        calls << QStringLiteral("setCurrentProfile(%1)").arg(profileId);
        // Without the check for empty, profile() would find the current profile and current would
        // be overwritten with an empty id.
        if (profileId.isEmpty() || !profile(profileId))
            return QJsonObject{{"error", "No such profile"}};
        current = profileId;
        return QJsonObject{{"result", true}};
    }
    QJsonObject duplicateProfile(const QString& profileId) override
    {
        calls << QStringLiteral("duplicateProfile(%1)").arg(profileId);
        const Profile* source = profile(profileId);
        if (!source)
            return QJsonObject{{"error", "No such profile"}};
        // A copy, not a reference: source points into profiles, and the append below may move the
        // elements.
        Profile copy = *source;
        copy.id = QStringLiteral("NP%1").arg(m_next++);
        // Renames the copy's knobs; the non-const loop detaches the shared list, so the source
        // keeps its ids. With m_next at 4 and two knobs the copy gets NP4, NK5 and NK6. None of
        // them is loaded.
        for (Knob& k : copy.knobs)
            k.id = QStringLiteral("NK%1").arg(m_next++);
        profiles.append(copy);
        return QJsonObject{{"result", QJsonObject{{"profile_id", copy.id}}}};
    }
    QJsonObject restoreDefaultProfile() override
    {
        calls << QStringLiteral("restoreDefaultProfile()");
        // With no default set and no profiles, the empty id goes through to profile(), which finds
        // nothing and leads to the error below.
        Profile* p =
            profile(defaultProfileId.isEmpty() && !profiles.isEmpty() ? profiles.first().id : defaultProfileId);
        if (!p)
            return QJsonObject{{"error", "No such profile"}};
        // Unloading comes before the clear because the ids are read from the list being cleared.
        // The profile keeps its id and title and ends up without knobs.
        for (const Knob& k : std::as_const(p->knobs))
            unload(k.id);
        p->knobs.clear();
        return QJsonObject{{"result", true}};
    }

    QJsonArray queryKnobList(const QString& profileId) override
    {
        calls << QStringLiteral("queryKnobList(%1)").arg(profileId);
        QJsonArray out;
        // An unknown profile gives an empty array, the same answer as a profile without knobs.
        if (const Profile* p = profile(profileId))
            for (const Knob& k : p->knobs)
                out.append(QJsonObject{{"id", k.id}, {"category", k.category}, {"x", k.x}});
        return out;
    }
    QJsonObject createKnob(const QString& category, int x, const QString& profileId) override
    {
        calls << QStringLiteral("createKnob(%1,%2,%3)").arg(category).arg(x).arg(profileId);
        Profile* p = profile(profileId);
        // Refused before the counter moves, so a failed creation uses up no id and leaves the
        // profile unchanged.
        if (!p || failingCategories.contains(category))
            return QJsonObject{{"error", 404}};
        const QString id = QStringLiteral("NK%1").arg(m_next++);
        p->knobs.append(Knob{id, category, x});
        load(id);
        return QJsonObject{{"result", QJsonObject{{"id", id}}}};
    }
    QJsonObject deleteKnob(const QString& knobId, const QString& profileId) override
    {
        calls << QStringLiteral("deleteKnob(%1,%2)").arg(knobId, profileId);
        Profile* p = profile(profileId);
        // The knob must be loaded: one that is merely listed in the profile gets the error and
        // stays.
        if (!p || !loaded.contains(knobId))
            return QJsonObject{{"error", "Knob Id  not found"}};
        unload(knobId);
        p->knobs.removeIf([&](const Knob& k) { return k.id == knobId; });
        return QJsonObject{{"result", true}};
    }
    QJsonObject updateKnobPos(const QString& knobId, int x, const QString& profileId) override
    {
        calls << QStringLiteral("updateKnobPos(%1,%2,%3)").arg(knobId).arg(x).arg(profileId);
        if (Knob* k = knob(knobId, profileId)) {
            // Positions are not checked for being taken. If two knobs share one, queryKnobId
            // returns the first in list order.
            k->x = x;
            return QJsonObject{{"result", true}};
        }
        return QJsonObject{{"error", "Knob Id  not found"}};
    }
    QString queryKnobId(int x, const QString& profileId) const override
    {
        if (const Profile* p = profile(profileId))
            for (const Knob& k : p->knobs)
                if (k.x == x)
                    return k.id;
        return QString();
    }
    int queryKnobPosX(const QString& knobId, const QString& profileId) override
    {
        const Knob* k = knob(knobId, profileId);
        return k ? k->x : -1;
    }

    QJsonArray loadKnobs(const QString& profileId) override
    {
        calls << QStringLiteral("loadKnobs(%1)").arg(profileId);
        QJsonArray out;
        if (const Profile* p = profile(profileId))
            for (const Knob& k : p->knobs) {
                load(k.id);
                // Ids that were loaded before are reported as well, since load() accepts repeats.
                out.append(k.id);
            }
        return out;
    }
    QJsonObject unloadKnobs(const QString& profileId) override
    {
        calls << QStringLiteral("unloadKnobs(%1)").arg(profileId);
        const Profile* p = profile(profileId);
        if (!p)
            return QJsonObject{{"error", -1}};
        // The knobs stay in the profile with their positions, so loadKnobs can bring them back
        // with new widgets.
        for (const Knob& k : p->knobs)
            unload(k.id);
        return QJsonObject{{"result", true}};
    }

    QWidget* queryKnobPluginWidget(const QString& knobId) override { return widget(knobId); }
    QWidget* queryKnobPropertyWidget(const QString& knobId) override
    {
        const auto it = m_properties.find(knobId);
        return it == m_properties.end() ? nullptr : it->second.get();
    }

private:
    Knob* knob(const QString& knobId, const QString& profileId)
    {
        if (Profile* p = profile(profileId))
            for (Knob& k : p->knobs)
                if (k.id == knobId)
                    return &k;
        return nullptr;
    }
    void load(const QString& id)
    {
        loaded.insert(id);
        instances.instances.insert(id);
        // A repeated load keeps the existing widgets, so pointers handed out earlier stay valid.
        if (m_widgets.find(id) == m_widgets.end()) {
            m_widgets[id] = std::make_unique<QWidget>();
            m_properties[id] = std::make_unique<QWidget>();
        }
    }
    // Destroys both widgets, which ends pointers got from widget() or the query methods. An id
    // that is not loaded changes nothing.
    void unload(const QString& id)
    {
        loaded.remove(id);
        instances.instances.remove(id);
        m_widgets.erase(id);
        m_properties.erase(id);
    }

    int m_next = 1;
    // std::map because its values may be move-only; Qt's implicitly shared maps need copyable
    // ones.
    std::map<QString, std::unique_ptr<QWidget>> m_widgets;
    std::map<QString, std::unique_ptr<QWidget>> m_properties;
};

// The plug-in system's side that takes the knob controller.
class RecordingKnobControllerSink : public IKnobControllerSink
{
public:
    // Plain pointers in order of arrival; the sink does not delete them.
    QList<IKnobController*> appended;
    void append(IKnobController* controller) override { appended << controller; }
};

} // namespace DealerTest
