// The ZD77 panel editor as the receiver of the events of everything it owns
// or opens: copy, paste and deletion of actions, the drawer rows' choices,
// the mixer values and knob selection, the profile operations, the two
// do-not-ask choices and the package buttons; every other event goes on to
// the hub unchanged with the view as sender. Also deletion by key and the
// hover feedback over the panel picture.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/UiPopupFactory.h"
#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelGeometry.h"
#include "ui/zd77panel/Zd77PanelLog.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "OrvClock.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QEventLoop>
#include <QtCore/QJsonObject>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>

using namespace Zd77PanelGeometry;

namespace {

// The three menu choices arrive through eventReceived like other events, so these numbers must
// differ from every AppEvent id handled in the same switch.
constexpr int kMenuCopy = 0;
constexpr int kMenuPaste = 1;
constexpr int kMenuDelete = 2;
// The dialog result that counts as yes in askMessage. Other results, QDialog::Accepted included,
// count as no.
constexpr int kConfirmed = 900;
constexpr int kImportDelayMs = 20;
constexpr int kProfileChangeDelayMs = 20;
constexpr int kProfileWaitMs = 1000;
// Page shown after a widget profile is created or restored; copying a profile keeps the current
// page.
constexpr int kDefaultPage = 2;

QVariantList idList(int slot, const QVariant& value)
{
    return OrvSlotList::build({{slot, value}});
}

} // namespace

// ---- Dispatch ------------------------------------------------------------------

