#pragma once
// What the command handlers need of the DSP profiles: the current profile,
// the list, and importing a profile archive file. EasyDspProfileHelper
// implements it.

#include <QtCore/QString>

class QJsonObject;

class IDspProfiles
{
public:
    virtual ~IDspProfiles() = default;

    // The current profile's id; empty when none is current or on failure.
    virtual QString lastUsed() = 0;
    // Fills `reply` with the store's answer: "success" = [{"id", "title",
    // "deviceName", "deviceIcon"}, ...].
    virtual void list(QJsonObject& reply) = 0;
    // Imports the profile archive file `path` (a new id when `id` is empty).
    virtual void importProfile(const QString& path, const QString& id) = 0;
};
