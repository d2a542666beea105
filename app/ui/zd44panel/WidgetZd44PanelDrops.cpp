// Files and applications dragged onto the ZD44 panel editor from other
// programs: one local file or application bundle becomes an open-application
// action of the system actions, placed where it is dropped. Only drag data
// with a "text/uri-list" naming exactly one existing file or bundle is taken.

#include "ui/zd44panel/WidgetZd44Panel.h"

#include "ui_WidgetZd44Panel.h"

#include "ui/zd44panel/WidgetZd44VirtualPanel.h"
#include "ui/zd44panel/Zd44PanelLog.h"

#include "widgets/DialogIconBuilder.h"
#include "widgets/OrvDragDropStatic.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDragLeaveEvent>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>

namespace {

const QString kOpenAppCategory = QStringLiteral("com.orvane.system.openapp");
const QString kDropPicture = QStringLiteral(":/images/bg_dnd.png");
const QString kUriList = QStringLiteral("text/uri-list");

// The item a path stands for: a link's existing target, else the canonical
// path; empty when there is nothing there.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        return QFileInfo::exists(target) ? target : QString();
    }
    return info.canonicalFilePath();
}

// The key-face icon built from the item's icon; the intermediate picture
// goes again.
QString buildDropIcon(const QString& path)
{
    const QString picture = OrvDragDropStatic::saveFilenameIcon(path);
    DialogIconBuilder builder(nullptr);
    builder.setImagePath(picture);
    builder.onBuilderListChanged(DialogIconBuilder::Fit);
    builder.on_btnOk_clicked();
    const QString icon = builder.getImagePath();
    OrvDragDropStatic::removePictureFile(picture);
    return icon;
}

} // namespace

bool WidgetZd44Panel::takeDroppedItem(const QMimeData* mime)
{
    bool hasUriList = false;
    for (const QString& format : mime->formats()) {
        if (format != kUriList)
            continue;
        hasUriList = true;
        QStringList paths;
        for (const QUrl& url : mime->urls())
            paths << url.toLocalFile();
        if (paths.size() != 1)
            return false;
        QString path = paths.constFirst();
        m_dropAppPath = path;
        m_dropAppName = OrvDragDropStatic::itemName(path);
        path = path.isEmpty() ? QString() : resolvedPath(path);
        m_dropAppPath = path;
        // A missing item or a link to nothing is no item; a folder must be
        // an application bundle.
        if (path.isEmpty())
            return false;
        const QFileInfo info(path);
        if (info.isDir() && QFileInfo(info.canonicalFilePath()).suffix() != QLatin1String("app"))
            return false;
        m_dropAppIcon = buildDropIcon(path);
    }
    return hasUriList;
}

void WidgetZd44Panel::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_appDragActive) {
        event->ignore();
        return;
    }
    m_appDragActive = true;
    m_dropAppPath.clear();
    m_dropAppIcon.clear();
    m_dropAppName.clear();
    const QMimeData* mime = event->mimeData();
    if (!mime || !takeDroppedItem(mime)) {
        m_appDragActive = false;
        event->ignore();
        return;
    }
    const QPoint at = mapFromGlobal(QCursor::pos());
    drawPluginWidgets(kOpenAppCategory, m_dropAppName, kDropPicture, 1, 1, at.x(), at.y(), 0);
    event->acceptProposedAction();
}

void WidgetZd44Panel::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_appDragActive) {
        event->ignore();
        return;
    }
    if (m_newPluginWidget) {
        QLabel* picture = m_newPluginWidget;
        const QPoint at = mapFromGlobal(QCursor::pos());
        picture->show();
        picture->move(at - QPoint(picture->width() / 2, picture->height() / 2));
        if (!rect().contains(at)) {
            setCursor(Qt::ArrowCursor);
            picture->releaseMouse();
            picture->deleteLater();
            m_newPluginWidget = nullptr;
            m_virtualPanel->execBorderTransparency(false);
            return;
        }
        drawHotkeyHoverBorder(picture->geometry(), false);
    }
    event->acceptProposedAction();
}

void WidgetZd44Panel::endAppDrag()
{
    m_dragging = false;
    m_virtualPanel->execBorderTransparency(false);
    setCursor(Qt::ArrowCursor);
}

void WidgetZd44Panel::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (!m_appDragActive) {
        event->ignore();
        return;
    }
    if (m_newPluginWidget) {
        m_newPluginWidget->releaseMouse();
        m_newPluginWidget->hide();
        m_newPluginWidget->deleteLater();
        m_newPluginWidget = nullptr;
    }
    endAppDrag();
    m_appDragActive = false;
    event->accept();
}

void WidgetZd44Panel::dropEvent(QDropEvent* event)
{
    if (!m_appDragActive) {
        event->ignore();
        return;
    }
    if (m_newPluginWidget && m_emptyHoverBorder->isHidden()) {
        m_newPluginWidget->releaseMouse();
        m_newPluginWidget->hide();
        m_newPluginWidget->deleteLater();
        m_newPluginWidget = nullptr;
    } else if (m_newPluginWidget) {
        // The new action carries the drop's name, icon and path: the drag
        // stays active until it is placed.
        checkNewPluginPosition();
    }
    endAppDrag();
    event->acceptProposedAction();
    m_appDragActive = false;
}
