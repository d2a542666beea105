#pragma once
// The system's side of driver activation, as the installer sees it: a request
// to activate or deactivate the driver of an identifier, answered through the
// four callbacks of a delegate on the main event loop. SystemdDriverService is
// the Linux one; tests script their own.

#include <QtCore/QString>

class ExtensionRequestDelegate
{
public:
    enum class ReplacementAction { Cancel, Replace };
    // Results of a finished request.
    enum Result { Completed = 0, WillCompleteAfterReboot = 1 };
    // The error of a deactivation whose driver is not installed.
    static constexpr int kErrorExtensionNotFound = 4;
    // The error of a request whose replacement was answered with cancel.
    static constexpr int kErrorRequestCanceled = 11;

    virtual ~ExtensionRequestDelegate() = default;
    // A driver with the same identifier is installed: replace it or not.
    virtual ReplacementAction actionForReplacing(const QString& identifier, const QString& installedVersion,
                                                 const QString& newVersion) = 0;
    virtual void needsUserApproval(const QString& identifier) = 0;
    virtual void didFinishWithResult(const QString& identifier, int result) = 0;
    virtual void didFailWithError(const QString& identifier, int code, const QString& description) = 0;
};

class ExtensionRequestService
{
public:
    virtual ~ExtensionRequestService() = default;
    // Both return at once; the delegate hears the outcome later, on the main event loop.
    virtual void submitActivation(const QString& identifier, ExtensionRequestDelegate* delegate) = 0;
    virtual void submitDeactivation(const QString& identifier, ExtensionRequestDelegate* delegate) = 0;
};
