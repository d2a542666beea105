// The ZD44 panel editor's inbox: what its pop-up menu, its confirmation
// dialogs and its drawer rows report, and the deletions it decides itself.
// Each known id first brings the editor in line, then tells the hub.

#include "ui/zd44panel/WidgetZd44Panel.h"

#include "ui_WidgetZd44Panel.h"

#include "ui/UiPopupFactory.h"
#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "ui/zd44panel/Zd44PanelLog.h"
#include "ui/zd44panel/Zd44PanelParts.h"

#include "records/AppEventIds.h"

#include <QtCore/QJsonObject>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>

using namespace Zd44Panel;

namespace {

// Returns the first live widget whose object name equals the id, or null. The QPointer test skips
// widgets destroyed elsewhere, whose entries stay in the list as null.
QWidget* findByName(const QList<QPointer<QWidget>>& list, const QString& id)
{
    for (const QPointer<QWidget>& w : list)
        if (w && w->objectName() == id)
            return w;
    return nullptr;
}

} // namespace

QWidget* WidgetZd44Panel::getPluginById(const QString& id) const
{
    return findByName(m_pluginList, id);
}

QWidget* WidgetZd44Panel::getUiPluginById(const QString& id) const
{
    return findByName(m_uiPluginList, id);
}

QWidget* WidgetZd44Panel::getKnobById(const QString& id) const
{
    return findByName(m_knobList, id);
}

// Empties the touch grid when another profile's actions are to be shown. The action widgets are
// hidden and detached but not deleted here; the placeholders go through releaseUiPlugin().
void WidgetZd44Panel::clearPluginsWidget()
{
    for (const QPointer<QWidget>& widget : std::as_const(m_pluginList)) {
        if (!widget)
            continue;
        widget->hide();
        widget->setParent(nullptr);
        setPluginInfoData(false);
    }
    m_pluginList.clear();
    m_selectedPlugin = nullptr;
    // The loop runs over a copy, so it stays valid even if releasing a placeholder changes
    // m_uiPluginList.
    const QList<QPointer<QWidget>> placeholders = m_uiPluginList;
    for (const QPointer<QWidget>& placeholder : placeholders) {
        releaseUiPlugin(placeholder);
        for (QLabel* frame : {m_emptyHoverBorder, m_emptyHoverShade, m_focusBorder, m_focusShade})
            frame->hide();
    }
    m_uiPluginList.clear();
}

// Deletes without asking, by feeding the editor's own inbox: the id travels in entry 24, where the
// PLUGIN_TASK_DELETE_PLUGIN case reads it.
void WidgetZd44Panel::deletePluginById(QString id)
{
    QVariantList list = eventList();
    list[24] = id;
    eventReceived(nullptr, AppEvent::PLUGIN_TASK_DELETE_PLUGIN, list);
}

// Takes an action off the grid: its widget and the placeholder that has the same object name. The
// hub is not told here; the calling cases in eventReceived() do that.
void WidgetZd44Panel::removePlacedAction(const QString& id)
{
    if (QWidget* widget = getPluginById(id)) {
        widget->hide();
        m_pluginList.removeOne(widget);
        widget->setParent(nullptr);
    }
    if (QWidget* placeholder = getUiPluginById(id))
        releaseUiPlugin(placeholder);
}

// Returns the pop-up menu, or null when there is none or it lacks the interface, so callers must
// test the result. A missing menu is first sought by running setPopupFactory() again with the
// stored factory.
IPluginCtrlMenu* WidgetZd44Panel::ctrlMenu()
{
    if (!m_ctrlMenu && m_popupFactory)
        setPopupFactory(m_popupFactory);
    return dynamic_cast<IPluginCtrlMenu*>(m_ctrlMenu.data());
}

// Shows a modal question and returns its result, which callers compare with kConfirmed. Without a
// factory or a dialog it returns 0, the value of QDialog::Rejected.
int WidgetZd44Panel::askConfirmation(int kind, const QStringList& ids, const QString& text)
{
    UiPopupFactory::Request request;
    request.parent = this;
    request.number = kind;
    request.ids = ids;
    request.name = text;
    QDialog* dialog =
        m_popupFactory ? m_popupFactory->makeForPanel(UiPopupFactory::ProfileEventMessage, request) : nullptr;
    if (!dialog)
        return 0;
    // The dialog is known here as a plain QDialog, which does not declare this signal, so the
    // connection is made by name at run time and both signatures must match as text. Through it,
    // what the dialog reports reaches eventReceived() while exec() is still running.
    connect(dialog, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
            SLOT(eventReceived(QObject*, int, QVariant)));
    dialog->raise();
    dialog->activateWindow();
    const int result = dialog->exec();
    dialog->deleteLater();
    return result;
}

