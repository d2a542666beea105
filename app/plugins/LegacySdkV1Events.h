#pragma once
// The two events an SDK v1 runtime delivers to a placed action on the plug-in
// system's behalf: the stored settings it is given again, and the notice that
// it is about to be removed. Shared by the runtime and its stand-in.

#include <QtCore/QJsonObject>

class KXPlugin;

namespace LegacySdkV1Events {

// "didReceiveSettings" with the request's "payload" (an object; anything else
// reads as an empty one). Nothing without an action.
void deliverSettings(const QJsonObject& request, KXPlugin* action);
// "willRemove". Nothing without an action.
void deliverWillRemove(KXPlugin* action);

} // namespace LegacySdkV1Events
