#pragma once
// The states of the YouTube chat face's status panel.

enum YoutubeLiveStatus : int
{
    Connecting = 0,
    WaitingStream = 1,
    Active = 2,
    SelectAccount = 3,
};
