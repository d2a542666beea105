// The ZD77 panel editor's states (page 202) with a ZD77 plugged: the panel
// as it comes up with the default profile, and the editing states on a page
// that profile leaves free: a face on every cell, placed through the facade
// as the hub places a created action; actions of three sizes; the profile's
// own key group open; a page dot dragged with its insertion line; the drawer
// with its package marks, an action dragged over a free cell and over two
// actions, the context menu of an action and the property panel showing an
// action's view. The pointer states are reached with mouse events sent to
// the view.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "actions/unsupport/PluginUnsupport.h"
#include "actions/unsupport/WidgetIconUnsupport.h"
#include "hub/MainController.h"
#include "ui/MainWindow.h"
#include "ui/PanelPreview.h"
#include "ui/UiController.h"
#include "ui/shell/WidgetDrawer.h"
#include "ui/zd77panel/WidgetKnobCell.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/KxBaseHotkeyWidget.h"
#include "widgets/WidgetChatboxStatus.h"

#include "constants/OrvPluginCategories.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialog>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The panel shown, with its preview of the rendered device picture, as the
// user reaches it: through the drawer's hot-key entry (an earlier state may
// have left the drawer on its home menu, which hides the profile selector).
WidgetMixer* shownPanel(Context& ctx)
{
    if (auto* drawer = ctx.window()->findChild<WidgetDrawer*>())
        if (auto* hotkeys = namedChild<QPushButton>(drawer, "btnHotkey"))
            hotkeys->click();
    auto* view = qobject_cast<WidgetMixer*>(connectedPanelPage(ctx));
    if (!view)
        return nullptr;
    // The pointer rests on the property panel: a picture shows no pointer,
    // so no hovered drawer row or cell either.
    QCursor::setPos(view->mapToGlobal(QPoint(700, 880)));
    QCoreApplication::processEvents();
    // The drawer lists the program's actions (or the mixer's channels):
    // a user with an empty drawer has nothing to drag.
    auto* drawer = view->findChild<QListWidget*>(QStringLiteral("listWidgetComDrawer"));
    if (!drawer || drawer->count() == 0) {
        ctx.fail(QStringLiteral("the drawer lists nothing"));
        return nullptr;
    }
    return view;
}

// What the user sees of the panel: the main window with the page in it, the
// drawer's strip at its left edge included. A page the program raised over
// the panel meanwhile (the information page of a network check at start-up)
// goes behind it again, as the drawer's entry would do.
QWidget* windowOf(Context& ctx)
{
    foldDrawer(ctx);
    ctx.ui()->showWidgetById(MainWindow::PAGE_PANEL);
    QCoreApplication::processEvents();
    return ctx.window();
}

// The window once the view's preview has settled; null, with the state
// failed, when it does not.
QWidget* settledOrFailed(Context& ctx, WidgetMixer* view)
{
    if (panelPreviewSettled(view))
        return windowOf(ctx);
    ctx.fail(QStringLiteral("the panel renders no preview"));
    return nullptr;
}

// The same once the preview shows another picture than `before`, the one
// it showed before the state changed the panel.
QWidget* redrawnOrFailed(Context& ctx, WidgetMixer* view, qint64 before)
{
    if (panelPreviewRedrawn(view, before))
        return windowOf(ctx);
    ctx.fail(QStringLiteral("the panel renders no preview"));
    return nullptr;
}

QWidget* emptyPanel(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    if (panelPreviewSettled(view))
        return windowOf(ctx);
    // The connection's renders may all be done before the state starts: an
    // unchanged frame redraws nothing, and the preview already shows it.
    auto* preview = view->findChild<QLabel*>(QStringLiteral("bgWidgets"));
    if (preview && !PanelPreview::shownOn(*preview).isNull())
        return windowOf(ctx);
    ctx.fail(QStringLiteral("the panel renders no preview"));
    return nullptr;
}

