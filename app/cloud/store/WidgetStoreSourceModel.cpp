#include "cloud/store/WidgetStoreSourceModel.h"

WidgetStoreSourceModel::WidgetStoreSourceModel(QObject* parent) : QStandardItemModel(parent) {}

WidgetStoreSourceModel::~WidgetStoreSourceModel() = default;

void WidgetStoreSourceModel::addItem(const QString& key, const WidgetStore::ItemMajorData& item)
{
    if (m_items.contains(key))
        return;
    m_rows.insert(int(m_items.size()), key);
    m_items.insert(key, std::make_shared<WidgetStore::ItemMajorData>(item));
}

void WidgetStoreSourceModel::clearItems()
{
    m_items.clear();
    m_rows.clear();
}

QVariant WidgetStoreSourceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.column() < 0)
        return QVariant();
    const auto record = [this, &index]() -> std::shared_ptr<WidgetStore::ItemMajorData> {
        const auto row = m_rows.constFind(index.row());
        return row == m_rows.constEnd() ? nullptr : m_items.value(row.value());
    };
    switch (role) {
    case PackageUuidRole:
    case NameRole:
    case ExtraTime1Role:
    case ExtraTime2Role:
    case ExtraText1Role:
    case ExtraText2Role:
    case ExtraCountRole:
    case ExtraRealRole:
    case DidDownloadRole:
    case NeedUpdateRole:
    case PlatformRole:
        break;
    default:
        return QStandardItemModel::data(index, role);
    }
    const std::shared_ptr<WidgetStore::ItemMajorData> item = record();
    if (!item)
        return QVariant();
    switch (role) {
    case PackageUuidRole: return item->packageUuid;
    case NameRole: return item->name;
    case ExtraTime1Role: return item->extraTime1;
    case ExtraTime2Role: return item->extraTime2;
    case ExtraText1Role: return item->extraText1;
    case ExtraText2Role: return item->extraText2;
    case ExtraCountRole: return item->extraCount;
    case ExtraRealRole: return item->extraReal;
    case DidDownloadRole: return item->didDownload;
    case NeedUpdateRole: return item->needUpdate;
    default: return int(item->platform);
    }
}

std::shared_ptr<WidgetStore::ItemMajorData> WidgetStoreSourceModel::getItem(const QString& key) const
{
    const std::shared_ptr<WidgetStore::ItemMajorData> item = m_items.value(key);
    return item ? item : std::make_shared<WidgetStore::ItemMajorData>();
}

QString WidgetStoreSourceModel::getIconUrl(const QString& key) const
{
    const std::shared_ptr<WidgetStore::ItemMajorData> item = m_items.value(key);
    return item ? item->iconUrl : QString();
}

void WidgetStoreSourceModel::setItemDidDownload(const QString& key, bool didDownload)
{
    if (const auto item = m_items.value(key))
        item->didDownload = didDownload;
}

void WidgetStoreSourceModel::setItemNeedUpdate(const QString& key, bool needUpdate)
{
    if (const auto item = m_items.value(key))
        item->needUpdate = needUpdate;
}

void WidgetStoreSourceModel::setItemFeedbackData(const QString& key, const WidgetStore::ItemFeedbackData& feedback)
{
    if (const auto item = m_items.value(key))
        item->feedback = feedback;
}

void WidgetStoreSourceModel::updateItemFeedbackScore(const QString& key, int score)
{
    if (const auto item = m_items.value(key))
        item->feedback.score = score;
}

void WidgetStoreSourceModel::updateItemFeedbackComment(const QString& key, const QString& comment)
{
    if (const auto item = m_items.value(key))
        item->feedback.comment = comment;
}

bool WidgetStoreSourceModel::hasAnyUpdateItem() const
{
    for (const auto& item : m_items) {
        if (item->needUpdate)
            return true;
    }
    return false;
}
