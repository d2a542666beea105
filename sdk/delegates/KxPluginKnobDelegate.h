/*
 * Declares the link between knob actions and the command server, with requests going out as
 * methods and answers coming back through slots.
 */
#pragma once
// Delegate of knob actions: its requests carry their arguments in "params".

#include "IPluginDelegate.h"

#include <QtCore/QList>
#include <QtCore/QString>

class KxPluginKnobDelegate : public IPluginDelegate
{
    Q_OBJECT
public:
    explicit KxPluginKnobDelegate(QObject* parent = nullptr);
    ~KxPluginKnobDelegate() override;

    void connectToServer() override;

    // The exception to "params": the list travels at the top level of the message.
    void subscribeSubjects(const QList<QString>& subjects);
    void launchHardwareSettingPage();
    // The update methods pass params on unchanged, without checking its keys.
    void updateKnobMode(const QJsonObject& params);
    void updateKnobValue(const QJsonObject& params);
    void updateKnobColor(const QJsonObject& params);
    void updateKnobIntrinsicData(const QJsonObject& params);

private slots:
    void onConnected();
    void onDisconnected();
    void onTextMessageReceived(const QString& message);

private:
    void sendTextMessage(const QJsonObject& message);
    void sendTask(const QString& task, const QJsonObject& params);
};
