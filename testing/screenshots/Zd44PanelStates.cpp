// The ZD44 panel editor's states (page 204) with a ZD44 plugged: a face on
// every cell of page 2, placed through the facade as the hub places a created
// action, and page 0, where the back arrow is hidden; the drawer unfolded, a
// placed action dragged over a free cell, the context menu open and the
// property panel showing an action's view; knob mode with the ZD44's knob
// actions in the drawer and the Output knob dropped from it on the free slot
// C, selected; hot-key mode with three profiles. Each state puts back what it
// changed: the profile's actions, the knob profile, the profile row, the
// page, the drawer's catalogue.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "OrvClock.h"
#include "actions/knob/PluginKnobAudio.h"
#include "hub/MainController.h"
#include "profiles/results/ParserTaskCommand.h"
#include "records/AppEventIds.h"
#include "records/IProfileTaskRunner.h"
#include "tasks/PluginTaskCommand.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonObject>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

#include <algorithm>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The panel shown, the pointer off its grid and knobs: a picture shows no
// pointer, so no hover frame either.
WidgetZd44Panel* shownPanel(Context& ctx)
{
    // The page is pictured in its window: the drawer beside it folded, as
    // the user leaves it on the editor.
    foldDrawer(ctx);
    auto* view = qobject_cast<WidgetZd44Panel*>(connectedPanelPage(ctx));
    if (!view)
        return nullptr;
    QCursor::setPos(view->mapToGlobal(QPoint(135, 880)));
    QCoreApplication::processEvents();
    if (auto* preview = namedChild<QWidget>(view, "bgWidgets"))
        preview->repaint();
    return view;
}

// The virtual panel's page slide is over: the picture of the page before,
// which slides off the screen, has left it.
bool slideOver(WidgetZd44Panel* view)
{
    auto* screen = namedChild<QWidget>(view, "bgPaneTransparent");
    if (!screen)
        return false;
    return Context::waitFor([screen] {
        for (QLabel* label : screen->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->objectName().isEmpty() && label->isVisible() && label->geometry().intersects(screen->rect()))
                return false;
        return true;
    });
}

// The panel with its preview of the rendered device picture settled, once
// it shows another picture than `before` when the state changed the panel.
WidgetZd44Panel* settledPanel(Context& ctx, qint64 before = 0)
{
    WidgetZd44Panel* view = ctx.window()->findChild<WidgetZd44Panel*>();
    if (!view) {
        ctx.fail(QStringLiteral("the facade shows no ZD44 panel"));
        return nullptr;
    }
    if (!slideOver(view) || !(before ? panelPreviewRedrawn(view, before) : panelPreviewSettled(view))) {
        ctx.fail(QStringLiteral("the panel renders no preview"));
        return nullptr;
    }
    // The drawer lists the program's actions in every state: a user with an
    // empty drawer has nothing to drag.
    auto* drawer = view->findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
    if (!drawer || drawer->count() == 0) {
        ctx.fail(QStringLiteral("the drawer lists no action"));
        return nullptr;
    }
    return view;
}

// A face of its own for action n: a colour field with a bar and its title.
KxBaseHotkeyWidget* face(int n)
{
    auto* widget = new KxBaseHotkeyWidget;
    const QString id = QStringLiteral("shot-zd44-face-%1").arg(n);
    widget->setObjectName(id);
    widget->resize(150, 108);
    const QString title = QStringLiteral("Action %1").arg(n + 1);
    widget->setProperty((id + QLatin1String("title")).toUtf8(), title);
    widget->setProperty((id + QLatin1String("page")).toUtf8(), 2);
    widget->setProperty((id + QLatin1String("x")).toUtf8(), n % 5);
    widget->setProperty((id + QLatin1String("y")).toUtf8(), n / 5);
    QPixmap picture(150, 108);
    picture.fill(QColor::fromHsv((n * 53) % 360, 160, 190));
    QPainter painter(&picture);
    painter.fillRect(QRect(30, 30 + (n % 4) * 8, 90, 12), Qt::white);
    painter.end();
    widget->setIconPixmap(picture);
    widget->setIconTitle(title);
    return widget;
}

