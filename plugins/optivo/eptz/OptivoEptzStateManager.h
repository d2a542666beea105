#pragma once
// What the ePTZ engine client knows of the cameras (support options, enable
// state, mode, preset image files) and of the ePTZ actions (the camera each
// controls and the preset it recalls), with one repeating 5000 ms timer per
// camera in use whose ticks ask for fresh preset images.

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QTimer;

class OptivoEptzStateManager : public QObject
{
    Q_OBJECT
public:
    // The period of a camera's image timer (before OrvClock's scale).
    static constexpr int kImageTimerMs = 5000;

    explicit OptivoEptzStateManager(QObject* parent = nullptr);
    ~OptivoEptzStateManager() override;

    QJsonObject getSupportOptions(const QString& deviceId) const;
    void addDeviceSupportOption(const QString& deviceId, const QJsonObject& options);
    void removeDeviceSupportOption(const QString& deviceId);

    bool isEnabled(const QString& deviceId) const;
    bool getRecordingEnabled(const QString& deviceId) const;
    bool isRecordingEnabled(const QString& deviceId) const;
    void updateDeviceEnableState(const QString& deviceId, bool enabled);
    // The camera's state is no longer known (isRecordingEnabled false).
    void forgetDeviceEnableState(const QString& deviceId) { m_enableTable.remove(deviceId); }

    int getCurrentDeviceMode(const QString& deviceId) const;
    void updateDeviceCurrentMode(const QString& deviceId, int mode);

    QString getStoredImagePath(const QString& deviceId, int index) const;
    void updateDeviceImagePath(const QString& deviceId, int index, const QString& path);

    void updateCorrespondingDeviceTable(const QString& pluginId, const QString& deviceId);
    void removePluginFromCorrespondingDeviceTable(const QString& pluginId);
    void updatePresetIndexTable(const QString& pluginId, int index);
    void removePluginFromPresetIndexTable(const QString& pluginId);
    void updatePluginTables(const QString& pluginId, const QString& deviceId, int mode);
    void removeUnusedData(const QString& pluginId);

    QList<QString> getDevices() const;
    QList<int> getPresetIndexs(const QString& deviceId) const;

    void updateTimer();
    void removeUnusedTimer();
    void startPresetImageTimer(const QString& deviceId);
    void startAllTimer();
    void stopAllTimer();
    void delayStartAllTimer(int ms);

    // The camera's timer, null when it has none (tests).
    QTimer* timerOf(const QString& deviceId) const;

signals:
    void notifyImageTimerTimeout(const QJsonObject& params);

public slots:
    void onImageTimerTimeout();

private:
    QHash<QString, int> m_presetIndexTable;              // plugin id -> preset index
    QHash<QString, QString> m_correspondingDeviceTable;  // plugin id -> device id
    QHash<QString, bool> m_enableTable;                  // device id -> ePTZ enabled
    QHash<QString, QStringList> m_imagePathTable;        // device id -> 7 slots
    QHash<QString, int> m_modeTable;                     // device id -> mode
    QHash<QString, std::shared_ptr<QTimer>> m_timerTable; // device id -> image timer
    QHash<QString, QJsonObject> m_supportOptionsTable;   // device id -> options
};
