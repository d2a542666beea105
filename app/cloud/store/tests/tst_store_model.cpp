// The store's item model: the first record of a key is kept, records are
// shared with whoever asked for them, unknown keys give unstored defaults,
// the roles read the record of the row and other roles fall through.

#include "cloud/store/WidgetStoreSourceModel.h"

#include <QtGui/QStandardItem>
#include <QtTest/QTest>

namespace {

// The id ends in ".mac" to agree with the platform: name "Clock" gives "com.orvane.Clock.mac".
// Fields not set here keep the defaults of the record type, and roles_data() expects several of
// them.
WidgetStore::ItemMajorData record(const QString& key, const QString& name)
{
    WidgetStore::ItemMajorData r;
    r.packageUuid = key;
    r.name = name;
    r.packageId = QStringLiteral("com.orvane.") + name + QStringLiteral(".mac");
    r.platform = WidgetStore::MacOS;
    return r;
}

// Rows as the controller builds them: one empty item per record.
void fill(WidgetStoreSourceModel& model, const QList<WidgetStore::ItemMajorData>& list)
{
    // Rows and records are cleared separately, because the model keeps them apart: clear() drops
    // the items and clearItems() the keyed records. An empty list therefore just empties the
    // model.
    model.clear();
    model.clearItems();
    for (const WidgetStore::ItemMajorData& r : list) {
        // The model takes ownership of the new item. Keys in the list must differ, since a
        // repeated key would add a row while its record is refused, leaving more rows than keys.
        model.appendRow(new QStandardItem);
        model.addItem(r.packageUuid, r);
    }
}

} // namespace

class TestStoreModel : public QObject
{
    Q_OBJECT

private slots:
    void firstRecordOfAKeyStays();
    void roles_data();
    void roles();
    void sharedRecords();
    void unknownKeysAndClearing();
};

void TestStoreModel::firstRecordOfAKeyStays()
{
    WidgetStoreSourceModel model;
    // Records go in before any row exists, so the order of the keys comes from addItem() alone. If
    // the refused "second" took a place, row 1 would name k1 instead of k2.
    model.addItem(QStringLiteral("k1"), record(QStringLiteral("k1"), QStringLiteral("first")));
    model.addItem(QStringLiteral("k1"), record(QStringLiteral("k1"), QStringLiteral("second")));
    model.addItem(QStringLiteral("k2"), record(QStringLiteral("k2"), QStringLiteral("other")));
    QCOMPARE(model.getItem(QStringLiteral("k1"))->name, QStringLiteral("first"));
    model.appendRow(new QStandardItem);
    model.appendRow(new QStandardItem);
    // Row 1 names the second key added, not the refused duplicate.
    QCOMPARE(model.data(model.index(1, 0), WidgetStoreSourceModel::PackageUuidRole).toString(), QStringLiteral("k2"));
}

void TestStoreModel::roles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    // Role numbers are written out instead of taken from the enum, so renumbering a role fails
    // here.
    QTest::newRow("key") << 356 << QVariant(QStringLiteral("k2"));
    QTest::newRow("name") << 456 << QVariant(QStringLiteral("Timer"));
    // This value and those for count, real and update are record defaults that roles() leaves
    // alone.
    QTest::newRow("extra time") << 556 << QVariant(QDateTime());
    QTest::newRow("extra text") << 756 << QVariant(QStringLiteral("note"));
    QTest::newRow("extra count") << 956 << QVariant(0);
    QTest::newRow("extra real") << 1056 << QVariant(5.0);
    QTest::newRow("installed") << 1156 << QVariant(true);
    QTest::newRow("needs update") << 1256 << QVariant(false);
    // The role gives the platform as a plain number; MacOS, set by record(), is 2.
    QTest::newRow("platform") << 1356 << QVariant(2);
    QTest::newRow("display falls through") << int(Qt::DisplayRole) << QVariant();
    QTest::newRow("user role falls through") << int(Qt::UserRole) << QVariant();
}