// A face of its own for action n: a colour field with a ring, of one of four
// sizes, and its title. On a face one cell high the title's letters start
// at row 75 and the ring reaches row 66 at most, as the drawn fixtures do
// (images/sources/draw_fixtures.py); a taller face has its title at its
// left, beside the ring in its middle.
KxBaseHotkeyWidget* face(int n, QSize size = QSize(150, 108))
{
    auto* widget = new KxBaseHotkeyWidget;
    const QString id = QStringLiteral("shot-face-%1").arg(n);
    widget->setObjectName(id);
    widget->resize(size);
    const QString title = QStringLiteral("Action %1").arg(n + 1);
    widget->setProperty((id + QLatin1String("title")).toUtf8(), title);
    widget->setProperty((id + QLatin1String("groupId")).toUtf8(), QString());
    QPixmap picture(size);
    picture.fill(QColor::fromHsv((n * 47) % 360, 170, 200));
    QPainter painter(&picture);
    constexpr int pen = 6;
    const int radius = 10 + (n % 4) * 5;
    constexpr int lowest = 66;
    constexpr int largest = 10 + 3 * 5;
    const int centre = size.height() > 108 ? size.height() / 2 - 10 : lowest - largest - pen / 2;
    painter.setPen(QPen(Qt::white, pen));
    painter.drawEllipse(QPoint(size.width() / 2, centre), radius, radius);
    painter.end();
    widget->setIconPixmap(picture);
    // The face's picture fills the whole action, whatever its cells.
    if (auto* icon = namedChild<QLabel>(widget, "lblIcon"))
        icon->setGeometry(QRect(QPoint(0, 0), size));
    widget->setIconTitle(title);
    return widget;
}

// The face `widget` of the action named by its object name at (x, y) of the
// page (-1 in the group `groupId`), with the properties the hub gives a placed
// action, placed through the facade.
void placeWidget(Context& ctx, QWidget* widget, int x, int y, int page, const QString& category,
                 const QString& groupId = QString())
{
    const QString id = widget->objectName();
    const auto set = [widget, &id](const char* suffix, const QVariant& value) {
        widget->setProperty((id + QLatin1String(suffix)).toUtf8(), value);
    };
    set("category", category.isEmpty() ? QStringLiteral("com.orvane.system.delay") : category);
    set("groupId", groupId);
    set("x", x);
    set("y", y);
    set("page", page);
    ctx.ui()->setupPluginPos(widget, x, y, page);
}

// Action n of w x h cells at (x, y) of the page (-1 in the group `groupId`),
// a face of its own (see face()).
void placeFace(Context& ctx, int n, int x, int y, int page, QSize cells = QSize(1, 1),
               const QString& category = QString(), const QString& groupId = QString())
{
    KxBaseHotkeyWidget* widget =
        face(n, QSize(150 * cells.width() + 8 * (cells.width() - 1), 108 * cells.height() + 8 * (cells.height() - 1)));
    ctx.adopt(widget);
    placeWidget(ctx, widget, x, y, page, category, groupId);
}

// The editing states work on page 3, which the default profile leaves free
// (its actions are on page 2 and the four keys), so a "free cell" is free
// and nothing overlaps the profile's own actions. The profile's actions stay
// placed; the state's faces go with their widgets after the picture, and
// the editor shows page 2 again.
constexpr int kFreePage = 3;

