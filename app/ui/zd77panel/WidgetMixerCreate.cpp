// The ZD77 panel editor bringing new actions onto the panel: a creation drag
// from a drawer row, a file or application dropped in from another program,
// the way back every new key group gets, and pasting a copied action. The
// hub makes the action for event 400 or 402 and places it before the raise
// returns.

#include "ui/zd77panel/WidgetMixer.h"

#include "ui_WidgetMixer.h"

#include "ui/zd77panel/WidgetVirtualPanel.h"
#include "ui/zd77panel/Zd77PanelGeometry.h"
#include "ui/zd77panel/Zd77PanelLog.h"

#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "OrvClock.h"
#include "constants/OrvPluginCategories.h"
#include "widgets/DialogIconBuilder.h"
#include "widgets/OrvDragDropStatic.h"
#include "widgets/OrvPictureFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QCursor>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QListWidgetItem>

using namespace Zd77PanelGeometry;

namespace {

// Item data role that holds a row's event parameter list. The drawer code that fills the rows uses
// the same number, so the two must change together.
constexpr int kRowRole = -1;
constexpr int kGroupBackDelayMs = 300;
constexpr char kPictureStyle[] = "border:0px;background-color:rgba(255,255,255,50%);";
const QString kUriList = QStringLiteral("text/uri-list");

} // namespace

// Returns the innermost open group, the last id pushed. An empty string means that no group is
// open, and newPlaceAt relies on that to choose the page.
QString WidgetMixer::openGroupId() const
{
    return m_groupStack.isEmpty() ? QString() : m_groupStack.last();
}

// Turns a target rectangle into the slot, group, page and grid position of a new action. With a
// group open, a rectangle that rect2Grid maps to 101, 100 gives "function_key", no group and the
// current page. One mapped to 2, 1 gives "widget", the open group's id and page -1.
WidgetMixer::NewPlace WidgetMixer::newPlaceAt(QRect rect)
{
    NewPlace place;
    place.slot = QStringLiteral("widget");
    place.groupId = openGroupId();
    rect2Grid(rect, place.x, place.y);
    if (place.x >= 100 && place.y >= 100) {
        // A function key takes no group; its light follows the new face.
        place.slot = QStringLiteral("function_key");
        place.groupId.clear();
        // The light is drawn from a timer because the action does not exist yet: the caller raises
        // the creating event only after this method has returned.
        OrvClock::singleShot(kLedRerenderMs, this, [this] { onFunctionKeyLedRender(); });
    }
    // Must come after the function key case, which clears the group id. Worked out earlier, a
    // function key filled while a group is open would get page -1.
    place.page = place.groupId.isEmpty() ? m_currentPage : -1;
    return place;
}

QVariantList WidgetMixer::newActionList(const NewPlace& place, const QString& category, const QString& title, int width,
                                        int height, int layout)
{
    // Both sides must be at most 1 for the type "hotkey" in slot 4: 1 by 1 counts as one cell, 2
    // by 1 is a "widget".
    const bool oneCell = width <= 1 && height <= 1;
    // Slot 0 stays unset for a created action; pastePlugin puts the copied action's id there.
    return OrvSlotList::build({{1, category},
                               {2, title},
                               {3, place.slot},
                               {4, oneCell ? QStringLiteral("hotkey") : QStringLiteral("widget")},
                               {5, place.page},
                               {6, place.x},
                               {7, place.y},
                               {8, width},
                               {9, height},
                               {10, layout},
                               {11, place.groupId}});
}

// ---- Drawer row press -----------------------------------------------------------