void WidgetMixer::eventReceived(QObject* sender, int eventId, const QVariant& data)
{
    // A case that returns has dealt with the event itself, often raising it again with other data.
    // A case that breaks reaches the emit at the end, which passes the event on unchanged. A new
    // case must choose one of the two, or the hub gets the event twice or not at all.
    switch (eventId) {
    case kMenuCopy: copyFocusedPlugin(); return;
    case kMenuPaste: pasteCopiedPlugin(data.toString()); return;
    case kMenuDelete: requestDeleteFocusedPlugin(); return;
    case AppEvent::EVENT_HOTKEY_PROFILE_DOWNLOADED: {
        emit eventDidDispatch(this, AppEvent::EVENT_SHOW_PROFILE_IMPORTING_WINDOW, QVariant(0));
        const QVariant import = data;
        // The importing window is announced first and the import follows from a timer, so the
        // event loop gets a turn in between. The data is copied because the reference ends with
        // this call.
        OrvClock::singleShot(kImportDelayMs, this, [this, import] {
            emit eventDidDispatch(this, AppEvent::EVENT_HOTKEY_PROFILE_DOWNLOADED, import);
        });
        return;
    }
    case AppEvent::PLUGIN_TASK_DELETE_PLUGIN: deleteOnePlugin(OrvSlotList::value(data, 24).toString()); return;
    case AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS:
        deleteOverwrittenPlugins(OrvSlotList::value(data, 25).toStringList());
        return;
    // Slot 0 is the index in m_pluginHotKeyNodes, given to the cell when the drawer was built. The
    // new state is stored before the rebuild, which draws from that list. The outgoing event names
    // the package by id instead of by row.
    case AppEvent::EVENT_SIDEBAR_EXPAND: {
        const int row = OrvSlotList::value(data, 0).toInt();
        const bool expanded = OrvSlotList::value(data, 1).toBool();
        QString packageId;
        if (row >= 0 && row < m_pluginHotKeyNodes.size()) {
            AudioMixer::PluginHotKeyNode node = m_pluginHotKeyNodes.at(row);
            node.expand = expanded;
            packageId = node.category;
            m_pluginHotKeyNodes[row] = node;
        }
        updateHotKeyComDrawer();
        emit eventDidDispatch(this, eventId, OrvSlotList::build({{1, packageId}, {41, expanded}}));
        return;
    }
    // The layout number is stored without a check against the action's layouts; actionRowList uses
    // the action's own size if it is out of range. The outgoing event carries the layout in slot 0
    // and the category in slot 1, unlike the incoming one.
    case AppEvent::EVENT_MULTI_LAYOUT: {
        const QString category = OrvSlotList::value(data, 0).toString();
        const int row = OrvSlotList::value(data, 1).toInt();
        const int column = OrvSlotList::value(data, 2).toInt();
        const int layout = OrvSlotList::value(data, 3).toInt();
        if (row >= 0 && row < m_pluginHotKeyNodes.size()) {
            AudioMixer::PluginHotKeyNode node = m_pluginHotKeyNodes.at(row);
            if (column >= 0 && column < node.subs.size()) {
                node.subs[column].layoutIndex = layout;
                m_pluginHotKeyNodes[row] = node;
            }
        }
        updateHotKeyComDrawer();
        emit eventDidDispatch(this, eventId, OrvSlotList::build({{0, layout}, {1, category}}));
        return;
    }
    case AppEvent::EVENT_CHANGE_DECK_AUDIO_MUTED:
    case AppEvent::EVENT_CHANGE_DECK_AUDIO_VOLUME:
    case AppEvent::EVENT_CHANGE_KNOB_AUDIO_MUTED:
    case AppEvent::EVENT_CHANGE_KNOB_AUDIO_VOLUME:
    case AppEvent::EVENT_CHANGE_KNOB_MIC_MONITOR: handleMixerValueEvent(eventId, data); return;
    case AppEvent::EVENT_KNOB_CELL_SELECTED: {
        // The order in this array defines the channel index: a selection from widgetPc2Knob gives
        // 4. A sender that is null or not listed gives -1, which is passed on as no selection.
        const QObject* knobs[] = {ui->widgetMicInKnob, ui->widgetLineInKmob, ui->widgetSpdifKnob,
                                  ui->widgetPc1Knob,   ui->widgetPc2Knob,    ui->widgetPc3Knob};
        int k = -1;
        for (int i = 0; i < 6 && k < 0; ++i)
            if (sender && sender == knobs[i])
                k = i;
        setMixerInfoData(k);
        m_focusMixerIndex = k;
        setupMixerDashBoardFocus(k);
        switchMixerModeStyle();
        return;
    }
    case AppEvent::EVENT_PROFILE_WIDGET_CREATE:
    case AppEvent::EVENT_PROFILE_WIDGET_COPY:
    case AppEvent::EVENT_PROFILE_WIDGET_DELETE:
    case AppEvent::EVENT_PROFILE_WIDGET_UPDATE_TITLE:
    case AppEvent::EVENT_PROFILE_WIDGET_RESTORE:
    case AppEvent::EVENT_PROFILE_MIXER_CREATE:
    case AppEvent::EVENT_PROFILE_MIXER_COPY:
    case AppEvent::EVENT_PROFILE_MIXER_DELETE:
    case AppEvent::EVENT_PROFILE_MIXER_UPDATE_TITLE:
    case AppEvent::EVENT_PROFILE_MIXER_UPDATE_CONTENT: handleProfileEvent(eventId, data); return;
    // The two choices are kept here for the next deletion or overwrite, and break lets the hub
    // receive them as well.
    case AppEvent::EVENT_PLUGIN_DELETE_TIP: m_noAskDelete = data.toBool(); break;
    case AppEvent::EVENT_PLUGIN_OVERWRITE_TIP: m_noAskOverwrite = data.toBool(); break;
    case AppEvent::EVENT_PACKAGE_DELETE_CLICKED:
    case AppEvent::EVENT_PACKAGE_UPGRADE_CLICKED: {
        const int row = OrvSlotList::value(data, 0).toInt();
        const AudioMixer::PluginHotKeyNode node =
            row >= 0 && row < m_pluginHotKeyNodes.size() ? m_pluginHotKeyNodes.at(row) : AudioMixer::PluginHotKeyNode();
        // The button sends only a row; the receiver gets the package id and title, and a different
        // event id for removing and for updating.
        const QJsonObject package{{QStringLiteral("packageId"), node.category},
                                  {QStringLiteral("packageName"), node.title}};
        emit eventDidDispatch(this,
                              eventId == AppEvent::EVENT_PACKAGE_DELETE_CLICKED ? AppEvent::UNINSTALL_PACKAGE
                                                                                : AppEvent::EVENT_STORE_UPDATE_PACKAGE,
                              QVariant(package));
        return;
    }
    default: break;
    }
    emit eventDidDispatch(this, eventId, data);
}

