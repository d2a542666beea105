#pragma once
// The slot list: the usual payload of an event that carries several values. It
// is a QVariantList of exactly 100 entries; each index has one fixed meaning
// across the application, and every entry an event does not fill is an invalid
// QVariant. Readers always go through value(), so a shorter list (or a payload
// that is no list at all) reads its missing slots as invalid values, which
// convert to an empty text, false or 0.

#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <initializer_list>
#include <utility>

namespace OrvSlotList {

inline constexpr int kSize = 100;

// Slots used by the hub.
enum Slot : int {
    Layout = 0,          // int
    CategoryName = 1,    // QString
    Email = 30,          // QString
    Password = 31,       // QString
    PackageName = 37,    // QString
    PackagePath = 39,    // QString: folder of the unpacked package
    RequestContext = 40, // QJsonObject
    Expanded = 41,       // bool
};

// A list of kSize invalid entries with the given slots filled. A slot index
// outside 0..kSize-1 is left out.
QVariantList build(std::initializer_list<std::pair<int, QVariant>> filled = {});

// Entry `index` of `list`, or an invalid QVariant when the index is below 0 or
// past the end.
QVariant value(const QVariantList& list, int index);

// The same for an event payload; a payload that does not hold a QVariantList
// reads as an empty list.
QVariant value(const QVariant& payload, int index);

}  // namespace OrvSlotList
