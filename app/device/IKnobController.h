#pragma once
// The knob profile and placement operations the ZD44 dealer uses. The knob
// controller of the knob profile store implements it; the device controller
// hands the dealer a maker of controllers (production: the real one, handed
// over by the application object; tests: an in-memory fake).
//
// Profile ids may be empty: the store then uses its active profile.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class IKnobInstanceProvider;
class QWidget;

class IKnobController
{
public:
    virtual ~IKnobController() = default;

    // Initialises the profile store and the knob makers; called once.
    virtual void init() = 0;

    // The knob-action side the plug-in system takes (never null).
    virtual IKnobInstanceProvider* knobInstances() = 0;

    // Profiles: each returns the store's reply unless said otherwise.
    virtual QJsonArray queryKnobProfileList() = 0;   // [{"id","title",…}], empty on "error"
    virtual QJsonObject queryRecentProfile() = 0;    // "result" → {"id"}
    virtual QJsonObject createProfile(const QString& title) = 0;
    virtual QJsonObject deleteProfile(const QString& profileId) = 0;
    virtual QJsonObject updateProfileTitle(const QString& profileId, const QString& title) = 0;
    virtual QJsonObject setCurrentProfile(const QString& profileId) = 0;
    virtual QJsonObject duplicateProfile(const QString& profileId) = 0;
    virtual QJsonObject restoreDefaultProfile() = 0;

    // Knob placement.
    virtual QJsonArray queryKnobList(const QString& profileId) = 0;  // [{"id","category","x",…}]
    virtual QJsonObject createKnob(const QString& category, int x, const QString& profileId) = 0;
    virtual QJsonObject deleteKnob(const QString& knobId, const QString& profileId) = 0;
    virtual QJsonObject updateKnobPos(const QString& knobId, int x, const QString& profileId) = 0;
    virtual QString queryKnobId(int x, const QString& profileId) const = 0;  // empty when none
    virtual int queryKnobPosX(const QString& knobId, const QString& profileId) = 0;  // -1 when unknown

    // Knob actions of a profile.
    virtual QJsonArray loadKnobs(const QString& profileId) = 0;
    virtual QJsonObject unloadKnobs(const QString& profileId) = 0;  // {"result":true} or {"error":-1}

    // The action's widgets, null when the id is unknown.
    virtual QWidget* queryKnobPluginWidget(const QString& knobId) = 0;
    virtual QWidget* queryKnobPropertyWidget(const QString& knobId) = 0;
};

// Makes one knob controller (no parent); the dealer owns what it returns.
using KnobControllerMaker = std::function<std::unique_ptr<IKnobController>()>;