// Enters through eventReceived with the id in slot 24, so a deletion asked for from outside takes
// the same path as one from the menu, the key or the dialog.
void WidgetMixer::deletePluginById(QString id)
{
    eventReceived(this, AppEvent::PLUGIN_TASK_DELETE_PLUGIN, idList(24, id));
}

void WidgetMixer::onUpdateKnobAudioVolume()
{
    updateAudioMixerDashboard();
}

// ---- Clipboard -----------------------------------------------------------------

void WidgetMixer::copyFocusedPlugin()
{
    if (!m_focusPlugin)
        return;
    const QString id = m_focusPlugin->objectName();
    auto* menu = dynamic_cast<IPluginCtrlMenu*>(m_pluginCtrlMenu.data());
    if (!menu)
        return;
    // Only the id is kept, not the widget or its values. pasteCopiedPlugin looks the action up
    // again, so one deleted after copying is reported as removed.
    menu->updatePluginId(id);
    if (!id.isEmpty())
        menu->updatePasteState(true);
}

void WidgetMixer::pasteCopiedPlugin(const QString& id)
{
    // Shows one of the two refusal pages and waits until it is closed. Without a usable dialog the
    // reason goes to the log instead, and whatever the factory returned is deleted.
    const auto pasteError = [this](bool removed) {
        QDialog* dialog = m_popupFactory ? m_popupFactory->makeForPanel(UiPopupFactory::PastePluginError, {}) : nullptr;
        auto* page = dynamic_cast<IPastePluginError*>(dialog);
        if (!page) {
            qCWarning(lcZd77Panel).noquote() << "[WidgetMixer][paste]" << (removed ? "removed" : "over the edge");
            delete dialog;
            return;
        }
        if (removed)
            page->showPluginRemovedPage();
        else
            page->showPluginOverEdgePage();
        // The dialog may be destroyed while exec() runs its own loop. The guard then turns null,
        // and deleting null does nothing.
        QPointer<QDialog> guarded(dialog);
        dialog->exec();
        delete guarded.data();
    };

    QWidget* source = getPluginById(id);
    if (!source) {
        pasteError(true);
        return;
    }
    // The target takes the top left of the paste rectangle and half the source's size: a source of
    // 150 by 108 pixels is tested as 75 by 54.
    const QRect target(m_pasteTargetRect.topLeft(), QSize(source->width() / 2, source->height() / 2));
    if (isPasteOverEdge(target)) {
        pasteError(false);
        return;
    }
    if (!isOverlayByPaste(target)) {
        pastePlugin(source);
        return;
    }
    // Collected before pasting, so the new action, which will stand on the same cells, is not in
    // the list of those to delete.
    const QList<QString> ids = getPasteOverlayPluginIdList(target);
    const bool overwrite = m_noAskOverwrite || askMessage(AppEvent::PLUGIN_TASK_OVERWRITE_PASTE, ids, QString());
    if (overwrite) {
        // The question ran a nested loop: the copied action may be gone.
        if (QWidget* again = getPluginById(id)) {
            pastePlugin(again);
            // The old actions go only after the copy has been raised. When the copied action
            // vanished during the question, they are therefore left in place.
            eventReceived(this, AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, idList(25, QStringList(ids)));
        } else {
            pasteError(true);
        }
    }
    // Reached after an overlap only, whether the overwrite was accepted, declined or failed.
    drawFocusBorder(false);
}

// ---- Deleting ------------------------------------------------------------------

bool WidgetMixer::askMessage(int type, const QStringList& ids, const QString& text)
{
    UiPopupFactory::Request request;
    request.parent = this;
    request.number = type;
    request.ids = ids;
    request.name = text;
    // Guarded because exec() runs a nested loop in which the dialog can be destroyed; the test
    // after exec() decides whether there is still something to delete.
    QPointer<QDialog> dialog =
        m_popupFactory ? m_popupFactory->makeForPanel(UiPopupFactory::ProfileEventMessage, request) : nullptr;
    if (!dialog)
        return false; // without a maker the question counts as declined
    // Connected by signature text because the dialog is known here only as a QDialog. Its events
    // reach eventReceived while exec() is still running, so a deletion or a do-not-ask choice may
    // already have taken effect when this method returns.
    connect(dialog, SIGNAL(eventDidDispatch(QObject*, int, QVariant)), this,
            SLOT(eventReceived(QObject*, int, QVariant)));
    dialog->raise();
    dialog->activateWindow();
    const int result = dialog->exec();
    if (dialog)
        dialog->deleteLater();
    return result == kConfirmed;
}

