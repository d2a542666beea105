#pragma once
// Opens the sound module the first time a sound player is needed, so that Qt
// Multimedia (and the audio and codec libraries under it) stays out of a
// program that plays no sound. The module is exactly liborvsoundplayers.so of
// the program's own library folder (OrvModuleFile), opened by its full path.
//
// makePlayer() answers a new MacSoundPlayer on the program's audio output,
// made by the module; the caller owns it. Where the module is missing or
// refuses (another interface level), it answers null: the first failure is
// logged once ("[Sound] no sound player: ... - sound playback is off") and
// later calls answer null without trying again. GUI thread only.

#include "SoundPlayer.h"

#include <QtCore/QString>

class ORV_SOUND_EXPORT OrvSoundModule
{
public:
    static constexpr char kFileName[] = "liborvsoundplayers.so";

    // A new player from the module; null when sound playback is off.
    static SoundPlayer* makePlayer();
    // Whether the module was opened (Qt Multimedia is mapped).
    static bool isLoaded();
    // Why makePlayer() answers null; empty when it does not (or was not asked).
    static QString unavailableReason();
    // The module's full path.
    static QString path();

private:
    OrvSoundModule() = delete;
};
