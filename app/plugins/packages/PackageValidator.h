#pragma once
// The checker of one SDK v2 package folder (its PackageConfig.json and
// translations) and the texts of its result codes. The texts are fixed
// English, not translated: they word the checker's warnings
// ("<subject>: <text>") and the errors the local package validator reports.
//
// checkPackageConfig records numbered errors (from 1, no gaps) and warnings;
// every rule runs whatever the earlier ones found. A file the manifest names
// counts as present only when it exists inside the package folder (links
// resolved). checkTranslation records warnings only. One validator serves one
// folder and one check sequence; GUI thread.

#include "plugins/packages/IPackageConfigChecker.h"

#include <QtCore/QString>

#include <memory>

class PackageValidator : public IPackageConfigChecker
{
public:
    enum ResultCode : int
    {
        OK = 0,
        OsNotSupported = 1,
        MissingRequiredFields = 2,
        AppVersionTooLow = 3,

        MissingAuthor = 2001,
        MissingDescription = 2002,
        MissingName = 2003,
        MissingUuid = 2004,
        MissingIcon = 2005,
        MissingIconFile = 2006,
        MissingUrl = 2007,
        MissingVersion = 2008,

        MissingRuntime = 2101,
        RuntimePlatformNotSupported = 2102,
        RuntimePlatformTooOld = 2103,
        RuntimeTypeNotSupported = 2104,
        MissingRuntimeMinimumVersion = 2105,
        MissingRuntimeTarget = 2106,
        MissingRuntimeTargetFile = 2107,
        RuntimeTypeTargetMismatch = 2108,

        MissingCorvalenApp = 2201,
        MissingSdkVersion = 2202,
        InvalidSdkVersion = 2203,
        MissingAppMinimumVersion = 2204,
        AppTooOld = 2205,

        MissingWidgets = 2301,
        MissingWidgetName = 2302,
        MissingWidgetIcon = 2303,
        MissingWidgetIconFile = 2304,
        MissingWidgetTooltip = 2305,
        MissingWidgetUuid = 2306,
        MissingWidgetPropertyViewPath = 2307,
        MissingWidgetTitleEditable = 2308,
        MissingWidgetTitleViewEditable = 2309,
        MissingWidgetIconEditable = 2310,
        MissingWidgetMultiActionSupported = 2312,

        MissingStates = 2401,
        MissingStateImage = 2402,
        MissingStateImageFile = 2403,
        MissingStateTitle = 2404,

        MissingLayouts = 2501,
        MissingLayoutTitle = 2502,
        MissingLayoutIcon = 2503,
        MissingLayoutIconFile = 2504,
        InvalidLayoutWidth = 2505,
        InvalidLayoutHeight = 2506,

        MissingTranslationFolder = 3001,
        MissingTranslationFile = 3002,
        MissingTranslationName = 3003,
        MissingTranslationDescription = 3004,
        MissingTranslationAuthor = 3005,
        MissingTranslationWidget = 3006,
        MissingTranslationWidgetName = 3007,
        MissingTranslationWidgetTooltip = 3008,
        MissingTranslationStates = 3009,
        MissingTranslationStateTitle = 3010,
        TranslationStatesCountMismatch = 3011,
        MissingTranslationLayouts = 3012,
        MissingTranslationLayoutTitle = 3013,
        TranslationLayoutsCountMismatch = 3014,
        InvalidTicketId = 3015, // a result index under which nothing is recorded
    };

    using ResultEntry = IPackageConfigChecker::Result;
    class PackageValidatorPrivate;

    explicit PackageValidator(const QString& folder);
    ~PackageValidator() override;

    // Makes the validator of each folder, for the local package validator.
    static PackageConfigCheckerFactory checkers();

    // The manifest rules against the OS and application versions (either
    // empty: that comparison is skipped); returns the number of errors.
    int checkPackageConfig(const QJsonObject& manifest, const QString& osVersion, const QString& appVersion) override;
    // The translation files; 0 without the folder, 1 without "lang", else the
    // number of warnings.
    int checkTranslation(const QJsonObject& manifest) override;
    // Takes the error out; an unknown number gives 3015 with empty texts.
    ResultEntry queryResult(int number) override;
    // "<subject>: <text>" lines, in the order recorded.
    QStringList getWarnings() const override;

    // Whether `current` is older than `required` (dotted numbers, a leading
    // "v" dropped, missing or non-numeric parts 0); false when either is empty.
    static bool isTooOld(const QString& current, const QString& required);

    // The text of a result code; "Unknown result !!" for any code not listed.
    static QString resultCodeText(int code);

private:
    std::unique_ptr<PackageValidatorPrivate> d;
};
