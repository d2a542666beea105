// The system-actions plug-in's states, made through the delivered library
// (build/Frameworks) as the program makes its actions: the type-text key
// face and property panel, as they come up by default, filled from a stored
// payload, and the panel in action mode (a step of a multi-action); the same
// for open website, open application and send hot-key, and the media-keys
// face and panel on three keys.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/shell/WidgetHotKeyNodeCell.h"
#include "ui/zd77panel/WidgetMixer.h"

#include "KXPlugin.h"

#include <QtWidgets/QLabel>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>

#include <memory>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The default category of face() and panel(), so the type-text states below name none.
const QString kText = QStringLiteral("com.orvane.system.text");

// Shared by the face, the panel and the action-mode panel, so the three pictures show the same
// action. "PressEnterStatus" is the text "False" and not a JSON boolean. Callers wrap the object
// under "payload" themselves.
const QJsonObject kFilled{{"version", 1},
                          {"titlelist", QJsonArray{"Greeting"}},
                          {"iconlist", QJsonArray{":/SystemActions/images/mainpage_btn_text.png"}},
                          {"SendText", "Hello chat, welcome to the stream!"},
                          {"PressEnterStatus", "False"},
                          {"actionTitle", "Greeting"},
                          {"displayView", QJsonObject{{"size", 16}, {"color", "#ff9900"}, {"bold", true}}}};

// A new action of the delivered library, initialised with settings; it and
// the library's handle go after the picture.
KXPlugin* libraryAction(Context& ctx, const QString& category, const QJsonObject& settings, bool actionMode = false)
{
    // Held by a shared pointer so that the clean-up below can keep the library loaded after this
    // function returns. On a failure return the last reference goes at once.
    auto loader = std::make_shared<BuiltInRuntimeLoader>(QStringLiteral("SystemActions"), QStringLiteral("com.orvane.system"));
    // The library is loaded from the delivered folder, so a missing build shows up here as a
    // failed state and not as an empty picture.
    if (!loader->load(QStringLiteral("en_US"), QString())) {
        ctx.fail(QStringLiteral("libSystemActions did not load from the delivered folder"));
        return nullptr;
    }
    KXPlugin* action = loader->makeWidget(category, 0);
    // The category goes into the message because all the library's states come through here and
    // would otherwise fail with the same words.
    if (!action) {
        ctx.fail(QStringLiteral("libSystemActions made no action for ") + category);
        return nullptr;
    }
    // Set before init, as the Streamlabs states do, so the action knows its mode while it reads
    // the settings.
    action->m_multiActionMode = actionMode;
    action->init(QStringLiteral("screenshot"), settings);
    // The function holds the loader without using it. The action's destructor is code of the
    // library, so the library has to stay loaded until the delete is done; the captured reference
    // goes only after that.
    ctx.atEnd([loader, action] { delete action; });
    return action;
}

// A null action has already been reported by libraryAction, so null is passed on without a second
// message.
QWidget* face(Context& ctx, const QJsonObject& settings, const QString& category = kText)
{
    KXPlugin* action = libraryAction(ctx, category, settings);
    return action ? showState(action->pluginWidget()) : nullptr;
}

// The mode comes before the category, so a state for another category has to write out false for
// an ordinary panel.
QWidget* panel(Context& ctx, const QJsonObject& settings, bool actionMode = false, const QString& category = kText)
{
    KXPlugin* action = libraryAction(ctx, category, settings, actionMode);
    return action ? showState(action->propertyWidget()) : nullptr;
}

const QString kUrl = QStringLiteral("com.orvane.system.openurl");
const QString kFile = QStringLiteral("com.orvane.system.openapp");

// The same shape as kFilled with "Url" as its own field. Like kFilled it is the inner object,
// still to be wrapped under "payload".
const QJsonObject kFilledUrl{{"version", 1},
                             {"titlelist", QJsonArray{"Docs"}},
                             {"iconlist", QJsonArray{":/SystemActions/images/mainpage_btn_url.png"}},
                             {"Url", "https://docs.example.test/getting-started"},
                             {"actionTitle", "Docs"},
                             {"displayView", QJsonObject{{"size", 15}, {"color", "#33ccff"}}}};

