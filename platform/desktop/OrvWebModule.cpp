/*
 * Opens the web module once and keeps the outcome, good or bad, in one process-wide state that
 * views(), isLoaded() and unavailableReason() share. Only views() triggers the opening; the other
 * two report what it left behind.
 */
#include "OrvWebModule.h"

#include "OrvWebEngineStart.h"
#include "OrvWebViews.h"

#include "OrvModuleFile.h"

#include <QtCore/QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcWebModule, "orv.platform.web")

struct State
{
    bool tried = false;
    OrvWebViews* views = nullptr; // lives in the module, which stays loaded
    QString reason;
};

State& state()
{
    static State s;
    return s;
}

using Entry = OrvWebViews* (*)(int);

OrvWebViews* open(QString& reason)
{
    // Asked first, so that the module's file is not opened at all where the engine cannot start.
    if (!OrvWebEngineStart::available()) {
        reason = OrvWebEngineStart::unavailableReason();
        return nullptr;
    }
    // The engine cannot be unloaded: the module stays for the rest of the run.
    const auto entry =
        reinterpret_cast<Entry>(OrvModuleFile::open(QLatin1String(OrvWebModule::kFileName), kOrvWebViewsSymbol, reason));
    if (!entry)
        return nullptr;
    OrvWebViews* views = entry(kOrvWebViewsLevel);
    // A null answer from the entry function carries no explanation, so the reason is made up here.
    if (!views)
        reason = QStringLiteral("its module %1 does not speak level %2").arg(OrvWebModule::path()).arg(kOrvWebViewsLevel);
    return views;
}

} // namespace

OrvWebViews* OrvWebModule::views()
{
    State& s = state();
    if (s.tried)
        return s.views;
    // Set whatever the outcome, so a failure is final for the run: later calls return null without
    // trying or logging again.
    s.tried = true;
    s.views = open(s.reason);
    if (s.views)
        qCInfo(lcWebModule).noquote() << "[WebEngine] web module opened:" << path();
    else
        qCCritical(lcWebModule).noquote() << "[WebEngine] no web views: the web engine cannot start," << s.reason
                                          << "- the widget store, web views and web packages are off";
    return s.views;
}

bool OrvWebModule::isLoaded()
{
    return state().views != nullptr;
}

QString OrvWebModule::unavailableReason()
{
    return state().reason;
}

void OrvWebModule::setFolder(const QString& folder)
{
    OrvModuleFile::setFolder(folder);
}

QString OrvWebModule::path()
{
    return OrvModuleFile::path(QLatin1String(kFileName));
}
