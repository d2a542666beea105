#include "SoundPlayer.h"

// Out of line, so that the class's virtual table and type information live
// in this library only.
SoundPlayer::~SoundPlayer() = default;
