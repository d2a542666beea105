// The sound module, liborvsoundplayers.so: the one library of the program
// that links Qt Multimedia. The program opens it on the first sound player
// (OrvSoundModule) and sees its players as SoundPlayer only.

#include "MacSoundPlayer.h"

extern "C" Q_DECL_EXPORT SoundPlayer* orv_sound_player(int level)
{
    if (level != kOrvSoundPlayerLevel)
        return nullptr;
    return new MacSoundPlayer();
}
