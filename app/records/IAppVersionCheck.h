#pragma once
// The application-version check the settings dialog runs when the General page
// asks for it (event 344). Implemented by the update check of "Update list,
// new-version notice, companion installer and the update check"; until that
// work hands one to the settings dialog, the dialog logs a warning and nothing
// answers.

#include <QtCore/QStringList>

#include <functional>

class IAppVersionCheck
{
public:
    // What the check's callback receives.
    enum Result : int
    {
        NewerVersion = 2417,  // a newer version exists
        ForcedUpdate = 2418,  // a newer version exists and the running one is below its minimum
        EmptyReply = 2419,    // the reply was empty
        NoNewerVersion = 2420,
    };

    virtual ~IAppVersionCheck() = default;
    // Keeps the callback and asks for the newest application version; the
    // callback runs later on the GUI thread with one of the results above.
    virtual void checkSoftwareVersions(std::function<void(int)> callback) = 0;
    // Version, description and minimum version of the newest entry of the
    // last reply, or an empty list when there is none.
    virtual QStringList getNewSoftwareInfo() = 0;
};