void onFreePage(Context& ctx, WidgetMixer* view)
{
    view->onIndicatorPageClicked(kFreePage);
    QPointer<WidgetMixer> guarded(view);
    ctx.atEnd([guarded] {
        if (guarded)
            guarded->onIndicatorPageClicked(2);
    });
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
// over after the selection (the faces are the state's, no provider's).
void handOverView(Context& ctx, const QString& id, const QString& title)
{
    auto* property = new BasePropertyWidget;
    ctx.adopt(property);
    property->setObjectName(id);
    property->setPluginTitleList({title});
    const QString picture = facePictureFile(ctx, id);
    if (!picture.isEmpty())
        property->setPluginIconList({picture});
    property->resize(804, 234);
    ctx.ui()->setupPluginInfo(property, false);
}

QWidget* actionSizes(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    const qint64 before = panelPreviewKey(view);
    onFreePage(ctx, view);
    placeFace(ctx, 0, 0, 0, kFreePage);
    placeFace(ctx, 1, 1, 0, kFreePage, QSize(2, 1));
    placeFace(ctx, 2, 3, 1, kFreePage, QSize(2, 2));
    return redrawnOrFailed(ctx, view, before);
}

// The default profile's own key group (page 2, cell (1, 3)) opened: its
// actions take the place of the page's.
QWidget* keyGroupOpen(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    view->onIndicatorPageClicked(2);
    QPointer<WidgetMixer> guarded(view);
    ctx.atEnd([guarded] {
        // Back out of the group through its way back (cell (0, 0)).
        if (!guarded)
            return;
        guarded->triggerScreenPlugin(0, 0);
        panelPreviewSettled(guarded);
    });
    panelPreviewSettled(view);
    const qint64 before = panelPreviewKey(view);
    view->triggerScreenPlugin(1, 3);
    auto* firstDot = namedChild<QWidget>(view, "btnIndicatorPage0");
    if (!firstDot)
        return nullptr;
    if (!firstDot->isHidden()) {
        ctx.fail(QStringLiteral("the key group did not open"));
        return nullptr;
    }
    return redrawnOrFailed(ctx, view, before);
}

QWidget* dotDragged(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    auto* dot = namedChild<QWidget>(view, "btnIndicatorPage0");
    auto* line = namedChild<QWidget>(view, "lineIndicatorPage");
    if (!dot || !line)
        return nullptr;
    // Dot 0 held between dots 2 and 3, a little below the row, as the event
    // filter places it under the cursor.
    dot->setGeometry(605 - 15, 410 - 2, 30, 6);
    dot->raise();
    view->drawIndicatorPageLine(516, 605);
    QPointer<QWidget> guardedDot(dot);
    QPointer<QWidget> guardedLine(line);
    ctx.atEnd([guardedDot, guardedLine] {
        if (guardedDot)
            guardedDot->move(516, 397);
        if (guardedLine)
            guardedLine->hide();
    });
    if (line->isHidden()) {
        ctx.fail(QStringLiteral("no insertion line"));
        return nullptr;
    }
    return settledOrFailed(ctx, view);
}

// ---- Editing ------------------------------------------------------------------

// Top-left and centre of touch cell (c, r) in the editor.
QPoint cellAt(int c, int r)
{
    return QPoint(407 + 79 * c, 166 + 58 * r);
}
QPoint cellCentre(int c, int r)
{
    return cellAt(c, r) + QPoint(37, 27);
}

// A mouse event as the window would deliver it to the view.
void sendMouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// Picks the action `id` under the pointer at `at`: its editor widget counts as
// under the mouse, as it would under the user's pointer.
bool pressOn(WidgetMixer* view, const QString& id, QPoint at, Qt::MouseButton button)
{
    QWidget* editor = view->getUiPluginById(id);
    if (!editor)
        return false;
    editor->setAttribute(Qt::WA_UnderMouse, true);
    sendMouse(view, QEvent::MouseButtonPress, at, button);
    return true;
}

// Drags from `from` to `to` in small steps, the button held.
void dragBy(WidgetMixer* view, QPoint from, QPoint to)
{
    for (int i = 1; i <= 8; ++i)
        sendMouse(view, QEvent::MouseMove, from + (to - from) * i / 8, Qt::LeftButton);
}

// Ends a drag where nothing is committed: off the panel, so the action goes
// back to its cell.
void dropOffThePanel(WidgetMixer* view, QPoint from)
{
    dragBy(view, from, QPoint(200, 600));
    sendMouse(view, QEvent::MouseButtonRelease, QPoint(200, 600), Qt::LeftButton);
}

QWidget* drawerWithMarks(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    const auto action = [](const QString& category, const QString& title, const QString& icon, int w = 1) {
        AudioMixer::PluginHotKeySub sub;
        sub.category = category;
        sub.title = title;
        sub.subtitle = title;
        sub.menuIcon = icon;
        sub.type = w > 1 ? QStringLiteral("widgets") : QStringLiteral("hotkey");
        sub.displayName = title;
        sub.width = w;
        sub.height = 1;
        return sub;
    };
    AudioMixer::PluginHotKeyNode system;
    system.category = QStringLiteral("com.orvane.system");
    system.title = QStringLiteral("System");
    system.version = QStringLiteral("V2.1");
    system.expand = true;
    // The program's own pictures of these actions.
    system.subs = {action(QStringLiteral("com.orvane.system.delay"), QStringLiteral("Delay"),
                          QStringLiteral(":/images/mainpage_btn_multiaction_delay.svg")),
                   action(OrvPluginCategories::kSystemGroup, QStringLiteral("Group"),
                          QStringLiteral(":/images/mainpage_btn_kx_group.svg")),
                   action(QStringLiteral("com.orvane.system.webview"), QStringLiteral("Web Page"),
                          QStringLiteral(":/images/mainpage_btn_plugin_webview.svg"), 2)};
    AudioMixer::PluginHotKeyNode partner;
    partner.category = QStringLiteral("com.partner.lights");
    partner.title = QStringLiteral("Studio Lights");
    partner.version = QStringLiteral("1.0");
    partner.removable = true;
    partner.subs = {action(QStringLiteral("com.partner.lights.toggle"), QStringLiteral("Toggle"), QString())};
    ctx.ui()->setupPluginCategory({system, partner});
    view->needUpgradePackageId(partner.category);
    QPointer<WidgetMixer> guarded(view);
    ctx.atEnd([guarded, id = partner.category, &app = ctx.app()] {
        if (guarded)
            guarded->removeNeedUpgradePackageId(id);
        // The program's own catalogue comes back for the states after this
        // one (the drawer and the multi-action editor's selection list).
        app.initPluginCategory();
    });
    return settledOrFailed(ctx, view);
}

QWidget* draggedOverFreeCell(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    const qint64 before = panelPreviewKey(view);
    onFreePage(ctx, view);
    placeFace(ctx, 11, 0, 0, kFreePage);
    placeFace(ctx, 12, 3, 1, kFreePage);
    const QString id = QStringLiteral("shot-face-11");
    if (!pressOn(view, id, cellCentre(0, 0), Qt::LeftButton)) {
        ctx.fail(QStringLiteral("no editor widget to pick"));
        return nullptr;
    }
    handOverView(ctx, id, QStringLiteral("Action 12"));
    dragBy(view, cellCentre(0, 0), cellCentre(2, 2) + QPoint(6, 4));
    QPointer<WidgetMixer> guarded(view);
    ctx.atEnd([guarded] {
        if (guarded)
            dropOffThePanel(guarded, cellCentre(2, 2) + QPoint(6, 4));
    });
    return redrawnOrFailed(ctx, view, before);
}

QWidget* draggedOverTwoActions(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    const qint64 before = panelPreviewKey(view);
    onFreePage(ctx, view);
    placeFace(ctx, 13, 0, 3, kFreePage, QSize(2, 1));
    placeFace(ctx, 14, 2, 1, kFreePage);
    placeFace(ctx, 15, 3, 1, kFreePage);
    const QString id = QStringLiteral("shot-face-13");
    const QPoint from = cellCentre(0, 3) + QPoint(40, 0);
    if (!pressOn(view, id, from, Qt::LeftButton)) {
        ctx.fail(QStringLiteral("no editor widget to pick"));
        return nullptr;
    }
    handOverView(ctx, id, QStringLiteral("Action 14"));
    // A little off the target, as a hand drags: the target snaps to cells
    // (2, 1) and (3, 1), and the two actions refused there show at the
    // dragged action's edges.
    const QPoint to = cellCentre(2, 1) + QPoint(40 - 10, 12);
    dragBy(view, from, to);
    QPointer<WidgetMixer> guarded(view);
    ctx.atEnd([guarded, to] {
        if (guarded)
            dropOffThePanel(guarded, to);
    });
    return redrawnOrFailed(ctx, view, before);
}

QWidget* contextMenuOpen(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    const qint64 before = panelPreviewKey(view);
    onFreePage(ctx, view);
    placeFace(ctx, 16, 1, 1, kFreePage);
    if (!redrawnOrFailed(ctx, view, before))
        return nullptr;
    view->drawEmptyBorder(cellCentre(1, 1).x(), cellCentre(1, 1).y(), 75, 54);
    if (!pressOn(view, QStringLiteral("shot-face-16"), cellCentre(1, 1), Qt::RightButton)) {
        ctx.fail(QStringLiteral("no editor widget to pick"));
        return nullptr;
    }
    sendMouse(view, QEvent::MouseButtonRelease, cellCentre(1, 1), Qt::RightButton);
    handOverView(ctx, QStringLiteral("shot-face-16"), QStringLiteral("Action 17"));
    QDialog* menu = nullptr;
    for (QDialog* dialog : view->findChildren<QDialog*>())
        if (dialog->isVisible())
            menu = dialog;
    if (!menu) {
        ctx.fail(QStringLiteral("the context menu did not open"));
        return nullptr;
    }
    QPointer<QDialog> guarded(menu);
    ctx.atEnd([guarded] {
        if (guarded)
            guarded->hide();
    });
    // The menu is a window of its own over the panel: the picture shows the
    // window with the menu where it opened.
    return withWindowOver(ctx, windowOf(ctx), menu);
}

QWidget* propertyPanelShown(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    const qint64 before = panelPreviewKey(view);
    onFreePage(ctx, view);
    placeFace(ctx, 17, 2, 1, kFreePage);
    const QString id = QStringLiteral("shot-face-17");
    if (!pressOn(view, id, cellCentre(2, 1), Qt::LeftButton)) {
        ctx.fail(QStringLiteral("no editor widget to pick"));
        return nullptr;
    }
    sendMouse(view, QEvent::MouseButtonRelease, cellCentre(2, 1), Qt::LeftButton);
    // The property view the action's provider would hand over, with the
    // install button of a package that is not installed.
    auto* property = new BasePropertyWidget;
    ctx.adopt(property);
    property->setObjectName(id);
    property->setPluginTitleList({QStringLiteral("Action 18")});
    const QString picture = facePictureFile(ctx, id);
    if (!picture.isEmpty())
        property->setPluginIconList({picture});
    property->resize(804, 234);
    ctx.ui()->setupPluginInfo(property, true);
    if (property->parentWidget() == nullptr) {
        ctx.fail(QStringLiteral("the property view was not installed"));
        return nullptr;
    }
    return redrawnOrFailed(ctx, view, before);
}

// An action whose package is not installed: the placeholder action's
// missing-mode view under the bar with the install button, as the hub hands
// it over for a package it does not know.
QWidget* propertyPanelPackageMissing(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    const qint64 before = panelPreviewKey(view);
    onFreePage(ctx, view);
    // The cell shows the placeholder's own face, as a cell whose package is
    // missing shows it: the dark tile with the "not downloaded" picture.
    const QString id = QStringLiteral("shot-face-18");
    auto* missing = new PluginUnsupport();
    missing->init(id, QJsonObject());
    ctx.atEnd([missing] { delete missing; });
    auto* tile = qobject_cast<WidgetIconUnsupport*>(missing->pluginWidget());
    if (!tile) {
        ctx.fail(QStringLiteral("the placeholder action has no face of its kind"));
        return nullptr;
    }
    tile->setObjectName(id);
    tile->changeIconSize(QSize(1, 1));
    placeWidget(ctx, tile, 1, 2, kFreePage, OrvPluginCategories::kUnsupportPlugin);
    if (!pressOn(view, id, cellCentre(1, 2), Qt::LeftButton)) {
        ctx.fail(QStringLiteral("no editor widget to pick"));
        return nullptr;
    }
    sendMouse(view, QEvent::MouseButtonRelease, cellCentre(1, 2), Qt::LeftButton);
    QWidget* property = missing->propertyWidget();
    property->setObjectName(id);
    // (The install button carries the package's id as its name.)
    ctx.ui()->setupPluginInfo(property, true);
    if (property->parentWidget() == nullptr) {
        ctx.fail(QStringLiteral("the property view was not installed"));
        return nullptr;
    }
    return redrawnOrFailed(ctx, view, before);
}

QWidget* facesOnPageAndKeys(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    const qint64 before = panelPreviewKey(view);
    onFreePage(ctx, view);
    for (int n = 0; n < 20; ++n)
        placeFace(ctx, 20 + n, n % 5, n / 5, kFreePage);
    return redrawnOrFailed(ctx, view, before);
}

// ---- Mixer mode and profiles -----------------------------------------------------

// Mixer mode in single or dual mix, as the connected controller's mixer
// profile delivered it; the hot-key mode comes back at the end.
WidgetMixer* mixerMode(Context& ctx, bool dual)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    view->switchMixerModeStyle();
    auto* box = namedChild<QCheckBox>(view, "ckbEndabeDualMix");
    auto* column = namedChild<QListWidget>(view, "listWidgetComDrawer");
    if (!box || !column)
        return nullptr;
    const bool wasDual = box->isChecked();
    if (box->isChecked() != dual)
        box->click();
    QPointer<WidgetMixer> guarded(view);
    ctx.atEnd([guarded, wasDual] {
        if (!guarded)
            return;
        auto* box = namedChild<QCheckBox>(guarded, "ckbEndabeDualMix");
        if (box && box->isChecked() != wasDual)
            box->click();
        guarded->updateMixerDeck(0);
        guarded->switchHotkeyModeStyle();
    });
    const int rows = column->count();
    if (rows < (dual ? 3 : 2)) {
        ctx.fail(QStringLiteral("the mixer column lists no channels (%1 rows)").arg(rows));
        return nullptr;
    }
    return view;
}

