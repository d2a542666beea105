// The Spotify account dialogs: the one-account warning through the program's
// pop-up factory; the client-info dialog empty and with stored values (the
// secret masked); the waiting dialog in its browser, profile and failed
// phases. The six simple key actions (next, previous, repeat, shuffle,
// volume up and down), made by the library object's makeWidget, each face
// and pane as made, authorised with an active device, and with the
// "premium required" pane; their agents subscribe at the program's command
// server, which sends the pushes. The play/pause face valid and invalid, its
// pane with devices, with a stored device missing from the list, and empty.
// The now-playing widget in each layout stopped and playing (the album
// picture from an https server of the program's own) and its pane. A
// visible translation key fails the state.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "LoopbackHttpServer.h"
#include "actions/BaseSpotifyWidget.h"
#include "actions/SpotifyAgent.h"
#include "actions/SpotifyInfoUi.h"
#include "actions/SpotifyInfoWidget.h"
#include "actions/SpotifyPlayWidget.h"
#include "actions/SpotifySimpleAction.h"
#include "dialogs/SpotifyDialogs.h"
#include "hub/MainController.h"
#include "library/SpotifyDll.h"
#include "remote/RemoteCommandController.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QTranslator>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <memory>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The plug-in's English catalogue, installed once for the program.
void installTranslator()
{
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral(":/Spotify/language_en_US.qm")))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    Q_UNUSED(translator);
}

// The dialog shown, or null (and the state failed) when a text is a key.
QWidget* checked(Context& ctx, QDialog* dialog)
{
    ctx.adopt(dialog);
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisibleTo(dialog) && label->text().contains(QLatin1String("LAB_"))) {
            ctx.fail(QStringLiteral("a key shown: %1").arg(label->text()));
            return nullptr;
        }
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->text().contains(QLatin1String("LAB_"))) {
            ctx.fail(QStringLiteral("a key shown: %1").arg(button->text()));
            return nullptr;
        }
    return showState(dialog);
}

QWidget* clientInfo(Context& ctx, bool stored)
{
    installTranslator();
    auto* dialog = new DialogSpotifyClientInfo(nullptr);
    if (stored)
        dialog->editExistedClientInfo(QStringLiteral("5f1c0a7e9d8b4c2a"), QStringLiteral("a-client-secret"));
    return checked(ctx, dialog);
}

QWidget* waiting(Context& ctx, int phase)
{
    installTranslator();
    auto* dialog = new DialogSpotifyWaiting(nullptr);
    if (phase == 1)
        dialog->enterRequestUserProfilePhase();
    else if (phase == 2)
        dialog->enterRequestFailedPhase(QStringLiteral("0: "));
    return checked(ctx, dialog);
}

const QString kSubject = QStringLiteral("remote.subject.spotify");


// How the action is shown: as made, authorised with an active device, or
// with a free account.
enum class Setup { Made, Ready, Premium };

// The action made by the library object with the payload, subscribed at
// the program's command server; null (and the state failed) otherwise.
BaseSpotifyWidget* subscribedAction(Context& ctx, const QString& category, int layout = 0,
                                    const QJsonObject& payload = QJsonObject())
{
    installTranslator();
    static SpotifyDll* dll = new SpotifyDll(QCoreApplication::instance());
    if (!ctx.app().commandServer()) {
        ctx.fail(QStringLiteral("no command server"));
        return nullptr;
    }
    auto* action = qobject_cast<BaseSpotifyWidget*>(dll->makeWidget(category, layout));
    if (!action) {
        ctx.fail(QStringLiteral("no action for ") + category);
        return nullptr;
    }
    ctx.atEnd([action] { delete action; });
    // The server's answer to the action's subscription (the base ignores it).
    auto subscribed = std::make_shared<bool>(false);
    action->agent()->addRccEventHandler(QStringLiteral("remote.command.subscribe.subject"),
                                        [subscribed](const QJsonObject&) { *subscribed = true; });
    action->init(QStringLiteral("screenshot"), payload.isEmpty() ? QJsonObject() : QJsonObject{{"payload", payload}});
    if (!Context::waitFor([&] { return *subscribed; }, 20000)) {
        ctx.fail(QStringLiteral("the action did not subscribe"));
        return nullptr;
    }
    return action;
}

