#pragma once
// Text from outside a program (a file, the environment, a device) in its
// messages, and the folder names the environment gives. A message is one
// line: a line feed, a carriage return or a terminal's escape inside such
// text is written as an escape, so it can neither start a line of its own (a
// caller reads the installer's output line by line) nor act on the terminal,
// and nothing of the text is left out.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace OrvText {

// True for a control character: C0, DEL or C1.
bool isControl(char32_t c);
// True when `text` holds one.
bool hasControl(QStringView text);

// True when `bytes` are UTF-8 text: no stray or cut sequence, no overlong
// form, no encoded surrogate, nothing past U+10FFFF.
bool isUtf8(QByteArrayView bytes);
// `bytes` (a file name, an environment variable) as text for a message,
// nothing of them lost: UTF-8 as the text it encodes, and each byte that is
// not part of it (0x80-0xFF) as the lone surrogate U+DC80-U+DCFF, which
// printable() writes as that byte.
QString fromBytes(QByteArrayView bytes);

// `text` with each control character escaped, and each character that
// changes how the rest of a line reads (the line and paragraph separators,
// the bidirectional formatting characters) and a lone surrogate: \t, \n and
// \r as such, the other C0 controls and DEL as \xHH (the escape \x1B), a
// byte of fromBytes() as \xHH too (\x80-\xFF), the rest as \uHHHH; a
// backslash is doubled, so that the escaped text reads back to the text.
QString printable(QStringView text);

// A folder the environment names is found by the bytes of its name; read as
// text, each byte that is not UTF-8 would become U+FFFD and the path another
// folder's (made beside it, or one that is there already). These say why
// such a folder cannot be used, on one line (its name as fromBytes() gives
// it), or are empty when it can:
// - the folder the environment variable `variable` names (unset or empty: no
//   folder, empty);
QString folderVariableError(const char* variable);
// - the folder that holds the running program (from /proc/self/exe), where
//   its libraries, resources and neighbouring programs are found; empty when
//   it cannot be read.
QString programFolderError();

} // namespace OrvText
