/*
 * Tests three small helpers: the checks that sort category ids into kinds, the conversion between
 * image files and base64 text, and the shared attribute object. The category test is driven by a
 * table and runs every check on every id, while the other two walk through fixed steps. The
 * attribute test works on one process-wide instance, so its steps depend on their order: defaults
 * are read first, then changed.
 */
#include "base/Base64ImageUtility.h"
#include "base/CategoryKindChecker.h"
#include "base/KxVantorAttr.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "TestHome.h"

class TestAppCoreUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void categoryKinds_data();
    void categoryKinds();
    void base64Images();
    void attributes();

private:
    // Holds the JPEG of the image test; the folder is deleted together with the test object.
    QTemporaryDir m_tmp;
};

void TestAppCoreUtils::initTestCase()
{
    // Qt Test calls this slot before the test functions, so all of them run after the switch of
    // the home folder.
    useTemporaryHome();
}

void TestAppCoreUtils::categoryKinds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("kinds"); // the checks that hold, in check order
    QTest::newRow("youtube") << "com.orvane.youtube" << "youtube";
    // An id below a known one must match nothing, so a check by prefix would fail this row.
    QTest::newRow("youtube child") << "com.orvane.youtube.follower" << "";
    QTest::newRow("youtube capital") << "com.orvane.Youtube" << "";
    QTest::newRow("twitch") << "com.orvane.twitch" << "twitch";
    QTest::newRow("spotify") << "com.orvane.spotify" << "spotify";
    QTest::newRow("obs") << "com.orvane.obsStudio" << "obs";
    QTest::newRow("obs lower") << "com.orvane.obsstudio" << "";
    QTest::newRow("slobs") << "com.orvane.slobs" << "slobs";
    QTest::newRow("group") << "com.orvane.system.group" << "group";
    // Two different ids count as the same kind.
    QTest::newRow("multiaction") << "com.orvane.system.multiaction" << "group";
    QTest::newRow("strimora") << "com.orvane.strimora" << "str4";
    QTest::newRow("optivo") << "com.orvane.optivo" << "optivo";
    QTest::newRow("optivo ar v2") << "com.orvane.package.optivo.ar.v2" << "arv2";
    QTest::newRow("empty") << "" << "";
}

void TestAppCoreUtils::categoryKinds()
{
    QFETCH(QString, id);
    QFETCH(QString, kinds);
    // Collects every check that holds instead of testing the expected one alone. An id that
    // satisfied two checks would give "optivo,arv2" and fail a row that expects "optivo".
    QStringList held;
    if (CategoryKindChecker::isYoutubeKind(id)) held << "youtube";
    if (CategoryKindChecker::isTwitchKind(id)) held << "twitch";
    if (CategoryKindChecker::isSpotifyKind(id)) held << "spotify";
    if (CategoryKindChecker::isOBSKind(id)) held << "obs";
    if (CategoryKindChecker::isSLOBSKind(id)) held << "slobs";
    if (CategoryKindChecker::isGroupKind(id)) held << "group";
    if (CategoryKindChecker::isEcoSystemStr4Kind(id)) held << "str4";
    if (CategoryKindChecker::isEcoSystemOptivoKind(id)) held << "optivo";
    if (CategoryKindChecker::isEcoSystemOptivoArV2Kind(id)) held << "arv2";
    // No row lists "aurelo", so this check has to stay false for all the ids above.
    if (CategoryKindChecker::isEcoSystemAureloKind(id)) held << "aurelo";
    QCOMPARE(held.join(QLatin1Char(',')), kinds);
}