// The mixer dashboards on the panel follow the controller's mixer mode,
// which the program tells them over its command server after the device
// took it: waits until each shows the look of that mode (MASTER alone in
// single mix, CREATOR and AUDIENCE in dual mix), so that the preview shows
// what the controller will.
bool dashboardsIn(Context& ctx, WidgetMixer* view, bool dual)
{
    const auto follow = [view, dual] {
        for (QWidget* face : view->findChildren<QWidget*>()) {
            if (!face->inherits("WidgetMixerDashboardIcon"))
                continue;
            auto* master = face->findChild<QWidget*>(QStringLiteral("widgetMaster"));
            auto* creator = face->findChild<QWidget*>(QStringLiteral("widgetCreator"));
            if (!master || !creator || master->isHidden() != dual || creator->isHidden() == dual)
                return false;
        }
        return true;
    };
    if (Context::waitFor(follow, 10000))
        return true;
    ctx.fail(QStringLiteral("a mixer dashboard on the panel stays in the other mixer mode"));
    return false;
}

QWidget* mixerSingleMix(Context& ctx)
{
    WidgetMixer* view = mixerMode(ctx, false);
    return view && dashboardsIn(ctx, view, false) ? settledOrFailed(ctx, view) : nullptr;
}

QWidget* mixerDualMixFocused(Context& ctx)
{
    WidgetMixer* view = mixerMode(ctx, true);
    if (!view)
        return nullptr;
    auto* audience = namedChild<QPushButton>(view, "btnIndicatorMixer2");
    auto* console = namedChild<QPushButton>(namedChild<WidgetKnobCell>(view, "widgetSpdifKnob"), "btnKnob");
    if (!audience || !console)
        return nullptr;
    audience->click();
    console->click();
    if (view->getCurrentMixerDeck() != 1) {
        ctx.fail(QStringLiteral("deck 1 was not chosen"));
        return nullptr;
    }
    if (!dashboardsIn(ctx, view, true))
        return nullptr;
    return settledOrFailed(ctx, view);
}

