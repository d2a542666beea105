// The ZD44 panel editor's states (page 204) with a ZD44 plugged: a face on
// every cell of page 2, placed through the facade as the hub places a created
// action, and page 0, where the back arrow is hidden; the drawer unfolded, a
// placed action dragged over a free cell, the context menu open and the
// property panel showing an action's view; knob mode with the ZD44's knob
// actions in the drawer and a new knob action in the free slot C selected; hot-key mode
// with three profiles.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "actions/knob/PluginKnobAudio.h"
#include "hub/MainController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The panel shown, with its preview of the rendered device picture settled.
WidgetZd44Panel* settledPanel(Context& ctx)
{
    ctx.ui()->showWidgetById(MainWindow::PAGE_PANEL);
    auto* view = ctx.window()->findChild<WidgetZd44Panel*>();
    if (!view || !Context::waitFor([view] { return view->isVisible(); })) {
        ctx.fail(QStringLiteral("the facade shows no ZD44 panel"));
        return nullptr;
    }
    if (!panelPreviewSettled(view)) {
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

QWidget* facesOnPage2(Context& ctx)
{
    ctx.ui()->showWidgetById(MainWindow::PAGE_PANEL);
    for (int n = 0; n < 20; ++n) {
        KxBaseHotkeyWidget* widget = face(n);
        ctx.adopt(widget);
        ctx.ui()->setupPluginPos(widget, n % 5, n / 5, 2);
    }
    return settledPanel(ctx);
}

QWidget* page0(Context& ctx)
{
    ctx.ui()->switchWidgetsPage(AudioMixer::PageNumber(0));
    ctx.atEnd([ui = ctx.ui()] { ui->switchWidgetsPage(AudioMixer::PageNumber(2)); });
    return settledPanel(ctx);
}

// The panel on page 2 with only the given faces (n: cell n of page 2).
WidgetZd44Panel* panelWithFaces(Context& ctx, const QList<int>& cells)
{
    ctx.ui()->showWidgetById(MainWindow::PAGE_PANEL);
    auto* view = ctx.window()->findChild<WidgetZd44Panel*>();
    if (!view) {
        ctx.fail(QStringLiteral("the facade shows no ZD44 panel"));
        return nullptr;
    }
    view->clearPluginsWidget();
    ctx.atEnd([view] { view->clearPluginsWidget(); });
    ctx.ui()->switchWidgetsPage(AudioMixer::PageNumber(2));
    for (int n : cells) {
        KxBaseHotkeyWidget* widget = face(n);
        ctx.adopt(widget);
        ctx.ui()->setupPluginPos(widget, n % 5, n / 5, 2);
    }
    return settledPanel(ctx);
}

QPoint cellCentre(int n)
{
    return QPoint(480 + 79 * (n % 5) + 37, 167 + 58 * (n / 5) + 27);
}

AudioMixer::PluginHotKeySub drawerAction(const QString& id, const QString& title, int w, int h, const QString& icon)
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
    system.subs = {drawerAction(QStringLiteral("com.orvane.system.openapp"), QStringLiteral("Open"), 1, 1,
                                QStringLiteral(":/SystemActions/images/mainpage_btn_app.png")),
                   drawerAction(QStringLiteral("com.orvane.system.openurl"), QStringLiteral("Website"), 1, 1,
                                QStringLiteral(":/SystemActions/images/mainpage_btn_url.png")),
                   drawerAction(QStringLiteral("com.orvane.system.clock"), QStringLiteral("Clock"), 2, 1,
                                QStringLiteral(":/screenshots/images/screenshot_clock_widget.svg"))};
    AudioMixer::PluginHotKeyNode media;
    media.category = QStringLiteral("com.orvane.media");
    media.title = QStringLiteral("Media");
    media.subs = {drawerAction(QStringLiteral("com.orvane.media.play"), QStringLiteral("Play"), 1, 1,
                               QStringLiteral(":/SystemActions/images/mainpage_btn_multimedia.png"))};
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
    const QPoint from = cellCentre(6);
    const QPoint to = cellCentre(13);
    QCursor::setPos(view->mapToGlobal(from));
    QCoreApplication::processEvents();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + QPoint(1, 0));
    QTest::mouseMove(view, to);
    // Dragged off the grid it goes home, and the release commits nothing.
    ctx.atEnd([view] {
        QTest::mouseMove(view, QPoint(100, 400));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, 400));
    });
    if (view->findChild<QLabel*>(QStringLiteral("emptyHoverBorder"))->isHidden()) {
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
    const QPoint at = cellCentre(6);
    QCursor::setPos(view->mapToGlobal(at));
    QCoreApplication::processEvents();
    view->findChild<QWidget*>(QStringLiteral("bgWidgets"))->repaint();
    QTest::mousePress(view, Qt::RightButton, {}, at);
    QTest::mouseRelease(view, Qt::RightButton, {}, at);
    QDialog* menu = nullptr;
    for (QDialog* dialog : view->findChildren<QDialog*>())
        if (dialog->isVisible())
            menu = dialog;
    if (!menu) {
        ctx.fail(QStringLiteral("the panel opened no context menu"));
        return nullptr;
    }
    ctx.atEnd([menu] { menu->hide(); });
    return menu;
}

