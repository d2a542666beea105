// The window shell's system dialogs: the driver-extension guide as the facade
// opens it, waiting for the driver; its picture guide; and the permission
// prompt in each of its four styles as the start-up checks make it.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/UiPopupFactory.h"
#include "ui/shell/DialogDriverExtensions.h"
#include "ui/shell/DialogPrivacy.h"

#include <QtWidgets/QWidget>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

QWidget* privacyPrompt(Context& ctx, DialogPrivacy::Style style)
{
    UiPopupFactory::Request request;
    request.number = style;
    return showState(ctx.makeDialog(UiPopupFactory::PrivacyDialog, request));
}

} // namespace

void registerShellDialogStates(UiStateCatalogue& catalogue)
{
    catalogue.add(UiStateCatalogue::dialogKey(UiPopupFactory::DriverActivationGuide), QStringLiteral("waiting"),
                  Model::None,
                  [](Context& ctx) { return showState(ctx.makeDialog(UiPopupFactory::DriverActivationGuide)); });
    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("DialogDriverExtensions")), QStringLiteral("shown"),
                  Model::None, [](Context& ctx) {
                      auto* pictures = new DialogDriverExtensions;
                      ctx.adopt(pictures);
                      return showState(pictures);
                  });

    const QString privacy = UiStateCatalogue::dialogKey(UiPopupFactory::PrivacyDialog);
    catalogue.add(privacy, QStringLiteral("accessibility"), Model::None,
                  [](Context& ctx) { return privacyPrompt(ctx, DialogPrivacy::Accessibility); });
    catalogue.add(privacy, QStringLiteral("microphone"), Model::None,
                  [](Context& ctx) { return privacyPrompt(ctx, DialogPrivacy::Microphone); });
    catalogue.add(privacy, QStringLiteral("screen-capture"), Model::None,
                  [](Context& ctx) { return privacyPrompt(ctx, DialogPrivacy::ScreenCapture); });
    catalogue.add(privacy, QStringLiteral("camera"), Model::None,
                  [](Context& ctx) { return privacyPrompt(ctx, DialogPrivacy::Camera); });
}