void WidgetMixer::on_listWidgetComDrawer_itemPressed(QListWidgetItem* item)
{
    if (!item)
        return;
    const QVariant row = item->data(kRowRole);
    if (m_editorMode != AudioMixer::PANEL_MODE_HOTKEY) {
        pressMixerRow(row);
        return;
    }
    // Package rows carry only this mark in slot 13, so pressing one starts no drag.
    if (OrvSlotList::value(row, 13).toString() == QLatin1String("widgets_node"))
        return;
    // The signal passes the item but no position, so the pointer is read directly and mapped into
    // this view, the parent of the moving label.
    const QPoint at = mapFromGlobal(QCursor::pos());
    drawPluginWidgets(OrvSlotList::value(row, 1).toString(), OrvSlotList::value(row, 2).toString(),
                      OrvSlotList::value(row, 15).toString(), OrvSlotList::value(row, 8).toInt(),
                      OrvSlotList::value(row, 9).toInt(), at.x(), at.y(), OrvSlotList::value(row, 10).toInt());
}

// Prepares the label that follows the pointer and starts the drag. The label also stores the new
// action until it is placed: category as object name, title under a property named after the
// category, size and layout under three fixed names. createPlugin reads them back by the same
// names, so both must be changed together.
void WidgetMixer::drawPluginWidgets(QString category, QString title, QString iconPath, int width, int height, int x,
                                    int y, int layout)
{
    if (!m_movingWidget)
        m_movingWidget = new QLabel(this);
    setStyleIfChanged(m_movingWidget, kPictureStyle);

    // The picture has two fixed sizes in pixels, whatever the real size in cells: 2 by 1 and 4 by
    // 2 are both drawn at 100 by 72.
    const QSize size = (width == 1 && height == 1) ? QSize(75, 54) : QSize(100, 72);
    QPixmap picture = OrvPictureFile::readPixmap(iconPath);
    // A picture that could not be read is not scaled; the label then shows just its
    // half-transparent background.
    if (!picture.isNull())
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_movingWidget->setScaledContents(true);
    m_movingWidget->setPixmap(picture);
    m_movingWidget->resize(size);
    // Centres the label on the pointer. At 200, 100 a 75 by 54 picture goes to 163, 73, since the
    // halves are whole numbers, 37 and 27.
    m_movingWidget->move(x - size.width() / 2, y - size.height() / 2);

    m_movingWidget->setObjectName(category);
    if (!category.isEmpty())
        m_movingWidget->setProperty(category.toUtf8().constData(), title);
    m_movingWidget->setProperty("VelmoraPluginWidth", width);
    m_movingWidget->setProperty("VelmoraPluginHeight", height);
    m_movingWidget->setProperty("VelmoraPluginLayout", layout);

    m_movingWidget->raise();
    m_movingWidget->show();
    // The press landed on the drawer's list. Without the grab, the following moves and the release
    // would not reach the label.
    m_movingWidget->grabMouse();
    m_isMoving = true;
    m_isDragging = true;
    m_virtualPanel->execBorderTransparency(true);
    // The earlier selection ends here, so neither focus border stays on an action during the drag.
    m_focusPlugin = nullptr;
    m_focusBorderLabel->hide();
    m_focusBorderLabel2->hide();
}

// ---- Creating --------------------------------------------------------------------

