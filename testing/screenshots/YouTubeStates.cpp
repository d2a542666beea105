// The YouTube plug-in's live actions: the watching face with a count,
// waiting, without a count and connecting, in both layouts; the subscriber
// face in both layouts; the chat face in each status and with messages, in
// its four layouts; the three property views with accounts and with the
// invalid-selection note. The actions' clients reach no service here: the
// states come from the calls the actions make on their faces and views.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "AssetDownloader.h"
#include "ChatboxSessionManager.h"
#include "PluginYoutubeLiveChatbox.h"
#include "PluginYoutubeLiveSubscribe.h"
#include "PluginYoutubeWatching.h"
#include "WidgetIconYoutubeLiveChatbox.h"
#include "WidgetIconYoutubeLiveSubscribe.h"
#include "WidgetIconYoutubeWatching.h"
#include "WidgetPropertyYoutubeLiveChatbox.h"
#include "WidgetPropertyYoutubeLiveSubscribe.h"
#include "WidgetPropertyYoutubeWatching.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QTranslator>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QLabel>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// Runs its body once for the whole program: the static is initialised by the first call, and later
// calls find it set. The translator is a child of the application object, so a QCoreApplication
// must exist before the first action is made.
void installTranslator()
{
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        // When the resource doesn't load, the translator is kept but not installed, and the texts
        // stay in their source language. There is no second try, as the static is set by then.
        if (t->load(QStringLiteral(":/YouTube/language_en_US.qm")))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    Q_UNUSED(translator);
}

// Makes an action in the given layout, initialises it and hands its deletion to the context.
// Callers must not delete it: the pointer, and the widgets they take from it, have to last until
// the state ends. The translator goes in before the constructor runs, so texts looked up there
// already find it.
template <typename T>
T* action(Context& ctx, int layout, const QJsonObject& payload = QJsonObject())
{
    installTranslator();
    auto* a = new T(layout);
    // A payload is wrapped under a "payload" key, while an empty one gives a wholly empty object,
    // not a "payload" key with nothing in it.
    a->init(QStringLiteral("screenshot"), payload.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("payload"), payload}});
    ctx.atEnd([a] { delete a; });
    return a;
}

// The views here are registered under Model::None, so they ask for no particular device, and are
// keyed by widget name instead of by page.
void addState(UiStateCatalogue& catalogue, const char* view, const QString& state, UiStateCatalogue::Prepare prepare)
{
    catalogue.add(UiStateCatalogue::widgetKey(QLatin1String(view)), state, Model::None, std::move(prepare));
}

// An author photo in the chat-session manager's picture cache, as a
// downloaded one would be.
QString cachedPhoto(const QString& name, const QColor& colour)
{
    const QString url = QStringLiteral("https://pictures.example/%1.png").arg(name);
    ChatboxSessionManager* manager = ChatboxSessionManager::getInstance();
    // The address, built from the name alone, is the cache key. The messages states of the four
    // layouts all ask for the same six photos, so a photo the manager already knows is not drawn
    // again. A second call with the same name but another colour would get the first picture back.
    if (!manager->isUrlExisted(QUrl(url))) {
        const QString folder = AssetDownloader::cacheFolder();
        // QImage::save creates no folders, so the cache folder has to exist first; mkpath also
        // succeeds when it is already there.
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/yt_photo_%1.png").arg(name);
        QImage image(48, 48, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. The transparent fill also leaves the corners
        // outside the circle clear.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawEllipse(0, 0, 48, 48);
        p.setPen(Qt::white);
        QFont font = p.font();
        // The size is in pixels, so the letter keeps its proportion to the 48-pixel circle at any
        // screen resolution.
        font.setPixelSize(26);
        font.setBold(true);
        p.setFont(font);
        // The initial stands in for a portrait: "theo_plays" gives "T".
        p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, name.left(1).toUpper());
        // Painting must be finished before the image is written out.
        p.end();
        image.save(file);
        manager->insertUrlAndFilename(QUrl(url), file);
    }
    return url;
}