// The panel on page 2 with only the given faces (n: cell n of page 2). After
// the picture the state's faces go and the current profile's actions come
// back as the hub places them when it loads the profile, so the next state
// starts from the editor the user meets.
WidgetZd44Panel* panelWithFaces(Context& ctx, const QList<int>& cells)
{
    WidgetZd44Panel* view = shownPanel(ctx);
    if (!view || !settledPanel(ctx))
        return nullptr;
    const qint64 before = panelPreviewKey(view);
    view->clearPluginsWidget();
    ctx.atEnd([view, &app = ctx.app()] {
        view->clearPluginsWidget();
        app.initWidgetsProfileContent(app.getHotkeyProfileId());
    });
    ctx.ui()->switchWidgetsPage(AudioMixer::PageNumber(2));
    for (int n : cells) {
        KxBaseHotkeyWidget* widget = face(n);
        ctx.adopt(widget);
        ctx.ui()->setupPluginPos(widget, n % 5, n / 5, 2);
    }
    return settledPanel(ctx, before);
}

// A face on every cell of page 2, in place of the profile's actions there.
QWidget* facesOnPage2(Context& ctx)
{
    QList<int> cells;
    for (int n = 0; n < 20; ++n)
        cells << n;
    return panelWithFaces(ctx, cells);
}

QWidget* page0(Context& ctx)
{
    WidgetZd44Panel* view = shownPanel(ctx);
    if (!view || !settledPanel(ctx))
        return nullptr;
    const qint64 before = panelPreviewKey(view);
    ctx.ui()->switchWidgetsPage(AudioMixer::PageNumber(0));
    ctx.atEnd([ui = ctx.ui()] { ui->switchWidgetsPage(AudioMixer::PageNumber(2)); });
    return settledPanel(ctx, before);
}

// The picture of the state's face `id` as a file, for the property view's
// preview (empty when the face has none).
QString facePictureFile(Context& ctx, const QString& id)
{
    auto* face = ctx.window()->findChild<KxBaseHotkeyWidget*>(id);
    auto* icon = face ? face->findChild<QLabel*>(QStringLiteral("lblIcon")) : nullptr;
    if (!icon || icon->pixmap().isNull())
        return QString();
    const QString file = QDir(QDir::tempPath()).filePath(id + QStringLiteral(".png"));
    return icon->pixmap().save(file, "PNG") ? file : QString();
}

// The property view of a state's own face, as its provider would hand it
// over after the selection (the faces are the state's, no provider's: the
// hub's answer for them is the placeholder of a missing package).
bool handOverView(Context& ctx, int n)
{
    auto* property = new BasePropertyWidget;
    ctx.adopt(property);
    property->setObjectName(QStringLiteral("shot-zd44-face-%1").arg(n));
    property->setPluginTitleList({QStringLiteral("Action %1").arg(n + 1)});
    const QString picture = facePictureFile(ctx, property->objectName());
    if (!picture.isEmpty())
        property->setPluginIconList({picture});
    property->resize(808, 234);
    ctx.ui()->setupPluginInfo(property, false);
    if (property->parentWidget() != nullptr)
        return true;
    ctx.fail(QStringLiteral("the press selected no action: the panel took no property view"));
    return false;
}

QPoint cellCentre(int n)
{
    return QPoint(480 + 79 * (n % 5) + 37, 167 + 58 * (n / 5) + 27);
}

// The pointer on face n's cell: the face's placeholder counts as under the
// mouse, as under the user's pointer (the enter event of a pointer moved
// by the program may not come before the press).
QPoint pointAtFace(WidgetZd44Panel* view, int n)
{
    const QPoint at = cellCentre(n);
    QCursor::setPos(view->mapToGlobal(at));
    QCoreApplication::processEvents();
    if (QWidget* placeholder = view->getUiPluginById(QStringLiteral("shot-zd44-face-%1").arg(n)))
        placeholder->setAttribute(Qt::WA_UnderMouse, true);
    return at;
}

AudioMixer::PluginHotKeySub drawerAction(const QString& id, const QString& title, const QString& icon, int w, int h)
{
    AudioMixer::PluginHotKeySub sub;
    sub.category = id;
    sub.title = title;
    sub.subtitle = title;
    sub.menuIcon = icon;
    sub.type = QStringLiteral("hotkey");
    sub.width = w;
    sub.height = h;
    return sub;
}

