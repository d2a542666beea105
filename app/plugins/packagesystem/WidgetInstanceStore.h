#pragma once
// The widget instances of SDK v2 packages placed on the controller: which
// widget type each instance id belongs to, the package's payload per
// instance, and the instances themselves (KxWidgetEntity), which live in the
// record of the package offering their widget type. The package repository
// owns one and offers these operations under its own name. Nothing here is
// written to disk. GUI thread only.
//
// A missing instance gives the defaults named below; operations that change
// an instance do nothing without one (the payload operations need none).

#include "plugins/packagesystem/PackageRecords.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

class WidgetInstanceStore
{
public:
    explicit WidgetInstanceStore(PackageRecordList& records);

    // The instance enters the instance map even when no record offers its
    // widget type; a duplicate id changes nothing. "settings" of the JSON
    // becomes the payload.
    void insertWidget(const QString& context, const QString& widgetUuid, const QJsonObject& settingsJson);
    // Builds the instance's package states from the preset's "states",
    // flagging the user's titles and images where the settings differ; a
    // second call rebuilds them.
    void checkWidgetRuntime(const QString& context, const QJsonObject& preset);
    void removeWidget(const QString& context);
    bool findSupportedWidget(const QString& context) const;
    QString queryWidgetUuid(const QString& context) const;
    QStringList queryExistedWidgetContextListByPackage(const QString& packageUuid) const;
    QJsonObject queryWidgetPayload(const QString& context) const;
    void updateWidgetPayload(const QString& context, const QJsonObject& payload);
    QJsonObject queryWidgetBaseSettings(const QString& context) const;
    void updateWidgetBaseSettings(const QString& context, const QJsonObject& settingsJson);
    int queryWidgetCurrentState(const QString& context) const; // 0 when missing
    void updateWidgetCurrentState(const QString& context, int state);
    QString queryWidgetTitle(const QString& context, int index) const;
    void updateWidgetTitle(const QString& context, int index, const QString& title); // the user's
    void changeWidgetTitle(const QString& context, int index, const QString& title); // the package's
    bool queryIfWidgetUserTitle(const QString& context, int index) const;
    QStringList queryWidgetTitles(const QString& context) const;
    QString queryWidgetIcon(const QString& context, int index, bool& isImageData) const;
    void updateWidgetIcon(const QString& context, int index, const QString& image); // the user's
    void changeWidgetIcon(const QString& context, int index, const QString& image); // the package's
    bool queryIfWidgetUserImage(const QString& context, int index) const;
    QStringList queryWidgetIcons(const QString& context) const;
    QColor queryWidgetFontColor(const QString& context) const; // white when missing
    void updateWidgetFontColor(const QString& context, const QColor& color);
    int queryWidgetFontSize(const QString& context) const; // 13 when missing
    void updateWidgetFontSize(const QString& context, int size);
    KxDisplayViewAttribute queryWidgetFontAttribute(const QString& context) const;
    void updateWidgetFontAttribute(const QString& context, const KxDisplayViewAttribute& attribute);

private:
    QString packageOfWidget(const QString& widgetUuid) const;
    const KxWidgetEntity::PackageState* packageState(const QString& context, int index) const;

    PackageRecordList& m_records;
    QMap<QString, QString> m_instances;    // instance id -> widget uuid
    QMap<QString, QJsonObject> m_payloads; // instance id -> the package's payload
};
