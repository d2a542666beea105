// The multi-action editor page (page 215) bound to a multi-action without
// steps and with three, one of them selected with its property view; one step
// row in milliseconds and in seconds.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "actions/multiaction/PluginDelay.h"
#include "actions/multiaction/PluginMultiAction.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/multiaction/EditorElementCell.h"
#include "ui/multiaction/EditorElementList.h"
#include "ui/multiaction/MultiActionEditor.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtWidgets/QListWidget>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

QJsonObject step(const char* id, const char* category, const char* title, int delay, int unit)
{
    return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                       {QStringLiteral("category"), QLatin1String(category)},
                       {QStringLiteral("title"), QLatin1String(title)},
                       {QStringLiteral("titlePreset"), QLatin1String(title)},
                       {QStringLiteral("delay"), delay},
                       {QStringLiteral("unit"), unit}};
}

// The page as the facade shows it for a multi-action with these steps; the
// binding goes again after the picture.
MultiActionEditor* editorPage(Context& ctx, const QJsonArray& steps)
{
    auto* action = new PluginMultiAction();
    action->initWithPayload(QJsonObject{{QStringLiteral("version"), 2}, {QStringLiteral("actionlist"), steps}});
    ctx.atEnd([&ctx, action] {
        ctx.ui()->initWidgetMultiActionEditorData(nullptr);
        delete action;
    });
    ctx.ui()->initWidgetMultiActionEditorData(action);
    ctx.ui()->showWidgetById(MainWindow::PAGE_MULTI_ACTION_EDITOR);
    auto* page = ctx.window()->findChild<MultiActionEditor*>();
    if (!page || !page->isVisible()) {
        ctx.fail(QStringLiteral("the facade shows no multi-action editor"));
        return nullptr;
    }
    return page;
}

QWidget* cell(Context& ctx, int delay, int unit)
{
    auto* row = new EditorElementCell();
    ctx.adopt(row);
    row->setStyleSheet(QStringLiteral("#EditorElementCell{background-color:black;}"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setIcon(QStringLiteral(":/images/mainpage_btn_multiaction_delay.svg"));
    row->setTitleName(QStringLiteral("Delay"));
    row->setSubTitleName(QStringLiteral("Delay"));
    row->setDelayTime(delay);
    row->setUnit(unit);
    return showState(row);
}

} // namespace

void registerMultiActionStates(UiStateCatalogue& catalogue)
{
    const QString page = UiStateCatalogue::pageKey(MainWindow::PAGE_MULTI_ACTION_EDITOR, QStringLiteral("editor"));
    catalogue.add(page, QStringLiteral("empty"), Model::Zd77,
                  [](Context& ctx) -> QWidget* { return editorPage(ctx, QJsonArray()); });
    catalogue.add(page, QStringLiteral("three-steps"), Model::Zd77, [](Context& ctx) -> QWidget* {
        MultiActionEditor* editor =
            editorPage(ctx, QJsonArray{step("s1", "com.orvane.system.panel.off", "System - Panel Off", 1000, 1),
                                       step("s2", "com.orvane.system.delay", "Delay", 1500, 2),
                                       step("s3", "com.orvane.mixer.volume", "Mixer - Volume", 250, 1)});
        if (!editor)
            return nullptr;
        editor->stepList()->setItemBeSelected(QStringLiteral("s2"));
        // The selected step's property view as the facade hands it over.
        auto* delay = new PluginDelay();
        delay->m_multiActionMode = true;
        delay->init(QStringLiteral("s2"), QJsonObject());
        ctx.atEnd([delay] { delete delay; });
        ctx.ui()->setupMultiActionPluginInfo(delay->propertyWidget(), QString(), false);
        return editor;
    });

    const QString row = UiStateCatalogue::widgetKey(QStringLiteral("EditorElementCell"));
    catalogue.add(row, QStringLiteral("milliseconds"), Model::None,
                  [](Context& ctx) { return cell(ctx, 1250, 1); });
    catalogue.add(row, QStringLiteral("seconds"), Model::None, [](Context& ctx) { return cell(ctx, 1500, 2); });
}
