#include "plugins/packagesystem/PackageRecords.h"

void PackageRecordList::removeLast(const QString& uuid)
{
    for (qsizetype i = m_records.size() - 1; i >= 0; --i) {
        if (m_records.at(i).uuid == uuid) {
            m_records.removeAt(i);
            return;
        }
    }
}

PackageConfigInfo* PackageRecordList::first(const QString& uuid)
{
    for (PackageConfigInfo& record : m_records)
        if (record.uuid == uuid)
            return &record;
    return nullptr;
}

const PackageConfigInfo* PackageRecordList::first(const QString& uuid) const
{
    return const_cast<PackageRecordList*>(this)->first(uuid);
}

const WidgetEntity* PackageRecordList::findWidget(const QString& widgetUuid, QString* packageUuid) const
{
    for (const PackageConfigInfo& record : m_records) {
        for (const WidgetEntity& widget : record.config.widgets) {
            if (widget.uuid == widgetUuid) {
                if (packageUuid)
                    *packageUuid = record.uuid;
                return &widget;
            }
        }
    }
    return nullptr;
}

KxWidgetEntity* PackageRecordList::findInstance(const QString& context)
{
    for (PackageConfigInfo& record : m_records)
        for (KxWidgetEntity& entity : record.widgetEntities)
            if (entity.context == context)
                return &entity;
    return nullptr;
}

const KxWidgetEntity* PackageRecordList::findInstance(const QString& context) const
{
    return const_cast<PackageRecordList*>(this)->findInstance(context);
}
