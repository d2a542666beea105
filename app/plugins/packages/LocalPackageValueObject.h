#pragma once
// A package found in a folder on disk: its kind, identity, folder, and the
// problems found when it was checked. A value type, copied freely. The error
// record and the error list are registered meta types, so an error list can
// travel in an event's QVariant.

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct LocalPackageValueObject
{
    enum Type : int
    {
        PackageV2 = 0, // SDK v2 package (PackageConfig.json)
        WidgetV1 = 1,  // SDK v1 widget package (package.json)
        Library = 2,   // plug-in library package (CategoryConfig.json)
        Invalid = 3,   // nothing usable found, or the checks failed
    };

    struct Error
    {
        int code = 0;
        QString message;
        QString subject; // SDK v2: the package or widget concerned
        QString detail;

        bool operator==(const Error&) const = default;
    };

    QString uuid;
    QString name;
    QString version;
    QString path;
    QList<Error> errors;  // in the order found
    QStringList warnings; // SDK v2 only
    int type = Invalid;
    // Set by the application: the folder is the store's download, not a
    // file the user picked. The finder and the validator leave it false.
    bool delivered = false;

    // Appends an error; the object becomes Invalid.
    void addError(int code, const QString& message, const QString& subject = QString(),
                  const QString& detail = QString());
    bool isValid() const { return type != Invalid; }

    // Registers Error and QList<Error> with the meta-object system (once).
    static void registerMetaTypes();
};

Q_DECLARE_METATYPE(LocalPackageValueObject::Error)
Q_DECLARE_METATYPE(QList<LocalPackageValueObject::Error>)