QWidget* propertyPanel(Context& ctx)
{
    WidgetZd44Panel* view = panelWithFaces(ctx, {0, 6});
    if (!view)
        return nullptr;
    const QPoint at = cellCentre(6);
    QCursor::setPos(view->mapToGlobal(at));
    QCoreApplication::processEvents();
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    // The hub answers the selection with the action's property view.
    auto* properties = new QWidget;
    properties->setObjectName(QStringLiteral("shot-zd44-face-6"));
    properties->resize(808, 234);
    properties->setStyleSheet(QStringLiteral("color:rgb(161,161,161);font-size:13px;"));
    auto* form = new QFormLayout(properties);
    auto* title = new QLineEdit(QStringLiteral("Action 7"));
    form->addRow(QStringLiteral("Title"), title);
    form->addRow(QStringLiteral("Colour"), new QLabel(QStringLiteral("#6aa0c8")));
    ctx.adopt(properties);
    ctx.ui()->setupPluginInfo(properties, false);
    return settledPanel(ctx);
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
    if (view->editMode() != WidgetZd44Panel::KnobMode || !list || list->count() < 2) {
        ctx.fail(QStringLiteral("the knob drawer lists no knob action"));
        return nullptr;
    }
    // A new output knob action of the program's own, as the dealer makes it
    // for a drop from the knob drawer.
    const QString id = QStringLiteral("shot-zd44-knob-c");
    auto* knob = new PluginKnobAudioOutput();
    knob->init(id, QJsonObject{{QStringLiteral("payload"),
                                QJsonObject{{QStringLiteral("titlelist"), QJsonArray{QStringLiteral("Output")}}}}});
    knob->pollTimer()->stop();
    ctx.atEnd([knob] { delete knob; });
    QWidget* face = knob->pluginWidget();
    face->setObjectName(id);
    face->setProperty((id + QLatin1String("title")).toUtf8(), QStringLiteral("Output"));
    face->setProperty((id + QLatin1String("category")).toUtf8(), QStringLiteral("com.orvane.system.output"));
    // Placed in slot C, which the default knob profile leaves free, as the
    // dealer answers a create: selected.
    ctx.ui()->createKnobPos(face, 2);
    QWidget* properties = knob->propertyWidget();
    properties->setObjectName(id);
    ctx.ui()->setupKnobInfo(properties);
    const QString title = view->findChild<QLabel*>(QStringLiteral("lblPluginInfoTitle"))->text();
    if (title != QLatin1String("Output")) {
        ctx.fail(QStringLiteral("the knob's property panel is titled \"%1\"").arg(title));
        return nullptr;
    }
    return settledPanel(ctx);
}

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
    ctx.ui()->setupWidgetsProfiles(profiles, 2);
    return settledPanel(ctx);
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
}
