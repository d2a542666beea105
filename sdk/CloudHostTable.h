#pragma once
// The addresses of the services the application and the plug-in libraries
// talk to, one row each: the key in the settings group "CloudHosts", the
// member of CloudServiceSettings it fills, its default, and its entry in the
// "cloudHosts" object a plug-in library's init() receives. The application's
// settings, the loader's init object and the library's own
// CloudServiceUrlManager all follow this one table, so a plug-in's host is
// one row of its own.
//
// A row whose default is secure (https, wss) refuses a plain (http, ws)
// address unless that address's host is a loopback address (the loopback
// fakes of tests and programs on this computer).

#include "CloudServiceUrlManager.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <span>

struct CloudHostRow
{
    const char* key;                       // key in "CloudHosts"
    QString CloudServiceSettings::*member; // what it fills
    const char* absent;                    // the default
    const char* initName;                  // entry in init's "cloudHosts"
};

namespace CloudHostTable {

// The rows, in a fixed order.
std::span<const CloudHostRow> rows();
const CloudHostRow* find(const QString& key);

// True when `value` may be taken for the row; a refused value is logged
// with a warning naming the row.
bool accepts(const CloudHostRow& row, const QString& value);
// True for "localhost" and the IPv4 and IPv6 loopback addresses.
bool isLoopbackHost(const QString& host);

// The rows' values as the init object's "cloudHosts".
QJsonObject toInitObject(const CloudServiceSettings& settings);
// Takes every non-empty entry of an init object's "cloudHosts" that its row
// accepts into `settings`; other entries leave the value as it was.
void takeInitObject(const QJsonObject& hosts, CloudServiceSettings& settings);

} // namespace CloudHostTable