// Tells the caller whether it may go on. With the do-not-ask choice set, the deletion is raised
// right here and the answer is true; otherwise the user's answer is returned.
bool WidgetMixer::confirmOverwrite(const QList<QString>& ids)
{
    if (!m_noAskOverwrite)
        return askMessage(AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, ids, QString());
    eventReceived(this, AppEvent::PLUGIN_TASK_DELETE_OVERWRITTEN_PLUGINS, idList(25, QStringList(ids)));
    return true;
}

void WidgetMixer::requestDeleteFocusedPlugin()
{
    if (!m_focusPlugin)
        return;
    // The id is copied first because deleteOnePlugin clears m_focusPlugin, which happens before
    // this method ends.
    const QString id = m_focusPlugin->objectName();
    bool deleted = true;
    if (m_noAskDelete) {
        eventReceived(this, AppEvent::PLUGIN_TASK_DELETE_PLUGIN, idList(24, id));
    } else {
        const QString title = actionProperty(m_focusPlugin, "title").toString();
        // On OK the dialog itself raises 405, inside exec().
        deleted = askMessage(AppEvent::PLUGIN_TASK_DELETE_PLUGIN, {id}, title);
    }
    // When the user declines, the borders stay on the action, which is still selected.
    if (deleted) {
        m_focusBorderLabel->hide();
        m_focusBorderLabel2->hide();
    }
}

void WidgetMixer::deleteOnePlugin(const QString& id)
{
    // Asked, like the group test below, while the action is still in the lists. The light is drawn
    // from a timer, after the removal has finished.
    if (getFunctionKeyPosWithId(id) != -1)
        OrvClock::singleShot(kLedRerenderMs, this, [this] { onFunctionKeyLedRender(); });
    const bool group = isGroupPlugin(id);

    // The panel widget belongs to the action system: forgotten, never deleted.
    QWidget* panel = nullptr;
    // Takes out the first widget with this id and stops, so the changed indexes do not matter. The
    // null test covers entries without a widget.
    for (qsizetype i = 0; i < m_pluginWidgetList.size(); ++i) {
        if (m_pluginWidgetList.at(i) && m_pluginWidgetList.at(i)->objectName() == id) {
            panel = m_pluginWidgetList.at(i);
            m_pluginWidgetList.removeAt(i);
            break;
        }
    }
    if (panel) {
        panel->hide();
        panel->setParent(nullptr);
    }
    if (QWidget* editor = getUiPluginById(id))
        discardEditorWidget(editor);
    // No member keeps naming the removed action.
    if (m_focusPlugin && m_focusPlugin->objectName() == id)
        m_focusPlugin = nullptr;
    if (m_switchPlugin && m_switchPlugin->objectName() == id)
        m_switchPlugin = nullptr;
    // The selection may be the panel widget itself or another widget with the same id, so both are
    // compared. The panel widget was only detached, so its pointer can still be used.
    if (m_selectedPlugin && (m_selectedPlugin == panel || m_selectedPlugin->objectName() == id))
        m_selectedPlugin = nullptr;

    setPluginInfoData(false);
    m_emptyBorderLabel->hide();
    m_emptyBorderLabel2->hide();
    // Raised after the lists and members are cleaned, so a receiver that calls back no longer
    // meets the action. The incoming event had the id in slot 24; the outgoing one is the bare id.
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_DELETE_PLUGIN, QVariant(id));

    if (group) {
        // The hub deletes the group's actions and loads the profile again.
        for (const QPointer<QWidget>& editor : std::as_const(m_uiPluginWidgetList)) {
            if (!editor)
                continue;
            editor->hide();
            editor->setParent(nullptr);
            editor->deleteLater();
        }
        m_pluginWidgetList.clear();
        m_uiPluginWidgetList.clear();
        m_focusPlugin = nullptr;
        m_switchPlugin = nullptr;
        m_selectedPlugin = nullptr;
        // Second event for the same id, after the plain deletion. It adds the current profile's id
        // in slot 21.
        emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_DELETE_GROUP_PLUGIN,
                              OrvSlotList::build({{24, id}, {21, m_currentWidgetsProfile.id}}));
    }
}

