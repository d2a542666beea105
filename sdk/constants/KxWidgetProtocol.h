#pragma once
// Method names of the SDK v1 widget protocol (JSON-RPC 2.0 over the package
// server), in the order of the protocol's vocabulary: the events sent to a
// widget, the requests a widget or its property page sends, the answers and
// notices the application sends back, and the names the application knows but
// does not use. The connection controller, the widget package system and the
// partner action all take their names from here.
//
// The string of each constant is the wire value and is compared exactly and
// case-sensitively.

#include <QtCore/QString>

namespace KxWidgetProtocol {
static const QString kWidgetKeyUp = QStringLiteral("kx.widget.key.up");  // 1
static const QString kWidgetKeyDown = QStringLiteral("kx.widget.key.down");  // 2
static const QString kWidgetTriggered = QStringLiteral("kx.widget.triggered");  // 3
static const QString kSetCurrentLanguage = QStringLiteral("kx.set.current.language");  // 4
static const QString kGetPayload = QStringLiteral("kx.get.payload");  // 5
static const QString kUpdatePayload = QStringLiteral("kx.update.payload");  // 6
static const QString kGetTitle = QStringLiteral("kx.get.title");  // 7
static const QString kUpdateTitle = QStringLiteral("kx.update.title");  // 8
static const QString kGetIcon = QStringLiteral("kx.get.icon");  // 9
static const QString kUpdateIcon = QStringLiteral("kx.update.icon");  // 10
static const QString kGetTextFont = QStringLiteral("kx.get.text.font");  // 11
static const QString kUpdateTextFont = QStringLiteral("kx.update.text.font");  // 12
static const QString kSetPayload = QStringLiteral("kx.set.payload");  // 13
static const QString kSetImage = QStringLiteral("kx.set.image");  // 14
static const QString kSetKeyDownEffect = QStringLiteral("kx.set.keydown.effect");  // 15
static const QString kSetKeyUpEffect = QStringLiteral("kx.set.keyup.effect");  // 16
static const QString kChangeState = QStringLiteral("kx.change.state");  // 17
static const QString kSendToWidget = QStringLiteral("kx.send.to.widget");  // 18
static const QString kSendToProperty = QStringLiteral("kx.send.to.property");  // 19
static const QString kSendLog = QStringLiteral("kx.send.log");  // 20
static const QString kUpdateSoundOutputList = QStringLiteral("kx.update.sound.output.list");  // 21
static const QString kGetSoundOutputList = QStringLiteral("kx.get.sound.output.list");  // 22
static const QString kControlSound = QStringLiteral("kx.control.sound");  // 23
static const QString kSelectAudioFile = QStringLiteral("kx.select.audio.file");  // 24
static const QString kUpdateSelectFileName = QStringLiteral("kx.update.select.file.name");  // 25
static const QString kReviewFileInfo = QStringLiteral("kx.review.fileinfo");  // 26
static const QString kUpdateExistingFileInfo = QStringLiteral("kx.update.existing.fileinfo");  // 27
static const QString kShowDeleteHintDialog = QStringLiteral("kx.show.delete.hint.dialog");  // 28
static const QString kBackDeleteOption = QStringLiteral("kx.back.delete.option");  // 29
static const QString kRegisterWidget = QStringLiteral("kx.register.widget");  // 30
static const QString kRegisterProperty = QStringLiteral("kx.register.property");  // 31
static const QString kWidgetConnected = QStringLiteral("kx.widget.connected");  // 32
static const QString kPropertyConnected = QStringLiteral("kx.property.connected");  // 33
static const QString kWidgetsConnected = QStringLiteral("kx.widgets.connected");  // 34
static const QString kClientWidgetCreated = QStringLiteral("kx.client.widget.created");  // 35
static const QString kClientWidgetRemoved = QStringLiteral("kx.client.widget.removed");  // 36
static const QString kSingletonWidgetCreated = QStringLiteral("kx.singleton.widget.created");  // 37

inline constexpr int kConstantCount = 37;
} // namespace KxWidgetProtocol
