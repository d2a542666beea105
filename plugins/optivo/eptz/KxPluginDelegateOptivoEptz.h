#pragma once
// The channel between one ePTZ action and the camera service: a client of
// the application's command server (run secret and library token in the
// opening handshake) that sends one compact JSON frame per operation and
// hands every frame it receives to its owner through response(). A frame
// that is no JSON object reaches the owner as {"error": "Content was broken"}.
// A closed connection stays closed.

#include "delegates/IPluginDelegate.h"

#include <QtCore/QList>
#include <QtCore/QString>

class KxPluginDelegateOptivoEptz : public IPluginDelegate
{
    Q_OBJECT
public:
    explicit KxPluginDelegateOptivoEptz(QObject* parent = nullptr);
    ~KxPluginDelegateOptivoEptz() override;

    void connectToServer() override;

    void subscribeSubjects(const QList<QString>& subjects);
    void queryDeviceList(const QJsonObject& params);
    void queryConnectState(const QJsonObject& params);
    void queryGraphRunningState(const QJsonObject& params);
    void queryProfileMode(const QJsonObject& params);
    void queryDeviceEptzEnable(const QJsonObject& params);
    void queryDeviceEptzSupport(const QJsonObject& params);
    void queryEptzImage(const QJsonObject& params);
    void manipulateEptz(const QJsonObject& params);
    void updateOptivoEptzRecordingData(const QJsonObject& params);
    void updateFunctionKeyImageColor(const QString& sender);

private:
    void onTextMessageReceived(const QString& message);
    void send(const QJsonObject& message);
    void sendTask(const QString& task, const QJsonObject& params);
};
