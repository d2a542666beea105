/*
 * Forwards a plugin host's calls to one service object: start, stop and task calls reach the
 * service, while titles and actions are made without it. Token and port come either in the start
 * object, which startService reads itself, or in a task's payload, which goes through
 * Impl::connect. The unique_ptr in Impl is the state these methods share; null means that nothing
 * runs, and stopService and onTask test for it before they use the service.
 */
#include "StreamlabsDll.h"

#include "SlobsRecordWidget.h"
#include "SlobsSceneWidget.h"
#include "SlobsStreamWidget.h"
#include "SlobsSourceWidget.h"
#include "SlobsAudioWidget.h"
#include "StreamlabsLog.h"
#include "StreamlabsService.h"

#include "constants/OrvPluginCategories.h"

#include <QtCore/QCoreApplication>

namespace {

const char* const kContext = "StreamlabsDll";

// QT_TRANSLATE_NOOP marks the literals for the translation tools and leaves them unchanged;
// mapping() looks them up later. The context written here must equal kContext, or the lookup finds
// no text.
const char* const kTitleKeys[] = {
    QT_TRANSLATE_NOOP("StreamlabsDll", "LAB_SIDEBAR_GROUP_STLOBS"),
    QT_TRANSLATE_NOOP("StreamlabsDll", "LAB_SIDEBAR_STLOBS_MIXER_AUDIO"),
    QT_TRANSLATE_NOOP("StreamlabsDll", "LAB_SIDEBAR_STLOBS_RECORD"),
    QT_TRANSLATE_NOOP("StreamlabsDll", "LAB_SIDEBAR_STLOBS_SCENE"),
    QT_TRANSLATE_NOOP("StreamlabsDll", "LAB_SIDEBAR_STLOBS_SOURCE"),
    QT_TRANSLATE_NOOP("StreamlabsDll", "LAB_SIDEBAR_STLOBS_STREAM"),
};

const QString kToken = QStringLiteral("token");
const QString kPort = QStringLiteral("port");
const QString kPayload = QStringLiteral("payload");

// The object as it may be logged: its token left out.
QJsonObject withoutToken(QJsonObject object)
{
    object.remove(kToken);
    return object;
}

} // namespace

class StreamlabsDll::Impl
{
public:
    std::unique_ptr<StreamlabsService> service;

    // Needs a running service; onTask has checked that. A missing token arrives as an empty
    // string, a missing or non-numeric port as 0.
    void connect(const QJsonObject& payload)
    {
        service->connectSlobs(payload.value(kToken).toString(), payload.value(kPort).toInt(0));
    }
};

StreamlabsDll::StreamlabsDll(QObject* parent)
    : IBuiltInPackageLibrary(kPackageName, parent)
    , d(std::make_unique<Impl>())
{
}

StreamlabsDll::~StreamlabsDll()
{
    qCDebug(lcStreamlabs) << "StreamlabsDll::~StreamlabsDll()";
    // The service's own destructor removes its handler and closes the socket.
    d->service.reset();
}

StreamlabsService* StreamlabsDll::service() const
{
    return d->service.get();
}

QMap<QString, QString> StreamlabsDll::mapping()
{
    QMap<QString, QString> titles;
    // A key without a translation comes back as its own text, so the map holds an entry for it all
    // the same.
    for (const char* key : kTitleKeys)
        titles.insert(QLatin1String(key), QCoreApplication::translate(kContext, key));
    return titles;
}

KXPlugin* StreamlabsDll::makeWidget(const QString& category, int layout)
{
    using namespace OrvPluginCategories;
    qCDebug(lcStreamlabs) << "[dll] makeInstance()" << category << layout;
    KXPlugin* action = nullptr;
    if (category == kStreamlabsStream)
        action = new SlobsStreamWidget();
    else if (category == kStreamlabsRecord)
        action = new SlobsRecordWidget();
    else if (category == kStreamlabsScene)
        action = new SlobsSceneWidget();
    else if (category == kStreamlabsSource)
        action = new SlobsSourceWidget();
    else if (category == kStreamlabsAudio)
        action = new SlobsAudioWidget();
    if (action)
        action->m_category = category;
    return action;
}

void StreamlabsDll::startService(KxInterfaceRcc* rcc, const QJsonObject& init)
{
    // The old service has to unregister before the new one registers under the same task name; the
    // other way round, its removal would take the new handler away.
    stopService();
    qCDebug(lcStreamlabs) << "StreamlabsDll::startService" << withoutToken(init);
    const QString token = init.value(kToken).toString();
    const int port = init.value(kPort).toInt(0);
    d->service = std::make_unique<StreamlabsService>();
    d->service->init(rcc);
    d->service->connectSlobs(token, port);
}

void StreamlabsDll::stopService()
{
    qCDebug(lcStreamlabs) << "StreamlabsDll::stopService" << static_cast<void*>(d->service.get());
    if (!d->service)
        return;
    // Closing pushes a last auth state, so it comes while the service still has its router.
    d->service->closeSlobs();
    d->service->deinit();
    d->service.reset();
}

void StreamlabsDll::onTask(const QJsonObject& task, QJsonObject& result)
{
    Q_UNUSED(result);
    QJsonObject logged = task;
    // The token is cut from a copy, in the payload and at the top level; the calls below still
    // read it from task.
    if (logged.value(kPayload).isObject())
        logged.insert(kPayload, withoutToken(logged.value(kPayload).toObject()));
    logged.remove(kToken);
    qCDebug(lcStreamlabs) << "StreamlabsDll::onMessage" << logged;
    if (!d->service || !task.contains(QStringLiteral("task")))
        return;
    const QString name = task.value(QStringLiteral("task")).toString();
    const QJsonObject payload = task.value(kPayload).toObject();
    if (name == QLatin1String("reconnect")) {
        d->service->closeSlobs();
        d->connect(payload);
    } else if (name == QLatin1String("disconnect")) {
        d->service->closeSlobs();
    } else if (name == QLatin1String("connect")) {
        d->connect(payload);
    }
}
