#pragma once
// The driver installer's logic: the command word, the activation and
// deactivation requests and the answers to the system's four callbacks, every
// message one line on standard output, the process ended through one exit
// function. The login item of the USB re-enumeration helper is switched in
// the same call that submits a request.

#include "ExtensionRequestService.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>

class ExtensionManager : public ExtensionRequestDelegate
{
public:
    enum class Mode { None = 0, Activation = 1, Deactivation = 2 };

    // Exit statuses. An activation refused because the installed driver is
    // as new or newer ends with AlreadyUpToDate, so that a routine start is
    // not taken for a failed install.
    enum ExitStatus { ExitSuccess = 0, ExitFailure = 1, ExitAlreadyUpToDate = 2 };

    struct Hooks
    {
        std::function<void(const QString&)> print;  // one line (no control character) to standard output
        std::function<void(int)> exit;              // ends the process with the status
        std::function<bool(bool)> setLoginItem;     // the helper's login item on or off
    };

    ExtensionManager(std::unique_ptr<ExtensionRequestService> service, bool replaceSupported, Hooks hooks);

    // The one instance, made by install(); null before.
    static ExtensionManager* shared();
    static void install(std::unique_ptr<ExtensionManager> manager);

    static constexpr const char* kDriverIdentifier = "com.orvane.ZD77Driver";
    static constexpr const char* kHelperIdentifier = "com.orvane.ZD77Helper";

    // Walks the arguments (the program's path included) and acts on the
    // first that is exactly activate, forceActivate or deactivate; without
    // one, prints the usage and exits with 0.
    void dispatch(const QStringList& arguments);
    void activate(bool forceReplace);
    void deactivate();

    Mode mode() const { return m_mode; }
    bool forceReplace() const { return m_forceReplace; }
    bool replaceSupported() const { return m_replaceSupported; }

    // Numeric comparison of two versions: digit runs by value ("1.10" > "1.9").
    static int compareVersions(const QString& a, const QString& b);

    // ExtensionRequestDelegate
    ReplacementAction actionForReplacing(const QString& identifier, const QString& installedVersion,
                                         const QString& newVersion) override;
    void needsUserApproval(const QString& identifier) override;
    void didFinishWithResult(const QString& identifier, int result) override;
    void didFailWithError(const QString& identifier, int code, const QString& description) override;

private:
    // One message: its control characters escaped, so that it stays one line.
    void print(const QString& line);

    std::unique_ptr<ExtensionRequestService> m_service;
    const bool m_replaceSupported;
    Hooks m_hooks;
    Mode m_mode = Mode::None;
    bool m_forceReplace = false;
    bool m_upToDate = false; // the last replacement was refused: not newer
};
