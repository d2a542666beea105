#pragma once
// Small settings files in QSettings' INI format (the widget store's hints,
// the record of downloaded dependencies), written through the store writer:
// setValue() is seen by value() at once and reaches the file on the writer's
// thread, so that no caller waits for the disk or for a lock file. Keys are
// QSettings' ("group/key"). A path where a fifo, a device, a socket or a file
// too large stands is neither read nor written.

#include "OrvStoreWriter.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace OrvIniStore {

// The value handed to setValue() last for `key` and not written yet, else
// the file's, else `defaultValue`.
ORV_STORE_WRITER_EXPORT QVariant value(const QString& path, const QString& key, const QVariant& defaultValue = {});
ORV_STORE_WRITER_EXPORT void setValue(const QString& path, const QString& key, const QVariant& value);

} // namespace OrvIniStore
