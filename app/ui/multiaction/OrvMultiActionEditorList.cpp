/*
 * Turns drags over the step list into two signals, needAddNewItem for a new step and updateIndex
 * for a reordered one, and leaves the rows themselves to the receiver. Three sources are told
 * apart by MIME format: an entry of the selection list, a row of this list, and a single file or
 * application from outside. For the last one, dragEnterEvent() checks the path and stores it with
 * its name, and dropEvent() consumes them; the members are cleared when the drag leaves or is
 * dropped. The file also scales pictures to the 150 x 108 face.
 */
#include "ui/multiaction/OrvMultiActionEditorList.h"

#include "remotehandlers/IconFolderFilePicker.h"
#include "ui/multiaction/MultiActionEditorLog.h"
#include "ui/multiaction/SelectionList.h"
#include "widgets/OrvDragDropStatic.h"
#include "widgets/OrvPictureFile.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDragLeaveEvent>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
constexpr int kFaceWidth = 150;
constexpr int kFaceHeight = 108;

// Gives an empty string for a link whose target is missing and, through canonicalFilePath(), for a
// path that does not exist.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        return QFileInfo::exists(target) ? target : QString();
    }
    return info.canonicalFilePath();
}

QImage canvasFor(const QImage& image)
{
    QImage::Format format = image.format();
    // QPainter cannot draw on an indexed image, so such a picture gets an ARGB32 canvas; other
    // formats are kept.
    if (format == QImage::Format_Indexed8)
        format = QImage::Format_ARGB32;
    QImage canvas(kFaceWidth, kFaceHeight, format);
    canvas.fill(Qt::transparent);
    return canvas;
}

} // namespace

OrvMultiActionEditorList::OrvMultiActionEditorList(QWidget* parent) : QListWidget(parent) {}

void OrvMultiActionEditorList::resetExtAppInfo()
{
    m_iconPath.clear();
    m_appPath.clear();
    m_appName.clear();
}

// Dropping on a row gives that row's index. Free space counts as the end of the list while no
// scroll bar is visible: with three steps it gives 3. A result of -1 means no usable position.
int OrvMultiActionEditorList::getInsertIndex(const QPoint& point) const
{
    // The extra pixel lets a point exactly on the right or bottom edge still count as inside.
    if (!QRect(0, 0, width() + 1, height() + 1).contains(point))
        return -1;
    if (QListWidgetItem* item = itemAt(point))
        return row(item);
    return verticalScrollBar()->isVisible() ? -1 : count();
}

// Only checks the dragged path; nothing is read or copied here.
bool OrvMultiActionEditorList::checkExternalItem(const QMimeData* mime)
{
    QStringList paths;
    for (const QUrl& url : mime->urls())
        paths << url.toLocalFile();
    // One step opens one item, so a drag with several files, or with none, is refused.
    if (paths.size() != 1) {
        m_externalDrop = false;
        return false;
    }
    const QString path = paths.constFirst();
    m_appName = OrvDragDropStatic::itemName(path);
    m_appPath = path.isEmpty() ? QString() : resolvedPath(path);
    const QFileInfo info(m_appPath.isEmpty() ? QDir::currentPath() : m_appPath);
    // A folder passes only as an application bundle: "Tool.app" is accepted and a folder "docs" is
    // not. A plain file passes with any suffix as long as it exists.
    if ((m_appPath.isEmpty() || info.isDir())
        && QFileInfo(info.canonicalFilePath()).suffix() != QLatin1String("app")) {
        m_externalDrop = false;
        return false;
    }
    if (!info.exists()) {
        m_externalDrop = false;
        return false;
    }
    return true;
}

