#pragma once
// The application object's two tables of local-command names, keyed by the exact
// task name.
//
// A routine receives the sending connection (null when handed in-process) and
// the whole message and answers on its own. A handler receives the whole
// message and a reply that already holds {"task": name}; it returns true when
// the reply is to be sent to the sender.
//
// Dispatch of one message: the routine table first, then the handler map;
// a name in neither is logged as unsupported and gets no answer.

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>

class QWebSocket;

using RemoteRoutine = std::function<void(QWebSocket* client, const QJsonObject& message)>;
using RemoteHandler = std::function<bool(const QJsonObject& message, QJsonObject& reply)>;

using RemoteRoutineTable = QMap<QString, RemoteRoutine>;
using RemoteHandlerMap = QMap<QString, RemoteHandler>;
