#include "plugins/packages/LocalPackageValueObject.h"

void LocalPackageValueObject::addError(int code, const QString& message, const QString& subject, const QString& detail)
{
    errors.append(Error{code, message, subject, detail});
    type = Invalid;
}

void LocalPackageValueObject::registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<LocalPackageValueObject::Error>("LocalPackageValueObject::Error");
        qRegisterMetaType<QList<LocalPackageValueObject::Error>>("QList<LocalPackageValueObject::Error>");
        return true;
    }();
    Q_UNUSED(registered);
}
