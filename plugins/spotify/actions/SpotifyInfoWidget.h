#pragma once
// The now-playing widget ("com.orvane.spotify.info"): a touch-panel widget
// that shows what the Spotify player plays (see SpotifyInfoUi.h) in one of
// three layouts: index 0 3 x 2 cells, 1 2 x 2, 2 3 x 1 (any other index
// gives 3 x 2). It only displays; touching it sends nothing. The action
// forwards every player state to both views as "refreshPlayerState"; the
// pane asks for a device while none is active.

#include "BaseSpotifyDisplayView.h"
#include "BaseSpotifyWidget.h"
#include "SpotifySimpleAction.h"

#include <memory>

class SpotifyInfoUi;
class Ui_SpotifyInfoPropertyView;

class SpotifyInfoDisplayView : public BaseSpotifyDisplayView
{
    Q_OBJECT
public:
    explicit SpotifyInfoDisplayView(int layout = 0, QWidget* parent = nullptr);
    ~SpotifyInfoDisplayView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onSpotifyAuthStateChanged(SpotifyState state) override;

    SpotifyInfoUi* infoUi() const;

private:
    void setLayoutIndex(int layout);

    class Impl;
    std::unique_ptr<Impl> d;
};

// The pane: the fixed title and picture, and the login or select-device
// message (the device hint logic of the simple actions).
class SpotifyInfoPropertyView : public SpotifySimplePropertyView
{
    Q_OBJECT
public:
    explicit SpotifyInfoPropertyView(int layout = 0, QWidget* parent = nullptr);
    ~SpotifyInfoPropertyView() override;

private:
    std::unique_ptr<Ui_SpotifyInfoPropertyView> ui;
};

class SpotifyInfoWidget : public BaseSpotifyWidget
{
    Q_OBJECT
public:
    explicit SpotifyInfoWidget(int layout = 5, QObject* parent = nullptr);
    ~SpotifyInfoWidget() override;

    void startWithDefault() override;
    void startWithPayload(const QJsonObject& payload) override;
    void prepareWidgetSettings(QJsonObject& settings) override;
    bool migrateLegacyPayload(const QJsonObject& legacy, int version) override;
    // Does nothing; always 0.
    int onAppTriggeredEvent(const QJsonObject& event) override;
    void onSpotifyAuthStateChanged(SpotifyState state) override;
    void onSpotifyPlayStateChanged(const QJsonObject& playerState) override;

private:
    class PayloadImpl;
    std::unique_ptr<PayloadImpl> m_record;
};