void OrvMultiActionEditorList::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime && (mime->hasFormat(OrvMultiActionSelectionList::kMimeType) || mime->hasFormat(kEditListType))) {
        // The list's own drag-move handling draws the drop indicator only
        // while the view is in its dragging state.
        setState(DraggingState);
        event->acceptProposedAction();
        return;
    }
    // Set before the checks, because checkExternalItem() only ever clears the flag; details from
    // an earlier drag are dropped at the same time.
    m_externalDrop = true;
    resetExtAppInfo();
    if (!mime) {
        QListWidget::dragEnterEvent(event);
        return;
    }
    if (!mime->formats().contains(kUriList)) {
        m_externalDrop = false;
        event->ignore();
        return;
    }
    if (!checkExternalItem(mime)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void OrvMultiActionEditorList::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime && (mime->hasFormat(OrvMultiActionSelectionList::kMimeType) || mime->hasFormat(kEditListType))) {
        QListWidget::dragMoveEvent(event);
        // The list's own handling refuses foreign formats; the drop is ours.
        event->acceptProposedAction();
        return;
    }
    // The base class is not called for files, so no drop indicator appears. They are added at the
    // end wherever they are released.
    if (m_externalDrop)
        event->acceptProposedAction();
}

void OrvMultiActionEditorList::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_externalDrop = false;
    resetExtAppInfo();
    QListWidget::dragLeaveEvent(event);
}

// Returns the path of the copy in the icon folder, or an empty string when no icon picture could
// be saved for the dropped item.
QString OrvMultiActionEditorList::prepareDropIcon() const
{
    const QString picture = OrvDragDropStatic::saveFilenameIcon(m_appPath);
    if (picture.isEmpty())
        return QString();
    const QImage fitted = getIconTransform(picture, 1);
    // The picture is overwritten in place with its fitted form. If it cannot be read it is copied
    // unchanged.
    if (!fitted.isNull())
        fitted.save(picture);
    // The working picture may only be removed once it has been copied.
    const QString copy = copyFileToIconFolder(picture, QDateTime::currentDateTime());
    OrvDragDropStatic::removePictureFile(picture);
    return copy;
}

void OrvMultiActionEditorList::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    const QPoint at = event->position().toPoint();
    if (mime && mime->hasFormat(OrvMultiActionSelectionList::kMimeType)) {
        QByteArray bytes = mime->data(OrvMultiActionSelectionList::kMimeType);
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        QString category;
        // The category was written as a QString through QDataStream, so the side that starts the
        // drag must use the same encoding.
        stream >> category;
        const int index = getInsertIndex(at);
        if (index < 0)
            qCDebug(lcMultiActionEditor).noquote() << "[OrvMultiActionEditorList][dropEvent][get dropIndex < 0]";
        qCDebug(lcMultiActionEditor).noquote()
            << "[OrvMultiActionEditorList][dropEvent][category dropIndex]" << category << index;
        // Ends the dragging state set in dragEnterEvent(); the base class drop handling, which
        // would normally do it, is not called here.
        setState(NoState);
        // A negative index is passed on as it is, so receivers have to cope with it.
        emit needAddNewItem(index, category, QJsonObject());
        viewport()->update();
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    if (mime && mime->hasFormat(kEditListType)) {
        QByteArray bytes = mime->data(kEditListType);
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        int source = -1;
        stream >> source;
        int index = getInsertIndex(at);
        if (index < 0)
            qCDebug(lcMultiActionEditor).noquote() << "[OrvMultiActionEditorList][dropEvent][get dropIndex < 0]";
        qCDebug(lcMultiActionEditor).noquote()
            << "[OrvMultiActionEditorList][dropEvent][sourceIndex dropIndex]" << source << index;
        // The moved row is already one of the count() rows, so the last valid target is count() -
        // 1. With four steps, a drop in the free space gives 4 and becomes 3.
        if (index >= count())
            index = count() - 1;
        setState(NoState);
        viewport()->update();
        emit updateIndex(source, index);
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    if (!m_externalDrop) {
        QListWidget::dropEvent(event);
        return;
    }
    m_iconPath = prepareDropIcon();
    // Built while m_appName and m_appPath still hold the dropped item, since resetExtAppInfo()
    // clears them a few steps further down.
    const QJsonObject preset{{QStringLiteral("version"), 1},
                             {QStringLiteral("titlelist"), QJsonArray{m_appName}},
                             {QStringLiteral("iconlist"), QJsonArray{m_iconPath}},
                             {QStringLiteral("FilePath"), m_appPath}};
    const int rows = count();
    m_externalDrop = false;
    resetExtAppInfo();
    event->acceptProposedAction();
    emit needAddNewItem(rows, kOpenAppCategory, preset);
}

// Returns null without a selection. Otherwise the caller takes over the object, which carries the
// row of the first selected index as an int; dropEvent() reads it back as the same type.
QMimeData* OrvMultiActionEditorList::dragData() const
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return nullptr;
    QMimeData* data = model()->mimeData(selected);
    if (!data)
        data = new QMimeData();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << selected.constFirst().row();
    data->setData(kEditListType, bytes);
    return data;
}