// An open-application payload with a key image of our own, built into the
// state's temporary folder. Its drawing stays above the face's title band
// (bottom row 67), as a key picture's does.
QJsonObject filledFile(Context& ctx)
{
    // A QTemporaryDir cannot be copied, so a shared pointer lets the clean-up function hold it.
    auto folder = std::make_shared<QTemporaryDir>();
    // The empty function is there for what it captures. Without it the folder and the picture in
    // it would be deleted when this function returns, before the action is shown.
    ctx.atEnd([folder] {});
    const QString picture = folder->filePath(QStringLiteral("editor.png"));
    QImage image(150, 108, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before the painter draws on it.
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 6));
    // The frame is centred: 45 + 60 / 2 = 75, half of the 150 pixels. Its lower edge lies at 14 +
    // 50 = 64, and half of the 6 pixel pen brings it to 67, the limit named above.
    painter.drawRect(45, 14, 60, 50);
    painter.drawLine(57, 32, 93, 32);
    painter.drawLine(57, 46, 83, 46);
    // The painter has to let go of the image before it is saved.
    painter.end();
    // The format follows from the file name's ending, here PNG.
    image.save(picture);
    // The icon is a file path and not a resource path as in the other payloads, so the file has to
    // exist for as long as the action does.
    return QJsonObject{{"version", 1},
                       {"titlelist", QJsonArray{"Editor"}},
                       {"iconlist", QJsonArray{picture}},
                       {"FilePath", "/usr/share/applications/org.example.Editor.desktop"},
                       {"displayView", QJsonObject{{"size", 14}, {"bold", true}}}};
}

const QString kHotkey = QStringLiteral("com.orvane.system.hotkey");
const QString kMedia = QStringLiteral("com.orvane.system.multimedia");

// The key combination is stored as text. The face and both panel modes share this payload.
const QJsonObject kRecordedHotkey{{"version", 1},
                                  {"titlelist", QJsonArray{"Copy"}},
                                  {"iconlist", QJsonArray{":/SystemActions/images/mainpage_btn_hotkey.png"}},
                                  {"SendHotkey", "Ctrl+C"},
                                  {"actionTitle", "Copy"}};

// A media-keys payload on key index, optionally with a GIF for it.
QJsonObject mediaKey(int index, const QString& title, const QString& gif = QString())
{
    // Seven icon places, so index has to be from 0 to 6. Index 5 with a GIF fills the sixth place
    // and leaves the others as they are; without a GIF no place is changed.
    QJsonArray icons{"", "", "", "", "", "", ""};
    if (!gif.isEmpty())
        icons[index] = gif;
    // The title list holds a single entry whichever key is chosen, while the icon list is indexed
    // by key.
    return QJsonObject{{"version", 1}, {"MultimediaIndex", index}, {"titlelist", QJsonArray{title}}, {"iconlist", icons}};
}
const QString kVolumeGif = QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia_increasevolume.gif");

const QString kWindows = QStringLiteral("com.orvane.system.windowscontrol");

// A window-control payload for an editor window that an offscreen run does
// not list (so the stored title shows as the list's first item).
QJsonObject windowSettings(const QString& op)
{
    // Unlike the other payloads this one comes back already wrapped, so it goes to panel() as it
    // is; a second "payload" around it would hide the fields. The operation is text and the
    // position and size are numbers, the same for every operation.
    return QJsonObject{{"payload", QJsonObject{{"version", 1},
                                               {"titlelist", QJsonArray{"Editor"}},
                                               {"iconlist", QJsonArray{":/SystemActions/images/mainpage_btn_window_control.svg"}},
                                               {"windowTitleName", "notes.txt - Editor"},
                                               {"processNameOfWindow", "Editor"},
                                               {"windowAction", op},
                                               {"leftTopPositionX", 10},
                                               {"leftTopPositionY", 20},
                                               {"windowSizeW", 800},
                                               {"windowSizeH", 600}}}};
}

// The row of a package in the panel editor's drawer, or -1.
int packageRow(QListWidget* list, const QString& packageId)
{
    // Groups and their actions are rows of one flat list. A row is a group's head only when its
    // widget is a WidgetHotKeyNodeCell, and the head's object name is the package id. A row
    // without a widget is passed over. The result holds only until a group is folded or unfolded.
    for (int row = 0; row < list->count(); ++row) {
        QWidget* cell = list->itemWidget(list->item(row));
        if (qobject_cast<WidgetHotKeyNodeCell*>(cell) && cell->objectName() == packageId)
            return row;
    }
    return -1;
}

