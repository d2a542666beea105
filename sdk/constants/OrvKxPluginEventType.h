#pragma once
// Names of action event types and the keys of action events, shared by the
// application and every plug-in library. The strings are the wire values and
// are compared exactly and case-sensitively.

#include <QtCore/QString>

namespace OrvKxPluginEventType {
static const QString kFieldTarget = QStringLiteral("target");  // 1
static const QString kFieldEvent = QStringLiteral("event");  // 2
static const QString kFieldType = QStringLiteral("type");  // 3
static const QString kFieldSDK = QStringLiteral("SDKVersion");  // 4
static const QString kFieldApp = QStringLiteral("AppVersion");  // 5
static const QString kFieldPayload = QStringLiteral("payload");  // 6
static const QString kJsonRpc = QStringLiteral("jsonrpc");  // 7
static const QString kMethod = QStringLiteral("method");  // 8
static const QString kParams = QStringLiteral("params");  // 9
static const QString kId = QStringLiteral("id");  // 10
static const QString kResult = QStringLiteral("result");  // 11
static const QString kError = QStringLiteral("error");  // 12
static const QString kSetSettingsEvent = QStringLiteral("orv.kx.plugin.event.set.settings");  // 13
static const QString kGetSettingsEvent = QStringLiteral("orv.kx.plugin.event.get.settings");  // 14
static const QString kKeyUpEvent = QStringLiteral("orv.kx.plugin.event.key.up");  // 15
static const QString kKeyDownEvent = QStringLiteral("orv.kx.plugin.event.key.down");  // 16
static const QString kAppTriggeredEvent = QStringLiteral("orv.kx.plugin.event.app.triggered");  // 17
static const QString kDidReceiveSettingsEvent = QStringLiteral("orv.kx.plugin.event.did.receive.settings");  // 18
static const QString kDidUpdateSettingsEvent = QStringLiteral("orv.kx.plugin.event.did.update.settings");  // 19
static const QString kUpdateSettingsEvent = QStringLiteral("orv.kx.plugin.event.update.settings");  // 20
static const QString kSetLanguageEvent = QStringLiteral("orv.set.language");  // 21
static const QString kPluginWillRemoveEvent = QStringLiteral("orv.will.remove");  // 22
static const QString kSetSLOBSParamEvent = QStringLiteral("orv.set.slobs.param");  // 23
static const QString kDeviceDidConnectEvent = QStringLiteral("orv.kx.plugin.event.device.did.connect");  // 24
static const QString kDeviceDidDisconnectEvent = QStringLiteral("orv.kx.plugin.event.device.did.disconnect");  // 25
static const QString kPluginWillAppearEvent = QStringLiteral("orv.kx.plugin.event.plugin.will.appear");  // 26
static const QString kPluginWillDisappearEvent = QStringLiteral("orv.kx.plugin.event.plugin.will.disappear");  // 27
static const QString kPluginPropertyInspectorWillAppearEvent = QStringLiteral("orv.kx.plugin.event.plugin.property.inspector.will.appear");  // 28
// Sent by no component; a name of its own, distinct from every other above.
static const QString kPluginPropertyInspectorWillDisappearEvent =
    QStringLiteral("orv.kx.plugin.event.plugin.property.inspector.will.disappear");  // 29
// The application has begun to quit: an action gives back (reports not done)
// what it holds for later, and starts nothing more.
static const QString kApplicationWillQuitEvent = QStringLiteral("orv.kx.plugin.event.application.will.quit");  // 30

inline constexpr int kConstantCount = 30;
} // namespace OrvKxPluginEventType
