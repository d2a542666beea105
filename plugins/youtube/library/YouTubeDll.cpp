#include "YouTubeDll.h"

#include "ChatboxSessionManager.h"
#include "OrvWebEngineStart.h"
#include "PluginYoutubeLiveChatbox.h"
#include "PluginYoutubeLiveSubscribe.h"
#include "PluginYoutubeWatching.h"
#include "YoutubeLiveServices.h"
#include "YoutubeLog.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QCoreApplication>

namespace {

const char* const kContext = "YouTubeDll";

const char* const kTitleKeys[] = {
    QT_TRANSLATE_NOOP("YouTubeDll", "LAB_SIDEBAR_GROUP_YT"),
    QT_TRANSLATE_NOOP("YouTubeDll", "LAB_SIDEBAR_YT_MESSAGE"),
    QT_TRANSLATE_NOOP("YouTubeDll", "LAB_SIDEBAR_YT_WATCH"),
    QT_TRANSLATE_NOOP("YouTubeDll", "LAB_SIDEBAR_YT_CHATBOX"),
};

} // namespace

class YouTubeDll::Impl
{
public:
    std::unique_ptr<YoutubeLiveServices> services;
};

YouTubeDll::YouTubeDll(QObject* parent)
    : IBuiltInPackageLibrary(kPackageName, parent)
    , d(std::make_unique<Impl>())
{
}

YouTubeDll::~YouTubeDll()
{
    qCDebug(lcYoutube) << "YouTubeDll::~YouTubeDll()";
    d->services.reset();
}

YoutubeLiveServices* YouTubeDll::service() const
{
    return d->services.get();
}

QMap<QString, QString> YouTubeDll::mapping()
{
    QMap<QString, QString> titles;
    for (const char* key : kTitleKeys)
        titles.insert(QLatin1String(key), QCoreApplication::translate(kContext, key));
    return titles;
}

KXPlugin* YouTubeDll::makeWidget(const QString& category, int layout)
{
    using namespace OrvPluginCategories;
    qCDebug(lcYoutube) << "[dll] makeInstance()" << category << layout;
    KXPlugin* action = nullptr;
    if (category == kYoutubeWatching)
        action = new PluginYoutubeWatching(layout);
    else if (category == kYoutubeSubscribe)
        action = new PluginYoutubeLiveSubscribe(layout);
    else if (category == kYoutubeChatbox)
        action = new PluginYoutubeLiveChatbox(layout);
    if (action)
        action->m_category = category;
    return action;
}

void YouTubeDll::startService(KxInterfaceRcc* rcc, const QJsonObject& options)
{
    stopService();
    qCDebug(lcYoutube) << "YouTubeDll::startService" << options;
    qCDebug(lcYoutube) << "[YouTubeDll::startService] cbsm port" << ChatboxSessionManager::getInstance()->getListeningPort();
    // The live services read every figure from hidden web pages: where the
    // web engine cannot start, they stay off (the program's rule for what
    // needs the engine); the actions then get no results.
    if (!OrvWebEngineStart::available()) {
        qCWarning(lcYoutube).noquote() << "[YouTubeDll::startService] the web engine cannot start,"
                                       << OrvWebEngineStart::unavailableReason() << "- the live services are off";
        return;
    }
    d->services = std::make_unique<YoutubeLiveServices>();
    d->services->init(rcc);
}

void YouTubeDll::stopService()
{
    qCDebug(lcYoutube) << "YouTubeDll::stopService" << static_cast<void*>(d->services.get());
    if (!d->services)
        return;
    d->services->deinit();
    d->services.reset();
}

void YouTubeDll::onTask(const QJsonObject& task, QJsonObject& reply)
{
    Q_UNUSED(reply);
    qCDebug(lcYoutube) << "YouTubeDll::onMessage" << task;
    if (task.value(QStringLiteral("task")).toString() == QLatin1String("suspend") && d->services)
        d->services->suspenWebview();
}