// One fragment of a chat line: with type "img" the payload is a picture's address, with "text" it
// is the words themselves.
QJsonObject piece(const QString& type, const QString& payload)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("payload"), payload}};
}

QJsonArray chatBatch()
{
    // The fifth row's text is HTML-escaped, tags and ampersands included, so the picture shows how
    // the face treats entities in a message. Short and long texts are mixed to show different line
    // lengths.
    const QList<std::tuple<QString, QColor, QString>> rows{
        {QStringLiteral("Mara"), QColor(0x3b, 0x7d, 0xd8), QStringLiteral("Hello from Lisbon!")},
        {QStringLiteral("theo_plays"), QColor(0x2e, 0x9e, 0x5a), QStringLiteral("that jump was clean")},
        {QStringLiteral("Ines"), QColor(0xc2, 0x4b, 0x8a), QStringLiteral("first time here, love the overlay")},
        {QStringLiteral("Kwame"), QColor(0xd8, 0x8a, 0x2b), QStringLiteral("GG")},
        {QStringLiteral("lena.k"), QColor(0x6a, 0x5a, 0xcd), QStringLiteral("&lt;b&gt;bold?&lt;/b&gt; no, just text &amp;&amp;")},
        {QStringLiteral("Ravi"), QColor(0x2b, 0xa8, 0xb8), QStringLiteral("what settings do you use for the stream?")},
    };
    QJsonArray batch;
    for (const auto& [name, colour, text] : rows) {
        // The author is a list of two pieces, the photo before the name, and the message a list of
        // one. Building the batch also puts the photos in the cache.
        batch.append(QJsonObject{{QStringLiteral("id"), QJsonArray{piece(QStringLiteral("img"), cachedPhoto(name, colour)),
                                                                   piece(QStringLiteral("text"), name)}},
                                 {QStringLiteral("message"), QJsonArray{piece(QStringLiteral("text"), text)}}});
    }
    return batch;
}

// Shared by the chat states, both faces and property views. The username is one of the names
// listAccounts adds, the one it makes active.
const QJsonObject kChatPayload{{QStringLiteral("username"), QStringLiteral("Orvane Live")},
                               {QStringLiteral("titlelist"), QJsonArray{QString()}},
                               {QStringLiteral("iconlist"), QJsonArray{QStringLiteral(":/YouTube/images/touchpanel_widget_yt_chatbox.png")}},
                               {QStringLiteral("font_family"), QStringLiteral("Arial")},
                               {QStringLiteral("font_size"), QStringLiteral("Standard")},
                               {QStringLiteral("font_size_value"), 20}};

// Works on any view that has these three account calls. The names are added before one is made
// active, so the choice refers to an entry already listed.
template <typename View>
void listAccounts(View* view, bool selected)
{
    for (const QString& name : {QStringLiteral("Orvane Live"), QStringLiteral("Orvane Clips"), QStringLiteral("Studio B")})
        view->updateAccountList(name);
    if (selected)
        view->activeAccount(QStringLiteral("Orvane Live"));
    else
        view->disableAccount();
}

// The icon is a bare file name, completed here with the plug-in's resource folder. Title and icon
// lists get one entry each.
QJsonObject countPayload(const QString& title, const QString& icon, const QString& user)
{
    return {{QStringLiteral("titlelist"), QJsonArray{title}},
            {QStringLiteral("iconlist"), QJsonArray{QStringLiteral(":/YouTube/images/") + icon}},
            {QStringLiteral("username"), user}};
}

} // namespace

