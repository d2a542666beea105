#pragma once
// The mixer dashboard's saved settings and the three shapes it reads them
// from: its own payload ("version" present), the payload of the first layout
// (no "version": "title" and "locked_knob"), and the preset of a shipped
// profile ("input type", "mix deck"). Missing or wrongly typed keys read as
// 0, false or empty. After any reading the title list holds at least one
// entry, the default title, because the dashboard shows and edits entry 0.

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

struct DashboardSettings
{
    static inline const QString kDefaultTitle = QStringLiteral("Mixer Dashboard");

    int version = 1;
    QStringList titleList;
    QStringList iconList;
    int inputType = 0; // OrvMixerDashboard::Type
    int mix = 0;       // 0 the creator mix, 1 the audience mix
    bool sync = false;

    // No preset and no payload: the default title, peak rings, the creator
    // mix, sync on.
    void loadDefaults();
    // A saved payload of either layout.
    void loadPayload(const QJsonObject& payload);
    void loadPreset(const QJsonObject& preset);

    // The six keys "version", "titlelist", "iconlist", "input", "mix", "sync".
    QJsonObject toPayload() const;

private:
    void keepOneTitle();
};
