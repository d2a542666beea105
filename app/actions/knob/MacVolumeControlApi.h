#pragma once
// A small, synchronous window onto the host's audio devices for the system
// audio knobs: the devices of one direction by name, their count, a device id
// by name, and the volume (0 to 100) and mute of a device. It keeps no state;
// every call asks the host audio layer afresh on the calling thread.
//
// A device belongs to a direction when it has at least one stream of that
// direction. The id with all bits set (-1) stands for no device; the volume
// -3 means the volume could not be read. Failures are never reported
// otherwise: an empty name, an unchanged list or count, -1, -3, false, and
// writes that do nothing.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class MacVolumeControlApi : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned int kNoDevice = 0xFFFFFFFFu;
    static constexpr int kVolumeUnreadable = -3;

    explicit MacVolumeControlApi(QObject* parent = nullptr);

    // The device's name; empty when it cannot be read.
    QString getDeviceName(unsigned int id);

    // Append the names of the direction's devices in the system's order.
    void getOutputDeviceList(QList<QString>& list);
    void getInputDeviceList(QList<QString>& list);
    // Left unchanged when the system's device list cannot be read.
    void getOutputDeviceCount(int& count);
    void getInputDeviceCount(int& count);
    // The first device of the direction with exactly this name (case-sensitive); -1 for none.
    unsigned int getOutputDeviceIdByName(const QString& name);
    unsigned int getInputDeviceIdByName(const QString& name);

    int getOutputVolume(unsigned int id);
    int getInputVolume(unsigned int id);
    // The volume is clamped to 0..100 before it is written.
    void setOutputVolume(unsigned int id, int volume);
    void setInputVolume(unsigned int id, int volume);
    bool getOutputMute(unsigned int id);
    bool getInputMute(unsigned int id);
    void setOutputMute(unsigned int id, bool mute);
    void setInputMute(unsigned int id, bool mute);

private:
    enum class Dir { Input, Output };
    // Calls `visit(id, name)` for every device of the direction in order; it
    // returns false to stop. False when the system's device list is unreadable.
    template <typename Visit>
    bool walk(Dir dir, Visit visit);
    int readVolume(Dir dir, unsigned int id);
    void writeVolume(Dir dir, unsigned int id, int volume);
    bool readMute(Dir dir, unsigned int id);
    void writeMute(Dir dir, unsigned int id, bool mute);
};
