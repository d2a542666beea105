#pragma once
// The host side of the controller's USB audio: finds or makes the host audio
// devices that carry the controller's mixes and keeps their format.

#include "KxTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

namespace KxSdk {

class ZD77CORE_EXPORT AudioMixer : public QObject
{
    Q_OBJECT
public:
    explicit AudioMixer(QObject* parent = nullptr) : QObject(parent) {}
    ~AudioMixer() override = default;

    virtual int create(quint16 vendorId, quint16 productId, const QString& serial, bool flag) = 0;
    virtual void destory() = 0;
    virtual int getDriverVersion(QString& version) const = 0;
    virtual int getAudioFormats(QList<KxSdk::AudioFormat>& formats) const = 0;
    virtual int getAudioFormat(KxSdk::AudioFormat& format) const = 0;
    virtual int setAudioFormat(const KxSdk::AudioFormat& format) = 0;

    // The mixer that fits the running host; null when the host has none.
    static AudioMixer* createForHost(QObject* parent = nullptr);

signals:
    void audioFormatChanged(const KxSdk::AudioFormat& format);
};

} // namespace KxSdk
