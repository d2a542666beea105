#include "records/OrvSlotList.h"

namespace OrvSlotList {

QVariantList build(std::initializer_list<std::pair<int, QVariant>> filled)
{
    QVariantList list(kSize);
    for (const auto& [index, v] : filled) {
        if (index >= 0 && index < kSize)
            list[index] = v;
    }
    return list;
}

QVariant value(const QVariantList& list, int index)
{
    if (index < 0 || index >= list.size())
        return {};
    return list.at(index);
}

QVariant value(const QVariant& payload, int index)
{
    // Only a real list: QVariant would turn a text into a one-entry list.
    if (payload.metaType() != QMetaType::fromType<QVariantList>())
        return {};
    return value(payload.toList(), index);
}

}  // namespace OrvSlotList