// The ZD77 panel editor with the drawer's group of one package (a delivered
// library's actions) unfolded at the top of the list.
QWidget* packageGroupInDrawer(Context& ctx, const QString& system, const QString& name)
{
    // The page has to be brought up first, since the wait below is for the panel to become
    // visible.
    ctx.ui()->showWidgetById(MainWindow::PAGE_PANEL);
    auto* view = ctx.window()->findChild<WidgetMixer*>();
    if (!view || !Context::waitFor([view] { return view->isVisible(); })) {
        ctx.fail(QStringLiteral("the facade shows no ZD77 panel"));
        return nullptr;
    }
    auto* list = view->findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
    // The drawer may be filled after the panel shows, so the group's row is waited for and not
    // just looked up.
    if (!list || !Context::waitFor([&] { return packageRow(list, system) >= 0; })) {
        ctx.fail(QStringLiteral("the drawer shows no %1 group").arg(name));
        return nullptr;
    }
    // A group counts as unfolded when the row after it is not another head. With heads in rows 0
    // and 1, group 0 is folded; with a head in row 0 and an action in row 1 it is unfolded. A head
    // in the last row counts as folded.
    auto unfoldedAt = [list](int row) {
        return row + 1 < list->count() && !qobject_cast<WidgetHotKeyNodeCell*>(list->itemWidget(list->item(row + 1)));
    };
    // The groups an earlier state unfolded are folded again, as a user folds
    // them: a long list cannot bring a group near its end to the top, and the
    // picture would show another group's end of the list.
    for (int pass = 0; pass < 64; ++pass) {
        int other = -1;
        // Stops at the first unfolded group other than the wanted one, which is left as it is.
        for (int r = 0; r < list->count() && other < 0; ++r) {
            QWidget* cell = list->itemWidget(list->item(r));
            if (qobject_cast<WidgetHotKeyNodeCell*>(cell) && cell->objectName() != system && unfoldedAt(r))
                other = r;
        }
        // No other group is open, which is the normal way out of the loop.
        if (other < 0)
            break;
        auto* fold = list->itemWidget(list->item(other))->findChild<QCheckBox*>(QStringLiteral("ckbExpand"));
        if (!fold) {
            ctx.fail(QStringLiteral("an unfolded group has no fold box"));
            return nullptr;
        }
        // The head is brought into view before its box is clicked, as it would be for a user.
        list->scrollToItem(list->item(other), QAbstractItemView::PositionAtTop);
        // A click on the box and not a change to the list, so the drawer's own handling does the
        // folding.
        QTest::mouseClick(fold, Qt::LeftButton);
    }
    // Unfolded as a user unfolds it, when it is not yet.
    int row = packageRow(list, system);
    // The row is looked up after the folding, which moves it: a head in row 9 with five unfolded
    // actions above it ends up in row 4. A group that is already open must not be clicked, as that
    // would fold it.
    if (!unfoldedAt(row)) {
        auto* expand = list->itemWidget(list->item(row))->findChild<QCheckBox*>(QStringLiteral("ckbExpand"));
        if (!expand) {
            ctx.fail(QStringLiteral("the %1 group has no unfold box").arg(name));
            return nullptr;
        }
        list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
        QTest::mouseClick(expand, Qt::LeftButton);
        // Looked up again because the click changes the list.
        row = packageRow(list, system);
    }
    // Scrolled once more now that the group is open: its added rows make the list longer, so the
    // head can get to the top where it could not before.
    list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
    return view;
}

} // namespace

