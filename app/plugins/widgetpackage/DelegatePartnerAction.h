#pragma once
// The partner action's client of the application's local command server. It
// sends nothing of its own: it opens the connection (with the run secret in
// the handshake, so the server admits it) and hands every JSON object the
// server sends to its action through response(); the server's greeting is
// the action's start signal. Text that is not a JSON object becomes the error
// object {"error": "Incoming json is invalid."}. A lost connection is not
// dialled again; destruction closes it with the normal closure code.
// GUI thread only.

#include "delegates/IPluginDelegate.h"

class DelegatePartnerAction : public IPluginDelegate
{
    Q_OBJECT
public:
    explicit DelegatePartnerAction(QObject* parent = nullptr);
    ~DelegatePartnerAction() override;

    // Opens ws://127.0.0.1:<command server port>.
    void connectToServer() override;

private:
    void onTextMessage(const QString& text);
};
