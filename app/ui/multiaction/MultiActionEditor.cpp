/*
 * Binds one multi-action delegate to a page of three panels and turns the step list's signals into
 * delegate calls. An edit made in a row arrives with the step's id, is checked against the
 * delegate and is then passed on, after which that row is selected. Rows are built from
 * queryActionListInfo(), and icon and subtitle are added here from the selection list's entry for
 * the step's category. setDelegate() starts a session and quitEditor() ends it; code that runs
 * later from a timer fetches the delegate again instead of keeping the pointer.
 */
#include "ui/multiaction/MultiActionEditor.h"

#include "records/AppEventIds.h"
#include "ui/UiPopupFactory.h"
#include "ui/multiaction/EditorElementList.h"
#include "ui/multiaction/MultiActionEditorLog.h"
#include "ui/multiaction/PluginInfoArea.h"
#include "ui/multiaction/SelectionList.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

namespace {

// Used for log lines only. qCDebug evaluates its arguments only while the category is enabled, so
// the conversion costs nothing when debug output is off.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

MultiActionEditor::MultiActionEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MultiActionEditor"));
    setWindowTitle(tr("Form"));
    resize(1124, 911);

    // Created before the panels, because siblings made later are stacked above it; created last,
    // it would cover them.
    widgetBackground = new QLabel(this);
    widgetBackground->setObjectName(QStringLiteral("widgetBackground"));
    widgetBackground->setGeometry(0, 0, 1124, 911);
    widgetBackground->setStyleSheet(QStringLiteral("background-color:rgb(0,0,0)"));

    m_selection = new SelectionList(this);
    m_steps = new EditorElementList(this);
    m_info = new PluginInfoArea(this);
    // The offsets come from the panels' sizes at this moment. No layout manages them, so a panel
    // that changes its size later does not push the others along.
    m_selection->move(0, 0);
    m_steps->move(m_selection->width(), 0);
    m_info->move(m_selection->width() + 2, m_steps->height());

    connect(m_steps, &EditorElementList::backClicked, this, &MultiActionEditor::quitEditor);
    connect(m_steps, &EditorElementList::itemClicked, this, &MultiActionEditor::onItemClicked);
    // The slot fills in cellInfo through a reference, so this connection has to stay direct; a
    // queued one could not hand the result back to the emitter.
    connect(m_steps, &EditorElementList::itemInserted, this, &MultiActionEditor::onItemInserted);
    connect(m_steps, &EditorElementList::itemDeleted, this, &MultiActionEditor::onItemDeleted);
    connect(m_steps, &EditorElementList::itemMoved, this, &MultiActionEditor::onItemMoved);
    connect(m_steps, &EditorElementList::itemUnitChanged, this, &MultiActionEditor::onItemUnitChanged);
    connect(m_steps, &EditorElementList::itemTimeChanged, this, &MultiActionEditor::onItemTimeChanged);
    connect(m_steps, &EditorElementList::itemTitleEdited, this, &MultiActionEditor::onItemTitleEdited);
    connect(m_steps, &EditorElementList::itemFocused, this, &MultiActionEditor::onItemFocused);
    connect(m_selection, &SelectionList::itemDoubleCicked, this, [this](const QString& category) {
        m_steps->addItemToLast(category);
        m_steps->setLastBeChosen();
    });
    connect(m_info, &PluginInfoArea::deleteClcked, m_steps, &EditorElementList::deleteSelectedItem);
    // The delay lets the button's click handling return before the modal question opens its own
    // event loop.
    connect(m_info, &PluginInfoArea::goWidgetStore, this,
            [this] { QTimer::singleShot(50, this, &MultiActionEditor::tryLeaveEditor); });

    m_info->showEmptyInformation();
    m_steps->showEmptyHint();
}

MultiActionEditor::~MultiActionEditor() = default;

// Fetch the delegate through this method instead of reading m_delegate. The QPointer becomes null
// by itself when the object is destroyed, while the raw pointer keeps its old value;
// m_delegateIsObject tells that case apart from a delegate that never was a QObject and cannot be
// watched.
IMultiActionDelegate* MultiActionEditor::delegate() const
{
    if (!m_delegate)
        return nullptr;
    // A delegate that is a QObject is only used while it lives.
    if (m_delegateIsObject && m_delegateObject.isNull())
        return nullptr;
    return m_delegate;
}

void MultiActionEditor::unbind()
{
    m_delegate = nullptr;
    m_delegateObject.clear();
    m_delegateIsObject = false;
}

void MultiActionEditor::initSideList(const QList<AudioMixer::PluginHotKeyNode>& list)
{
    m_selection->initList(list);
}

bool MultiActionEditor::isEditing() const
{
    return delegate() != nullptr;
}