void WidgetMixer::deleteOverwrittenPlugins(const QStringList& ids)
{
    // Each id runs the full deletion separately, so function key lights, groups and selection
    // members are handled as for a single one.
    for (const QString& id : ids)
        eventReceived(this, AppEvent::PLUGIN_TASK_DELETE_PLUGIN, idList(24, id));
    setPluginInfoData(false);
}

void WidgetMixer::keyPressEvent(QKeyEvent* event)
{
    // Delete and Backspace are taken; other keys go to the base class, which lets the parent see
    // them.
    if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The way back out of a group is not deleted by key.
    if (m_focusPlugin && actionProperty(m_focusPlugin, "category").toString() == OrvPluginCategories::kSystemGroupBack)
        return;
    requestDeleteFocusedPlugin();
}

// ---- Mixer values --------------------------------------------------------------

void WidgetMixer::handleMixerValueEvent(int eventId, const QVariant& data)
{
    // Slot 20 is the deck and slot 1 the channel. The stored value changes only when the indexes
    // exist, yet the event is passed on either way.
    const int deck = OrvSlotList::value(data, 20).toInt();
    const int channel = OrvSlotList::value(data, 1).toInt();
    const bool deckValid = deck >= 0 && deck < m_mixerDataList.size();
    AudioMixer::PluginAudioMixerSub* sub = nullptr;
    // The pointer leads into the list's own storage and holds only while the list is unchanged, so
    // it is used before anything is emitted.
    if (deckValid && channel >= 0 && channel < m_mixerDataList.at(deck).knobs.size())
        sub = &m_mixerDataList[deck].knobs[channel];

    switch (eventId) {
    case AppEvent::EVENT_CHANGE_DECK_AUDIO_MUTED:
        if (deckValid)
            m_mixerDataList[deck].muted = OrvSlotList::value(data, 17).toBool();
        break;
    case AppEvent::EVENT_CHANGE_DECK_AUDIO_VOLUME:
        if (deckValid)
            m_mixerDataList[deck].volume = OrvSlotList::value(data, 18).toInt();
        break;
    case AppEvent::EVENT_CHANGE_KNOB_AUDIO_MUTED:
        if (sub)
            sub->muted = OrvSlotList::value(data, 17).toBool();
        break;
    case AppEvent::EVENT_CHANGE_KNOB_AUDIO_VOLUME:
        if (sub)
            sub->volume = OrvSlotList::value(data, 18).toInt();
        break;
    case AppEvent::EVENT_CHANGE_KNOB_MIC_MONITOR:
        if (sub)
            sub->monitor = OrvSlotList::value(data, 19).toBool();
        break;
    default: break;
    }
    // The monitor switch is the one value here that asks for no redraw of the dashboard.
    if (eventId != AppEvent::EVENT_CHANGE_KNOB_MIC_MONITOR)
        emit requestUpdateKnobAudioVolume();
    emit eventDidDispatch(this, eventId, data);
}

// ---- Profiles ------------------------------------------------------------------

void WidgetMixer::waitMs(int ms)
{
    // Keeps the view responsive while waiting, but other events are handled meanwhile and may
    // change the lists and members. Callers must read indexes and pointers after this returns, not
    // before. The loop is also the timer's context, so the timer cannot outlive it.
    QEventLoop loop;
    OrvClock::singleShot(ms, &loop, [&loop] { loop.quit(); });
    loop.exec();
}

