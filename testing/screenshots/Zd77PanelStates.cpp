// The ZD77 panel editor's states (page 202) with a ZD77 plugged: the panel
// as it comes up with no action placed, and with a face on every cell of page
// 2 and on the four function keys, placed through the facade as the hub
// places a created action.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/zd77panel/WidgetMixer.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The panel shown, with its preview of the rendered device picture.
WidgetMixer* shownPanel(Context& ctx)
{
    ctx.ui()->showWidgetById(MainWindow::PAGE_PANEL);
    auto* view = ctx.window()->findChild<WidgetMixer*>();
    if (!view || !Context::waitFor([view] { return view->isVisible(); })) {
        ctx.fail(QStringLiteral("the facade shows no ZD77 panel"));
        return nullptr;
    }
    return view;
}

QWidget* emptyPanel(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (view && !panelPreviewSettled(view)) {
        ctx.fail(QStringLiteral("the panel renders no preview"));
        return nullptr;
    }
    return view;
}

// A face of its own for action n: a colour field with a mark and its title.
KxBaseHotkeyWidget* face(int n)
{
    auto* widget = new KxBaseHotkeyWidget;
    const QString id = QStringLiteral("shot-face-%1").arg(n);
    widget->setObjectName(id);
    widget->resize(150, 108);
    const QString title = QStringLiteral("Action %1").arg(n + 1);
    widget->setProperty((id + QLatin1String("title")).toUtf8(), title);
    widget->setProperty((id + QLatin1String("groupId")).toUtf8(), QString());
    QPixmap picture(150, 108);
    picture.fill(QColor::fromHsv((n * 47) % 360, 170, 200));
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(QPoint(75, 44), 10 + (n % 4) * 6, 10 + (n % 4) * 6);
    painter.end();
    widget->setIconPixmap(picture);
    widget->setIconTitle(title);
    return widget;
}

QWidget* facesOnPageAndKeys(Context& ctx)
{
    WidgetMixer* view = shownPanel(ctx);
    if (!view)
        return nullptr;
    for (int n = 0; n < 24; ++n) {
        KxBaseHotkeyWidget* widget = face(n);
        ctx.adopt(widget);
        if (n < 20)
            ctx.ui()->setupPluginPos(widget, n % 5, n / 5, 2);
        else
            ctx.ui()->setupPluginPos(widget, 100 + (n - 20) % 2, 100 + (n - 20) / 2, 0);
    }
    if (!panelPreviewSettled(view)) {
        ctx.fail(QStringLiteral("the panel renders no preview"));
        return nullptr;
    }
    return view;
}

} // namespace

void registerZd77PanelStates(UiStateCatalogue& catalogue)
{
    const QString panel = UiStateCatalogue::pageKey(MainWindow::PAGE_ZD77_PANEL, QStringLiteral("zd77panel"));
    catalogue.add(panel, QStringLiteral("connected-empty"), Model::Zd77, emptyPanel);
    catalogue.add(panel, QStringLiteral("faces-page2-and-keys"), Model::Zd77, facesOnPageAndKeys);
}