QWidget* drawerUnfolded(Context& ctx)
{
    AudioMixer::PluginHotKeyNode system;
    system.category = QStringLiteral("com.orvane.system");
    system.title = QStringLiteral("System");
    system.expand = true;
    // The system actions' own pictures (the system actions' library carries
    // them), and the web view's for an action two cells wide.
    system.subs = {drawerAction(QStringLiteral("com.orvane.system.openapp"), QStringLiteral("Open"),
                                QStringLiteral(":/SystemActions/images/mainpage_btn_app.png"), 1, 1),
                   drawerAction(QStringLiteral("com.orvane.system.openurl"), QStringLiteral("Website"),
                                QStringLiteral(":/SystemActions/images/mainpage_btn_url.png"), 1, 1),
                   drawerAction(QStringLiteral("com.orvane.system.webview"), QStringLiteral("Web Page"),
                                QStringLiteral(":/images/mainpage_btn_plugin_webview.svg"), 2, 1)};
    AudioMixer::PluginHotKeyNode media;
    media.category = QStringLiteral("com.orvane.media");
    media.title = QStringLiteral("Media");
    media.subs = {drawerAction(QStringLiteral("com.orvane.media.play"), QStringLiteral("Play"),
                               QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia.png"), 1, 1)};
    AudioMixer::PluginHotKeyNode package;
    package.category = QStringLiteral("com.orvane.package.counter");
    package.title = QStringLiteral("Counter");
    package.removable = true;
    ctx.ui()->setupPluginCategory({system, media, package});
    // The program's own catalogue comes back for the states after this one
    // (the drawers and the multi-action editor's selection list read it).
    ctx.atEnd([&app = ctx.app()] { app.initPluginCategory(); });
    return panelWithFaces(ctx, {0, 6});
}

QWidget* actionDragged(Context& ctx)
{
    WidgetZd44Panel* view = panelWithFaces(ctx, {0, 1, 6});
    if (!view)
        return nullptr;
    const QPoint from = pointAtFace(view, 6);
    const QPoint to = cellCentre(13);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    if (!handOverView(ctx, 6)) {
        QTest::mouseRelease(view, Qt::LeftButton, {}, from);
        return nullptr;
    }
    QTest::mouseMove(view, from + QPoint(1, 0));
    QTest::mouseMove(view, to);
    // Dragged off the grid it goes home, and the release commits nothing.
    ctx.atEnd([view] {
        QTest::mouseMove(view, QPoint(100, 400));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, 400));
    });
    auto* target = namedChild<QLabel>(view, "emptyHoverBorder");
    if (!target || target->isHidden()) {
        ctx.fail(QStringLiteral("the dragged action shows no target frame"));
        return nullptr;
    }
    return view;
}

QWidget* contextMenuOpen(Context& ctx)
{
    WidgetZd44Panel* view = panelWithFaces(ctx, {0, 6});
    if (!view)
        return nullptr;
    const QPoint at = pointAtFace(view, 6);
    if (auto* preview = namedChild<QWidget>(view, "bgWidgets"))
        preview->repaint();
    QTest::mousePress(view, Qt::RightButton, {}, at);
    QTest::mouseRelease(view, Qt::RightButton, {}, at);
    if (!handOverView(ctx, 6))
        return nullptr;
    QDialog* menu = nullptr;
    for (QDialog* dialog : view->findChildren<QDialog*>())
        if (dialog->isVisible())
            menu = dialog;
    if (!menu) {
        ctx.fail(QStringLiteral("the panel opened no context menu"));
        return nullptr;
    }
    ctx.atEnd([menu] { menu->hide(); });
    // The menu is a window of its own over the panel.
    return withWindowOver(ctx, ctx.window(), menu);
}

QWidget* propertyPanel(Context& ctx)
{
    WidgetZd44Panel* view = panelWithFaces(ctx, {0, 6});
    if (!view)
        return nullptr;
    const QPoint at = pointAtFace(view, 6);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    // The hub answers the selection with the action's property view.
    if (!handOverView(ctx, 6))
        return nullptr;
    return settledPanel(ctx);
}

// The knob drawer's row of the knob action titled `title`, null when it
// lists none.
QListWidgetItem* knobDrawerRow(QListWidget* list, const QString& title)
{
    for (int i = 0; i < list->count(); ++i) {
        QWidget* cell = list->itemWidget(list->item(i));
        auto* label = cell ? cell->findChild<QLabel*>(QStringLiteral("lblTitle")) : nullptr;
        if (label && label->text() == title)
            return list->item(i);
    }
    return nullptr;
}

// The ids of the knob actions in the editor's slots.
QStringList knobIds(WidgetZd44Panel* view)
{
    QStringList ids;
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString id = child->objectName();
        if (!id.isEmpty() && view->getKnobById(id) == child)
            ids << id;
    }
    return ids;
}

