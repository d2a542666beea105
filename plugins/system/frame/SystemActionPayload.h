#pragma once
// The settings record the six system actions share: the fields every one of
// them starts with, the readers of the three stored forms and the writer.
//
// Forms of what an action's init receives:
//  - preset: a "preset" object, read after reset() with the versioned keys
//    (a common key it lacks keeps its default);
//  - versioned: a non-empty "payload" object with a "version" key (any
//    value), read without a reset, so that what a rule leaves alone keeps the
//    value the record had;
//  - legacy: a non-empty "payload" object without "version", the flat keys
//    "Title" and "ImagePath" of earlier releases.
// Every payload written carries "version" 1. A value of the wrong JSON type
// reads as an empty text, an empty array or zero.
//
// A list without a first entry (a versioned payload without a usable
// "titlelist" read right after construction) reads as an empty text
// wherever the first entry is used, and an edit creates the entry.

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

class SystemActionPayload
{
public:
    virtual ~SystemActionPayload() = default;

    // The action's own defaults; after it the action title equals the
    // first title. The display attribute is left alone.
    virtual void reset() = 0;
    virtual void setPreset(const QJsonObject& preset) = 0;
    virtual void setV1Payload(const QJsonObject& payload) = 0;
    virtual void setLegacyPayload(const QJsonObject& payload) = 0;
    virtual QJsonObject toJson() const = 0;

    // The versioned form when "version" is present, else the legacy form.
    void setPayload(const QJsonObject& payload);

    QString firstTitle() const { return titleList.value(0); }
    QString firstIcon() const { return iconList.value(0); }
    void setFirstTitle(const QString& title);
    void setFirstIcon(const QString& path);

    int version = 1;
    QStringList iconList;
    QStringList titleList;
    QString actionTitle;
    KxDisplayViewAttribute displayView;

    // Payload keys.
    static inline const QString kVersion = QStringLiteral("version");
    static inline const QString kTitleList = QStringLiteral("titlelist");
    static inline const QString kIconList = QStringLiteral("iconlist");
    static inline const QString kActionTitle = QStringLiteral("actionTitle");
    static inline const QString kLegacyTitle = QStringLiteral("Title");
    static inline const QString kLegacyImagePath = QStringLiteral("ImagePath");

protected:
    // The text under key; "" when missing or not a string.
    static QString text(const QJsonObject& object, const QString& key);
    // Every element of an array value as text; [] for another type.
    static QStringList texts(const QJsonValue& value);

    // One-entry lists of the given title and icon, and the action title.
    void resetCommon(const QString& title, const QString& icon);
    // "titlelist" / "iconlist" that are non-empty arrays make one-entry
    // lists of their first elements; otherwise the lists stay.
    void readFirstEntries(const QJsonObject& object);
    // "titlelist" / "iconlist" that are non-empty arrays replace the lists
    // with all their elements; otherwise the lists stay.
    void readAllEntries(const QJsonObject& object);
    // "actionTitle" when present, else the first title.
    void readActionTitle(const QJsonObject& object);
    // "displayView" when present (absent inner keys take the defaults).
    void readDisplayView(const QJsonObject& object);
    // One-entry lists of "Title" and "ImagePath", missing keys as "".
    void readLegacyLists(const QJsonObject& object);

    // "version", "titlelist", "iconlist", the action's own keys (one of them
    // may replace a list), "actionTitle" (the given text) and "displayView",
    // in this order of writing (a QJsonObject keeps its keys sorted, so the
    // order is that of this record's declaration only).
    QJsonObject build(const QList<QPair<QString, QJsonValue>>& ownKeys, const QString& writtenActionTitle) const;
};
