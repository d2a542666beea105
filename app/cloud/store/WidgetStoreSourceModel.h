#pragma once
// The packages of the last cloud list, for the widget store's pages. The
// rows are walked with the usual model calls (the controller appends one
// empty item per package, in the order the keys are added), but the content
// lives in a store of shared records keyed by package key: getItem() hands
// out the stored record, so a change made through it is seen by everyone.
// No change signals of its own.

#include "plugins/packages/WidgetStoreItem.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtGui/QStandardItemModel>

#include <memory>

class WidgetStoreSourceModel : public QStandardItemModel
{
public:
    // The roles of data(): Qt's first user role plus 100, 200, ... 1100.
    enum Role {
        PackageUuidRole = 356,
        NameRole = 456,
        ExtraTime1Role = 556,
        ExtraTime2Role = 656,
        ExtraText1Role = 756,
        ExtraText2Role = 856,
        ExtraCountRole = 956,
        ExtraRealRole = 1056,
        DidDownloadRole = 1156,
        NeedUpdateRole = 1256,
        PlatformRole = 1356,
    };

    explicit WidgetStoreSourceModel(QObject* parent = nullptr);
    ~WidgetStoreSourceModel() override;

    // Keeps the first record of a key: a second add of the key does nothing.
    void addItem(const QString& key, const WidgetStore::ItemMajorData& item);
    // Empties the records and the row map (the rows go with clear()).
    void clearItems();
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The stored record, or a new default record (not stored) for an
    // unknown key.
    std::shared_ptr<WidgetStore::ItemMajorData> getItem(const QString& key) const;
    QString getIconUrl(const QString& key) const;
    void setItemDidDownload(const QString& key, bool didDownload);
    void setItemNeedUpdate(const QString& key, bool needUpdate);
    void setItemFeedbackData(const QString& key, const WidgetStore::ItemFeedbackData& feedback);
    void updateItemFeedbackScore(const QString& key, int score);
    void updateItemFeedbackComment(const QString& key, const QString& comment);
    bool hasAnyUpdateItem() const;

private:
    QMap<int, QString> m_rows;
    QHash<QString, std::shared_ptr<WidgetStore::ItemMajorData>> m_items;
};
