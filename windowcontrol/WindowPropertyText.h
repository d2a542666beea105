#pragma once
// Decoding of property bytes that other X clients set: titles, WM_CLASS and
// pids. Every input is outside data: any bytes give a result, never a crash.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>

#if defined(VANTOR_WINDOW_CONTROL_LIBRARY)
#define VANTOR_WINDOW_CONTROL_EXPORT __attribute__((visibility("default")))
#else
#define VANTOR_WINDOW_CONTROL_EXPORT
#endif

namespace WindowPropertyText {

// A text property: UTF-8 for UTF8_STRING (and _NET_WM_NAME), Latin-1 for
// STRING; the value ends at the first NUL byte.
VANTOR_WINDOW_CONTROL_EXPORT QString decodeText(const QByteArray& bytes, bool utf8);
// The class part (the second of the two NUL-terminated strings) of
// WM_CLASS; empty when there is none.
VANTOR_WINDOW_CONTROL_EXPORT QString decodeClass(const QByteArray& bytes);
// A CARDINAL pid (32 bits, host order); −1 when fewer than four bytes or
// a value that is no positive 32-bit pid.
VANTOR_WINDOW_CONTROL_EXPORT std::int32_t decodePid(const QByteArray& bytes);

} // namespace WindowPropertyText