// The widget shown, or null (and the state failed) when a text is a key.
QWidget* shownWithoutKeys(Context& ctx, QWidget* widget)
{
    for (QLabel* label : widget->findChildren<QLabel*>())
        if (label->isVisibleTo(widget) && label->text().contains(QLatin1String("LAB_"))) {
            ctx.fail(QStringLiteral("a key shown: %1").arg(label->text()));
            return nullptr;
        }
    return showState(widget);
}

void authorize(Context& ctx, bool premium = true)
{
    ctx.app().commandServer()->sendSubjectMessage(
        kSubject, QJsonObject{{"task", "SpotifyQueryAuthorizationState"},
                              {"params", true},
                              {"configs", QJsonObject{{"product", premium ? "premium" : "free"}, {"user id", "listener"}}}});
}

QWidget* keyAction(Context& ctx, const QString& category, Setup setup, bool pane)
{
    BaseSpotifyWidget* action = subscribedAction(ctx, category);
    if (!action)
        return nullptr;
    RemoteCommandController* server = ctx.app().commandServer();
    if (setup != Setup::Made) {
        const bool ready = setup == Setup::Ready;
        authorize(ctx, ready);
        server->sendSubjectMessage(
            kSubject, QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"},
                                  {"params", QJsonObject{{"is_playing", true},
                                                         {"repeat_state", 2},
                                                         {"shuffle_state", true},
                                                         {"device", QJsonObject{{"id", "desk"}, {"name", "Desk Speaker"},
                                                                                {"volume", 40}}}}}});
        const SpotifyState wanted = ready ? kSpotifyStateAuthorized : kSpotifyStatePremiumRequired;
        auto* simple = qobject_cast<SpotifySimpleWidget*>(action);
        if (!simple || !Context::waitFor([&] {
                return action->spotifyState() == wanted && simple->deviceId() == QLatin1String("desk");
            })) {
            ctx.fail(QStringLiteral("the pushes did not arrive"));
            return nullptr;
        }
    }
    return shownWithoutKeys(ctx, pane ? action->propertyWidget() : action->pluginWidget());
}

// The play/pause action's states.
enum class Play { Valid, Invalid, Devices, MissingStored, Empty };

QWidget* playAction(Context& ctx, Play play, bool pane)
{
    const QJsonObject stored{{"version", 2},
                             {"titlelist", QJsonArray{"Pause", "Play"}},
                             {"iconlist", QJsonArray{":/Spotify/images/mainpage_btn_spotify_play_off.png",
                                                     ":/Spotify/images/mainpage_btn_spotify_play_on.gif"}},
                             {"DeviceId", play == Play::MissingStored ? "old-speaker" : "desk"},
                             {"DeviceName", play == Play::MissingStored ? "Kitchen Speaker" : "Desk Speaker"}};
    auto* action = qobject_cast<SpotifyPlayWidget*>(
        subscribedAction(ctx, QStringLiteral("com.orvane.spotify.play"), 0, play == Play::Empty ? QJsonObject() : stored));
    if (!action)
        return nullptr;
    if (play != Play::Invalid) {
        RemoteCommandController* server = ctx.app().commandServer();
        authorize(ctx);
        const QJsonArray devices = play == Play::Empty
            ? QJsonArray()
            : QJsonArray{QJsonObject{{"id", "desk"}, {"name", "Desk Speaker"}, {"is_active", true}},
                         QJsonObject{{"id", "phone"}, {"name", "Phone"}, {"is_active", false}}};
        server->sendSubjectMessage(kSubject, QJsonObject{{"task", "SpotifyQueryDevices"}, {"params", devices}});
        server->sendSubjectMessage(
            kSubject, QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"},
                                  {"params", QJsonObject{{"is_playing", true},
                                                         {"device", QJsonObject{{"id", "desk"}, {"name", "Desk Speaker"}}}}}});
        auto* view = qobject_cast<SpotifyPlayDisplayView*>(action->pluginWidget());
        auto* list = action->propertyWidget()->findChild<QComboBox*>(QStringLiteral("dropdownDeviceList"));
        const int entries = play == Play::Empty ? 0 : play == Play::MissingStored ? 3 : 2;
        if (!view || !list || !Context::waitFor([&] {
                return action->spotifyState() == kSpotifyStateAuthorized && list->count() == entries
                    && (play != Play::Valid || (view->isValid() && view->currentState() == 1));
            })) {
            ctx.fail(QStringLiteral("the pushes did not arrive"));
            return nullptr;
        }
    }
    return shownWithoutKeys(ctx, pane ? action->propertyWidget() : action->pluginWidget());
}