void TestAppCoreUtils::base64Images()
{
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    const QString jpg = m_tmp.filePath(QStringLiteral("i.jpg"));
    QVERIFY(image.save(jpg, "JPG"));

    const QString b64 = Base64ImageUtility::toBase64(jpg);
    QVERIFY(!b64.isEmpty());
    // The source was a JPEG, so the PNG signature shows that toBase64 encodes the picture anew
    // instead of passing on the file's bytes.
    QVERIFY(QByteArray::fromBase64(b64.toLatin1()).startsWith("\x89PNG"));
    const QPixmap plain = Base64ImageUtility::toPixmap(b64);
    QCOMPARE(plain.size(), QSize(7, 5));
    const QPixmap withHead = Base64ImageUtility::toPixmap(QStringLiteral("data:image/png;base64,") + b64);
    // The data head must be dropped before decoding; the pixels then equal those of the bare text.
    QCOMPARE(withHead.toImage(), plain.toImage());
    // The head is matched by case: "image/PNG" instead of "image/png" yields a null pixmap.
    QVERIFY(Base64ImageUtility::toPixmap(QStringLiteral("data:image/PNG;base64,") + b64).isNull());
    QVERIFY(Base64ImageUtility::toPixmap(QString()).isNull());
    QVERIFY(Base64ImageUtility::toPixmap(QStringLiteral("bm90IGFuIGltYWdl")).isNull());
    // Lenient decoding: line breaks and missing padding are tolerated.
    QString wrapped = b64;
    while (wrapped.endsWith(QLatin1Char('='))) wrapped.chop(1);
    wrapped.insert(10, QLatin1Char('\n'));
    QCOMPARE(Base64ImageUtility::toPixmap(wrapped).size(), QSize(7, 5));
    // A file that cannot be read gives an empty string.
    QCOMPARE(Base64ImageUtility::toBase64(m_tmp.filePath(QStringLiteral("missing.png"))), QString());
}

void TestAppCoreUtils::attributes()
{
    KxVantorAttr* a = KxVantorAttr::getInstance();
    QCOMPARE(a, KxVantorAttr::getInstance());
    // Defaults can only be seen before the first setter runs, because the instance is shared; -1
    // is the port until setPort is called.
    QCOMPARE(a->port(), -1);
    QCOMPARE(a->appLanguageString(), QStringLiteral("English"));
    QCOMPARE(a->appLanguageCode(), QStringLiteral("en"));
    QCOMPARE(a->appLangFileCode(), QStringLiteral("en_US"));
    QCOMPARE(a->appName, QStringLiteral("Orvane Corvalen"));
    QCOMPARE(a->bundleIdentifier, QStringLiteral("com.orvane.Orvane-Corvalen"));
    // The position in this table is the language index, so the order of rows matters. Each row
    // holds the display name, the short code and the code used for language files.
    const char* codes[6][3] = {{"Traditional Chinese (Taiwan)", "zh_TW", "zh_TW"}, {"English", "en", "en_US"},
                               {"Japanese", "ja", "ja_JP"}, {"Korea", "ko", "ko_KR"},
                               {"Simplified Chinese (China)", "zh_CN", "zh_CN"}, {"Deutsch (Deutschland)", "de", "de_DE"}};
    for (int i = 0; i < 6; ++i) {
        a->setAppLanguageIndex(i);
        QCOMPARE(a->appLanguageString(), QLatin1String(codes[i][0]));
        QCOMPARE(a->appLanguageCode(), QLatin1String(codes[i][1]));
        QCOMPARE(a->appLangFileCode(), QLatin1String(codes[i][2]));
    }
    // The indexes just past either end of the six languages. The previous language must not
    // linger: both strings become empty and the code becomes "unknown".
    for (int i : {6, -1}) {
        a->setAppLanguageIndex(i);
        QCOMPARE(a->appLanguageString(), QString());
        QCOMPARE(a->appLanguageCode(), QStringLiteral("unknown"));
        QCOMPARE(a->appLangFileCode(), QString());
    }
    // Index 1 is English, the default, so the shared instance does not keep the invalid index.
    a->setAppLanguageIndex(1);
    a->setPort(51234);
    QCOMPARE(a->port(), 51234);
    // Only the end is compared, so the folder in front of it may vary.
    QVERIFY(KxVantorAttr::getKxProfileSettingsPath().endsWith(QStringLiteral("/KxHotkeyProfiles.plist")));
}

// The image test creates QPixmap objects, which need a GUI application; the guiless main would not
// provide one.
QTEST_MAIN(TestAppCoreUtils)
#include "tst_appcoreutils.moc"
