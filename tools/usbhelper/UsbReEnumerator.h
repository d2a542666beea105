#pragma once
// The USB re-enumeration pass of ZD77Helper: every device of the vendor with
// the audio function's product id, in list order, is opened, named and
// reset, so that it leaves and arrives again and the driver matches it anew.
// Compiled over the system's libusb and, in tests, over the virtual
// controller's.

#include <QtCore/QString>

#include <functional>

namespace UsbReEnumerator {

inline constexpr quint16 kAudioFunctionProduct = 0x0310;

// One pass; every message one line through `print`.
void run(quint16 vendorId, quint16 productId, const std::function<void(const QString&)>& print);

} // namespace UsbReEnumerator