// The album picture: a small drawing of our own, as JPEG.
QByteArray albumPicture()
{
    QImage image(320, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 320, 320);
    ground.setColorAt(0, QColor(0x2b, 0x5d, 0x8c));
    ground.setColorAt(1, QColor(0xe0, 0x7a, 0x5f));
    painter.fillRect(image.rect(), ground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawEllipse(QPointF(200, 130), 90, 90);
    painter.setBrush(QColor(20, 20, 20, 120));
    painter.drawRect(0, 240, 320, 80);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// The https server of the album picture, made at the first state that
// needs it (the program trusts its test certificate).
LoopbackHttpServer* pictureServer()
{
    static LoopbackHttpServer* s = [] {
        auto* made = new LoopbackHttpServer(qApp);
        if (!LoopbackHttpServer::trustTestCertificate() || !made->listenTls())
            return static_cast<LoopbackHttpServer*>(nullptr);
        made->setRoute(QStringLiteral("/image/cover.jpg"), 200, albumPicture(), "image/jpeg");
        return made;
    }();
    return s;
}

QWidget* nowPlaying(Context& ctx, int layout, bool playing, bool pane)
{
    auto* action = subscribedAction(ctx, QStringLiteral("com.orvane.spotify.info"), layout);
    if (!action)
        return nullptr;
    if (pane)
        return shownWithoutKeys(ctx, action->propertyWidget());
    LoopbackHttpServer* server = pictureServer();
    if (!server) {
        ctx.fail(QStringLiteral("the picture server does not listen"));
        return nullptr;
    }
    authorize(ctx);
    const QJsonObject state{
        {"is_playing", playing},
        {"device", QJsonObject{{"id", "desk"}, {"name", "Desk Speaker"}}},
        {"track", QJsonObject{{"name", "Midnight Drive Along the Coast Road"}, {"duration_ms", 214000}, {"progress_ms", 83000}}},
        {"album", QJsonObject{{"name", "Night Lines"}, {"image_url", server->url("/image/cover.jpg").toString()}}},
        {"artist", QJsonObject{{"name", "The Loopback Quartet"}}}};
    ctx.app().commandServer()->sendSubjectMessage(
        kSubject, QJsonObject{{"task", "NotificationSpotifyCurrentlyPlaying"}, {"params", state}});
    auto* view = qobject_cast<SpotifyInfoDisplayView*>(action->pluginWidget());
    if (!view || !Context::waitFor([&] {
            SpotifyInfoUi* ui = view->infoUi();
            QLabel* album = ui->albumArtImage();
            return action->spotifyState() == kSpotifyStateAuthorized && !ui->imageBytes().isEmpty()
                && (!album || !album->pixmap().isNull()) && ui->progressLabel()->text() == QLatin1String("01:23")
                && bool(ui->movie()) == (playing && layout != 2);
        }, 20000)) {
        ctx.fail(QStringLiteral("the push or the picture did not arrive"));
        return nullptr;
    }
    return shownWithoutKeys(ctx, view);
}

} // namespace

void registerSpotifyStates(UiStateCatalogue& catalogue)
{
    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::SpotifyWarning), QStringLiteral("shown"), Model::None,
                  [](Context& ctx) { return showState(ctx.makeDialog(UiPopupFactory::SpotifyWarning)); });
    const QString info = UiStateCatalogue::widgetKey(QStringLiteral("DialogSpotifyClientInfo"));
    catalogue.add(info, QStringLiteral("empty"), Model::None, [](Context& ctx) { return clientInfo(ctx, false); });
    catalogue.add(info, QStringLiteral("stored"), Model::None, [](Context& ctx) { return clientInfo(ctx, true); });
    const QString wait = UiStateCatalogue::widgetKey(QStringLiteral("DialogSpotifyWaiting"));
    catalogue.add(wait, QStringLiteral("browser"), Model::None, [](Context& ctx) { return waiting(ctx, 0); });
    catalogue.add(wait, QStringLiteral("profile"), Model::None, [](Context& ctx) { return waiting(ctx, 1); });
    catalogue.add(wait, QStringLiteral("failed"), Model::None, [](Context& ctx) { return waiting(ctx, 2); });

    const QList<QPair<QString, QString>> actions{
        {QStringLiteral("Next"), QStringLiteral("com.orvane.spotify.next")},
        {QStringLiteral("Prev"), QStringLiteral("com.orvane.spotify.previous")},
        {QStringLiteral("Repeat"), QStringLiteral("com.orvane.spotify.repeat")},
        {QStringLiteral("Shuffle"), QStringLiteral("com.orvane.spotify.shuffle")},
        {QStringLiteral("VolUp"), QStringLiteral("com.orvane.spotify.volume.up")},
        {QStringLiteral("VolDn"), QStringLiteral("com.orvane.spotify.volume.down")}};
    const QList<QPair<QString, Setup>> setups{
        {QStringLiteral("made"), Setup::Made}, {QStringLiteral("ready"), Setup::Ready},
        {QStringLiteral("premium-required"), Setup::Premium}};
    for (const auto& a : actions) {
        for (const auto& s : setups) {
            const QString category = a.second;
            const Setup setup = s.second;
            // A free account's face shows the invalid mark of an action not
            // yet authorised; only the pane tells the two apart.
            const QString faceState = setup == Setup::Premium ? s.first + QStringLiteral("-as-made") : s.first;
            catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("Spotify%1DisplayView").arg(a.first)), faceState,
                          Model::Zd77,
                          [category, setup](Context& ctx) { return keyAction(ctx, category, setup, false); });
            catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("Spotify%1PropertyView").arg(a.first)), s.first,
                          Model::Zd77, [category, setup](Context& ctx) { return keyAction(ctx, category, setup, true); });
        }
    }

    const QString playFace = UiStateCatalogue::widgetKey(QStringLiteral("SpotifyPlayDisplayView"));
    const QString playPane = UiStateCatalogue::widgetKey(QStringLiteral("SpotifyPlayPropertyView"));
    catalogue.add(playFace, QStringLiteral("valid"), Model::Zd77, [](Context& ctx) { return playAction(ctx, Play::Valid, false); });
    catalogue.add(playFace, QStringLiteral("invalid"), Model::Zd77,
                  [](Context& ctx) { return playAction(ctx, Play::Invalid, false); });
    catalogue.add(playPane, QStringLiteral("devices"), Model::Zd77,
                  [](Context& ctx) { return playAction(ctx, Play::Devices, true); });
    catalogue.add(playPane, QStringLiteral("stored-device-missing"), Model::Zd77,
                  [](Context& ctx) { return playAction(ctx, Play::MissingStored, true); });
    catalogue.add(playPane, QStringLiteral("empty"), Model::Zd77, [](Context& ctx) { return playAction(ctx, Play::Empty, true); });

    const QString infoFace = UiStateCatalogue::widgetKey(QStringLiteral("SpotifyInfoDisplayView"));
    const QList<QPair<QString, int>> layouts{{QStringLiteral("3x2"), 0}, {QStringLiteral("2x2"), 1}, {QStringLiteral("3x1"), 2}};
    for (const auto& l : layouts) {
        const int layout = l.second;
        catalogue.add(infoFace, l.first + QStringLiteral("-stopped"), Model::Zd77,
                      [layout](Context& ctx) { return nowPlaying(ctx, layout, false, false); });
        // The 3x1 layout shows its still picture while playing too.
        const QString playing = l.first + QStringLiteral("-playing");
        catalogue.add(infoFace,
                      layout == 2 ? playing + QStringLiteral("-as-") + l.first + QStringLiteral("-stopped") : playing,
                      Model::Zd77, [layout](Context& ctx) { return nowPlaying(ctx, layout, true, false); });
    }
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("SpotifyInfoPropertyView")), QStringLiteral("made"), Model::Zd77,
                  [](Context& ctx) { return nowPlaying(ctx, 0, false, true); });
}
