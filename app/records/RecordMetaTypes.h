#pragma once
// Registers the value records that travel in event payloads and queued
// connections, so that they are known to the meta-type system by name (queued
// signals, QMetaType::fromName, QVariant conversions) before the first event
// carries one. Each area registers its own records through registerRecords.

#include <QtCore/QMetaType>

namespace RecordMetaTypes {

// Registers every listed record type; each must be declared with
// Q_DECLARE_METATYPE. Registering a type twice is harmless.
template <typename... Records>
void registerRecords()
{
    (qRegisterMetaType<Records>(), ...);
}

// The member-account records of the cloud kit: AccountInfo (and its list),
// AccessTokenInfo, Profile and TwitchTokenInfo.
void registerAccountRecords();

}  // namespace RecordMetaTypes
