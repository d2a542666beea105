// The partner action's message handling: one JSON object per line, each
// handed to an action with three states both as a package request (version 2)
// and as an application event. Besides not crashing: the state shown stays
// one of the three, and the settings object keeps exactly its seven keys.
// Package requests come from widget programs and pages the user installed.

#include "FuzzSupport.h"

#include "plugins/widgetpackage/PluginPartnerAction.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

namespace {

PluginPartnerAction* action = nullptr;

const QStringList kSettingsKeys{QStringLiteral("displayView"), QStringLiteral("icon_height"),
                                QStringLiteral("icon_width"),  QStringLiteral("iconlist"),
                                QStringLiteral("payload"),     QStringLiteral("titlelist"),
                                QStringLiteral("version")};

void checkAction()
{
    FuzzSupport::check(action->stateIndex() >= 0 && action->stateIndex() < action->stateCount(),
                       "the state shown is one of the states");
    FuzzSupport::check(action->settingsObject().keys() == kSettingsKeys, "the settings object keeps its seven keys");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    FuzzSupport::ensureApp<QApplication>();
    WidgetConfig config;
    config.title = QStringLiteral("Title");
    config.width = 1;
    config.height = 1;
    for (int i = 0; i < 3; ++i)
        config.states.append(WidgetState{i, QStringLiteral("state %1").arg(i), QString()});
    // Never launched: it gets no command-server greeting.
    action = new PluginPartnerAction;
    action->setPartnerActionInfo(config);
    action->m_id = QStringLiteral("X");
    action->initWithDefault();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    for (const QByteArray& line : lines) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject())
            continue;
        QJsonObject request;
        action->eventReceived(document.object(), request, 2);
        checkAction();
        QJsonObject event;
        action->eventReceived(document.object(), event);
        FuzzSupport::check(event.contains(QStringLiteral("success")) != event.contains(QStringLiteral("error")),
                           "an application event is answered with success or error");
        checkAction();
    }
    // The face's pending picture and grabs go now: no event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
