#include "base/UrlSchemeCodecUtility.h"

#include <QtTest>

using U = UrlSchemeCodecUtility;
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
std::optional<QString> none()
{
    return std::nullopt;
}
} // namespace

class TestUrlScheme : public QObject
{
    Q_OBJECT

private slots:
    void launchParameter_data();
    void launchParameter();
    void sharedMemory_data();
    void sharedMemory();
    void extractors_data();
    void extractors();
    void hasPattern_data();
    void hasPattern();
};

void TestUrlScheme::launchParameter_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<std::optional<QString>>("link");
    const QString pkg = QStringLiteral("corvalen://package/install/abc");
    QTest::newRow("marker and package link") << "--url_protocol=" + pkg << std::optional<QString>(pkg);
    QTest::newRow("bare link") << pkg << std::optional<QString>(pkg);
    QTest::newRow("hotkey link") << QStringLiteral("--url_protocol=corvalen://profile/hotkey/install/p1")
                                 << std::optional<QString>(QStringLiteral("corvalen://profile/hotkey/install/p1"));
    QTest::newRow("audio link") << QStringLiteral("corvalen://profile/audio_effect/install/a")
                                << std::optional<QString>(QStringLiteral("corvalen://profile/audio_effect/install/a"));
    QTest::newRow("other path") << QStringLiteral("--url_protocol=corvalen://settings/open") << none();
    QTest::newRow("wrong scheme") << QStringLiteral("--url_protocol=http://package/install/abc") << none();
    QTest::newRow("capital scheme") << QStringLiteral("Corvalen://package/install/abc") << none();
    QTest::newRow("empty") << QString() << none();
    QTest::newRow("marker only") << QStringLiteral("--url_protocol=") << none();
    QTest::newRow("marker not at start") << QStringLiteral("x--url_protocol=") + pkg << none();
    QTest::newRow("over-long") << "--url_protocol=" + pkg + QString(5000, QLatin1Char('a')) << none();
}

void TestUrlScheme::launchParameter()
{
    QFETCH(QString, parameter);
    QFETCH(std::optional<QString>, link);
    QCOMPARE(U::getUrlSchemeDataFromLaunchParameter(parameter), link);
}

void TestUrlScheme::sharedMemory_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("link");
    const QString hk = QStringLiteral("corvalen://profile/hotkey/install/p1");
    QTest::newRow("message") << "message from other instance," + hk + "," << std::optional<QString>(hk);
    QTest::newRow("trailing bytes") << "message from other instance," + hk + QString::fromLatin1(",\0old", 5)
                                    << std::optional<QString>(hk);
    QTest::newRow("wake-up only") << QStringLiteral("message from other instance.") << none();
    QTest::newRow("empty") << QString() << none();
    QTest::newRow("link with comma") << QStringLiteral("message from other instance,corvalen://package/install/a,b,")
                                     << std::optional<QString>(QStringLiteral("corvalen://package/install/a"));
    QTest::newRow("missing closing comma") << "message from other instance," + hk << none();
}

void TestUrlScheme::sharedMemory()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, link);
    QCOMPARE(U::getUrlSchemeDataFromSharedMemory(text), link);
}

void TestUrlScheme::extractors_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<std::optional<QString>>("package");
    QTest::addColumn<std::optional<QString>>("hotkey");
    QTest::addColumn<std::optional<QString>>("audio");
    const auto some = [](const char* s) { return std::optional<QString>(QString::fromLatin1(s)); };
    QTest::newRow("package id") << "corvalen://package/install/abc" << some("abc") << none() << none();
    QTest::newRow("uuid-like id") << "corvalen://package/install/com.orvane.pkg-1_2" << some("com.orvane.pkg-1_2")
                                  << none() << none();
    QTest::newRow("prefix alone") << "corvalen://package/install/" << some("") << none() << none();
    QTest::newRow("hotkey") << "corvalen://profile/hotkey/install/h-1" << none() << some("h-1") << none();
    QTest::newRow("audio") << "corvalen://profile/audio_effect/install/a1" << none() << none() << some("a1");
    QTest::newRow("dot-dot") << "corvalen://package/install/../../x" << none() << none() << none();
    QTest::newRow("dot-dot alone") << "corvalen://package/install/.." << none() << none() << none();
    QTest::newRow("percent-encoded dot-dot") << "corvalen://package/install/%2e%2e%2fx" << none() << none() << none();
    QTest::newRow("slash in id") << "corvalen://profile/hotkey/install/a/b" << none() << none() << none();
    QTest::newRow("leading dot") << "corvalen://package/install/.hidden" << none() << none() << none();
    QTest::newRow("query") << "corvalen://package/install/a?x=1" << none() << none() << none();
    QTest::newRow("blank") << "corvalen://package/install/a b" << none() << none() << none();
    QTest::newRow("trailing newline") << "corvalen://package/install/abc\n" << none() << none() << none();
    QTest::newRow("trailing newline, hotkey") << "corvalen://profile/hotkey/install/h-1\n" << none() << none() << none();
    QTest::newRow("trailing carriage return") << "corvalen://profile/audio_effect/install/a1\r" << none() << none() << none();
    QTest::newRow("over-long id") << QStringLiteral("corvalen://package/install/") + QString(129, QLatin1Char('a')) << none() << none() << none();
    QTest::newRow("longest id") << QStringLiteral("corvalen://package/install/") + QString(128, QLatin1Char('a'))
                                << std::optional<QString>(QString(128, QLatin1Char('a'))) << none() << none();
    QTest::newRow("prefix in the middle") << "message from other instance,corvalen://package/install/a," << none()
                                          << none() << none();
    QTest::newRow("wrong scheme") << "corvalenx://package/install/a" << none() << none() << none();
}

void TestUrlScheme::extractors()
{
    QFETCH(QString, data);
    QFETCH(std::optional<QString>, package);
    QFETCH(std::optional<QString>, hotkey);
    QFETCH(std::optional<QString>, audio);
    QCOMPARE(U::getPackageIdFromUrlSchemeData(data), package);
    QCOMPARE(U::getHotkeyProfileInfoFromUrlSchemeData(data), hotkey);
    QCOMPARE(U::getAudioProfileInfoFromUrlSchemeData(data), audio);
}

void TestUrlScheme::hasPattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("has");
    QTest::newRow("shared-memory message") << "message from other instance,corvalen://package/install/a," << true;
    QTest::newRow("audio") << "corvalen://profile/audio_effect/install/" << true;
    QTest::newRow("capital") << "Corvalen://package/install/a" << false;
    QTest::newRow("empty") << "" << false;
}

void TestUrlScheme::hasPattern()
{
    QFETCH(QString, text);
    QFETCH(bool, has);
    QCOMPARE(U::hasPattern(text), has);
}

QTEST_GUILESS_MAIN(TestUrlScheme)
#include "tst_urlscheme.moc"
