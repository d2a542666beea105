// Serial numbers in the stored blocks and the save to flash.

#include "FirmwareTestSupport.h"

#include <QtTest/QtTest>

using namespace FirmwareTest;
using namespace TestSupport;
using ZdSim::Bus;

class TestSerialNumbers : public QObject
{
    Q_OBJECT
private slots:
    void init() { Bus::instance().reset(); }

    void validity_data();
    void validity();
    void writeSendsExactReport_data();
    void writeSendsExactReport();
    void invalidTextSendsNothing();
    void secondaryOnlyOnZd77();
    void readGivesAllThirteenBytes();
    void failedReadLeavesArgument();
    void saveToFlash();
};

void TestSerialNumbers::validity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("13 alnum") << "ABCDEF1234567" << true;
    QTest::newRow("12 alnum") << "ABCDEF123456" << false;
    QTest::newRow("16 alnum") << "ABCDEF1234567890" << true;
    QTest::newRow("run inside other text") << "--abcdef1234567--" << true;
    QTest::newRow("broken by a dash") << "ABCDEF-1234567" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero characters") << QString(13, QChar(0)) << false;
}

void TestSerialNumbers::validity()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(KxSdk::KxDeviceControl::isValidSerialNumber(text), valid);
}

void TestSerialNumbers::writeSendsExactReport_data()
{
    QTest::addColumn<bool>("primary");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("primary 13") << true << "ABCDEF1234567" << QByteArray("ABCDEF1234567");
    QTest::newRow("primary 16 keeps 13") << true << "ABCDEF1234567890" << QByteArray("ABCDEF1234567");
    QTest::newRow("secondary") << false << "zyxw987654321" << QByteArray("zyxw987654321");
}

void TestSerialNumbers::writeSendsExactReport()
{
    QFETCH(bool, primary);
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("SN0000000001A"));
    QCOMPARE(primary ? d.device().setPrimarySerialNumber(text) : d.device().setSecondarySerialNumber(text), 0);
    const QList<QByteArray> w = featureWrites();
    QCOMPARE(w.size(), 1);
    QByteArray expected(64, '\0');
    expected[0] = 0x01;
    expected[1] = char(primary ? 0xA0 : 0xA1);
    expected[3] = 0x01;
    expected.replace(4, 13, field);
    QCOMPARE(w.first(), expected);
    auto side = ZdSim::FirmwareSide::of(QStringLiteral("SN0000000001A"));
    QCOMPARE(primary ? side->primarySerial() : side->secondarySerial(), field);
}

void TestSerialNumbers::invalidTextSendsNothing()
{
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("SN0000000001A"));
    QCOMPARE(d.device().setPrimarySerialNumber(QStringLiteral("ABCDEF123456")), -9);
    QCOMPARE(d.device().setSecondarySerialNumber(QStringLiteral("short")), -9);
    QVERIFY(featureWrites().isEmpty());
}

void TestSerialNumbers::secondaryOnlyOnZd77()
{
    for (ZdSim::Model m : {ZdSim::Model::ZD77L, ZdSim::Model::ZD77G2}) {
        Bus::instance().reset();
        KxCorePrivate d;
        arm(d, m, QStringLiteral("SN0000000002B"));
        QString s = QStringLiteral("unchanged");
        QCOMPARE(d.device().getSecondarySerialNumber(s), -11);
        QCOMPARE(s, QStringLiteral("unchanged"));
        QCOMPARE(d.device().setSecondarySerialNumber(QStringLiteral("ABCDEF1234567")), -11);
        QVERIFY(featureWrites().isEmpty());
        // The primary block exists on every model.
        QCOMPARE(d.device().getPrimarySerialNumber(s), 0);
        QCOMPARE(s, QStringLiteral("SN0000000002B"));
    }
}

void TestSerialNumbers::readGivesAllThirteenBytes()
{
    KxCorePrivate d;
    arm(d, ZdSim::Model::ZD77, QStringLiteral("SN0000000003C"));
    auto side = ZdSim::FirmwareSide::of(QStringLiteral("SN0000000003C"));
    side->setSecondarySerial(QByteArray("SHORT"));
    QString s;
    QCOMPARE(d.device().getSecondarySerialNumber(s), 0);
    QCOMPARE(s.size(), 13);
    QCOMPARE(s, QStringLiteral("SHORT") + QString(8, QChar(0)));
    const QByteArray request = featureWrites().first();
    QCOMPARE(request.left(4), bytes({0x81, 0xA1, 0x00, 0x01}, 4));
}

void TestSerialNumbers::failedReadLeavesArgument()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77, QStringLiteral("SN0000000004D"));
    c->injectFault(ZdSim::Fault::FeatureNoAnswer);
    QString s = QStringLiteral("before");
    QCOMPARE(d.device().getPrimarySerialNumber(s), -8);
    QCOMPARE(s, QStringLiteral("before"));
}

void TestSerialNumbers::saveToFlash()
{
    KxCorePrivate d;
    auto c = arm(d, ZdSim::Model::ZD77L, QStringLiteral("SN0000000005E"));
    // Queued: no caller waits for the save; a write that fails is the
    // engine's to log, and the caller is not told.
    QCOMPARE(d.device().saveToFlash(), 0);
    QTRY_COMPARE(featureWrites(), QList<QByteArray>{bytes({0x01, 0x10, 0x0F, 0x01, 0x02})});
    c->injectFault(ZdSim::Fault::FeatureWriteError);
    QCOMPARE(d.device().saveToFlash(), 0);
}

QTEST_GUILESS_MAIN(TestSerialNumbers)
#include "tst_serialnumbers.moc"
