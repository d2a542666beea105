#pragma once
// The left pane of the multi-action editor: the action catalogue restricted to
// the actions that may be a step of a multi-action, as groups (one per
// package) that expand to their actions. An action row is dragged onto the
// step list (format "orv-selectionlist-type") or double-clicked to become a
// step. The pane also keeps, per category, the texts the editor shows for a
// step (HotkeyInfo).

#include "records/AudioMixerRecords.h"

#include <QtCore/QHash>
#include <QtCore/QVariant>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

class QLabel;

// The texts shown for a step of one category.
struct HotkeyInfo
{
    QString icon;     // the action's menu icon
    QString title;    // "<group title> - <action title>"
    QString subTitle; // the action's subtitle
};

// The list inside the pane; it starts the drags of action rows.
class OrvMultiActionSelectionList : public QListWidget
{
    Q_OBJECT

public:
    static inline const QString kMimeType = QStringLiteral("orv-selectionlist-type");

    explicit OrvMultiActionSelectionList(QWidget* parent = nullptr);

    // True when `source` is an OrvMultiActionSelectionList other than this.
    bool isSourceNotSelf(QObject* source) const;

    // The drag picture and MIME data of the current row, or a null drag for a
    // group row; what startDrag runs.
    QMimeData* dragData() const;
    QPixmap dragPicture() const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class SelectionList : public QWidget
{
    Q_OBJECT

public:
    // Item-data role of a row's placement list.
    static constexpr int kPlacementRole = -1;

    explicit SelectionList(QWidget* parent = nullptr);

    // The catalogue and its texts at once; the rows once the pane is shown.
    void initList(const QList<AudioMixer::PluginHotKeyNode>& list);
    HotkeyInfo getHotkeyInfo(const QString& category) const;

    static void filterPluginList(QList<AudioMixer::PluginHotKeyNode>& list);
    void updateInfoTable(const QList<AudioMixer::PluginHotKeyNode>& list);
    void updateList(const QList<AudioMixer::PluginHotKeyNode>& list);

    OrvMultiActionSelectionList* listWidget() const { return m_list; }

signals:
    void itemDoubleCicked(const QString& category);

public slots:
    void eventReceived(QObject* sender, int eventId, const QVariant& param);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onItemDoubleClicked(QListWidgetItem* item);

    OrvMultiActionSelectionList* m_list;
    QWidget* widgetHotkeyTitlebar;
    QLabel* bgHotkey;
    QLabel* lblHotkeyTitle;
    QList<AudioMixer::PluginHotKeyNode> m_catalogue;
    QHash<QString, HotkeyInfo> m_table;
    // The catalogue changed while the pane was hidden: its rows are made when shown.
    bool m_rowsPending = false;
};