// Each plug-in part follows one pattern: a key for the face, a key for the panel, then their
// states. The functions run later, so no library is loaded while registering.
void registerSystemStates(UiStateCatalogue& catalogue)
{
    const QString faceKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginInputText"));
    const QString panelKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginInputText"));
    // Empty settings give the action as it comes up with nothing stored.
    catalogue.add(faceKey, QStringLiteral("default"), Model::None, [](Context& ctx) { return face(ctx, {}); });
    catalogue.add(faceKey, QStringLiteral("filled"), Model::None,
                  [](Context& ctx) { return face(ctx, {{"payload", kFilled}}); });
    catalogue.add(panelKey, QStringLiteral("default"), Model::None, [](Context& ctx) { return panel(ctx, {}); });
    catalogue.add(panelKey, QStringLiteral("filled"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", kFilled}}); });
    // The filled payload again, so this panel differs from "filled" by the mode alone.
    catalogue.add(panelKey, QStringLiteral("action-mode"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", kFilled}}, true); });
    const QString urlFace = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginOpenUrl"));
    const QString urlPanel = UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginOpenUrl"));
    catalogue.add(urlFace, QStringLiteral("default"), Model::None, [](Context& ctx) { return face(ctx, {}, kUrl); });
    catalogue.add(urlFace, QStringLiteral("filled"), Model::None,
                  [](Context& ctx) { return face(ctx, {{"payload", kFilledUrl}}, kUrl); });
    // The false only holds the mode's place, so that the category can be given.
    catalogue.add(urlPanel, QStringLiteral("default"), Model::None,
                  [](Context& ctx) { return panel(ctx, {}, false, kUrl); });
    catalogue.add(urlPanel, QStringLiteral("filled"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", kFilledUrl}}, false, kUrl); });
    catalogue.add(urlPanel, QStringLiteral("action-mode"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", kFilledUrl}}, true, kUrl); });

    const QString fileFace = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginOpenFile"));
    const QString filePanel = UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginOpenFile"));
    catalogue.add(fileFace, QStringLiteral("default"), Model::None, [](Context& ctx) { return face(ctx, {}, kFile); });
    // The payload is built before face() runs, so the picture file is there when the action reads
    // its settings. Each open-application state that needs one makes its own folder and image.
    catalogue.add(fileFace, QStringLiteral("filled"), Model::None,
                  [](Context& ctx) { return face(ctx, {{"payload", filledFile(ctx)}}, kFile); });
    catalogue.add(filePanel, QStringLiteral("default"), Model::None,
                  [](Context& ctx) { return panel(ctx, {}, false, kFile); });
    catalogue.add(filePanel, QStringLiteral("filled"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", filledFile(ctx)}}, false, kFile); });
    catalogue.add(filePanel, QStringLiteral("action-mode"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", filledFile(ctx)}}, true, kFile); });

    const QString hotkeyFace = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginInputHotkey"));
    const QString hotkeyPanel = UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginInputHotkey"));
    catalogue.add(hotkeyFace, QStringLiteral("default"), Model::None, [](Context& ctx) { return face(ctx, {}, kHotkey); });
    catalogue.add(hotkeyFace, QStringLiteral("recorded"), Model::None,
                  [](Context& ctx) { return face(ctx, {{"payload", kRecordedHotkey}}, kHotkey); });
    catalogue.add(hotkeyPanel, QStringLiteral("placeholder"), Model::None,
                  [](Context& ctx) { return panel(ctx, {}, false, kHotkey); });
    catalogue.add(hotkeyPanel, QStringLiteral("recorded"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", kRecordedHotkey}}, false, kHotkey); });
    catalogue.add(hotkeyPanel, QStringLiteral("action-mode"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", kRecordedHotkey}}, true, kHotkey); });

    const QString mediaFace = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginSystemMultimedia"));
    const QString mediaPanel = UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginSystemMultimedia"));
    // With no payload the library picks the key itself, and the state is named after the one that
    // comes up.
    catalogue.add(mediaFace, QStringLiteral("play-pause"), Model::None, [](Context& ctx) { return face(ctx, {}, kMedia); });
    // Key 4 with a title and no GIF, so no icon place is filled.
    catalogue.add(mediaFace, QStringLiteral("mute"), Model::None,
                  [](Context& ctx) { return face(ctx, {{"payload", mediaKey(4, "Mute")}}, kMedia); });
    // Key 5 puts the GIF in the sixth icon place, the one that belongs to the same index.
    catalogue.add(mediaFace, QStringLiteral("gif"), Model::None,
                  [](Context& ctx) { return face(ctx, {{"payload", mediaKey(5, "Louder", kVolumeGif)}}, kMedia); });
    catalogue.add(mediaPanel, QStringLiteral("play-pause"), Model::None,
                  [](Context& ctx) { return panel(ctx, {}, false, kMedia); });
    catalogue.add(mediaPanel, QStringLiteral("mute"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", mediaKey(4, "Mute")}}, false, kMedia); });
    catalogue.add(mediaPanel, QStringLiteral("gif"), Model::None,
                  [](Context& ctx) { return panel(ctx, {{"payload", mediaKey(5, "Louder", kVolumeGif)}}, false, kMedia); });

    const QString windowFace = UiStateCatalogue::widgetKey(QStringLiteral("WidgetIconPluginWindowsControl"));
    const QString windowPanel = UiStateCatalogue::widgetKey(QStringLiteral("WidgetPluginWindowsControl"));
    catalogue.add(windowFace, QStringLiteral("default"), Model::None,
                  [](Context& ctx) { return face(ctx, {}, kWindows); });
    catalogue.add(windowPanel, QStringLiteral("no-window-listed"), Model::None,
                  [](Context& ctx) { return panel(ctx, {}, false, kWindows); });
    // The resize and close states share the stored window, its position and its size; only the
    // operation, "0" or "3", differs.
    catalogue.add(windowPanel, QStringLiteral("stored-resize"), Model::None,
                  [](Context& ctx) { return panel(ctx, windowSettings(QStringLiteral("0")), false, kWindows); });
    catalogue.add(windowPanel, QStringLiteral("stored-close"), Model::None,
                  [](Context& ctx) { return panel(ctx, windowSettings(QStringLiteral("3")), false, kWindows); });

    // These drawer states are filed under a page and not a widget class, and ask for the ZD77
    // model where the states above take none. They share one drawer, so each relies on
    // packageGroupInDrawer folding what an earlier one opened.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_ZD77_PANEL, QStringLiteral("zd77panel")),
                  QStringLiteral("system-group-unfolded"), Model::Zd77, [](Context& ctx) {
                      return packageGroupInDrawer(ctx, QStringLiteral("com.orvane.system"), QStringLiteral("System"));
                  });
    // The Streamlabs library's five actions, under its package list entry.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_ZD77_PANEL, QStringLiteral("zd77panel")),
                  QStringLiteral("streamlabs-group-unfolded"), Model::Zd77, [](Context& ctx) {
                      // The id finds the group and the name only appears in failure messages, so
                      // the two need not match.
                      return packageGroupInDrawer(ctx, QStringLiteral("com.orvane.slobs"), QStringLiteral("Streamlabs"));
                  });
    // The Twitch library's thirteen kinds, under its package list entry.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_ZD77_PANEL, QStringLiteral("zd77panel")),
                  QStringLiteral("twitch-group-unfolded"), Model::Zd77, [](Context& ctx) {
                      return packageGroupInDrawer(ctx, QStringLiteral("com.orvane.twitch"), QStringLiteral("Twitch"));
                  });
    // The Spotify library's eight actions, translated: a title still a
    // translation key fails the state.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_ZD77_PANEL, QStringLiteral("zd77panel")),
                  QStringLiteral("spotify-group-unfolded"), Model::Zd77, [](Context& ctx) -> QWidget* {
                      // A failure has already been reported when this is null.
                      QWidget* view = packageGroupInDrawer(ctx, QStringLiteral("com.orvane.spotify"), QStringLiteral("Spotify"));
                      if (!view)
                          return nullptr;
                      auto* list = view->findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
                      // The helper returns the panel and not the row, so the row is looked up
                      // again. It cannot be -1, as the helper would have failed first.
                      const int row = packageRow(list, QStringLiteral("com.orvane.spotify"));
                      int titles = 0;
                      // Covers the head and at most the eight rows after it, fewer when the list
                      // ends sooner.
                      for (int r = row; r < list->count() && r <= row + 8; ++r) {
                          QWidget* cell = list->itemWidget(list->item(r));
                          // Another head means the group has ended. The group's own head in the
                          // first round is let through.
                          if (r > row && qobject_cast<WidgetHotKeyNodeCell*>(cell))
                              break;
                          // A row without a widget gives an empty label list and adds nothing.
                          for (QLabel* label : cell ? cell->findChildren<QLabel*>() : QList<QLabel*>()) {
                              // The "LAB_" prefix marks a translation key. One such text, in the
                              // head or in an action, fails the state and names the label.
                              if (label->text().contains(QLatin1String("LAB_"))) {
                                  ctx.fail(QStringLiteral("an untranslated title: %1").arg(label->text()));
                                  return nullptr;
                              }
                              // Labels without text are not counted. The head's labels count
                              // together with the actions', so the test below is a lower bound and
                              // not an exact number.
                              titles += label->text().isEmpty() ? 0 : 1;
                          }
                      }
                      // Catches a group that opened with too few rows or with empty titles, which
                      // the test for untranslated keys would let through.
                      if (titles < 8) {
                          ctx.fail(QStringLiteral("the Spotify group shows %1 titles").arg(titles));
                          return nullptr;
                      }
                      return view;
                  });
    // The YouTube library's three live actions.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_ZD77_PANEL, QStringLiteral("zd77panel")),
                  QStringLiteral("youtube-group-unfolded"), Model::Zd77, [](Context& ctx) {
                      return packageGroupInDrawer(ctx, QStringLiteral("com.orvane.youtube"), QStringLiteral("YouTube"));
                  });
    // The camera library's key actions, under its package list entry.
    catalogue.add(UiStateCatalogue::pageKey(MainWindow::PAGE_ZD77_PANEL, QStringLiteral("zd77panel")),
                  QStringLiteral("optivo-group-unfolded"), Model::Zd77, [](Context& ctx) {
                      return packageGroupInDrawer(ctx, QStringLiteral("com.orvane.optivo"), QStringLiteral("Optivo"));
                  });
}
