// Package changes and queries of the plug-in system: the change channel and
// its handles, the cloud package list.

#include "plugins/packages/CloudPackageList.h"
#include "plugins/packages/PackageChangeNotifier.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>

class TestPluginsPackages : public QObject
{
    Q_OBJECT

private slots:
    void changeHandles();
    void changeNotifications();
    void observerChangingObservers();
    void cloudList();
};

void TestPluginsPackages::changeHandles()
{
    PackageChangeNotifier notifier;
    QCOMPARE(notifier.monitor([](QVariant) {}), 1);
    notifier.ignore(1);
    QCOMPARE(notifier.monitor([](QVariant) {}), 2);
    notifier.ignore(42); // unknown: nothing
    QCOMPARE(notifier.observers().keys(), QList<int>{2});
}

// Every observer gets the task, lowest handle first; an empty one is skipped.
void TestPluginsPackages::changeNotifications()
{
    PackageChangeNotifier notifier;
    QStringList seen;
    auto observer = [&seen](const char* name) {
        return [&seen, name](QVariant message) {
            seen << QLatin1String(name) + QLatin1Char(' ') +
                        QString::fromUtf8(QJsonDocument(message.toJsonObject()).toJson(QJsonDocument::Compact));
        };
    };
    notifier.monitor(observer("first"));
    notifier.monitor(PackageChangeNotifier::Observer());
    notifier.monitor(observer("third"));

    notifier.notify(PackageChangeNotifier::Status, QJsonObject{{QStringLiteral("a"), 1}});
    notifier.notify(PackageChangeNotifier::ChangeCompleted);
    notifier.notify(PackageChangeNotifier::WidgetsPaused, QJsonArray{QStringLiteral("id-1")});
    QCOMPARE(seen, (QStringList{R"(first {"payload":{"a":1},"task":203})", R"(third {"payload":{"a":1},"task":203})",
                                R"(first {"task":200})", R"(third {"task":200})",
                                R"(first {"payload":["id-1"],"task":201})", R"(third {"payload":["id-1"],"task":201})"}));
}

// An observer that removes itself and another one while being called does not
// break the walk: the observers of the moment are all called once.
void TestPluginsPackages::observerChangingObservers()
{
    PackageChangeNotifier notifier;
    int calls = 0;
    int second = 0;
    notifier.monitor([&](QVariant) {
        ++calls;
        notifier.ignore(1);
        notifier.ignore(second);
        notifier.monitor([&](QVariant) { ++calls; });
    });
    second = notifier.monitor([&](QVariant) { ++calls; });
    notifier.notify(PackageChangeNotifier::Progress, QJsonObject());
    QCOMPARE(calls, 2);
    QCOMPARE(notifier.observers().keys(), QList<int>{3});
}

void TestPluginsPackages::cloudList()
{
    const QList<WidgetStore::ItemMajorData> items{
        {QStringLiteral("Clock"), QStringLiteral("f00aded2-e173-45c4-b372-5080d3cd5cb4"), QStringLiteral("1.0.2")},
        {QStringLiteral("Clock upper"), QStringLiteral("F00ADED2-E173-45C4-B372-5080D3CD5CB4"), QStringLiteral("1.0")},
        {QStringLiteral("Counter"), QStringLiteral("5a9c1c2e-0000-4000-8000-000000000001"), QString()},
    };
    const QList<LocalPackageValueObject> list = CloudPackageList::fromStoreItems(items);
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).type, int(LocalPackageValueObject::WidgetV1));
    QCOMPARE(list.at(0).uuid, items.at(0).packageUuid);
    QCOMPARE(list.at(0).name, QStringLiteral("Clock"));
    QCOMPARE(list.at(0).version, QStringLiteral("1.0.2"));
    QVERIFY(list.at(0).path.isEmpty() && list.at(0).errors.isEmpty());
    QCOMPARE(list.at(1).type, int(LocalPackageValueObject::PackageV2));
    QCOMPARE(list.at(2).type, int(LocalPackageValueObject::PackageV2));
    for (const char* uuid : {"a03e6ca4-1132-40fa-b83f-15b53bab9767", "a13e6ca4-1132-40fa-b83f-15b53bab9527",
                             "d757d369-1528-432d-9527-ed84b87062db"})
        QVERIFY(CloudPackageList::isV1Package(QLatin1String(uuid)));
    QVERIFY(CloudPackageList::fromStoreItems({}).isEmpty());
}

QTEST_GUILESS_MAIN(TestPluginsPackages)
#include "tst_plugins_packages.moc"
