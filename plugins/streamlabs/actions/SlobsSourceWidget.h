#pragma once
// The source visibility action ("com.orvane.slobs.webapp.source"): the user
// picks a scene and one item of it on the panel; a press shows a hidden item
// and hides a visible one. The face shows state 1 while the item is visible
// and the invalid mark while the service is not authorised or the item is not
// in the last scene list; a stored scene or item that is no longer listed
// stays stored and is shown as a disabled last entry with its stored name.
//
// An item is known by its scene-item id everywhere (the panel's entries, the
// payload, the face and the press), so an item whose node "id" differs from
// its "sceneItemId" is still found.
//
// Payload keys beside the base's: "scene_id", "scene_name", "scene_item_id",
// "scene_item_name".

#include "BaseSlobsDisplayView.h"
#include "BaseSlobsPropertyView.h"
#include "BaseSlobsWidget.h"

#include <memory>

class QComboBox;
class QLabel;

class SlobsSourceDisplayView : public BaseSlobsDisplayView
{
    Q_OBJECT
public:
    explicit SlobsSourceDisplayView(QWidget* parent = nullptr);
    ~SlobsSourceDisplayView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

class SlobsSourcePropertyView : public BaseSlobsPropertyView
{
    Q_OBJECT
public:
    explicit SlobsSourcePropertyView(QWidget* parent = nullptr);
    ~SlobsSourcePropertyView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;

    QComboBox* sceneList() const;
    QComboBox* itemList() const;
    QLabel* warningLabel() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

class SlobsSourceWidget : public BaseSlobsWidget
{
    Q_OBJECT
public:
    explicit SlobsSourceWidget(QObject* parent = nullptr);
    ~SlobsSourceWidget() override;

    // Authorised with a chosen scene: setSourceVisible with the cached item
    // and its visibility flipped; else a debug line.
    int onAppTriggeredEvent(const QJsonObject& event) override;
    void startWithDefault() override;
    void startWithPayload(const QJsonObject& payload) override;
    void prepareWidgetSettings(QJsonObject& settings) override;
    // Below version 2: "scene_id", the old "item_id" as the item's id, the
    // names or "UNKNOWN".
    bool migrateLegacyPayload(const QJsonObject& payload, int version) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;
    void onPropertyMessageReceived(const QJsonObject& message) override;
    void onConnectToRcc() override;

    QString sceneId() const;
    QString sceneName() const;
    QString itemId() const;
    QString itemName() const;

private:
    void onSceneList(const QJsonObject& message);

    class PayloadImpl;
    std::unique_ptr<PayloadImpl> s;
};
