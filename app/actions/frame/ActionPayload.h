#pragma once
// The settings record every built-in action keeps, its versioned payload and
// the set-settings event through which an action reports it.
//
// A payload with a "version" key (any value) is versioned; one without is an
// action's legacy form of flat keys. Values of the wrong JSON type read as 0,
// an empty string or an empty array.

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class ActionPayload
{
public:
    int version = 1;
    QStringList iconList;
    QStringList titleList;
    QString actionTitle; // reflash-frame actions only
    KxDisplayViewAttribute displayView;

    // Entry `index` of a list, or an empty text.
    QString title(int index = 0) const { return titleList.value(index); }
    QString icon(int index = 0) const { return iconList.value(index); }

    // "version", "titlelist", "iconlist", the action's own keys, "actionTitle"
    // (when withActionTitle) and "displayView".
    QJsonObject build(const QJsonObject& ownKeys, bool withActionTitle) const;

    static bool isVersioned(const QJsonObject& payload);
    // Element 0 of an array value as text; "" for a missing or empty array or
    // a value of another type.
    static QString firstText(const QJsonValue& value);
    // The integer under key: `absent` when the key is missing, 0 when its
    // value is not a number.
    static int number(const QJsonObject& object, const QString& key, int absent = 0);
    // Every element of an array value as text, in order; [] for another type.
    static QStringList texts(const QJsonValue& value);

    // The object as one compact JSON text, for log lines.
    static QString compact(const QJsonObject& object);

    // The one message an action sends through KXPlugin::eventSent.
    static QJsonObject setSettingsEvent(const QString& target, const QJsonObject& payload, const QString& appVersion);
    static inline const QString kReflashAppVersion = QStringLiteral("1.0.0");
    static inline const QString kPayloadImplAppVersion = QStringLiteral("1.1.0");
    static inline const QString kSdkVersion = QStringLiteral("1.0.0");
};
