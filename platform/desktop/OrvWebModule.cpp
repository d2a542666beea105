#include "OrvWebModule.h"

#include "OrvWebEngineStart.h"
#include "OrvWebViews.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcWebModule, "orv.platform.web")

struct State
{
    QString folder;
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
    if (!OrvWebEngineStart::available()) {
        reason = OrvWebEngineStart::unavailableReason();
        return nullptr;
    }
    const QString file = OrvWebModule::path();
    if (!QFileInfo(file).isFile()) {
        reason = QStringLiteral("its module %1 is missing").arg(file);
        return nullptr;
    }
    // Opened by its full path; it stays loaded for the rest of the run (the
    // engine cannot be unloaded).
    auto* library = new QLibrary(file);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        reason = QStringLiteral("its module cannot be opened: %1").arg(library->errorString());
        delete library;
        return nullptr;
    }
    const auto entry = reinterpret_cast<Entry>(library->resolve(kOrvWebViewsSymbol));
    OrvWebViews* views = entry ? entry(kOrvWebViewsLevel) : nullptr;
    if (!views)
        reason = QStringLiteral("its module %1 does not speak level %2").arg(file).arg(kOrvWebViewsLevel);
    return views;
}

} // namespace

OrvWebViews* OrvWebModule::views()
{
    State& s = state();
    if (s.tried)
        return s.views;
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
    state().folder = folder;
}

QString OrvWebModule::path()
{
    const QString& folder = state().folder;
    const QString base = folder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../Frameworks")
                                          : folder;
    return QDir::cleanPath(base + QLatin1Char('/') + QLatin1String(kFileName));
}