QWidget* hotkeyModeWithProfiles(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    view->switchMixerModeStyle();
    view->switchHotkeyModeStyle();
    auto* profiles = namedChild<QWidget>(view, "widgetProfileGroup");
    if (!profiles || profiles->isHidden()) {
        ctx.fail(QStringLiteral("no profile row"));
        return nullptr;
    }
    // An earlier state may have just turned dual mix off again.
    if (!dashboardsIn(ctx, view, ctx.app().audioMixerData().mixerMode != 0))
        return nullptr;
    return settledOrFailed(ctx, view);
}

// ---- The controller's touch screen ----------------------------------------------

// What the controller's touch screen shows: the virtual panel's screen
// rectangle, rendered as the frames sent to the controller are.
QWidget* deviceScreen(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view || !settledOrFailed(ctx, view))
        return nullptr;
    auto* panel = view->findChild<WidgetVirtualPanel*>();
    if (!panel) {
        ctx.fail(QStringLiteral("the editor has no virtual panel"));
        return nullptr;
    }
    QPixmap picture(WidgetVirtualPanel::kScreenWidth, WidgetVirtualPanel::kScreenHeight);
    picture.fill(Qt::black);
    panel->render(&picture, QPoint(),
                  QRegion(WidgetVirtualPanel::kScreenX, WidgetVirtualPanel::kScreenY, WidgetVirtualPanel::kScreenWidth,
                          WidgetVirtualPanel::kScreenHeight),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    auto* label = new QLabel;
    ctx.adopt(label);
    label->setPixmap(picture);
    label->resize(picture.size());
    return label;
}

