#pragma once
// The scene action ("com.orvane.slobs.webapp.scene"): the user picks one
// scene of Streamlabs Desktop's scene list on the panel; a press makes it the
// active scene. The face shows state 1 while the chosen scene is active and
// the invalid mark while the service is not authorised or the chosen scene
// is not listed; the panel keeps a chosen scene that is no longer listed as
// a disabled last entry with its stored name.
//
// Payload keys beside the base's: "scene_id" and "scene_name".

#include "BaseSlobsDisplayView.h"
#include "BaseSlobsPropertyView.h"
#include "BaseSlobsWidget.h"

#include <memory>

class QComboBox;

class SlobsSceneDisplayView : public BaseSlobsDisplayView
{
    Q_OBJECT
public:
    explicit SlobsSceneDisplayView(QWidget* parent = nullptr);
    ~SlobsSceneDisplayView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;

private:
    void refreshUiState();

    class Impl;
    std::unique_ptr<Impl> d;
};

class SlobsScenePropertyView : public BaseSlobsPropertyView
{
    Q_OBJECT
public:
    explicit SlobsScenePropertyView(QWidget* parent = nullptr);
    ~SlobsScenePropertyView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;

    QComboBox* sceneList() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

class SlobsSceneWidget : public BaseSlobsWidget
{
    Q_OBJECT
public:
    explicit SlobsSceneWidget(QObject* parent = nullptr);
    ~SlobsSceneWidget() override;

    // Authorised with a chosen scene: setActiveScene; else a debug line.
    int onAppTriggeredEvent(const QJsonObject& event) override;
    void startWithDefault() override;
    void startWithPayload(const QJsonObject& payload) override;
    void prepareWidgetSettings(QJsonObject& settings) override;
    // Below version 2: "scene_id" as present, "scene_name" or "UNKNOWN".
    bool migrateLegacyPayload(const QJsonObject& payload, int version) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;
    void onPropertyMessageReceived(const QJsonObject& message) override;
    void onConnectToRcc() override;

    QString sceneId() const;
    QString sceneName() const;

private:
    void onSceneList(const QJsonObject& message);

    class PayloadImpl;
    std::unique_ptr<PayloadImpl> s;
};
