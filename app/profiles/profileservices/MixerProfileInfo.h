#pragma once
// The records of one mixer profile: the profile with its microphone settings,
// its decks (mixes) and each deck's input channels (knobs). Decks and knobs
// are addressed by their position in their list; the stored deck and channel
// numbers are kept but address nothing.

#include <QtCore/QList>
#include <QtCore/QString>

// One input channel of a deck.
struct MixerKnobInfo
{
    int category = 0;                         // channel number as stored
    QString title = QStringLiteral("MIC IN");  // a label key such as "LAB_AM_MIC"
    QString type = QStringLiteral("mic_in");   // channel kind: "mic", "line_in", ...
    int volume = 0;
    bool muted = true;
    bool monitor = false;
};

// One deck (one mix).
struct MixerDeckInfo
{
    int deck = 0;  // deck number as stored
    QString title = QStringLiteral("Mixer 1");
    int volume = 0;
    bool muted = true;
    QList<MixerKnobInfo> knobs;
};

// One mixer profile.
struct MixerProfileInfo
{
    MixerProfileInfo() = default;

    QString id;
    QString title = QStringLiteral("Default");
    QString type = QStringLiteral("mixer_profile");
    bool power48v = false;
    int micGain = 0;
    int mode = 0;    // mixer mode, 0 or 1
    int output = 0;  // mixer output, 0 or 1
    int micType = 0;
    int micXlrGain = 45;
    int mic48vGain = 20;
    int mic63mmGain = 0;
    QList<MixerDeckInfo> decks;
};
