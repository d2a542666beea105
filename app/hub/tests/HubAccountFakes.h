/*
 * Stands in for the hub's neighbours in memory, so that a test can drive the hub and then read
 * back what was asked of them. Cloud and store calls leave text entries in call order, while the
 * feedback fake keeps a count and the last values instead. The probe is the only one that calls
 * back, and it does so through a queued call, so a test has to run the event loop until idle()
 * before it checks results.
 */
#pragma once
// Recording stand-ins of the member account's requests, the network probes,
// the widget store and the feedback uploader, for the hub's account and
// settings tests. Each appends "name(args)" to its log.

#include "records/IHubNeighbours.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

namespace HubTest {

class RecordingCloud : public ICloudAccountRequests
{
public:
    // The source is a member of the fake, so the pointer holds only as long as the fake lives and
    // must not be deleted by its receiver.
    QObject* eventSource() override { return &source; }
    void initAccessTokenInfo(const AccessTokenInfo&) override { log << QStringLiteral("initAccessTokenInfo"); }
    // A bool is written as a digit: a silent refresh logs "doRefreshToken(1)", any other
    // "doRefreshToken(0)".
    void doRefreshToken(bool silent) override { log << QStringLiteral("doRefreshToken(%1)").arg(silent); }
    void doRequestCdnList() override { log << QStringLiteral("doRequestCdnList"); }
    void doGetTwitchBroadCaster(const QString& id, const QString& user) override
    {
        log << QStringLiteral("doGetTwitchBroadCaster(%1,%2)").arg(id, user);
    }
    void doLogout() override { log << QStringLiteral("doLogout"); }
    void doRequestProfile() override { log << QStringLiteral("doRequestProfile"); }
    void doRemoveAccount(const QString& id) override { log << QStringLiteral("doRemoveAccount(%1)").arg(id); }
    void doRequestIdTwitchInvalid() override { log << QStringLiteral("doRequestIdTwitchInvalid"); }
    void doRequestIdYoutubeInvalid() override { log << QStringLiteral("doRequestIdYoutubeInvalid"); }
    // Only the email reaches the log; the second argument is dropped.
    void doOrvaneLogin(const QString& email, const QString&) override
    {
        log << QStringLiteral("doOrvaneLogin(%1)").arg(email);
    }
    void doRequestId(const QVariant& provider, bool relogin) override
    {
        // A provider that does not convert to a number is logged as 0; provider 2 with relogin set
        // gives "doRequestId(2,1)".
        log << QStringLiteral("doRequestId(%1,%2)").arg(provider.toInt()).arg(relogin);
    }
    // Matches whole entries, so arguments must be spelled out: "doRefreshToken" alone finds
    // nothing where "doRefreshToken(1)" was logged.
    int count(const QString& entry) const { return int(log.count(entry)); }

    QObject source;
    QStringList log;
};

// Answers from the event loop, as the real probe does; idle() once every
// question was answered (a chained question keeps it busy).
class ScriptedProbe : public INetworkProbe
{
public:
    void checkNetworkOnlineGoogle(QObject* context, std::function<void(bool)> done) override
    {
        answerLater(context, std::move(done), google, QStringLiteral("google"));
    }
    void checkNetworkOnlineOrvane(QObject* context, std::function<void(bool)> done) override
    {
        answerLater(context, std::move(done), orvane, QStringLiteral("orvane"));
    }
    bool idle() const { return pending == 0; }

    // Read when the question is asked; a change afterwards leaves answers already queued as they
    // were.
    bool google = true;
    bool orvane = true;
    QStringList asked;
    int pending = 0;

private:
    void answerLater(QObject* context, std::function<void(bool)> done, bool online, const QString& name)
    {
        asked << name;
        ++pending;
        // Qt drops the queued call if the context is destroyed first, and pending then never
        // returns to 0. The probe itself must also outlive the call, which uses it.
        QMetaObject::invokeMethod(
            context,
            [this, done = std::move(done), online] {
                // The callback runs before the count drops: a question chained inside it takes
                // pending from 1 to 2, then back to 1, so idle() stays false until that one is
                // answered too.
                done(online);
                --pending;
            },
            Qt::QueuedConnection);
    }
};

// Calls with an empty body leave no trace, so a missing entry proves nothing for them.
class RecordingStore : public IWidgetStoreInstaller
{
public:
    QObject* eventSource() override { return &source; }
    void setLanguage(int) override {}
    // Logs that a token was set, without its value.
    void setBearerAccessToken(const QString&) override { log << QStringLiteral("setBearerAccessToken"); }
    void doFirstQueryList() override { log << QStringLiteral("doFirstQueryList"); }
    void doInstall(const QString& id) override { log << QStringLiteral("doInstall(%1)").arg(id); }
    void doInstallTriggerFromWeb(const QString&) override {}
    void doUpdate(const QString&) override {}
    void doCancel(const QString&, bool) override {}
    void doCancel(const QString&) override {}
    // The callback is discarded uncalled, so code that waits for an uninstall result gets none.
    void doUninstall(const QString&, std::function<void(int)>) override {}
    void doHotkeyProfileDownload(const QString&) override {}
    void doAudioProfileDownload(const QString&) override {}
    void doHotkeyProfileFileRemove(const QString& path) override
    {
        log << QStringLiteral("doHotkeyProfileFileRemove(%1)").arg(path);
    }
    void doAudioProfileFileRemove(const QString&) override {}
    void suspendCurrentPackageTask() override {}
    bool isPackageExisting(const QString&) override { return false; }
    QString getPackageDisplayName(const QString&) override { return {}; }
    void setGaSetting(bool on) override { log << QStringLiteral("setGaSetting(%1)").arg(on); }
    void installHintSetting(bool on) override { log << QStringLiteral("installHintSetting(%1)").arg(on); }
    void removeHintSetting(bool on) override { log << QStringLiteral("removeHintSetting(%1)").arg(on); }
    void setLocalManager(KxVantorPluginSystem*) override {}
    bool notShowInstallHint() override { return false; }
    bool notShowRemoveHint() override { return false; }
    // Stays a null time even after recordLastUninstallTime().
    QTime getLastUninstallTime() override { return QTime(); }
    void recordLastUninstallTime() override {}

    QObject source;
    QStringList log;
};

class RecordingFeedback : public IFeedbackAgent
{
public:
    QObject* eventSource() override { return &source; }
    bool isNetworkOnline() override { return online; }
    void setFeedbackRecord(const QMap<QString, QString>& r) override { record = r; }
    // Counts each call whatever `online` says, and keeps only the latest flag.
    void sendData(bool withSystemInfo, const QString&) override
    {
        ++sent;
        systemInfo = withSystemInfo;
    }

    QObject source;
    bool online = true;
    int sent = 0;
    bool systemInfo = false;
    QMap<QString, QString> record;
};

} // namespace HubTest