// Only registers: each lambda builds its action when the catalogue prepares that state. The
// lambdas may run after this function has returned, so they capture by value.
void registerYouTubeStates(UiStateCatalogue& catalogue)
{
    const QList<QPair<int, QString>> countLayouts{{0, QStringLiteral("2x2")}, {1, QStringLiteral("2x1")}};
    for (const auto& [layout, name] : countLayouts) {
        // Copied to a plain variable because a lambda can't capture a structured binding before
        // C++20.
        const int l = layout;
        addState(catalogue, "WidgetIconYoutubeWatching", QStringLiteral("count-") + name, [l](Context& ctx) {
            auto* a = action<PluginYoutubeWatching>(ctx, l);
            a->face()->updateViewerCount(QStringLiteral("1234"));
            return showState(asPlacedFace(a->pluginWidget()));
        });
        addState(catalogue, "WidgetIconYoutubeWatching", QStringLiteral("waiting-") + name, [l](Context& ctx) {
            auto* a = action<PluginYoutubeWatching>(ctx, l);
            // The waiting and no-count states go through the same call as a real count, told apart
            // by the negative numbers "-1" and "-99".
            a->face()->updateViewerCount(QStringLiteral("-1"));
            return showState(asPlacedFace(a->pluginWidget()));
        });
        addState(catalogue, "WidgetIconYoutubeWatching", QStringLiteral("nocount-") + name, [l](Context& ctx) {
            auto* a = action<PluginYoutubeWatching>(ctx, l);
            a->face()->updateViewerCount(QStringLiteral("-99"));
            return showState(asPlacedFace(a->pluginWidget()));
        });
        addState(catalogue, "WidgetIconYoutubeWatching", QStringLiteral("connecting-") + name, [l](Context& ctx) {
            auto* a = action<PluginYoutubeWatching>(ctx, l);
            a->face()->updateViewerCount(QStringLiteral("1234"));
            // The status comes after the count, so this pictures a face that had a number when the
            // connection was tried again; the next state does the same from waiting.
            a->face()->updateStatus(QStringLiteral("-2"));
            return showState(asPlacedFace(a->pluginWidget()));
        });
        addState(catalogue, "WidgetIconYoutubeWatching", QStringLiteral("connecting-waiting-") + name, [l](Context& ctx) {
            auto* a = action<PluginYoutubeWatching>(ctx, l);
            a->face()->updateViewerCount(QStringLiteral("-1"));
            a->face()->updateStatus(QStringLiteral("-2"));
            return showState(asPlacedFace(a->pluginWidget()));
        });
        addState(catalogue, "WidgetIconYoutubeLiveSubscribe", QStringLiteral("count-") + name, [l](Context& ctx) {
            auto* a = action<PluginYoutubeLiveSubscribe>(ctx, l);
            // The subscriber face is given the finished text, unlike the watching face, which gets
            // bare digits.
            a->face()->updateSubscribeContent(QStringLiteral("12.3K subscribers"));
            return showState(asPlacedFace(a->pluginWidget()));
        });
        addState(catalogue, "WidgetIconYoutubeLiveSubscribe", QStringLiteral("nocount-") + name, [l](Context& ctx) {
            auto* a = action<PluginYoutubeLiveSubscribe>(ctx, l);
            a->face()->updateSubscribeContent(QString());
            return showState(asPlacedFace(a->pluginWidget()));
        });
    }

    // The same index means another size here: layout 0 is 2x4 for the chat face but 2x2 for the
    // count faces.
    const QList<QPair<int, QString>> chatLayouts{{0, QStringLiteral("2x4")}, {1, QStringLiteral("2x2")},
                                                 {2, QStringLiteral("3x4")}, {3, QStringLiteral("4x3")}};
    // Active is left out because its state also needs messages; it is registered on its own below.
    const QList<QPair<YoutubeLiveStatus, QString>> statuses{{Connecting, QStringLiteral("connecting")},
                                                            {WaitingStream, QStringLiteral("waiting")},
                                                            {SelectAccount, QStringLiteral("selectaccount")}};
    for (const auto& [layout, name] : chatLayouts) {
        const int l = layout;
        for (const auto& [status, statusName] : statuses) {
            const YoutubeLiveStatus s = status;
            // The status comes before the size in the state's name, as in "connecting-2x4".
            addState(catalogue, "WidgetIconYoutubeLiveChatbox", statusName + QLatin1Char('-') + name, [l, s](Context& ctx) {
                auto* a = action<PluginYoutubeLiveChatbox>(ctx, l, kChatPayload);
                a->face()->updateStatus(s);
                return showState(asPlacedFace(a->pluginWidget()));
            });
        }
        addState(catalogue, "WidgetIconYoutubeLiveChatbox", QStringLiteral("messages-") + name, [l](Context& ctx) {
            auto* a = action<PluginYoutubeLiveChatbox>(ctx, l, kChatPayload);
            a->face()->updateStatus(Active);
            // chatBatch runs before the face receives its result, so the photos' addresses are
            // already known to the manager when the face reads them.
            a->face()->updateChatboxContent(chatBatch());
            return showState(asPlacedFace(a->pluginWidget()));
        });
    }

    addState(catalogue, "WidgetPropertyYoutubeWatching", QStringLiteral("accounts"), [](Context& ctx) {
        auto* a = action<PluginYoutubeWatching>(ctx, 0, countPayload(QStringLiteral("Watching Now"), QStringLiteral("touchpanel_widget_yt_view.png"), QStringLiteral("Orvane Live")));
        listAccounts(a->view(), true);
        return showState(a->propertyWidget());
    });
    addState(catalogue, "WidgetPropertyYoutubeWatching", QStringLiteral("invalid"), [](Context& ctx) {
        // "Gone" is none of the three names listAccounts adds, so the saved account has no match
        // in the list.
        auto* a = action<PluginYoutubeWatching>(ctx, 0, countPayload(QStringLiteral("Watching Now"), QStringLiteral("touchpanel_widget_yt_view.png"), QStringLiteral("Gone")));
        listAccounts(a->view(), false);
        return showState(a->propertyWidget());
    });
    addState(catalogue, "WidgetPropertyYoutubeLiveSubscribe", QStringLiteral("accounts"), [](Context& ctx) {
        auto* a = action<PluginYoutubeLiveSubscribe>(ctx, 0, countPayload(QStringLiteral("Subscriber"), QStringLiteral("touchpanel_widget_yt_sub.png"), QStringLiteral("Orvane Live")));
        listAccounts(a->view(), true);
        return showState(a->propertyWidget());
    });
    addState(catalogue, "WidgetPropertyYoutubeLiveSubscribe", QStringLiteral("invalid"), [](Context& ctx) {
        auto* a = action<PluginYoutubeLiveSubscribe>(ctx, 0);
        // Unlike the other invalid states, this one starts without a payload and clears the
        // accounts instead of listing three and disabling the choice.
        a->view()->clearAccount();
        return showState(a->propertyWidget());
    });
    addState(catalogue, "WidgetPropertyYoutubeLiveChatbox", QStringLiteral("accounts"), [](Context& ctx) {
        auto* a = action<PluginYoutubeLiveChatbox>(ctx, 0, kChatPayload);
        listAccounts(a->view(), true);
        a->view()->enableRefresh(true);
        return showState(a->propertyWidget());
    });
    // The invalid selection as the panel opens (the font choosers with their
    // captions on top, the note's first line at the fold) and with the note
    // scrolled into view.
    for (const bool scrolled : {false, true}) {
        // The return type is spelled out because the lambda returns both nullptr and a QWidget
        // pointer, which can't be deduced to one type.
        addState(catalogue, "WidgetPropertyYoutubeLiveChatbox",
                 scrolled ? QStringLiteral("invalid-note-scrolled-into-view") : QStringLiteral("invalid"),
                 [scrolled](Context& ctx) -> QWidget* {
                     auto* a = action<PluginYoutubeLiveChatbox>(ctx, 0, kChatPayload);
                     listAccounts(a->view(), false);
                     a->view()->enableRefresh(false);
                     // The view is shown before any scrolling, since the scroll distance depends
                     // on where the layout has put the note.
                     QWidget* window = showState(a->propertyWidget());
                     auto* area = namedChild<QScrollArea>(a->propertyWidget(), "scrollArea");
                     auto* note = namedChild<QLabel>(a->propertyWidget(), "lblTitleStatus");
                     // Both children are required even in the unscrolled state, so a renamed
                     // widget makes both states return null.
                     if (!area || !note)
                         return nullptr;
                     // Zero margins scroll just far enough to bring the note in, without the extra
                     // space Qt adds by default.
                     if (scrolled)
                         area->ensureWidgetVisible(note, 0, 0);
                     return window;
                 });
    }
}