// Passing null only empties the page and leaves it not editing. Otherwise the old rows are cleared
// first, the new delegate is bound, and its steps are loaded with the first one chosen.
void MultiActionEditor::setDelegate(IMultiActionDelegate* delegate)
{
    m_steps->clearAll();
    m_info->showEmptyInformation();
    m_steps->showEmptyHint();
    m_delegate = delegate;
    // A cross-cast from the interface to QObject, which gives null when the implementing class is
    // not a QObject. The flag must be taken now, since a null QPointer later on means the object
    // has died.
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
    if (!delegate)
        return;
    // The members are already set here, so a call back into the page from accept() finds the new
    // delegate.
    delegate->accept(this);
    QJsonArray list;
    delegate->queryActionListInfo(list);
    resetIconPathAndSubTitle(list);
    m_steps->createElements(list);
    m_steps->setFirstBeChosen();
}

void MultiActionEditor::setPropertyView(QWidget* view)
{
    // A null view is ignored, and the info bar keeps what it shows.
    if (view)
        m_info->setWidgetWithParent(view);
}

// The id is only stored here. tryLeaveEditor() sends it along once the user has agreed to leave
// for the store.
void MultiActionEditor::setCurrentPropertyViewPackageId(const QString& id)
{
    m_packageId = id;
}

void MultiActionEditor::showStoreButton()
{
    m_info->showStoreButton();
}

void MultiActionEditor::hideStoreButton()
{
    m_info->hideStoreButton();
}

// The factory is neither owned nor watched, so it has to outlive its use in tryLeaveEditor().
void MultiActionEditor::setPopupFactory(UiPopupFactory* factory)
{
    m_popups = factory;
}

void MultiActionEditor::showEmptyInfo()
{
    m_info->showEmptyInformation();
    m_steps->showEmptyHint();
}

void MultiActionEditor::hideEmptyInfo()
{
    m_steps->hideEmptyHint();
}

// True when no delegate is bound as well as when the delegate does not know the id. A false result
// therefore also means that delegate() is not null, which the slots below rely on when they call
// through it directly.
bool MultiActionEditor::actionIndexInValid(const QString& uuid)
{
    IMultiActionDelegate* d = delegate();
    return !d || d->actionIndexOf(uuid) < 0;
}

QString MultiActionEditor::getCellIconPath(const QString& path) const
{
    return path.isEmpty() ? kDefaultStepIcon : path;
}

// Overwrites the two display fields in each step; the other fields stay as the delegate delivered
// them.
void MultiActionEditor::resetIconPathAndSubTitle(QJsonArray& list) const
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        // toObject() yields a copy, so the changed step has to be written back with replace() or
        // the list would stay as it was.
        QJsonObject step = list.at(i).toObject();
        const HotkeyInfo info = m_selection->getHotkeyInfo(step.value(QStringLiteral("category")).toString());
        step.insert(QStringLiteral("icon"), getCellIconPath(info.icon));
        step.insert(QStringLiteral("subTitle"), info.subTitle);
        list.replace(i, step);
    }
}

void MultiActionEditor::selectAndHideHint(const QString& uuid)
{
    m_steps->setItemBeSelected(uuid);
    m_steps->hideEmptyHint();
}

void MultiActionEditor::onItemClicked(QString uuid, QString category)
{
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemClicked][category]" << category;
    IMultiActionDelegate* d = delegate();
    if (!d || d->actionIndexOf(uuid) < 0)
        return;
    QJsonObject info;
    QString title;
    // The step's own titlePreset wins. Without a positive result, or with an empty preset, the
    // title of the category is shown instead.
    if (d->queryActionItemInfo(uuid, info) > 0)
        title = info.value(QStringLiteral("titlePreset")).toString();
    if (title.isEmpty())
        title = m_selection->getHotkeyInfo(category).title;
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemClicked][action data]" << compact(info);
    m_info->setTitle(title);
    d->queryPropertyView(uuid);
    m_steps->hideEmptyHint();
}

// Creates the step in the delegate and describes it to the emitter through cellInfo. With no
// delegate bound, cellInfo is left untouched, so it gets no "id".
void MultiActionEditor::onItemInserted(QString category, QJsonObject& cellInfo, int wantedIndex, QJsonObject preset)
{
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemInserted][category wantedIndex preset]"
                                           << category << wantedIndex << compact(preset);
    IMultiActionDelegate* d = delegate();
    if (!d)
        return;
    const HotkeyInfo info = m_selection->getHotkeyInfo(category);
    QString id;
    // insertAction() supplies the new id through its second argument. The unit and delay lookups
    // below need that id, so they have to follow this call.
    d->insertAction(category, id, wantedIndex, info.title, preset);
    cellInfo.insert(QStringLiteral("id"), id);
    cellInfo.insert(QStringLiteral("category"), category);
    cellInfo.insert(QStringLiteral("icon"), getCellIconPath(info.icon));
    cellInfo.insert(QStringLiteral("subTitle"), info.subTitle);
    cellInfo.insert(QStringLiteral("title"), info.title);
    cellInfo.insert(QStringLiteral("unit"), int(d->actionDelayTimeUnitType(id)));
    cellInfo.insert(QStringLiteral("delay"), d->actionDelayTime(id));
    selectAndHideHint(id);
}