// Shows the switching window at once and raises the real event a little later, so the event loop
// runs in between. The data is captured by value because the caller's reference is gone by then.
// The callback may be empty; otherwise it runs straight after the event has been raised.
void WidgetMixer::emitProfileChanging(int eventId, const QVariant& data, std::function<void()> done)
{
    emit eventDidDispatch(this, AppEvent::EVENT_SHOW_PROFILE_SWITCH_WINDOW, QVariant(0));
    OrvClock::singleShot(kProfileChangeDelayMs, this, [this, eventId, data, done] {
        emit eventDidDispatch(this, eventId, data);
        if (done)
            done();
    });
}

void WidgetMixer::handleProfileEvent(int eventId, const QVariant& data)
{
    // Shared by widget and mixer profiles. It writes the name from slot 2 to the combo box, the
    // current profile and the list entry, taking the combo index as the list index, so both must
    // be in the same order. With nothing selected, only the current profile's title changes.
    const auto rename = [this](auto& current, auto& list, const QVariant& payload) {
        const QString name = OrvSlotList::value(payload, 2).toString();
        const int i = m_cbProfileList ? m_cbProfileList->currentIndex() : -1;
        if (m_cbProfileList && i >= 0)
            m_cbProfileList->setItemText(i, name);
        current.title = name;
        if (i >= 0 && i < list.size())
            list[i].title = name;
    };

    switch (eventId) {
    case AppEvent::EVENT_PROFILE_WIDGET_CREATE:
    case AppEvent::EVENT_PROFILE_WIDGET_COPY:
        emit eventDidDispatch(this, AppEvent::EVENT_SHOW_PROFILE_SWITCH_WINDOW, QVariant(0));
        // The selection is cleared before the wait and the action widgets after it. The create or
        // copy event comes last, so the hub starts on an empty panel, about 1020 ms after the
        // request.
        setPluginInfoData(false);
        waitMs(kProfileWaitMs);
        clearPluginsWidget();
        showProfilePage(eventId == AppEvent::EVENT_PROFILE_WIDGET_CREATE ? kDefaultPage : m_currentPage);
        emitProfileChanging(eventId, data, nullptr);
        return;
    case AppEvent::EVENT_PROFILE_WIDGET_DELETE: {
        emit eventDidDispatch(this, AppEvent::EVENT_SHOW_PROFILE_SWITCH_WINDOW, QVariant(0));
        setPluginInfoData(false);
        waitMs(kProfileWaitMs);
        // The hub hears of the deletion before the combo box and the local profile list are
        // shortened.
        emit eventDidDispatch(this, eventId, data);
        setWidgetsPageIndicatorUi();
        // Read after the wait: the lists may have changed meanwhile.
        const int i = m_cbProfileList ? m_cbProfileList->currentIndex() : -1;
        if (m_cbProfileList) {
            // Signals are blocked so that removing and selecting do not report index changes on
            // the way; onProfileChanged is called once at the end instead. Deleting entry 1 of
            // three leaves two, selects index 1 and reports 1.
            const bool blocked = m_cbProfileList->blockSignals(true);
            if (i >= 0)
                m_cbProfileList->removeItem(i);
            m_cbProfileList->setCurrentIndex(m_cbProfileList->count() - 1);
            m_cbProfileList->blockSignals(blocked);
        }
        if (i >= 0 && i < m_widgetsProfiles.size())
            m_widgetsProfiles.removeAt(i);
        // The last profile becomes current, matching the combo box. With none left, a default one
        // stands in and the combo index is -1.
        m_currentWidgetsProfile =
            m_widgetsProfiles.isEmpty() ? AudioMixer::WidgetsProfiles() : m_widgetsProfiles.last();
        clearPluginsWidget();
        showProfilePage(m_currentWidgetsProfile.page);
        onProfileChanged(m_cbProfileList ? m_cbProfileList->count() - 1 : -1);
        return;
    }
    case AppEvent::EVENT_PROFILE_WIDGET_UPDATE_TITLE: rename(m_currentWidgetsProfile, m_widgetsProfiles, data); break;
    // Raises the event through the emit at the end, after the panel has been cleared and turned to
    // the default page.
    case AppEvent::EVENT_PROFILE_WIDGET_RESTORE:
        setPluginInfoData(false);
        waitMs(kProfileWaitMs);
        clearPluginsWidget();
        showProfilePage(kDefaultPage);
        break;
    case AppEvent::EVENT_PROFILE_MIXER_CREATE:
    case AppEvent::EVENT_PROFILE_MIXER_COPY:
        // The mixer values are shown again only after the event has been raised; refreshed
        // earlier, they would still be those from before the change.
        emitProfileChanging(eventId, data, [this] { setMixerInfoData(m_focusMixerIndex); });
        return;
    case AppEvent::EVENT_PROFILE_MIXER_DELETE:
        emit eventDidDispatch(this, eventId, data);
        onProfileChanged(m_cbProfileList ? m_cbProfileList->count() - 1 : -1);
        return;
    case AppEvent::EVENT_PROFILE_MIXER_UPDATE_TITLE: rename(m_currentMixerProfile, m_mixerProfiles, data); break;
    case AppEvent::EVENT_PROFILE_MIXER_UPDATE_CONTENT: {
        // Puts the values back in memory: decks to 100, channels to 50, nothing muted or
        // monitored. Mode, deck and selection follow, and the drawer and dashboard are redrawn
        // last because they show these members.
        for (AudioMixer::PluginAudioMixerNode& mix : m_mixerDataList) {
            mix.muted = false;
            mix.volume = 100;
            for (AudioMixer::PluginAudioMixerSub& channel : mix.knobs) {
                channel.muted = false;
                channel.volume = 50;
                channel.monitor = false;
            }
        }
        m_mixerMode = 0;
        m_mixerDeck = 0;
        m_focusMixerIndex = -1;
        setMixerInfoData(-1);
        setAudioMixerModeUi(0);
        updateAudioMixerComDrawer();
        updateAudioMixerDashboard();
        // The incoming data is not passed on; the event carries the profile id of the first deck
        // instead, or an empty string when there are no decks.
        emit eventDidDispatch(this, eventId,
                              QVariant(m_mixerDataList.isEmpty() ? QString() : m_mixerDataList.first().profileId));
        return;
    }
    default: break;
    }
    emit eventDidDispatch(this, eventId, data);
}

