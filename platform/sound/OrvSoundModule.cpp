/*
 * Opens the module once and keeps the outcome in one function-local state: the entry function on
 * success, a reason text on failure. isLoaded() and unavailableReason() only read that state, so
 * neither triggers an open.
 */
#include "OrvSoundModule.h"

#include "OrvModuleFile.h"

#include <QtCore/QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSoundModule, "orv.platform.sound")

using Entry = SoundPlayer* (*)(int);

struct State
{
    bool tried = false;
    Entry entry = nullptr; // in the module, which stays loaded
    QString reason;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

SoundPlayer* OrvSoundModule::makePlayer()
{
    State& s = state();
    if (s.tried)
        return s.entry ? s.entry(kOrvSoundPlayerLevel) : nullptr;
    // Set before the attempt, so a failed open is not repeated: a later call uses the stored entry
    // or answers null.
    s.tried = true;
    SoundPlayer* player = nullptr;
    s.entry = reinterpret_cast<Entry>(OrvModuleFile::open(QLatin1String(kFileName), kOrvSoundPlayerSymbol, s.reason));
    if (s.entry) {
        // A module of another level answers null for ours.
        player = s.entry(kOrvSoundPlayerLevel);
        if (!player) {
            // The library did open here; clearing the entry is what makes isLoaded() answer false
            // and later calls answer null.
            s.entry = nullptr;
            s.reason = QStringLiteral("its module %1 does not speak level %2").arg(path()).arg(kOrvSoundPlayerLevel);
        }
    }
    if (player)
        qCInfo(lcSoundModule).noquote() << "[Sound] sound module opened:" << path();
    else
        qCWarning(lcSoundModule).noquote() << "[Sound] no sound player:" << s.reason << "- sound playback is off";
    return player;
}

bool OrvSoundModule::isLoaded()
{
    return state().entry != nullptr;
}

QString OrvSoundModule::unavailableReason()
{
    return state().reason;
}

QString OrvSoundModule::path()
{
    return OrvModuleFile::path(QLatin1String(kFileName));
}