// Unlike the base method, this removes no rows after a move. The drop is reported through
// updateIndex, and removing the row here as well would lose the step.
void OrvMultiActionEditorList::startDrag(Qt::DropActions supportedActions)
{
    QMimeData* data = dragData();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect visible = viewport()->visibleRegion().boundingRect();
    // A painter needs a pixmap that is not null, hence the 1 x 1 fallback when nothing is visible.
    QPixmap picture(visible.size().isEmpty() ? QSize(1, 1) : visible.size());
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setOpacity(0.75);
        for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
            const QRect rect = visualRect(index);
            painter.drawPixmap(rect, viewport()->grab(rect));
        }
    }
    drag->setPixmap(picture);
    // The rows are painted at their viewport positions, so the cursor's viewport position, say
    // (40, 120), is also the matching point in the picture.
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()));
    drag->exec(supportedActions, Qt::MoveAction);
}

// Each mode yields a 150 x 108 image, or a null one when the picture cannot be read or the mode is
// unknown.
QImage OrvMultiActionEditorList::getIconTransform(const QString& path, int mode)
{
    const QImage image = OrvPictureFile::readImage(path);
    switch (mode) {
    // Fills the face and crops the overhang evenly: a 300 x 300 picture becomes 150 x 150 and
    // loses 21 rows at the top and at the bottom.
    case 0: {
        if (image.isNull())
            return QImage();
        const QImage scaled =
            image.scaled(kFaceWidth, kFaceHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        return scaled.copy((scaled.width() - kFaceWidth) / 2, (scaled.height() - kFaceHeight) / 2, kFaceWidth,
                           kFaceHeight);
    }
    // Shows the whole picture with margins: 300 x 300 becomes 108 x 108, drawn 21 pixels from the
    // left.
    case 1: {
        if (image.isNull())
            return QImage();
        const QImage scaled = image.scaled(kFaceWidth, kFaceHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage canvas = canvasFor(scaled);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.drawImage((kFaceWidth - scaled.width()) / 2, (kFaceHeight - scaled.height()) / 2, scaled);
        return canvas;
    }
    // Stretches to the face without keeping the proportions.
    case 2:
        if (image.isNull())
            return QImage();
        return image.scaled(kFaceWidth, kFaceHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    case 3: {
        if (image.isNull())
            return QImage();
        QImage canvas = canvasFor(image);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Tiles from the top left corner: a picture 60 pixels wide is drawn at 0, 60 and 120, the
        // last one cut off. The null check above also keeps both step widths above zero, without
        // which the loops would not end.
        for (int y = 0; y < kFaceHeight; y += image.height())
            for (int x = 0; x < kFaceWidth; x += image.width())
                painter.drawImage(x, y, image);
        return canvas;
    }
    case 4: {
        if (image.isNull())
            return QImage();
        QImage canvas = canvasFor(image);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Centred at its own size. A larger picture gets a negative offset and is cropped evenly:
        // at 250 pixels wide it starts at -50.
        painter.drawImage((kFaceWidth - image.width()) / 2, (kFaceHeight - image.height()) / 2, image);
        return canvas;
    }
    default:
        qCWarning(lcMultiActionEditor, "[%s] Unexpect background mode",
                  "QImage OrvMultiActionEditorList::getIconTransform(const QString &, const int)");
        return QImage();
    }
}
