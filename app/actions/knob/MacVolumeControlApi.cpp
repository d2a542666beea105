/*
 * Turns calls by device id or name into requests to the one HostAudio::System instance. Lists,
 * counts and lookups by name all run through walk, which visits the devices of a direction and
 * leaves it to a small lambda to collect, count or stop. Volume and mute run through four read and
 * write helpers, and the public output and input methods only choose the direction. Host status
 * codes end here: callers see fallback values instead.
 */
#include "actions/knob/MacVolumeControlApi.h"

#include "HostAudio.h"

#include <algorithm>

namespace {

// Takes a bool because Dir is private to the class and a free function cannot name it; callers
// pass dir == Dir::Output.
HostAudio::Direction hostDirection(bool output)
{
    return output ? HostAudio::Direction::Output : HostAudio::Direction::Input;
}

} // namespace

MacVolumeControlApi::MacVolumeControlApi(QObject* parent) : QObject(parent) {}

QString MacVolumeControlApi::getDeviceName(unsigned int id)
{
    QByteArray utf8;
    if (HostAudio::System::instance().deviceName(id, utf8) != HostAudio::Ok)
        return QString();
    // The name ends at its first NUL.
    const int end = utf8.indexOf('\0');
    // For the bytes "Mic" followed by two NULs, end is 3 and the name is "Mic". A NUL left in the
    // string would make it differ from a saved name that looks the same, and the lookup by name
    // would miss the device.
    return QString::fromUtf8(end < 0 ? utf8 : utf8.left(end));
}

template <typename Visit>
bool MacVolumeControlApi::walk(Dir dir, Visit visit)
{
    HostAudio::System& host = HostAudio::System::instance();
    QList<HostAudio::ObjectId> ids;
    // Leaves before the first visit, so a false result means the visitor has seen nothing.
    if (host.deviceIds(ids) != HostAudio::Ok)
        return false;
    // as_const keeps the loop from detaching, and so copying, the list.
    for (HostAudio::ObjectId id : std::as_const(ids)) {
        QList<HostAudio::ObjectId> streams;
        // A device whose streams cannot be read is passed over like one without streams in this
        // direction; the walk goes on with the next.
        if (host.streamIds(id, hostDirection(dir == Dir::Output), streams) != HostAudio::Ok || streams.isEmpty())
            continue;
        // A device with an unreadable name is still visited, with an empty name, so the lists and
        // the counts cover the same devices. Stopping early still counts as a successful walk.
        if (!visit(id, getDeviceName(id)))
            break;
    }
    return true;
}

// Appends without clearing, so the caller passes an empty list to get just the current devices.
void MacVolumeControlApi::getOutputDeviceList(QList<QString>& list)
{
    walk(Dir::Output, [&](unsigned int, const QString& name) {
        list.append(name);
        return true;
    });
}

void MacVolumeControlApi::getInputDeviceList(QList<QString>& list)
{
    walk(Dir::Input, [&](unsigned int, const QString& name) {
        list.append(name);
        return true;
    });
}

void MacVolumeControlApi::getOutputDeviceCount(int& count)
{
    // Counts in a local and copies it out only after a successful walk; counting in the caller's
    // variable would add to whatever it held.
    int n = 0;
    if (walk(Dir::Output, [&](unsigned int, const QString&) { return ++n, true; }))
        count = n;
}

void MacVolumeControlApi::getInputDeviceCount(int& count)
{
    int n = 0;
    if (walk(Dir::Input, [&](unsigned int, const QString&) { return ++n, true; }))
        count = n;
}

// Returning false at the first match ends the walk, so of two devices with the same name the
// earlier one in the system's order is always meant.
unsigned int MacVolumeControlApi::getOutputDeviceIdByName(const QString& name)
{
    unsigned int found = kNoDevice;
    walk(Dir::Output, [&](unsigned int id, const QString& device) {
        if (device != name)
            return true;
        found = id;
        return false;
    });
    return found;
}

// Same search among the devices with input streams; a device with both kinds of stream can be
// found by either method.
unsigned int MacVolumeControlApi::getInputDeviceIdByName(const QString& name)
{
    unsigned int found = kNoDevice;
    walk(Dir::Input, [&](unsigned int id, const QString& device) {
        if (device != name)
            return true;
        found = id;
        return false;
    });
    return found;
}

int MacVolumeControlApi::readVolume(Dir dir, unsigned int id)
{
    float scalar = 0.0f;
    if (HostAudio::System::instance().volume(id, hostDirection(dir == Dir::Output), scalar) != HostAudio::Ok)
        return kVolumeUnreadable;
    // Adding 0.5 before the cut rounds to the nearest percent: 0.426 gives 43.1 and so 43, 0.424
    // gives 42.9 and so 42. A plain cut could read a volume back one lower than it was set.
    return int(scalar * 100.0f + 0.5f);
}

// A volume of 150 is written as 1.0, -5 as 0.0 and 43 as 0.43. The host's status is dropped, so a
// caller learns of a failed write only by reading the volume again.
void MacVolumeControlApi::writeVolume(Dir dir, unsigned int id, int volume)
{
    // A volume outside 0..100 would reach the device as a scalar outside 0..1.
    const float scalar = float(std::clamp(volume, 0, 100)) / 100.0f;
    HostAudio::System::instance().setVolume(id, hostDirection(dir == Dir::Output), scalar);
}

// A failed read looks the same as a device that is not muted. Whether the device can be reached
// must be told from the volume, which has a value of its own for that.
bool MacVolumeControlApi::readMute(Dir dir, unsigned int id)
{
    bool muted = false;
    if (HostAudio::System::instance().mute(id, hostDirection(dir == Dir::Output), muted) != HostAudio::Ok)
        return false;
    return muted;
}

void MacVolumeControlApi::writeMute(Dir dir, unsigned int id, bool mute)
{
    HostAudio::System::instance().setMute(id, hostDirection(dir == Dir::Output), mute);
}

// The id is passed on unchecked, kNoDevice included; a missing device reads as kVolumeUnreadable
// because the host call does not return Ok.
int MacVolumeControlApi::getOutputVolume(unsigned int id) { return readVolume(Dir::Output, id); }
int MacVolumeControlApi::getInputVolume(unsigned int id) { return readVolume(Dir::Input, id); }
void MacVolumeControlApi::setOutputVolume(unsigned int id, int volume) { writeVolume(Dir::Output, id, volume); }
void MacVolumeControlApi::setInputVolume(unsigned int id, int volume) { writeVolume(Dir::Input, id, volume); }
bool MacVolumeControlApi::getOutputMute(unsigned int id) { return readMute(Dir::Output, id); }
bool MacVolumeControlApi::getInputMute(unsigned int id) { return readMute(Dir::Input, id); }
void MacVolumeControlApi::setOutputMute(unsigned int id, bool mute) { writeMute(Dir::Output, id, mute); }
void MacVolumeControlApi::setInputMute(unsigned int id, bool mute) { writeMute(Dir::Input, id, mute); }