void MultiActionEditor::onItemDeleted(QString uuid, int removedIndex)
{
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemDeleted][uuid removedIndex]" << uuid
                                           << removedIndex;
    // A step the delegate does not know is skipped, but the hint and info bar are still brought in
    // line with the rows that remain.
    if (!actionIndexInValid(uuid))
        delegate()->deleteAction(uuid);
    if (m_steps->isEmpty()) {
        m_info->showEmptyInformation();
        m_steps->showEmptyHint();
    } else {
        m_steps->hideEmptyHint();
    }
}

void MultiActionEditor::onItemMoved(QString uuid, int newIndex)
{
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemMoved][uuid newIndex]" << uuid << newIndex;
    IMultiActionDelegate* d = delegate();
    if (!d || d->actionIndexOf(uuid) < 0 || newIndex < 0)
        return;
    const int oldIndex = d->actionIndexOf(uuid);
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemMoved][oldIndex]" << oldIndex;
    // A step dropped on its own place ends here, which saves the delegate call and the rebuild of
    // the rows.
    if (oldIndex == newIndex)
        return;
    d->changeActionIndex(uuid, newIndex);
    // The rows are rebuilt after the current event has been handled. As the timer's context, the
    // page cancels the call if it is destroyed first, and the delegate is looked up again because
    // it may have gone within the 100 ms.
    QTimer::singleShot(100, this, [this, uuid] {
        IMultiActionDelegate* bound = delegate();
        if (!bound)
            return;
        QJsonArray list;
        bound->queryActionListInfo(list);
        // Read before the rebuild and restored after the selection, so that neither step decides
        // the final scroll position.
        const int scroll = m_steps->getCurrentScrollbarValue();
        resetIconPathAndSubTitle(list);
        m_steps->resfreshElements(list);
        m_steps->setItemBeSelected(uuid);
        m_steps->setCurrentScrollbarValue(scroll);
        m_steps->hideEmptyHint();
    });
}

void MultiActionEditor::onItemUnitChanged(QString uuid, int type)
{
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemUnitChanged][uuid type]" << uuid << type;
    if (actionIndexInValid(uuid))
        return;
    delegate()->editActionDelayTimeUnit(uuid, static_cast<IMultiActionDelegate::TimeUnit>(type));
    selectAndHideHint(uuid);
}

void MultiActionEditor::onItemTimeChanged(QString uuid, int time)
{
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemTimeChanged][uuid time]" << uuid << time;
    if (actionIndexInValid(uuid))
        return;
    delegate()->editActionDelayTime(uuid, time);
    selectAndHideHint(uuid);
}

void MultiActionEditor::onItemTitleEdited(QString uuid, QString title)
{
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemTitleEdited][uuid title]" << uuid << title;
    if (actionIndexInValid(uuid))
        return;
    delegate()->editActionTitle(uuid, title);
    selectAndHideHint(uuid);
}

// Focus changes no step data; it only moves the selection to the row being edited.
void MultiActionEditor::onItemFocused(QString uuid)
{
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][onItemFocused][uuid]" << uuid;
    if (actionIndexInValid(uuid))
        return;
    selectAndHideHint(uuid);
}

void MultiActionEditor::actionParamChanged(const QString& actionId)
{
    qCDebug(lcMultiActionEditor).noquote() << "[MultiActionEditor][actionParamChanged][actionId]" << actionId;
    if (IMultiActionDelegate* d = delegate())
        m_steps->setSelectedItemTitle(d->actionTitle(actionId));
}

// The delegate is told first, while it is still bound. It is unbound before the event goes out, so
// receivers already see isEditing() return false.
void MultiActionEditor::quitEditor()
{
    if (IMultiActionDelegate* d = delegate())
        d->ignore(this);
    unbind();
    emit eventDidDispatch(this, AppEvent::EVENT_MULTI_ACTION_EDITOR_LEFT, QVariant(0));
}

void MultiActionEditor::tryLeaveEditor()
{
    QDialog* made = m_popups ? m_popups->makeForPanel(UiPopupFactory::MultiActionLeave, UiPopupFactory::Request())
                             : nullptr;
    if (!made) {
        if (!m_popups)
            qCWarning(lcMultiActionEditor).noquote() << "[MultiActionEditor][tryLeaveEditor] no leave question";
        return;
    }
    QPointer<QDialog> dialog(made);
    // exec() runs a nested event loop in which the dialog or this page can be destroyed. Both
    // pointers are checked afterwards, before any member is touched.
    QPointer<MultiActionEditor> self(this);
    const int result = dialog->exec();
    if (dialog)
        dialog->deleteLater();
    // 1 is QDialog::Accepted; with any other result the page stays open and bound.
    if (!self || result != 1)
        return;
    quitEditor();
    // The store event follows the leave event after 50 ms and is dropped if the page is destroyed
    // in between. m_packageId is read when the timer fires, not when it is started.
    QTimer::singleShot(50, this, [this] {
        emit eventDidDispatch(this, AppEvent::EVENT_SHOW_STORE_PACKAGE_DETAIL, QVariant(m_packageId));
    });
}