// ---- The knob cells and the chat-box badge ----------------------------------------

// A knob cell of the mixer column on its own: a channel's name image,
// volume ring and mute, focus and hover looks.
QWidget* knobCell(Context& ctx, const char* nameKey, int value, bool muted, bool focused, bool hovered,
                  QColor ring = QColor(32, 178, 218))
{
    auto* cell = new WidgetKnobCell;
    ctx.adopt(cell);
    cell->setName(QCoreApplication::translate("QObject", nameKey));
    cell->setUsedColor(ring);
    cell->setValue(value);
    cell->setMuteState(muted);
    cell->setFocus(focused);
    cell->setMouseHover(hovered);
    cell->show();
    QCoreApplication::processEvents();
    return cell;
}

QWidget* chatboxBadge(Context& ctx, int state)
{
    auto* badge = new WidgetChatboxStatus;
    ctx.adopt(badge);
    badge->setState(WidgetChatboxStatus::State(state));
    badge->show();
    return badge;
}

} // namespace

void registerZd77PanelStates(UiStateCatalogue& catalogue)
{
    const QString panel = UiStateCatalogue::pageKey(MainWindow::PAGE_ZD77_PANEL, QStringLiteral("zd77panel"));
    catalogue.add(panel, QStringLiteral("connected-empty"), Model::Zd77, emptyPanel);
    catalogue.add(panel, QStringLiteral("faces-full-free-page"), Model::Zd77, facesOnPageAndKeys);
    catalogue.add(panel, QStringLiteral("actions-1x1-2x1-2x2-free-page"), Model::Zd77, actionSizes);
    catalogue.add(panel, QStringLiteral("key-group-open"), Model::Zd77, keyGroupOpen);
    catalogue.add(panel, QStringLiteral("dot-dragged-insertion-line"), Model::Zd77, dotDragged);
    catalogue.add(panel, QStringLiteral("drawer-folded-unfolded-upgrade-mark"), Model::Zd77, drawerWithMarks);
    catalogue.add(panel, QStringLiteral("dragged-over-free-cell"), Model::Zd77, draggedOverFreeCell);
    catalogue.add(panel, QStringLiteral("dragged-over-two-actions-refused"), Model::Zd77, draggedOverTwoActions);
    catalogue.add(panel, QStringLiteral("context-menu-open"), Model::Zd77, contextMenuOpen);
    catalogue.add(panel, QStringLiteral("property-panel-with-view"), Model::Zd77, propertyPanelShown);
    catalogue.add(panel, QStringLiteral("property-panel-package-missing"), Model::Zd77, propertyPanelPackageMissing);
    catalogue.add(panel, QStringLiteral("mixer-mode-single-mix"), Model::Zd77, mixerSingleMix);
    catalogue.add(panel, QStringLiteral("mixer-mode-dual-mix-deck1-focused-channel"), Model::Zd77,
                  mixerDualMixFocused);
    // Back from the mixer mode, the hot-key mode shows its profile row as on
    // connection (only the animated icon on the panel's screen may differ).
    catalogue.add(panel, QStringLiteral("hotkey-mode-profile-row-as-connected-empty"), Model::Zd77,
                  hotkeyModeWithProfiles);

    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetVirtualPanel")),
                  QStringLiteral("default-profile-screen"), Model::Zd77, deviceScreen);
    const QString cell = UiStateCatalogue::widgetKey(QStringLiteral("WidgetKnobCell"));
    catalogue.add(cell, QStringLiteral("mic-65"), Model::None,
                  [](Context& ctx) { return knobCell(ctx, "LAB_AM_MIC", 65, false, false, false); });
    catalogue.add(cell, QStringLiteral("mic-muted"), Model::None,
                  [](Context& ctx) { return knobCell(ctx, "LAB_AM_MIC", 65, true, false, false); });
    catalogue.add(cell, QStringLiteral("game-focused-dual-mix"), Model::None, [](Context& ctx) {
        return knobCell(ctx, "LAB_AM_GAME", 30, false, true, false, QColor(255, 153, 0));
    });
    catalogue.add(cell, QStringLiteral("chat-muted-hovered"), Model::None,
                  [](Context& ctx) { return knobCell(ctx, "LAB_AM_CHAT", 80, true, false, true); });
    const QString badge = UiStateCatalogue::widgetKey(QStringLiteral("WidgetChatboxStatus"));
    const char* const states[] = {"waiting-stream", "connecting", "select-account", "hello-chat"};
    for (int s = 0; s < 4; ++s)
        catalogue.add(badge, QString::fromLatin1(states[s]), Model::None,
                      [s](Context& ctx) { return chatboxBadge(ctx, s); });
}
