#pragma once

#include "device/IKnobController.h"
#include "plugins/api/IKnobInstanceProvider.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

class KXPlugin;
class KnobProfileSystem;

// The application's side of the ZD44's knob actions. It owns the knob
// profile store, turns each profile and placement operation of the ZD44
// dealer into store requests, creates and deletes the knob actions (owned,
// kept by instance id) and carries settings events between them and the
// store. The plug-in system reaches it through IKnobInstanceProvider for the
// two knob categories and for every instance id it holds.
//
// The knob action classes register their factories through
// registerKnobAction(): PluginKnobAudioInput and PluginKnobAudioOutput, built
// later with the built-in audio actions, do so at start-up; tests register a
// recording action. A category whose factory is missing is still served for
// placement, but no action is made for it (a warning is logged). The knob
// categories of a loaded plug-in library are served through the maker the
// plug-in system sets (setLibraryKnobMaker); their actions are dropped before
// the library goes.
class KnobController : public QObject, public IKnobController, public IKnobInstanceProvider
{
    Q_OBJECT

public:
    using KnobActionFactory = std::function<KXPlugin*()>;

    static constexpr const char* kDefaultTitle = "default_knob_profile_title";

    // The store works in `configDir` (default: the configuration folder).
    explicit KnobController(QObject* parent = nullptr, const QString& configDir = QString());
    ~KnobController() override;

    // Process-wide: the action class made for one of the two knob categories;
    // an empty factory removes it. False (nothing kept) for any other category.
    static bool registerKnobAction(const QString& category, KnobActionFactory factory);

    // IKnobController
    void init() override;
    IKnobInstanceProvider* knobInstances() override { return this; }
    QJsonArray queryKnobProfileList() override;
    QJsonObject queryRecentProfile() override;
    QJsonObject createProfile(const QString& title) override;
    QJsonObject deleteProfile(const QString& profileId) override;
    QJsonObject updateProfileTitle(const QString& profileId, const QString& title) override;
    QJsonObject setCurrentProfile(const QString& profileId) override;
    QJsonObject duplicateProfile(const QString& profileId) override;
    QJsonObject restoreDefaultProfile() override;
    QJsonArray queryKnobList(const QString& profileId) override;
    QJsonObject createKnob(const QString& category, int x, const QString& profileId) override;
    QJsonObject deleteKnob(const QString& knobId, const QString& profileId) override;
    QJsonObject updateKnobPos(const QString& knobId, int x, const QString& profileId) override;
    QString queryKnobId(int x, const QString& profileId) const override;
    int queryKnobPosX(const QString& knobId, const QString& profileId) override;
    QJsonArray loadKnobs(const QString& profileId) override;
    QJsonObject unloadKnobs(const QString& profileId) override;
    QWidget* queryKnobPluginWidget(const QString& knobId) override;
    QWidget* queryKnobPropertyWidget(const QString& knobId) override;

    QJsonObject queryDefaultProfile();

    // IKnobInstanceProvider
    bool supports(const QString& category) override;
    QString createKnobInstance(const QString& id, const QString& category, const QJsonObject& request) const override;
    bool exists(const QString& id) override;
    int deleteKnobInstance(const QString& id) override;
    void sendEventToKnob(const QJsonObject& event, QJsonObject& reply) override;
    void sendEventToAllKnobs(const QJsonObject& event) override;
    void setLibraryKnobMaker(LibraryKnobMaker maker) override;
    int dropLibraryKnobs(const QStringList& categories) override;

    // The store (owned); for tests and the settings backup's checks.
    KnobProfileSystem* profileSystem() const { return m_profiles.get(); }

public slots:
    void knobSentEvent(const QJsonObject& event);

private:
    using Maker = std::function<bool(const QString& id, const QJsonObject& param)>;

    void createKnobMaker();
    QJsonObject request(const QString& method, const QJsonObject& params = {}, bool withParams = true) const;
    bool makeKnobAction(const QString& category, const QString& id, const QJsonObject& param) const;
    void destroyAction(KXPlugin* action) const;

    std::unique_ptr<KnobProfileSystem> m_profiles;
    // Instance id → knob action (owned). Changed by the const creation that
    // the plug-in system calls, hence mutable.
    mutable QMap<QString, KXPlugin*> m_knobs;
    QMap<QString, Maker> m_makers;
    LibraryKnobMaker m_library;
};
