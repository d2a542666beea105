// Shared records of the event bus: the slot-list payload, record meta-type
// registration and the generated version header.

#include "CloudAccountRecords.h"
#include "records/OrvSlotList.h"
#include "records/OrvVersion.h"
#include "records/RecordMetaTypes.h"

#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

struct LocalRecord
{
    int value = 0;
};

}  // namespace

Q_DECLARE_METATYPE(LocalRecord)

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // A full list with slot 41 set, a two-entry list and payloads that are no
    // list: the reader's view of each slot.
    void slotListReadsSafely_data()
    {
        QTest::addColumn<QVariant>("payload");
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("expectValid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("number");

        const QVariant full = OrvSlotList::build({{OrvSlotList::Expanded, true},
                                                  {OrvSlotList::CategoryName, QStringLiteral("Twitch")}});
        const QVariant shortList = QVariantList{7, QStringLiteral("x")};
        QTest::newRow("full: slot 41 set") << full << 41 << true << QStringLiteral("true") << true << 1;
        QTest::newRow("full: slot 1 set") << full << 1 << true << QStringLiteral("Twitch") << true << 0;
        QTest::newRow("full: slot 37 unset") << full << 37 << false << QString() << false << 0;
        QTest::newRow("full: slot 99 unset") << full << 99 << false << QString() << false << 0;
        QTest::newRow("full: past the end") << full << 100 << false << QString() << false << 0;
        QTest::newRow("full: below 0") << full << -1 << false << QString() << false << 0;
        QTest::newRow("short: slot 41") << shortList << 41 << false << QString() << false << 0;
        QTest::newRow("short: slot 37") << shortList << 37 << false << QString() << false << 0;
        QTest::newRow("short: slot 0") << shortList << 0 << true << QStringLiteral("7") << true << 7;
        QTest::newRow("empty list") << QVariant(QVariantList()) << 0 << false << QString() << false << 0;
        QTest::newRow("not a list") << QVariant(QStringLiteral("text")) << 0 << false << QString() << false << 0;
        QTest::newRow("invalid payload") << QVariant() << 0 << false << QString() << false << 0;
    }

    void slotListReadsSafely()
    {
        QFETCH(QVariant, payload);
        QFETCH(int, slot);
        QFETCH(bool, expectValid);
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QFETCH(int, number);

        const QVariant v = OrvSlotList::value(payload, slot);
        QCOMPARE(v.isValid(), expectValid);
        QCOMPARE(v.toString(), text);
        QCOMPARE(v.toBool(), flag);
        QCOMPARE(v.toInt(), number);
        // The list overload reads a list payload the same.
        if (payload.metaType() == QMetaType::fromType<QVariantList>())
            QCOMPARE(OrvSlotList::value(payload.toList(), slot), v);
    }

    // The builder always gives 100 entries: the given slots filled, every
    // other entry invalid, slots outside the list left out.
    void slotListBuilderFillsOnlyGivenSlots()
    {
        const QJsonObject context{{QStringLiteral("id"), QStringLiteral("pkg")}};
        const QVariantList list = OrvSlotList::build({{OrvSlotList::PackageName, QStringLiteral("Clock")},
                                                      {OrvSlotList::RequestContext, context},
                                                      {OrvSlotList::Layout, 0},
                                                      {-1, 5},
                                                      {100, 5}});
        QCOMPARE(list.size(), OrvSlotList::kSize);
        int filled = 0;
        for (const QVariant& v : list)
            filled += v.isValid() ? 1 : 0;
        QCOMPARE(filled, 3);
        QCOMPARE(list.at(37).toString(), QStringLiteral("Clock"));
        QCOMPARE(list.at(40).toJsonObject(), context);
        QVERIFY(list.at(0).isValid());
        QCOMPARE(list.at(0).toInt(), 0);

        const QVariantList empty = OrvSlotList::build();
        QCOMPARE(empty.size(), OrvSlotList::kSize);
        QVERIFY(std::none_of(empty.begin(), empty.end(), [](const QVariant& v) { return v.isValid(); }));
    }

    // Registered records are known to the meta-type system by name, as queued
    // connections that name them in their signatures need.
    void registeredRecordsKnownByName()
    {
        QVERIFY(!QMetaType::fromName("LocalRecord").isValid());
        RecordMetaTypes::registerRecords<LocalRecord>();
        RecordMetaTypes::registerRecords<LocalRecord>();  // twice is harmless
        QCOMPARE(QMetaType::fromName("LocalRecord"), QMetaType::fromType<LocalRecord>());

        RecordMetaTypes::registerAccountRecords();
        QCOMPARE(QMetaType::fromName("AccountInfo"), QMetaType::fromType<AccountInfo>());
        QCOMPARE(QMetaType::fromName("QList<AccountInfo>"), QMetaType::fromType<QList<AccountInfo>>());
        QCOMPARE(QMetaType::fromName("AccessTokenInfo"), QMetaType::fromType<AccessTokenInfo>());
        QCOMPARE(QMetaType::fromName("Profile"), QMetaType::fromType<Profile>());
        QCOMPARE(QMetaType::fromName("TwitchTokenInfo"), QMetaType::fromType<TwitchTokenInfo>());
    }

    // The generated header carries a four-part version number.
    void versionHeaderGenerated()
    {
        static const QRegularExpression form(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
        QVERIFY2(form.match(QString::fromLatin1(ORV_APP_VERSION)).hasMatch(), ORV_APP_VERSION);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
