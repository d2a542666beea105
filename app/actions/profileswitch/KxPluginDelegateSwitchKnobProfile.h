#pragma once
// The knob profile switch's own client of the application's local command
// server: it subscribes, asks for the knob profiles and asks for a switch.
// Every frame it receives reaches the owner through response(); a frame that
// is not a JSON object arrives as {"error": "Content was broken"}. It closes
// its connection with the normal close code when destroyed.

#include "delegates/IPluginDelegate.h"

class KxPluginDelegateSwitchKnobProfile : public IPluginDelegate
{
    Q_OBJECT
public:
    explicit KxPluginDelegateSwitchKnobProfile(QObject* parent = nullptr);
    ~KxPluginDelegateSwitchKnobProfile() override;

    // Opens the server on 127.0.0.1 with the per-run secret; a second call
    // opens a fresh connection.
    void connectToServer() override;

    void subscribeSubject(const QString& subject);
    void queryKnobProfile();
    void updateKnobProfile(const QString& profileId);

private slots:
    void onConnected();
    void onTextMessageReceived(const QString& message);

private:
    void send(const QJsonObject& frame);
};
