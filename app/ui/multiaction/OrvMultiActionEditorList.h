#pragma once
// The list widget of the multi-action editor's step list, with its drag and
// drop: an action dragged from the selection list ("orv-selectionlist-type")
// becomes a new step where it is dropped, a step dragged within the list
// ("orv-editlist-type") moves there, and one file or application bundle
// dragged in from the system ("text/uri-list") becomes an open-application
// step appended at the end. The list only raises signals.
//
// Dragging in only checks the path; the key-face icon of a dropped item is
// prepared and copied into the icon folder on the drop, so a drag that
// leaves again leaves nothing behind. Nothing here opens or runs a dropped
// file.

#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtWidgets/QListWidget>

class OrvMultiActionEditorList : public QListWidget
{
    Q_OBJECT

public:
    static inline const QString kEditListType = QStringLiteral("orv-editlist-type");
    static inline const QString kOpenAppCategory = QStringLiteral("com.orvane.system.openapp");

    explicit OrvMultiActionEditorList(QWidget* parent = nullptr);

    // Insert position for a point of the list, or -1.
    int getInsertIndex(const QPoint& point) const;
    // The picture at `path` fitted into 150 x 108 by background mode 0 (fill),
    // 1 (fit), 2 (stretch), 3 (tile) or 4 (centre); a null image otherwise.
    static QImage getIconTransform(const QString& path, int mode);
    void resetExtAppInfo();

    // The drag data of the selected rows (what startDrag runs), or null.
    QMimeData* dragData() const;

signals:
    void needAddNewItem(int insertIndex, const QString& category, const QJsonObject& preset);
    void updateIndex(int oldIndex, int newIndex);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    bool checkExternalItem(const QMimeData* mime);
    QString prepareDropIcon() const;

    bool m_externalDrop = false;
    QString m_iconPath;
    QString m_appPath;
    QString m_appName;
};
