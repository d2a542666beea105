#pragma once
// Task names of the knob profile store's requests {"method", "params"}. Two
// are spelled "konb"; callers use these exact texts. The last three are names
// without a routine: a request naming one is answered with 402.

#include <QtCore/QString>

namespace KnobProfileTasks {
static const QString kQueryProfiles = QStringLiteral("knob.query.profiles");
static const QString kQueryDefaultProfile = QStringLiteral("knob.query.default.profile");
static const QString kQueryRecentProfile = QStringLiteral("knob.query.recent.profile");
static const QString kCreateProfile = QStringLiteral("knob.create.profile");
static const QString kUpdateProfileTitle = QStringLiteral("knob.update.profile.title");
static const QString kDeleteProfile = QStringLiteral("knob.delete.profile");
static const QString kSetActiveProfile = QStringLiteral("knob.set.active.profile");
static const QString kDuplicateProfile = QStringLiteral("knob.duplicate.profile");
static const QString kRestoreDefaultProfile = QStringLiteral("knob.restore.default.profile");
static const QString kQueryKnobs = QStringLiteral("knob.query.knobs");
static const QString kCreateKnob = QStringLiteral("knob.create.knob");
static const QString kDeleteKnob = QStringLiteral("knob.delete.knob");
static const QString kUpdateKnobPos = QStringLiteral("knob.update.knob.pos");
static const QString kQueryKnobId = QStringLiteral("knob.query.konb.id");
static const QString kQueryKnobPosX = QStringLiteral("knob.query.konb.posX");
static const QString kQueryKnobPayload = QStringLiteral("knob.query.knob.payload");
static const QString kUpdateKnobPayload = QStringLiteral("knob.update.knob.payload");

static const QString kResetKnobs = QStringLiteral("knob.reset.knobs");
static const QString kDuplicateKnob = QStringLiteral("knob.duplicate.knob");
static const QString kSentAppEvents = QStringLiteral("knob.sent.app.events");

// Request and reply keys.
static const QString kMethod = QStringLiteral("method");
static const QString kParams = QStringLiteral("params");
static const QString kResult = QStringLiteral("result");
static const QString kError = QStringLiteral("error");
} // namespace KnobProfileTasks
