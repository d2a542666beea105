// The multi-action editor page (page 215) bound to a multi-action without
// steps and with three, one of them selected with its property view, and with
// an action of the selection list dragged between two steps; one step row in
// milliseconds and in seconds.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "actions/multiaction/PluginDelay.h"
#include "actions/multiaction/PluginMultiAction.h"
#include "actions/page/PluginPanelOff.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/multiaction/EditorElementCell.h"
#include "ui/multiaction/EditorElementList.h"
#include "ui/multiaction/MultiActionEditor.h"
#include "ui/multiaction/OrvMultiActionEditorList.h"
#include "ui/multiaction/SelectionList.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QJsonObject>
#include <QtCore/QMimeData>
#include <QtGui/QCursor>
#include <QtGui/QDragMoveEvent>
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
    // The running program's catalogue fills the selection list: without it
    // no step can be added.
    if (page->selectionList()->listWidget()->count() == 0) {
        ctx.fail(QStringLiteral("the selection list is empty"));
        return nullptr;
    }
    // No row is under the pointer: only the selected step shows its bars.
    QCursor::setPos(QPoint(-100, -100));
    for (QListWidget* list : {static_cast<QListWidget*>(page->stepList()->listWidget()),
                              static_cast<QListWidget*>(page->selectionList()->listWidget())}) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(list->viewport(), &leave);
    }
    return page;
}

QJsonArray threeSteps()
{
    return QJsonArray{step("s1", "com.orvane.system.panel.off", "System - Panel Off", 1000, 1),
                      step("s2", "com.orvane.system.delay", "Delay", 1500, 2),
                      step("s3", "com.orvane.mixer.volume", "Mixer - Volume", 250, 1)};
}

// An action of the selection list held over the step list between its
// first and second step, as the selection list's drag carries it: the
// list's drop indicator marks where the new step goes.
QWidget* stepDragged(Context& ctx)
{
    MultiActionEditor* editor = editorPage(ctx, threeSteps());
    if (!editor)
        return nullptr;
    OrvMultiActionSelectionList* side = editor->selectionList()->listWidget();
    QListWidgetItem* source = nullptr;
    for (int row = 0; row < side->count() && !source; ++row) {
        const QVariantList places = side->item(row)->data(-1).toList();
        if (places.size() > 1 && !places.at(1).toString().isEmpty())
            source = side->item(row);
    }
    if (!source) {
        ctx.fail(QStringLiteral("the selection list has no action"));
        return nullptr;
    }
    side->setCurrentItem(source);
    const QString category = source->data(-1).toList().at(1).toString();
    QMimeData* mime = side->model()->mimeData({side->indexFromItem(source)});
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << category;
    }
    mime->setData(OrvMultiActionSelectionList::kMimeType, bytes);
    ctx.atEnd([mime] { delete mime; });

    OrvMultiActionEditorList* steps = editor->stepList()->listWidget();
    QWidget* target = steps->viewport();
    const QRect second = steps->visualItemRect(steps->item(1));
    const QPoint at(second.center().x(), second.top() + 3);
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        ctx.fail(QStringLiteral("the step list refuses the selection list's drag"));
        return nullptr;
    }
    QPointer<QWidget> guarded(target);
    ctx.atEnd([guarded] {
        if (!guarded)
            return;
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(guarded, &leave);
    });
    target->update();
    // The selected first step's property view, as the facade hands it over.
    auto* panelOff = new PluginPanelOff();
    panelOff->m_multiActionMode = true;
    panelOff->init(QStringLiteral("s1"), QJsonObject());
    ctx.atEnd([panelOff] { delete panelOff; });
    ctx.ui()->setupMultiActionPluginInfo(panelOff->propertyWidget(), QString(), false);
    return editor;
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
        MultiActionEditor* editor = editorPage(ctx, threeSteps());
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

    catalogue.add(page, QStringLiteral("step-dragged-between-steps"), Model::Zd77, stepDragged);

    const QString row = UiStateCatalogue::widgetKey(QStringLiteral("EditorElementCell"));
    catalogue.add(row, QStringLiteral("milliseconds"), Model::None,
                  [](Context& ctx) { return cell(ctx, 1250, 1); });
    catalogue.add(row, QStringLiteral("seconds"), Model::None, [](Context& ctx) { return cell(ctx, 1500, 2); });
}
