#pragma once
// The checker of one SDK v2 package (its PackageConfig.json and translations)
// and the texts of its result codes. The texts are fixed English, not
// translated: they word the checker's warnings ("<text>: <detail>") and the
// errors the local package validator reports.
//
// So far this holds the result codes and their texts; the checks themselves
// come with the SDK v2 package system, which implements IPackageConfigChecker
// here.

#include <QtCore/QString>

class PackageValidator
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

    // The text of a result code; "Unknown result !!" for any code not listed.
    static QString resultCodeText(int code);
};
