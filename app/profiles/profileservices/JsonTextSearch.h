#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QJsonValue;

// Every text anywhere in `value` (array elements and object values at any
// depth; keys are not texts) that begins with `prefix` (case-sensitive), in
// document order. Walks with its own stack, so deep documents cannot exhaust
// the call stack.
QStringList findTextsWithPrefix(const QJsonValue& value, const QString& prefix);