void WidgetMixer::createPlugin()
{
    if (!m_movingWidget) {
        qCCritical(lcZd77Panel).noquote() << "WidgetMixer::createPlugin() nullptr";
        return;
    }
    const QString category = m_movingWidget->objectName();
    const int width = m_movingWidget->property("VelmoraPluginWidth").toInt();
    const int height = m_movingWidget->property("VelmoraPluginHeight").toInt();
    const int layout = m_movingWidget->property("VelmoraPluginLayout").toInt();
    const QString title =
        category.isEmpty() ? QString() : m_movingWidget->property(category.toUtf8().constData()).toString();

    // The place comes from the empty border, not from the moving label, so the border must still
    // stand on the target when this runs.
    QVariantList list =
        newActionList(newPlaceAt(m_emptyBorderLabel->geometry()), category, title, width, height, layout);
    const bool oneCell = width <= 1 && height <= 1;
    if (oneCell) {
        // m_dropActive tells a file dropped from outside from a drawer row; only the former fills
        // the name, icon and path in slots 45 to 47.
        if (m_dropActive) {
            {
                // The inner scope destroys the builder before the create event is raised. A failed
                // save is logged, and the action is still created with an empty icon path.
                DialogIconBuilder builder;
                m_dropInfoB = builder.saveExtAppIcon(m_dropPixmap);
            }
            if (m_dropInfoB.isEmpty())
                qCWarning(lcZd77Panel).noquote()
                    << "[WidgetMixer][createPlugin] the icon of" << m_dropInfoC << "was not saved";
            // Index access does not grow a QVariantList, so the built list must already reach
            // index 47.
            list[44] = 1;
            list[45] = m_dropInfoA;
            list[46] = m_dropInfoB;
            list[47] = m_dropInfoC;
        } else {
            list[44] = 0;
        }
    }
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_CREATE_PLUGIN, list);

    if (oneCell && category == OrvPluginCategories::kSystemGroup) {
        // The new group's way back, once the release has selected the group.
        OrvClock::singleShot(kGroupBackDelayMs, this, [this] {
            const QString title = QStringLiteral("%1 - %2").arg(tr("LAB_GROUP_TITLE"), tr("LAB_GROUP_BACK_TITLE"));
            // The group id is read when the timer fires, not when the group is created, so the new
            // group must be the selected one by then. Page -1 goes with the group id as in
            // newPlaceAt, and the position is the group's first cell, 0, 0.
            emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_CREATE_PLUGIN,
                                  OrvSlotList::build({{1, OrvPluginCategories::kSystemGroupBack},
                                                      {2, title},
                                                      {3, QStringLiteral("widget")},
                                                      {4, QStringLiteral("hotkey")},
                                                      {5, -1},
                                                      {6, 0},
                                                      {7, 0},
                                                      {8, 1},
                                                      {9, 1},
                                                      {11, m_selectedGroupId}}));
        });
    }
}

// ---- Pasting ---------------------------------------------------------------------

void WidgetMixer::pastePlugin(QWidget* source)
{
    if (!source)
        return;
    const QString id = source->objectName();
    const int width = actionProperty(source, "width").toInt();
    const int height = actionProperty(source, "height").toInt();

    // The copy takes category, title, size and layout from the source, but slot, page, group and
    // position from the paste target, so it can land on another page or in another group.
    QVariantList list = newActionList(newPlaceAt(m_pasteTargetRect), actionProperty(source, "category").toString(),
                                      actionProperty(source, "title").toString(), width, height,
                                      actionProperty(source, "layout").toInt());
    list[0] = id;
    emit eventDidDispatch(this, AppEvent::PLUGIN_TASK_PASTE_PLUGIN, list);
}

// ---- Drops from other programs ----------------------------------------------------

bool WidgetMixer::readDropInfo(const QMimeData* mime)
{
    // Only one local file or application, named in a URL list.
    if (!mime->hasFormat(kUriList))
        return false;
    // A web address has no local path and is refused here, as are two files dragged together.
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || urls.first().toLocalFile().isEmpty())
        return false;
    const QFileInfo dropped(urls.first().toLocalFile());

    // "report.final.pdf" gives "report.final". A path ending in a slash has no file name, so the
    // bundle name is tried, then the last folder: "/Applications/Foo.app/" gives "Foo".
    QString name = dropped.completeBaseName();
    if (name.isEmpty())
        name = dropped.bundleName();
    if (name.isEmpty())
        name = dropped.path().section(QLatin1Char('/'), -1).remove(QStringLiteral(".app"));
    m_dropInfoA = name;

    QString path;
    // A link or shortcut is followed to its target, so the stored path is the target's while the
    // name remains the link's own.
    if (dropped.isSymLink()) {
        const QString target = dropped.symLinkTarget();
        path = QFileInfo::exists(target) ? target : QString();
    } else {
        path = dropped.canonicalFilePath();
    }
    // A link whose target is missing, or a path that does not exist.
    if (path.isEmpty())
        return false;
    m_dropInfoC = path;
    // A folder passes only if its resolved path ends in "app", as an application bundle does.
    // Ordinary folders are refused.
    if (QDir(path).exists() && QFileInfo(QFileInfo(path).canonicalFilePath()).suffix() != QLatin1String("app"))
        return false;
    OrvDragDropStatic::getShortcutPixmap(path, m_dropPixmap, m_fileSystemModel);
    return true;
}

