#include "hub/BuiltInActions.h"

#include "actions/BuiltInActionClasses.h"
#include "actions/dashboard/PluginMixerDashboard.h"
#include "actions/knob/PluginKnobAudio.h"
#include "actions/unsupport/WidgetIconUnsupport.h"
#include "actions/webview/PluginSystemWebView.h"
#include "plugins/UnsupportedFace.h"
#include "plugins/builtin/BuiltInActionRegistry.h"
#include "profiles/profileservices/KnobController.h"

#include "constants/OrvPluginCategories.h"

namespace {

// The placeholder face of the actions area, handed to the package runtimes
// (which cannot link the actions area) through their maker seam.
class UnsupportedFaceWidget : public WidgetIconUnsupport, public IUnsupportedFace
{
public:
    QWidget* widget() override { return this; }
    void changeIconSize(const QSize& cells) override { WidgetIconUnsupport::changeIconSize(cells); }
};

} // namespace

void registerBuiltInActions()
{
    BuiltInActionRegistry* registry = BuiltInActionRegistry::getInstance();
    for (const BuiltInActionClasses::Row& row : BuiltInActionClasses::rows())
        registry->registerAction(row.category, row.make);
    // The mixer dashboard takes the layout the user chose.
    registry->registerLayoutAction(OrvPluginCategories::kMixerMixerVolumes,
                                   [](int layout) { return static_cast<KXPlugin*>(new PluginMixerDashboard(layout)); });
    // The web view takes the layout the user chose (0-5).
    registry->registerLayoutAction(OrvPluginCategories::kSystemWebView, [](int layout) {
        return static_cast<KXPlugin*>(new PluginSystemWebView(layout));
    });
    // The ZD44's knob actions are made by the knob controller, one per placement.
    KnobController::registerKnobAction(OrvPluginCategories::kSystemOutput,
                                       [] { return static_cast<KXPlugin*>(new PluginKnobAudioOutput()); });
    KnobController::registerKnobAction(OrvPluginCategories::kSystemInput,
                                       [] { return static_cast<KXPlugin*>(new PluginKnobAudioInput()); });
    UnsupportedFace::setMaker([]() -> IUnsupportedFace* { return new UnsupportedFaceWidget(); });
}
