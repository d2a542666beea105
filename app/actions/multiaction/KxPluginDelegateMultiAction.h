#pragma once
// The multi-action's own client of the application's local command server:
// the step commands (create, delete, re-index, trigger, property view), the
// editor launch, the support-list query and the function-key colour. Every
// frame it receives goes out through response(); a text that is not a JSON
// object arrives as {"error": "Content was broken"}. It does not connect
// again after the connection closes: later commands are lost.

#include <delegates/IPluginDelegate.h>

#include <QtCore/QStringList>

class KxPluginDelegateMultiAction : public IPluginDelegate
{
    Q_OBJECT
public:
    explicit KxPluginDelegateMultiAction(QObject* parent = nullptr);
    // Closes the socket with the normal close code.
    ~KxPluginDelegateMultiAction() override;

    void connectToServer() override;
    bool isConnected() const;

    // 0 when sent; -1 (nothing sent) while not connected.
    int launchMultiActionEditor(const QString& instanceId);
    void subscribeSubjects(const QStringList& subjects);
    void requestCreateInstances(const QJsonObject& params);
    void requestDeleteInstances(const QJsonObject& params);
    void requestTriggerInstance(const QJsonObject& params);
    void querySupportCatgoryList(const QJsonObject& params);
    void queryPropertyView(const QJsonObject& params);
    void requestReindex(const QJsonObject& params);
    void updateFunctionKeyImageColor(const QString& instanceId);

private:
    void onTextMessageReceived(const QString& message);
    void sendTextMessage(const QJsonObject& message);
    void sendTask(const QString& task, const QJsonObject& params);
};
