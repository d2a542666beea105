#include "plugins/packages/PackageValidator.h"

QString PackageValidator::resultCodeText(int code)
{
    switch (code) {
    case OK: return QStringLiteral("OK");
    case OsNotSupported: return QStringLiteral("OS is not supported.");
    case MissingRequiredFields: return QStringLiteral("PackageConfig.json is missing some required fields.");
    case AppVersionTooLow: return QStringLiteral("Corvalen Version is too low.");

    case MissingAuthor: return QStringLiteral("Missing 'Author' field.");
    case MissingDescription: return QStringLiteral("Missing 'Description' field.");
    case MissingName: return QStringLiteral("Missing 'Name' field.");
    case MissingUuid: return QStringLiteral("Missing 'UUID' field.");
    case MissingIcon: return QStringLiteral("Missing 'Icon' field.");
    case MissingIconFile: return QStringLiteral("Missing 'Icon' on your computer.");
    case MissingUrl: return QStringLiteral("Missing 'URL' field.");
    case MissingVersion: return QStringLiteral("Missing 'Version' field.");

    case MissingRuntime: return QStringLiteral("Missing 'Runtime'");
    case RuntimePlatformNotSupported: return QStringLiteral("Runtime platform not support.");
    case RuntimePlatformTooOld: return QStringLiteral("Runtime platform is too old.");
    case RuntimeTypeNotSupported: return QStringLiteral("Runtime type not support.");
    case MissingRuntimeMinimumVersion: return QStringLiteral("Missing 'Runtime/MinimumVersion' field.");
    case MissingRuntimeTarget: return QStringLiteral("Missing 'Runtime/Target' field.");
    case MissingRuntimeTargetFile: return QStringLiteral("Missing 'Runtime/Target' on your computer.");
    case RuntimeTypeTargetMismatch: return QStringLiteral("Runtime type not matches the target file.");

    case MissingCorvalenApp: return QStringLiteral("Missing 'CorvalenApp'.");
    case MissingSdkVersion: return QStringLiteral("Missing 'CorvalenApp/SDKVersion' field.");
    case InvalidSdkVersion: return QStringLiteral("Invalid 'CorvalenApp/SDKVersion' field.");
    case MissingAppMinimumVersion: return QStringLiteral("Missing 'CorvalenApp/MinimumVersion' field.");
    case AppTooOld: return QStringLiteral("Corvalen App too old.");

    case MissingWidgets: return QStringLiteral("Missing Widgets.");
    case MissingWidgetName: return QStringLiteral("Missing 'Widgets/Name' field.");
    case MissingWidgetIcon: return QStringLiteral("Missing 'Widgets/Icon' field.");
    case MissingWidgetIconFile: return QStringLiteral("Missing 'Widgets/Icon' on your computer.");
    case MissingWidgetTooltip: return QStringLiteral("Missing 'Widgets/Tooltip' field.");
    case MissingWidgetUuid: return QStringLiteral("Missing 'Widgets/UUID' field.");
    case MissingWidgetPropertyViewPath: return QStringLiteral("Missing 'Widgets/PropertyViewPath' field.");
    case MissingWidgetTitleEditable: return QStringLiteral("Missing 'Widgets/TitleEditable' field.");
    case MissingWidgetTitleViewEditable: return QStringLiteral("Missing 'Widgets/TitleViewEditable' field.");
    case MissingWidgetIconEditable: return QStringLiteral("Missing 'Widgets/IconEditable' field.");
    case MissingWidgetMultiActionSupported: return QStringLiteral("Missing 'Widgets/MultiActionSupported' field.");

    case MissingStates: return QStringLiteral("Missing 'Widgets/States'.");
    case MissingStateImage: return QStringLiteral("Missing 'Widgets/States/Image' field.");
    case MissingStateImageFile: return QStringLiteral("Missing 'Widgets/States/Image' on your computer.");
    case MissingStateTitle: return QStringLiteral("Missing 'Widgets/States/Title' field.");

    case MissingLayouts: return QStringLiteral("Missing 'Widgets/Layouts'.");
    case MissingLayoutTitle: return QStringLiteral("Missing 'Widgets/Layouts/Title' field.");
    case MissingLayoutIcon: return QStringLiteral("Missing 'Widgets/Layouts/Icon' field.");
    case MissingLayoutIconFile: return QStringLiteral("Missing 'Widgets/Layouts/Icon' on your computer.");
    case InvalidLayoutWidth: return QStringLiteral("Invalid 'Widgets/Layouts/Width' field.");
    case InvalidLayoutHeight: return QStringLiteral("Invalid 'Widgets/Layouts/Height' field.");

    case MissingTranslationFolder: return QStringLiteral("missing translation folder.");
    case MissingTranslationFile: return QStringLiteral("missing translation language file.");
    case MissingTranslationName: return QStringLiteral("missing translation 'Name' field.");
    case MissingTranslationDescription: return QStringLiteral("missing translation 'Description' field.");
    case MissingTranslationAuthor: return QStringLiteral("missing translation 'Author' field.");
    case MissingTranslationWidget: return QStringLiteral("missing translation 'Widget'.");
    case MissingTranslationWidgetName: return QStringLiteral("missing translation 'Widget/Name' field.");
    case MissingTranslationWidgetTooltip: return QStringLiteral("missing translation 'Widget/Tooltip' field.");
    case MissingTranslationStates: return QStringLiteral("missing translation 'Widget/States'.");
    case MissingTranslationStateTitle: return QStringLiteral("missing translation 'Widget/States/Title' field.");
    case TranslationStatesCountMismatch: return QStringLiteral("translation 'Widget/States' count mismatched.");
    case MissingTranslationLayouts: return QStringLiteral("missing translation 'Widget/Layouts'.");
    case MissingTranslationLayoutTitle: return QStringLiteral("missing translation 'Widget/Layouts/Title' field.");
    case TranslationLayoutsCountMismatch: return QStringLiteral("translation 'Widget/Layouts' count mismatched.");
    case InvalidTicketId: return QStringLiteral("Invalid Ticket Id.");
    }
    return QStringLiteral("Unknown result !!");
}
