#pragma once
// The package object of libSystemActions: the six system actions (open an
// application or file, open a website, send a hot-key, media keys, type
// text, window control). Besides the SDK base's behaviour (manifest,
// versions, translations, no service and no tasks) it answers the table of
// translated titles and makes the actions.

#include "IBuiltInPackageLibrary.h"

class SystemActions : public IBuiltInPackageLibrary
{
public:
    explicit SystemActions(QObject* parent = nullptr);
    ~SystemActions() override;

    // The six title keys of the package with their translations (context
    // "SystemActions"), as the installed translator has them.
    QMap<QString, QString> mapping() override;
    // A new action for one of the six category ids (exact comparison), owned
    // by the caller; null for any other id. A kind whose class is not built
    // yet answers null too: the application shows its placeholder for it.
    KXPlugin* makeWidget(const QString& category, int layout) override;

    static inline const QString kPackageName = QStringLiteral("SystemActions");
};
