#include <QtTest/QTest>
class TestCloudLinks : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestCloudLinks)
#include "tst_cloud_links.moc"