void WidgetZd44Panel::showPasteError(bool removed)
{
    UiPopupFactory::Request request;
    QDialog* dialog =
        m_popupFactory ? m_popupFactory->makeForPanel(UiPopupFactory::PastePluginError, request) : nullptr;
    auto* page = dynamic_cast<IPastePluginError*>(dialog);
    if (!page) {
        qCWarning(lcZd44Panel).noquote() << "[WidgetZd44Panel][paste]"
                                         << (removed ? "the copied action is gone" : "the paste runs past the grid");
        // Covers a dialog that was made but lacks the interface; it was never shown, so it can go
        // at once. With no dialog the pointer is null and delete does nothing.
        delete dialog;
        return;
    }
    if (removed)
        page->showPluginRemovedPage();
    else
        page->showPluginOverEdgePage();
    dialog->exec();
    dialog->deleteLater();
}

// Pastes the action with this id at m_pasteRect. The checks run from hard to soft: a missing
// source or a paste over the edge ends with an error page, while an overlap can still be
// confirmed.
void WidgetZd44Panel::pasteFromMenu(const QString& id)
{
    QWidget* source = getPluginById(id);
    if (!source) {
        showPasteError(true);
        return;
    }
    // The test rectangle starts at the paste corner with half the source widget's size, in whole
    // numbers: a source of 201 by 100 is tested as 100 by 50.
    const QRect r(m_pasteRect.topLeft(), QSize(source->width() / 2, source->height() / 2));
    if (isPasteOverEdge(r)) {
        showPasteError(false);
        return;
    }
    if (!isOverlayByPaste(r)) {
        pastePlugin(source);
        return;
    }
    // Collected before pasting, so the new action cannot end up in the list of those to be
    // deleted.
    const QStringList ids = getPasteOverlayPluginIdList(r);
    // With the skip flag set, the right side is not evaluated and no dialog appears.
    if (m_skipOverlayConfirm || askConfirmation(AppEvent::PLUGIN_TASK_OVERWRITE_PASTE, ids, QString()) == kConfirmed) {
        pastePlugin(source);
        QVariantList list = eventList();
        list[25] = ids;
        eventReceived(nullptr, AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, list);
    }
    drawHotkeyFocusBorder(false);
}

// Deletes what is selected, with a touch action taking precedence over a knob. When the user has
// to be asked, no delete event is sent from here: the dialog's own events arrive through the
// connection made in askConfirmation(), and the result just decides whether the focus picture
// goes.
void WidgetZd44Panel::deleteSelection()
{
    if (m_selectedUiPlugin) {
        // Copied while the widget is certain to exist, as the deletion below may clear the
        // selection.
        const QString id = m_selectedUiPlugin->objectName();
        if (m_skipDeleteConfirm) {
            QVariantList list = eventList();
            list[24] = id;
            eventReceived(nullptr, AppEvent::PLUGIN_TASK_DELETE_PLUGIN, list);
            drawHotkeyFocusBorder(false);
        } else {
            const QString title = actionProperty(m_selectedUiPlugin, id, "title").toString();
            if (askConfirmation(AppEvent::PLUGIN_TASK_DELETE_PLUGIN, {id}, title) == kConfirmed)
                drawHotkeyFocusBorder(false);
        }
        return;
    }
    // A selected knob counts just while its focus picture is visible, so a hidden focus means
    // nothing to delete.
    if (m_selectedKnob && m_knobFocusLabel->isVisible()) {
        const QString id = m_selectedKnob->objectName();
        bool deleted = true;
        if (m_skipDeleteConfirm) {
            QVariantList list = eventList();
            list[24] = id;
            eventReceived(nullptr, AppEvent::PLUGIN_TASK_DELETE_KNOB, list);
        } else {
            const QString title = actionProperty(m_selectedKnob, id, "title").toString();
            deleted = askConfirmation(AppEvent::PLUGIN_TASK_DELETE_KNOB, {id}, title) == kConfirmed;
        }
        if (deleted)
            m_knobFocusLabel->hide();
    }
}

