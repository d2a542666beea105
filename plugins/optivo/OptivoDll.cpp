/*
 * Builds the plug-in's camera actions by category, hands out its translated titles and runs the
 * camera service. The service lives in m_service from startService to stopService, and service()
 * gives null outside that span. The destructor also ends the shared client and the global engine
 * connector, so nothing here may be used by other objects afterwards.
 */
#include "OptivoDll.h"

#include "OptivoLog.h"
#include "engine/COptivoConnector.h"
#include "engine/OptivoClient.h"
#include "eptz/OptivoService.h"
#include "eptz/PluginOptivoEptz.h"
#include "keys/PluginOptivoEffect.h"
#include "keys/PluginOptivoFilter.h"
#include "keys/PluginOptivoRtxEffect.h"
#include "keys/PluginOptivoSnapshot.h"
#include "knobs/PluginKnobOptivoFocus.h"
#include "knobs/PluginKnobOptivoZoom.h"
#include "knobs/PluginOptivoImage.h"

#include "KXPlugin.h"
#include "constants/OrvPluginCategories.h"

namespace {

// These keys are looked up at run time, so each must match the translation source text exactly.
// Where no translation is found, tr() gives the key itself back.
const char* const kTitleKeys[] = {
    "LAB_FILTERS_TITLE",
    "LAB_EFFECTS_TITLE",
    "LAB_SNAPSHOT_TITLE",
    "LAB_RTXEFFECT_TITLE",
    "LAB_SIDEBAR_KNOBS_OPTIVO_ZOOM",
    "LAB_SIDEBAR_KNOBS_OPTIVO_IMAGE",
    "LAB_SIDEBAR_KNOBS_OPTIVO_FOCUS",
};

} // namespace

OptivoDll::OptivoDll(QObject* parent) : IBuiltInPackageLibrary(kPackageName, parent) {}

OptivoDll::~OptivoDll()
{
    qCDebug(lcOptivo) << "OptivoDll::~OptivoDll()";
    m_service.reset();
    // Nothing of the library may run once the loader unmaps it: the knob
    // action's connector and a face connector still held go with the object.
    OptivoClient::deleteInstance();
    // The write lock stays held through the delete and the reset to null, so a thread that takes
    // the lock to read the pointer sees a whole connector or null. The lock is not recursive, so
    // the connector's destructor must not take it.
    QWriteLocker lock(&g_locker_Optivo);
    delete g_OptivoConnector;
    g_OptivoConnector = nullptr;
}

QMap<QString, QString> OptivoDll::mapping()
{
    QMap<QString, QString> titles;
    for (const char* key : kTitleKeys)
        titles.insert(QLatin1String(key), tr(key));
    return titles;
}

// The layout is only logged and has no say in which action is made.
KXPlugin* OptivoDll::makeWidget(const QString& category, int layout)
{
    using namespace OrvPluginCategories;
    qCDebug(lcOptivo) << "[dll] makeInstance()" << category << layout;
    KXPlugin* action = nullptr;
    // The camera actions come with their classes, in this order: effect,
    // ePTZ, filter, RTX effect, snapshot, zoom, focus, image.
    if (category == kOptivoEffect)
        action = new OrvPluginOptivo::PluginOptivoEffect();
    else if (category == kOptivoEptz)
        action = new PluginOptivoEptz();
    else if (category == kOptivoFilter)
        action = new OrvPluginOptivo::PluginOptivoFilter();
    else if (category == kOptivoRtxEffect)
        action = new OrvPluginOptivo::PluginOptivoRtxEffect();
    else if (category == kOptivoSnapshot)
        action = new OrvPluginOptivo::PluginOptivoSnapshot();
    else if (category == kOptivoZoom) {
        qCDebug(lcOptivo) << "with KnobController only" << category;
        action = new OrvPluginOptivo::PluginKnobOptivoZoom();
    }
    else if (category == kOptivoFocus) {
        qCDebug(lcOptivo) << "with KnobController only" << category;
        action = new OrvPluginOptivo::PluginKnobOptivoFocus();
    }
    else if (category == kOptivoImage) {
        qCWarning(lcOptivo) << "with KnobController only" << category;
        action = new OrvPluginOptivo::PluginOptivoImage();
    }
    // The category is set after construction, so an action's constructor cannot read it yet.
    if (action)
        action->m_category = category;
    return action;
}

void OptivoDll::startService(KxInterfaceRcc* rcc, const QJsonObject& payload)
{
    // A second start ends the running service first, so two never run side by side. The payload is
    // only logged.
    stopService();
    qCDebug(lcOptivo) << "OptivoDll::startService" << payload;
    m_service = std::make_unique<OptivoService>();
    m_service->init(rcc);
}

void OptivoDll::stopService()
{
    qCDebug(lcOptivo) << "OptivoDll::stopService" << static_cast<void*>(m_service.get());
    if (!m_service)
        return;
    m_service->deinit();
    m_service.reset();
}

// Tasks are only logged, and the reply is left as the caller passed it.
void OptivoDll::onTask(const QJsonObject& task, QJsonObject&)
{
    qCDebug(lcOptivo) << "OptivoDll::onMessage" << task;
}