// A knob's face once its device poll has settled: its picture still for
// five of the poll's ticks.
bool knobFaceSettled(QWidget* face)
{
    QImage shown = face->grab().toImage();
    QElapsedTimer still;
    still.start();
    return Context::waitFor(
        [&] {
            const QImage now = face->grab().toImage();
            if (now != shown) {
                shown = now;
                still.restart();
            }
            return still.elapsed() >= OrvClock::scaled(5 * PluginKnobAudio::kPollMs);
        },
        20000);
}

QWidget* knobMode(Context& ctx)
{
    WidgetZd44Panel* view = panelWithFaces(ctx, {0, 6});
    if (!view)
        return nullptr;
    // A press below the slots switches to knob mode and its drawer, which the
    // running program fills with the ZD44's knob actions.
    const QPoint below(430, 585);
    QCursor::setPos(view->mapToGlobal(below));
    QCoreApplication::processEvents();
    QTest::mouseClick(view, Qt::LeftButton, {}, below);
    ctx.atEnd([view] {
        const QPoint cell = cellCentre(0);
        QCursor::setPos(view->mapToGlobal(cell));
        QTest::mouseClick(view, Qt::LeftButton, {}, cell);
    });
    auto* list = view->findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
    QListWidgetItem* output = list ? knobDrawerRow(list, QStringLiteral("Output Device")) : nullptr;
    if (view->editMode() != WidgetZd44Panel::KnobMode || !output) {
        ctx.fail(QStringLiteral("the knob drawer lists no Output Device"));
        return nullptr;
    }
    // The drawer's Output Device dropped on slot C, which the default knob
    // profile leaves free: the program makes the knob action as for any
    // drop, places it and selects it.
    const QStringList before = knobIds(view);
    const QPoint row = list->visualItemRect(output).center();
    QCursor::setPos(list->viewport()->mapToGlobal(row));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row);
    const QPoint slotC(438 + 122 * 2 + 54, 452 + 54);
    QCursor::setPos(view->mapToGlobal(slotC));
    QCoreApplication::processEvents();
    QTest::mouseMove(view, slotC);
    QTest::mouseRelease(view, Qt::LeftButton, {}, slotC);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row);
    QStringList made = knobIds(view);
    made.removeIf([&before](const QString& id) { return before.contains(id); });
    if (made.size() != 1) {
        ctx.fail(QStringLiteral("the drop on slot C made %1 knob actions").arg(made.size()));
        return nullptr;
    }
    // It goes as a confirmed delete takes it: out of the knob profile through
    // the editor and the dealer.
    const QString id = made.first();
    ctx.atEnd([view, id] {
        QVariantList list(100);
        list[24] = id;
        view->eventReceived(nullptr, AppEvent::PLUGIN_TASK_DELETE_KNOB, list);
    });
    auto* info = namedChild<QWidget>(view, "widgetPluginInfo");
    if (!info || !info->findChild<QWidget*>(id, Qt::FindDirectChildrenOnly)) {
        ctx.fail(QStringLiteral("the new knob action's property view is not shown"));
        return nullptr;
    }
    QWidget* face = view->getKnobById(id);
    if (!face || !knobFaceSettled(face)) {
        ctx.fail(QStringLiteral("the new knob action's face does not settle"));
        return nullptr;
    }
    return settledPanel(ctx);
}

// The user's hot-key profiles as the hub lists them from the store.
QList<AudioMixer::WidgetsProfiles> storedProfiles(Context& ctx)
{
    IProfileTaskRunner* store = ctx.app().profileTasks();
    if (!store)
        return {};
    QJsonObject reply;
    store->executeTask(PluginTaskCommand().queryWidgetsProfiles(), reply);
    return ParserTaskCommand().parserWidgetsProfiles(reply, ctx.app().settings());
}

// After the picture, the editor's profile row as the state found it: the
// stored profiles it listed, in its order, the same one chosen. (The row
// the editor shows at a connection may lack a profile the store gained
// since, such as one the first start imports: it is put back as it was.)
void keepProfileRow(Context& ctx, WidgetZd44Panel* view)
{
    auto* row = namedChild<QComboBox>(view, "cbProfileList");
    if (!row)
        return;
    QStringList titles;
    for (int i = 0; i < row->count(); ++i)
        titles << row->itemText(i);
    const int chosen = row->currentIndex();
    ctx.atEnd([&ctx, titles, chosen] {
        QList<AudioMixer::WidgetsProfiles> stored = storedProfiles(ctx);
        QList<AudioMixer::WidgetsProfiles> listed;
        for (const QString& title : titles) {
            const auto it = std::find_if(stored.begin(), stored.end(),
                                         [&title](const AudioMixer::WidgetsProfiles& p) { return p.title == title; });
            if (it == stored.end()) {
                ctx.fail(QStringLiteral("the profile row cannot be put back: \"%1\" is not stored").arg(title));
                return;
            }
            listed << *it;
            stored.erase(it);
        }
        ctx.ui()->setupWidgetsProfiles(listed, chosen);
    });
}

