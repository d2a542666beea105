// The ZD44 panel editor's states (page 204) with a ZD44 plugged: a face on
// every cell of page 2, placed through the facade as the hub places a created
// action, and page 0, where the back arrow is hidden.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/zd44panel/WidgetZd44Panel.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtGui/QPainter>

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

} // namespace

void registerZd44PanelStates(UiStateCatalogue& catalogue)
{
    const QString panel = UiStateCatalogue::pageKey(MainWindow::PAGE_ZD44_PANEL, QStringLiteral("zd44panel"));
    catalogue.add(panel, QStringLiteral("faces-page2"), Model::Zd44, facesOnPage2);
    catalogue.add(panel, QStringLiteral("page0-back-arrow-hidden"), Model::Zd44, page0);
}
