#pragma once
// The step list of the multi-action editor: a header, a back button, the
// empty-list hint and the drag-and-drop list with one EditorElementCell per
// step. Every row item carries its step's instance id (role 356) and category
// (role 456); every change made in a row or by dragging becomes one signal
// that names the step by its id.

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <functional>

class EditorElementCell;
class OrvMultiActionEditorList;
class QLabel;
class QListWidgetItem;
class QPushButton;

// The row item data of the step list.
class ListItemDataHelper
{
public:
    static constexpr int kUuidRole = Qt::UserRole + 100;
    static constexpr int kCategoryRole = Qt::UserRole + 200;

    static QString getUUID(const QListWidgetItem* item);
    static void setUUID(QListWidgetItem* item, const QString& uuid);
    static QString getCategory(const QListWidgetItem* item);
    static void setCategory(QListWidgetItem* item, const QString& category);
};

class EditorElementList : public QWidget
{
    Q_OBJECT

public:
    explicit EditorElementList(QWidget* parent = nullptr);

    void createElements(const QJsonArray& rows);
    void createElement(const QJsonObject& row);
    void resfreshElements(const QJsonArray& rows);
    void clearAll();
    void addItemToLast(const QString& category);
    void deleteSelectedItem();
    void setSelectedItemIcon(const QString& path);
    void setSelectedItemTitle(const QString& title);
    void setFirstBeChosen();
    void setLastBeChosen();
    void setItemBeSelected(const QString& uuid);
    int getCurrentScrollbarValue() const;
    void setCurrentScrollbarValue(int value);
    bool isEmpty() const;
    void showEmptyHint();
    void hideEmptyHint();

    OrvMultiActionEditorList* listWidget() const { return m_list; }
    EditorElementCell* cellAt(int row) const;

signals:
    void backClicked();
    void itemClicked(const QString& uuid, const QString& category);
    void itemInserted(const QString& category, QJsonObject& cellInfo, int wantedIndex, const QJsonObject& preset);
    void itemDeleted(const QString& uuid, int removedIndex);
    void itemMoved(const QString& uuid, int newIndex);
    void itemTimeChanged(const QString& uuid, int delayMs);
    void itemUnitChanged(const QString& uuid, int unit);
    void itemTitleEdited(const QString& uuid, const QString& title);
    void itemFocused(const QString& uuid);

private:
    void onNeedAddNewItem(int insertIndex, const QString& category, const QJsonObject& preset);
    void onUpdateIndex(int oldIndex, int newIndex);
    void onItemClicked(QListWidgetItem* item);
    void onItemSelectionChanged();
    void onDeleteClicked();
    void onUnitChanged(int unit);
    void onTimeChanged(int value);
    void onTitleEdited(const QString& title);
    void onFocused();

    EditorElementCell* createCellItem(int row, QListWidgetItem** itemOut);
    void setCellData(EditorElementCell* cell, QListWidgetItem* item, const QJsonObject& cellInfo);
    void deleteItem(QListWidgetItem* item);
    void sendSignal(const QString& name, const QString& uuid, int value);
    QListWidgetItem* itemOfSender() const;

    QWidget* widgetBackground;
    OrvMultiActionEditorList* m_list;
    QLabel* lblTitle;
    QLabel* lblEditName;
    QLabel* lblTime;
    QLabel* lblDelete;
    QPushButton* btnBack;
    QLabel* lblHint;
    QHash<QString, std::function<void(const QString&, int)>> m_changes;
};
