#pragma once
// Delegate of the DSP profile switch action: asks the application's local
// command server for the DSP profiles and switches the current one. Every
// frame it receives reaches the owner unchanged through response(); a frame
// that is not a JSON object arrives as {"error": "Content was broken"}.

#include "delegates/IPluginDelegate.h"

#include <QtCore/QList>
#include <QtCore/QString>

class KxPluginDspDelegate : public IPluginDelegate
{
    Q_OBJECT
public:
    explicit KxPluginDspDelegate(QObject* parent = nullptr);
    // Closes the connection with the normal close code.
    ~KxPluginDspDelegate() override;

    // Opens the server on 127.0.0.1 with the per-run secret. Calling it again
    // opens a fresh connection; each frame is still emitted once.
    void connectToServer() override;

    void subscribeSubjects(const QList<QString>& subjects);
    void queryDspProfiles();
    void switchDspProfile(QString profileId);

private slots:
    void onConnected();
    void onDisconnected();
    void onTextMessageReceived(const QString& message);

private:
    void send(const QJsonObject& frame);
};