// Cases that return have finished the event themselves, either silently or with their own message.
// Cases that break have updated the editor and let the last line pass the event on unchanged, as
// it also does for ids not listed here. A new case must choose one of the two, or the hub hears of
// it twice or not at all.
void WidgetZd44Panel::eventReceived(QObject*, int eventId, const QVariant& param)
{
    using namespace AppEvent;
    switch (eventId) {
    case EVENT_PLUGIN_MENU_COPY: {
        const QString id = m_selectedUiPlugin ? m_selectedUiPlugin->objectName() : QString();
        if (IPluginCtrlMenu* menu = ctrlMenu()) {
            // With nothing selected the menu gets an empty id, and its paste state stays as it
            // was.
            menu->updatePluginId(id);
            if (!id.isEmpty())
                menu->updatePasteState(true);
        }
        return;
    }
    case EVENT_PLUGIN_MENU_PASTE: pasteFromMenu(param.toString()); return;
    case EVENT_PLUGIN_MENU_DELETE: deleteSelection(); return;
    case PLUGIN_TASK_DELETE_PLUGIN: {
        const QString id = entry(param, 24).toString();
        removePlacedAction(id);
        setPluginInfoData(false);
        m_emptyHoverBorder->hide();
        m_emptyHoverShade->hide();
        emit eventDidDispatch(this, PLUGIN_TASK_DELETE_PLUGIN, QVariant(id));
        return;
    }
    case PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS: {
        const QStringList ids = entry(param, 25).toStringList();
        for (const QString& id : ids)
            removePlacedAction(id);
        // A second loop, so that all overwritten actions are off the grid before the hub hears of
        // the first one. Two ids give two ordinary PLUGIN_TASK_DELETE_PLUGIN messages.
        for (const QString& id : ids)
            emit eventDidDispatch(this, PLUGIN_TASK_DELETE_PLUGIN, QVariant(id));
        setPluginInfoData(false);
        return;
    }
    case PLUGIN_TASK_DELETE_KNOB: {
        const QString id = entry(param, 24).toString();
        // The selected knob is the one taken from the list; the id from the event goes to the hub.
        // This must come before the selection is cleared.
        if (m_selectedKnob)
            m_knobList.removeOne(m_selectedKnob.data());
        m_selectedKnob = nullptr;
        setKnobInfoData(false);
        hideKnobFocus();
        emit eventDidDispatch(this, PLUGIN_TASK_DELETE_KNOB, QVariant(id));
        return;
    }
    case PLUGIN_TASK_OVERWRITE_KNOB: {
        const QString id = entry(param, 24).toString();
        // The occupant of a slot need not be the selected knob, so it is looked up by id. The hub
        // gets a normal PLUGIN_TASK_DELETE_KNOB.
        if (QWidget* knob = getKnobById(id))
            m_knobList.removeOne(knob);
        emit eventDidDispatch(this, PLUGIN_TASK_DELETE_KNOB, QVariant(id));
        return;
    }
    case EVENT_SIDEBAR_EXPAND: {
        // Rows only send indexes of rows they show; anything else is stale.
        const QVariantList list = param.toList();
        // value(0) gives an invalid QVariant for an empty list, so the index can be read before
        // the size is checked.
        const int index = list.value(0).toInt();
        if (list.size() < 2 || index < 0 || index >= m_pluginCategory.size())
            return;
        AudioMixer::PluginHotKeyNode node = m_pluginCategory.at(index);
        node.expand = list.at(1).toBool();
        m_pluginCategory[index] = node;
        // Replaces the rows, including the one that may have sent this event; clearComDrawer()
        // defers their deletion for that reason.
        updateZd44HotKeyComDrawer();
        QVariantList out = eventList();
        out[1] = node.category;
        // Entry 41 is the highest one set in these files, so eventList() must supply at least 42
        // entries.
        out[41] = node.expand;
        emit eventDidDispatch(this, EVENT_SIDEBAR_EXPAND, out);
        return;
    }
    case EVENT_KNOB_SIDEBAR_EXPAND: {
        const QVariantList list = param.toList();
        const int index = list.value(0).toInt();
        if (list.size() < 2 || index < 0 || index >= m_knobCategory.size())
            return;
        AudioMixer::PluginKnobNode node = m_knobCategory.at(index);
        node.expand = list.at(1).toBool();
        m_knobCategory[index] = node;
        // The open or closed state of a knob group stays in the panel: the hub gets no message.
        updateZd44KnobComDrawer();
        return;
    }
    case EVENT_MULTI_LAYOUT: {
        const QVariantList list = param.toList();
        // The entries are an id text, the group, the row in the group and the chosen layout. A 2,
        // 0 and 1 in the last three give the first action of the third group layoutIndex 1.
        const int node = list.value(1).toInt();
        const int row = list.value(2).toInt();
        if (list.size() < 4 || node < 0 || node >= m_pluginCategory.size() || row < 0
            || row >= m_pluginCategory.at(node).subs.size())
            return;
        AudioMixer::PluginHotKeyNode group = m_pluginCategory.at(node);
        // Stored without a range check, since the rebuild falls back to the action's own size for
        // an index outside the layouts.
        group.subs[row].layoutIndex = list.at(3).toInt();
        m_pluginCategory[node] = group;
        updateZd44HotKeyComDrawer();
        QVariantList out = eventList();
        out[1] = list.at(0).toString();
        out[0] = list.at(3).toInt();
        emit eventDidDispatch(this, EVENT_MULTI_LAYOUT, out);
        return;
    }
    case EVENT_PROFILE_WIDGET_CREATE:
    case EVENT_PROFILE_WIDGET_RESTORE:
        clearPluginsWidget();
        markPage(2);
        break;
    case EVENT_PROFILE_WIDGET_COPY:
        clearPluginsWidget();
        markPage(m_currentPage);
        break;
    case EVENT_PROFILE_WIDGET_DELETE: {
        // An empty combo has no current profile to delete: nothing happens.
        const int i = m_profileCombo ? m_profileCombo->currentIndex() : -1;
        if (i < 0)
            return;
        m_profileCombo->removeItem(i);
        // Selects the last remaining profile, matching m_widgetsProfiles.last() below. An emptied
        // combo gives -1, which means no selection.
        m_profileCombo->setCurrentIndex(m_profileCombo->count() - 1);
        // Combo and profile list are taken to be in the same order, so one index serves both; the
        // test covers a shorter list.
        if (i < m_widgetsProfiles.size())
            m_widgetsProfiles.removeAt(i);
        m_currentWidgetsProfile =
            m_widgetsProfiles.isEmpty() ? AudioMixer::WidgetsProfiles() : m_widgetsProfiles.last();
        clearPluginsWidget();
        // The stored page is held within 0 to 4: a 7 becomes 4 and a -1 becomes 0.
        markPage(qBound(0, m_currentWidgetsProfile.page, 4));
        break;
    }
    case EVENT_PROFILE_WIDGET_UPDATE_TITLE: {
        const QString name = entry(param, 2).toString();
        const int i = m_profileCombo ? m_profileCombo->currentIndex() : -1;
        if (i >= 0)
            m_profileCombo->setItemText(i, name);
        // Set even when the combo has no current entry, so the current profile's copy keeps up
        // with its title.
        m_currentWidgetsProfile.title = name;
        if (i >= 0 && i < m_widgetsProfiles.size())
            m_widgetsProfiles[i].title = name;
        break;
    }
    case EVENT_PROFILE_KNOB_CREATE:
    case EVENT_PROFILE_KNOB_COPY:
    case EVENT_PROFILE_KNOB_RESTORE:
        // Forgets the knob widgets without hiding or deleting them.
        m_knobList.clear();
        m_selectedKnob = nullptr;
        setKnobInfoData(false);
        hideKnobFocus();
        break;
    case EVENT_PROFILE_KNOB_DELETE: {
        const int i = m_profileCombo ? m_profileCombo->currentIndex() : -1;
        if (i < 0)
            return;
        m_profileCombo->removeItem(i);
        m_profileCombo->setCurrentIndex(m_profileCombo->count() - 1);
        if (i < m_knobProfiles.size())
            m_knobProfiles.removeAt(i);
        m_currentKnobProfile = m_knobProfiles.isEmpty() ? AudioMixer::KnobProfiles() : m_knobProfiles.last();
        break;
    }
    case EVENT_PROFILE_KNOB_UPDATE_TITLE: {
        const QString name = entry(param, 2).toString();
        const int i = m_profileCombo ? m_profileCombo->currentIndex() : -1;
        if (i >= 0)
            m_profileCombo->setItemText(i, name);
        m_currentKnobProfile.title = name;
        if (i >= 0 && i < m_knobProfiles.size())
            m_knobProfiles[i].title = name;
        break;
    }
    // Stores the user's choice not to be asked again, then passes it on to the hub like the other
    // cases that break.
    case EVENT_PLUGIN_DELETE_TIP: m_skipDeleteConfirm = param.toBool(); break;
    case EVENT_PLUGIN_OVERWRITE_TIP: m_skipOverlayConfirm = param.toBool(); break;
    case EVENT_PACKAGE_DELETE_CLICKED:
    case EVENT_PACKAGE_UPGRADE_CLICKED: {
        // A row index outside the catalogue names no package: nothing to
        // remove or upgrade.
        const int index = param.toList().value(0, -1).toInt();
        // The default of -1 makes an empty parameter fail here; a default of 0 would have named
        // the first package.
        if (index < 0 || index >= m_pluginCategory.size())
            return;
        const AudioMixer::PluginHotKeyNode& node = m_pluginCategory.at(index);
        const QJsonObject package{{QStringLiteral("packageId"), node.category},
                                  {QStringLiteral("packageName"), node.title}};
        emit eventDidDispatch(
            this, eventId == EVENT_PACKAGE_DELETE_CLICKED ? UNINSTALL_PACKAGE : EVENT_STORE_UPDATE_PACKAGE, package);
        return;
    }
    default: break;
    }
    emit eventDidDispatch(this, eventId, param);
}