// ---- Hover over the panel picture ----------------------------------------------

void WidgetMixer::hoverOverPanel()
{
    const QPoint p = mapFromGlobal(QCursor::pos());
    // An unmoved pointer ends the work here, so repeated calls are cheap. A change of mode or
    // window focus alone therefore shows only after the next movement.
    if (p == m_lastHoverPos)
        return;
    m_lastHoverPos = p;
    const bool active = window()->isActiveWindow();
    // The band runs from the left picture's left edge to the right picture's right edge. Its
    // height is taken from the left picture alone, and the edges count as inside.
    const auto inBand = [&p](const QWidget* left, const QWidget* right) {
        return left->x() <= p.x() && p.x() <= rightOf(right) && left->y() <= p.y() && p.y() <= bottomOf(left);
    };
    // Each picture reacts only in the mode that it leads away from. Both calls are made on each
    // movement, with false as well, so that leaving the band or the window turns the highlight
    // off.
    setupMixerDashBoardHover(m_editorMode == AudioMixer::PANEL_MODE_HOTKEY && m_deviceConnected && active
                             && inBand(ui->imgKnobHoverL, ui->imgKnobHoverR));
    setupPanelHover(m_editorMode == AudioMixer::PANEL_MODE_MIXER && active
                    && inBand(ui->imgHotkeyHoverL, ui->imgHotkeyHoverR));
    // During a drag or with the menu open, the empty border marks the drop or paste target and
    // must not follow the pointer.
    if (m_isDragging || m_movingWidget || (m_pluginCtrlMenu && m_pluginCtrlMenu->isVisible()))
        return;
    const QWidget* bg = ui->bgWidgets;
    if (bg->x() <= p.x() && p.x() <= rightOf(bg) && bg->y() <= p.y() && p.y() <= bottomOf(bg)) {
        // Over an action the border takes that widget's rectangle; over free space it takes the
        // size of one function key picture at the pointer.
        if (QWidget* label = isOverlayPlugin(p.x(), p.y()))
            drawEmptyBorder(label->x(), label->y(), label->width(), label->height());
        else
            drawEmptyBorder(p.x(), p.y(), ui->imgFK_00->width(), ui->imgFK_00->height());
    }
}