void WidgetMixer::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_dropActive) {
        event->ignore();
        return;
    }
    // Raised before the data is read and lowered again on refusal. While it is up, a further enter
    // event is ignored, so the fields of the running drop are not overwritten.
    m_dropActive = true;
    m_dropInfoC.clear();
    m_dropInfoB.clear();
    m_dropInfoA.clear();
    m_dropPixmap = QPixmap();
    if (!event->mimeData() || !readDropInfo(event->mimeData())) {
        m_dropActive = false;
        event->ignore();
        return;
    }

    // Takes the title from the first open-application action in the catalogue that has a display
    // name. The inner break leaves one package only, hence the second test.
    QString title;
    for (const AudioMixer::PluginHotKeyNode& node : std::as_const(m_pluginHotKeyNodes)) {
        for (const AudioMixer::PluginHotKeySub& sub : node.subs) {
            if (sub.category == OrvPluginCategories::kSystemOpenApp) {
                title = sub.displayName;
                break;
            }
        }
        if (!title.isEmpty())
            break;
    }
    if (title.isEmpty())
        title = m_dropInfoA;
    const QPoint at = mapFromGlobal(QCursor::pos());
    // The label gets a transparent picture; the file's own icon waits in m_dropPixmap for
    // createPlugin to save it.
    drawPluginWidgets(OrvPluginCategories::kSystemOpenApp, title, QStringLiteral(":/images/bg_transparent.png"), 1, 1,
                      at.x(), at.y(), 0);
    event->acceptProposedAction();
}

void WidgetMixer::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_dropActive) {
        event->ignore();
        return;
    }
    if (m_movingWidget) {
        m_movingWidget->show();
        const QPoint at = mapFromGlobal(QCursor::pos());
        m_movingWidget->move(at.x() - m_movingWidget->width() / 2, at.y() - m_movingWidget->height() / 2);
        // Outside the view the picture goes and the move is not accepted, but m_dropActive stays
        // up until the leave or drop event.
        if (outsideView(at)) {
            setCursorShape(Qt::ArrowCursor);
            removeDragPicture();
            m_virtualPanel->execBorderTransparency(false);
            return;
        }
        drawMovingBorder(m_movingWidget->geometry(), false);
    }
    event->acceptProposedAction();
}

void WidgetMixer::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (!m_dropActive) {
        event->ignore();
        return;
    }
    if (m_movingWidget && m_isMoving)
        removeDragPicture();
    setCursorShape(Qt::ArrowCursor);
    m_isDragging = false;
    m_virtualPanel->execBorderTransparency(false);
    // Lowering the flag lets the next dragEnterEvent in.
    m_dropActive = false;
    event->accept();
}

void WidgetMixer::dropEvent(QDropEvent* event)
{
    if (!m_dropActive) {
        event->ignore();
        return;
    }
    // A visible empty border means there is a target to check; with the border hidden, the drag
    // just ends.
    if (m_movingWidget && m_isMoving) {
        if (!m_emptyBorderLabel->isHidden())
            checkNewPluginPosition();
        else
            removeDragPicture();
    }
    m_isDragging = false;
    m_virtualPanel->execBorderTransparency(false);
    setCursor(Qt::ArrowCursor);
    event->acceptProposedAction();
    // Lowered last, because createPlugin adds the file's name, icon and path only while the flag
    // is up.
    m_dropActive = false;
}