void TestStoreModel::roles()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    WidgetStoreSourceModel model;
    WidgetStore::ItemMajorData timer = record(QStringLiteral("k2"), QStringLiteral("Timer"));
    timer.extraText1 = QStringLiteral("note");
    timer.didDownload = true;
    // Timer comes second, so that an answer taken from row 0 would show Clock and k1 and fail.
    fill(model, {record(QStringLiteral("k1"), QStringLiteral("Clock")), timer});
    QCOMPARE(model.data(model.index(1, 0), role), value);
    // No record behind the index: nothing.
    QCOMPARE(model.data(QModelIndex(), role), QVariant());
    // The index is valid and row 0 exists in both models, so it has to be refused for belonging to
    // another model.
    WidgetStoreSourceModel other;
    other.appendRow(new QStandardItem);
    QCOMPARE(model.data(other.index(0, 0), role), QVariant());
    model.appendRow(new QStandardItem);  // a row the row map does not name
    // Qt::DisplayRole (0) and Qt::UserRole (256) are left out, as the item answers them and not
    // the record.
    if (role >= 356)
        QCOMPARE(model.data(model.index(2, 0), role), QVariant());
}

void TestStoreModel::sharedRecords()
{
    WidgetStoreSourceModel model;
    fill(model, {record(QStringLiteral("k1"), QStringLiteral("Clock"))});
    const auto item = model.getItem(QStringLiteral("k1"));
    // Writing through the pointer must show in data() and hasAnyUpdateItem() without a setter
    // call; the setters below are then checked in the other direction, through the same pointer.
    item->needUpdate = true;
    item->name = QStringLiteral("Clock 2");
    QCOMPARE(model.data(model.index(0, 0), WidgetStoreSourceModel::NeedUpdateRole).toBool(), true);
    QCOMPARE(model.data(model.index(0, 0), WidgetStoreSourceModel::NameRole).toString(), QStringLiteral("Clock 2"));
    QVERIFY(model.hasAnyUpdateItem());
    model.setItemNeedUpdate(QStringLiteral("k1"), false);
    QVERIFY(!item->needUpdate);
    QVERIFY(!model.hasAnyUpdateItem());
    model.setItemDidDownload(QStringLiteral("k1"), true);
    model.setItemFeedbackData(QStringLiteral("k1"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ok"), 3});
    // The single updates replace score 3 with 5 and the comment with "great", while text1 stays
    // "a" from the whole set before.
    model.updateItemFeedbackScore(QStringLiteral("k1"), 5);
    model.updateItemFeedbackComment(QStringLiteral("k1"), QStringLiteral("great"));
    QVERIFY(item->didDownload);
    QCOMPARE(item->feedback.score, 5);
    QCOMPARE(item->feedback.comment, QStringLiteral("great"));
    QCOMPARE(item->feedback.text1, QStringLiteral("a"));
}

void TestStoreModel::unknownKeysAndClearing()
{
    WidgetStoreSourceModel model;
    WidgetStore::ItemMajorData clock = record(QStringLiteral("k1"), QStringLiteral("Clock"));
    // These flags are the opposite of the defaults, so the checks after clearing can tell a fresh
    // default from the old record.
    clock.removable = false;
    clock.runnable = false;
    clock.needUpdate = true;
    clock.iconUrl = QStringLiteral("https://cdn.example.test/clock.png");
    fill(model, {clock});
    QCOMPARE(model.getIconUrl(QStringLiteral("k1")), clock.iconUrl);
    fill(model, {});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.hasAnyUpdateItem());
    const auto gone = model.getItem(QStringLiteral("k1"));
    QVERIFY(gone->removable && gone->runnable);
    QCOMPARE(gone->platform, WidgetStore::Web);
    QVERIFY(gone->packageUuid.isEmpty());
    // The default is not stored: setters on unknown keys change nothing.
    model.setItemNeedUpdate(QStringLiteral("k1"), true);
    QVERIFY(!model.hasAnyUpdateItem());
    // The first default is still held by gone, so a different pointer proves that a new object was
    // made for this call.
    QVERIFY(model.getItem(QStringLiteral("k1")) != gone);
    QVERIFY(model.getIconUrl(QStringLiteral("k1")).isEmpty());
}

QTEST_GUILESS_MAIN(TestStoreModel)
#include "tst_store_model.moc"
