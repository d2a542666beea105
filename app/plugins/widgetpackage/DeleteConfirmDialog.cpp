/*
 * Keeps one process-wide callback in a function-local static, which setMaker replaces and ask
 * calls.
 */
#include "plugins/widgetpackage/DeleteConfirmDialog.h"

#include "plugins/widgetpackage/WidgetPackageLog.h"

namespace {

DeleteConfirmDialog::Maker& registeredMaker()
{
    // Built on first use, so a maker can be registered at any point of static initialisation.
    static DeleteConfirmDialog::Maker maker;
    return maker;
}

} // namespace

namespace DeleteConfirmDialog {

void setMaker(Maker maker)
{
    registeredMaker() = std::move(maker);
}

bool hasMaker()
{
    return bool(registeredMaker());
}

int ask(const QString& path)
{
    if (!registeredMaker()) {
        qCWarning(lcWidgetPackage) << "[DeleteConfirmDialog] no delete question registered; the file is kept";
        return 0;
    }
    // The maker's number is passed on as it is, not limited to 0 or 1.
    return registeredMaker()(path);
}

} // namespace DeleteConfirmDialog