// Three profiles of the state's own in the profile row, with the row's list
// open over the editor. The first is chosen: the list puts the chosen entry
// over the row, so on a later one it would start above the window's top
// edge, outside the picture.
QWidget* threeProfiles(Context& ctx)
{
    QList<AudioMixer::WidgetsProfiles> profiles;
    for (const char* title : {"Default", "Streaming", "Editing"}) {
        AudioMixer::WidgetsProfiles profile;
        profile.id = QStringLiteral("shot-zd44-") + QLatin1String(title);
        profile.title = QLatin1String(title);
        profile.page = 2;
        profiles << profile;
    }
    WidgetZd44Panel* view = panelWithFaces(ctx, {0, 1, 6});
    if (!view)
        return nullptr;
    keepProfileRow(ctx, view);
    ctx.ui()->setupWidgetsProfiles(profiles, 0);
    if (!settledPanel(ctx))
        return nullptr;
    auto* row = namedChild<QComboBox>(view, "cbProfileList");
    if (!row)
        return nullptr;
    row->showPopup();
    ctx.atEnd([row] { row->hidePopup(); });
    QWidget* list = row->view()->window();
    const bool open = Context::waitFor([row, list] {
        return list->isVisible() && row->view()->viewport()->height() >= 3 * row->view()->sizeHintForRow(0);
    });
    const QRect window(ctx.window()->mapToGlobal(QPoint(0, 0)), ctx.window()->size());
    if (!open || row->count() != 3 || !window.contains(list->geometry())) {
        ctx.fail(QStringLiteral("the profile row's list does not open with the three profiles inside the window"));
        return nullptr;
    }
    // The list is a window of its own over the editor.
    return withWindowOver(ctx, ctx.window(), list);
}

// What the controller's touch screen shows with three faces on page 2: the
// virtual panel's screen rectangle, rendered as the frames sent to it are.
QWidget* deviceScreen(Context& ctx)
{
    WidgetZd44Panel* view = panelWithFaces(ctx, {0, 6, 13});
    if (!view)
        return nullptr;
    auto* panel = view->findChild<WidgetZd44VirtualPanel*>();
    if (!panel) {
        ctx.fail(QStringLiteral("the editor has no virtual panel"));
        return nullptr;
    }
    QPixmap picture(WidgetZd44VirtualPanel::kScreenWidth, WidgetZd44VirtualPanel::kScreenHeight);
    picture.fill(Qt::black);
    panel->render(&picture, QPoint(),
                  QRegion(WidgetZd44VirtualPanel::kScreenX, WidgetZd44VirtualPanel::kScreenY,
                          WidgetZd44VirtualPanel::kScreenWidth, WidgetZd44VirtualPanel::kScreenHeight),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    auto* label = new QLabel;
    ctx.adopt(label);
    label->setPixmap(picture);
    label->resize(picture.size());
    return label;
}

} // namespace

void registerZd44PanelStates(UiStateCatalogue& catalogue)
{
    const QString panel = UiStateCatalogue::pageKey(MainWindow::PAGE_ZD44_PANEL, QStringLiteral("zd44panel"));
    catalogue.add(panel, QStringLiteral("faces-page2"), Model::Zd44, facesOnPage2);
    catalogue.add(panel, QStringLiteral("page0-back-arrow-hidden"), Model::Zd44, page0);
    catalogue.add(panel, QStringLiteral("drawer-unfolded"), Model::Zd44, drawerUnfolded);
    catalogue.add(panel, QStringLiteral("action-dragged-over-free-cell"), Model::Zd44, actionDragged);
    catalogue.add(panel, QStringLiteral("context-menu-open"), Model::Zd44, contextMenuOpen);
    catalogue.add(panel, QStringLiteral("property-panel-action-view"), Model::Zd44, propertyPanel);
    catalogue.add(panel, QStringLiteral("knob-mode-drawer-unfolded-slot-c-selected"), Model::Zd44, knobMode);
    catalogue.add(panel, QStringLiteral("hotkey-mode-three-profiles"), Model::Zd44, threeProfiles);
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetZd44VirtualPanel")),
                  QStringLiteral("three-faces-screen"), Model::Zd44, deviceScreen);
}
