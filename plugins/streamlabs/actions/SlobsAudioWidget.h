#pragma once
// The audio mute action ("com.orvane.slobs.webapp.mute"): the user picks one
// audio source of Streamlabs Desktop's audio list on the panel; a press flips
// its mute state. The face shows state 1 while the source is muted and the
// invalid mark while the service is not authorised or the source is not in
// the last list; a stored source missing from the list stays stored and is
// shown as a disabled last entry with its stored name.
//
// Payload keys beside the base's: "audio_source_id" and "audio_source_name".

#include "BaseSlobsDisplayView.h"
#include "BaseSlobsPropertyView.h"
#include "BaseSlobsWidget.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

class SlobsAudioDisplayView : public BaseSlobsDisplayView
{
    Q_OBJECT
public:
    explicit SlobsAudioDisplayView(QWidget* parent = nullptr);
    ~SlobsAudioDisplayView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;
    // Face state and invalid mark from the list, the chosen id and the
    // authorisation.
    void refreshUiState();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

class SlobsAudioPropertyView : public BaseSlobsPropertyView
{
    Q_OBJECT
public:
    explicit SlobsAudioPropertyView(QWidget* parent = nullptr);
    ~SlobsAudioPropertyView() override;

    void onWidgetMessageReceived(const QJsonObject& message) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;

    QComboBox* audioList() const;
    QLabel* warningLabel() const;
    QPushButton* collectionTip() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

class SlobsAudioWidget : public BaseSlobsWidget
{
    Q_OBJECT
public:
    explicit SlobsAudioWidget(QObject* parent = nullptr);
    ~SlobsAudioWidget() override;

    // Authorised with a chosen source: setAudioMute(id, !muted) with the
    // cached mute state; else a debug line. Returns 0.
    int onAppTriggeredEvent(const QJsonObject& event) override;
    void startWithDefault() override;
    void startWithPayload(const QJsonObject& payload) override;
    void prepareWidgetSettings(QJsonObject& settings) override;
    // Below version 2: the inner "payload"'s "audioSource" and
    // "audio_source_name" (else "UNKNOWN").
    bool migrateLegacyPayload(const QJsonObject& payload, int version) override;
    void onStreamlabsStateChanged(bool authorized, bool configured, int port) override;
    void onPropertyMessageReceived(const QJsonObject& message) override;
    void onConnectToRcc() override;

    QString sourceId() const;
    QString sourceName() const;

private:
    void onAudioList(const QJsonObject& message);

    class PayloadImpl;
    std::unique_ptr<PayloadImpl> s;
};
