// The camera plug-in's ePTZ key: the key face waiting for the webcam engine,
// switched on, and showing its preset's camera picture; the property panel
// waiting for the engine, ready, and with a stored camera the engine no
// longer lists. The states hand the camera service's messages to the action
// (its link to the program's command server is cut, so no live answer
// overrides them).

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "eptz/PluginOptivoEptz.h"
#include "eptz/KxPluginDelegateOptivoEptz.h"

#include "constants/KxRemoteCommands.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;
using namespace KxRemoteCommands;

void installTranslator()
{
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral(":/Optivo/language_en_US.qm")))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    Q_UNUSED(translator);
}

QJsonObject msg(const QString& task, const QJsonValue& params)
{
    return QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("params"), params}};
}

const QJsonArray kCameras{QJsonObject{{"id", "cam-1"}, {"name", "Studio Webcam"}},
                          QJsonObject{{"id", "cam-2"}, {"name", "Desk Camera"}}};

PluginOptivoEptz* action(Context& ctx, const QJsonObject& payload = QJsonObject())
{
    installTranslator();
    auto* a = new PluginOptivoEptz();
    a->init(QStringLiteral("screenshot"),
            payload.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("payload"), payload}});
    QObject::disconnect(a->delegate(), nullptr, a, nullptr);
    ctx.atEnd([a] { delete a; });
    return a;
}

// The camera service's answers up to the enable state of cam-1.
void answer(PluginOptivoEptz* a, int enabledMode, bool listed = true)
{
    a->handleResponse(msg(kUpdateOptivoConnected, QJsonObject{{"connect", true}}));
    a->handleResponse(msg(kUpdateOptivoGraphRunningState, QJsonObject{{"running", true}}));
    a->handleResponse(msg(kUpdateOptivoProfileMode, QJsonObject{{"arMode", false}}));
    a->handleResponse(msg(kUpdateOptivoDeviceList, kCameras));
    if (!listed)
        return;
    a->handleResponse(msg(kUpdateOptivoEptzSupport,
                          QJsonObject{{"deviceId", "cam-1"},
                                      {"support", QJsonObject{{"manual", true}, {"autoframing", true}, {"speakertracking", true}}}}));
    a->handleResponse(msg(kUpdateOptivoEptzEnable,
                          QJsonObject{{"deviceId", "cam-1"}, {"mode", enabledMode}, {"enable", enabledMode > 0}}));
}

QJsonObject stored(int mode, bool liveFeed, const QString& id = QStringLiteral("cam-1"),
                   const QString& name = QStringLiteral("Studio Webcam"))
{
    return QJsonObject{{"version", 1},
                       {"titlelist", QJsonArray{"ePTZ Off", "ePTZ"}},
                       {"iconlist", QJsonArray{":/Optivo/images/mainpage_btn_optivo_eptz_off.svg",
                                               ":/Optivo/images/mainpage_btn_optivo_eptz_on.svg"}},
                       {"deviceId", id}, {"deviceName", name}, {"mode", mode}, {"option", 0}, {"liveFeed", liveFeed}};
}

// A preset's camera picture as the service stores it: a 16:9 frame of a
// room with a person in front.
QString presetPicture(Context& ctx)
{
    auto* dir = new QTemporaryDir();
    ctx.atEnd([dir] { delete dir; });
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wall(0, 0, 0, 720);
    wall.setColorAt(0, QColor(70, 92, 120));
    wall.setColorAt(1, QColor(28, 36, 48));
    p.fillRect(image.rect(), wall);
    p.fillRect(QRect(0, 560, 1280, 160), QColor(92, 70, 52));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(222, 184, 150));
    p.drawEllipse(QPoint(640, 300), 110, 130);
    p.setBrush(QColor(40, 110, 170));
    p.drawRoundedRect(QRect(450, 430, 380, 330), 120, 120);
    p.end();
    const QString path = dir->filePath(QStringLiteral("3.png"));
    image.save(path);
    return path;
}

void addState(UiStateCatalogue& catalogue, const char* view, const char* state, UiStateCatalogue::Prepare prepare)
{
    catalogue.add(UiStateCatalogue::widgetKey(QLatin1String(view)), QLatin1String(state), Model::None, std::move(prepare));
}

} // namespace

void registerOptivoStates(UiStateCatalogue& catalogue)
{
    addState(catalogue, "WidgetOptivoEptzIcon", "launch", [](Context& ctx) {
        return showState(action(ctx)->pluginWidget());
    });
    addState(catalogue, "WidgetOptivoEptzIcon", "on", [](Context& ctx) {
        auto* a = action(ctx, stored(2, false));
        answer(a, 2);
        return showState(a->pluginWidget());
    });
    addState(catalogue, "WidgetOptivoEptzIcon", "preset-image", [](Context& ctx) {
        auto* a = action(ctx, stored(3, true));
        answer(a, 3);
        a->handleResponse(msg(kUpdateOptivoEptzImage,
                              QJsonObject{{"deviceId", "cam-1"}, {"presetIndex", 3}, {"storedPath", presetPicture(ctx)}}));
        return showState(a->pluginWidget());
    });
    addState(catalogue, "WidgetOptivoEptzProperty", "launch", [](Context& ctx) {
        return showState(action(ctx)->propertyWidget());
    });
    addState(catalogue, "WidgetOptivoEptzProperty", "ready", [](Context& ctx) {
        auto* a = action(ctx, stored(3, true));
        answer(a, 3);
        a->handleResponse(msg(kUpdateOptivoEptzImage,
                              QJsonObject{{"deviceId", "cam-1"}, {"presetIndex", 3}, {"storedPath", presetPicture(ctx)}}));
        return showState(a->propertyWidget());
    });
    addState(catalogue, "WidgetOptivoEptzProperty", "missing-camera", [](Context& ctx) {
        auto* a = action(ctx, stored(100, false, QStringLiteral("cam-old"), QStringLiteral("Old USB Camera")));
        answer(a, 0, false);
        return showState(a->propertyWidget());
    });
}
