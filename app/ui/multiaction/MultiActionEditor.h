#pragma once
// The multi-action editor page (page 215): the selection list of actions that
// may become steps on the left, the step list at the top right and the info
// bar with the selected step's property view below it. The page owns no step
// data: it is bound to one multi-action through its IMultiActionDelegate and
// hands every edit to it at once. It leaves through the step list's back
// button (event 80) or the info bar's store button (the leave question, 80,
// then 67 with the property view's package id).
//
// The bound multi-action is watched as a QObject: once it is gone (a profile
// reload deletes it) the page behaves as not editing, so a pending refresh, a
// later edit or leaving never reach a freed object.

#include "plugins/api/IMultiActionProvider.h"
#include "ui/UiPages.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class EditorElementList;
class PluginInfoArea;
class QLabel;
class SelectionList;
class UiPopupFactory;

class MultiActionEditor : public QWidget, public IMultiActionEditorPage, public IMultiActionEditor
{
    Q_OBJECT

public:
    static inline const QString kDefaultStepIcon = QStringLiteral(":/images/mainpage_btn_widget_no_download.svg");

    explicit MultiActionEditor(QWidget* parent = nullptr);
    ~MultiActionEditor() override;

    // IMultiActionEditorPage
    void initSideList(const QList<AudioMixer::PluginHotKeyNode>& list) override;
    bool isEditing() const override;
    void setDelegate(IMultiActionDelegate* delegate) override;
    void setPropertyView(QWidget* view) override;
    void setCurrentPropertyViewPackageId(const QString& id) override;
    void showStoreButton() override;
    void hideStoreButton() override;
    void setPopupFactory(UiPopupFactory* factory) override;

    // IMultiActionEditor
    void actionParamChanged(const QString& actionId) override;

    void showEmptyInfo();
    void hideEmptyInfo();
    bool actionIndexInValid(const QString& uuid);
    QString getCellIconPath(const QString& path) const;
    void resetIconPathAndSubTitle(QJsonArray& list) const;
    void tryLeaveEditor();

    SelectionList* selectionList() const { return m_selection; }
    EditorElementList* stepList() const { return m_steps; }
    PluginInfoArea* infoArea() const { return m_info; }

signals:
    void eventDidDispatch(QObject* sender, int eventId, const QVariant& param);

public slots:
    void quitEditor();
    void onItemClicked(QString uuid, QString category);
    void onItemInserted(QString category, QJsonObject& cellInfo, int wantedIndex, QJsonObject preset);
    void onItemDeleted(QString uuid, int removedIndex);
    void onItemMoved(QString uuid, int newIndex);
    void onItemUnitChanged(QString uuid, int type);
    void onItemTimeChanged(QString uuid, int time);
    void onItemTitleEdited(QString uuid, QString title);
    void onItemFocused(QString uuid);

private:
    // The bound delegate, or null when none is bound or it has gone.
    IMultiActionDelegate* delegate() const;
    void unbind();
    void selectAndHideHint(const QString& uuid);

    QLabel* widgetBackground;
    SelectionList* m_selection;
    EditorElementList* m_steps;
    PluginInfoArea* m_info;
    QString m_packageId;
    IMultiActionDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    UiPopupFactory* m_popups = nullptr;
};
