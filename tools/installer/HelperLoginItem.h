#pragma once
// The login item of the USB helper as the installer switches it: its
// autostart entry in ToolsLayout::autostartFolder() (under the prefix when
// one is set). It keeps what it found before its first switch, so that a
// request that fails can put the entry back as it was, and it names the
// folders it had to make, which the install record lists so that a
// deactivation takes them away again.
//
// Every write and removal goes through HomeFiles: an entry that is a link
// (to a file of the user's) is never written through; switching off removes
// the link as itself, and putting it back makes the same link again.

#include "HomeFiles.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class HelperLoginItem
{
public:
    // `program`: the helper the entry starts.
    explicit HelperLoginItem(const QString& program);

    // The entry's path.
    static QString entryPath();

    // Writes (enabled) or removes (disabled) the entry; false when that
    // failed, with the reason in error().
    bool setEnabled(bool enabled);
    // Why the last switch failed, on one line; empty when it did not.
    QString error() const { return m_error; }
    // Puts the entry back as it was before the first switch and removes the
    // folders made for it.
    void restore();
    // The folders made for the entry, outermost first.
    QStringList madeFolders() const { return m_made; }

private:
    void remember();

    QString m_program;
    bool m_remembered = false;
    HomeFiles::Entry m_before;
    QString m_error;
    QStringList m_made;
};
