#pragma once
// The most cameras one device-list reply of the webcam engine is taken with.
// An engine's layout holds a handful of cameras; a reply that lists more
// keeps its first kMaxListedCameras entries and the rest is dropped with a
// warning, so that one reply never costs the interface thread more than a
// few cameras' work (every listed camera is queried, shown in the property
// panels and compared with the last list).

#include <QtCore/QJsonArray>

namespace OrvPluginOptivo::OptivoDeviceList {

constexpr int kMaxListedCameras = 64;

// The first kMaxListedCameras entries of `devices`; when there were more,
// logs the warning "[<who>][device list][<n> listed, the first <max> kept,
// the rest dropped]".
QJsonArray bounded(const QJsonArray& devices, const char* who);

} // namespace OrvPluginOptivo::OptivoDeviceList
