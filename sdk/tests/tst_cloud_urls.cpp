// Cloud service addresses for each cloud type, with awkward arguments.

#include "CloudServiceUrlManager.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtTest/QtTest>
#include <functional>

namespace {
// Each cloud type has a base of its own, so an address built for the wrong type cannot compare
// equal.
const QString kOfficial = QStringLiteral("https://official.example");
const QString kTest = QStringLiteral("https://test.example");
const QString kDev = QStringLiteral("http://127.0.0.1:8123");
const QString kSite = QStringLiteral("https://site.example/");  // trailing slash is dropped
// Holds the characters that separate the parts of an address, along with a space, a percent sign,
// a plus and a letter outside ASCII.
const QString kReserved = QStringLiteral("a/b?c#d e&f=g%+\u00e9");
// The same text percent-encoded from its UTF-8 bytes: the last letter, U+00E9, becomes %C3%A9. The
// space has to be %20 and not a plus, and the percent sign itself becomes %25.
const QString kReservedEncoded = QStringLiteral("a%2Fb%3Fc%23d%20e%26f%3Dg%25%2B%C3%A9");
} // namespace

// The settings are stored once for all tests in initTestCase, while the cloud type changes from
// test to test. Both are shared by the whole process, so a test that alters the settings would
// affect those after it.
class TestCloudUrls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void domains_data();
    void domains();
    void paths_data();
    void paths();
    void reservedCharactersStayInTheirPart();
    void noTokenInAddresses();
};

void TestCloudUrls::initTestCase()
{
    CloudServiceSettings s;
    s.officialUrl = kOfficial;
    // The slash is added on purpose: domains() expects kTest without it, so a trailing slash in
    // the settings must not double the one that starts each path.
    s.testUrl = kTest + "/";
    s.devUrl = kDev;
    s.webSiteUrl = kSite;
    // The authorize rows in paths_data() spell this id out, so the two have to change together.
    s.clientId = QStringLiteral("ClientId0123456789");
    s.clientSecret = QStringLiteral("abc123");
    CloudServiceUrlManager::setSettings(s);
}

void TestCloudUrls::cleanup()
{
    // The tests that do not choose a type, such as reservedCharactersStayInTheirPart, rely on the
    // official one being current.
    CloudServiceUrlManager::setCloudType(CloudAPI::Official);
}

void TestCloudUrls::domains_data()
{
    // A plain int, so that numbers without an enumerator can be tried too.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("base");
    QTest::newRow("official") << 0 << kOfficial;
    QTest::newRow("test") << 1 << kTest;
    QTest::newRow("dev") << 2 << kDev;
    QTest::newRow("unknown 5 is production") << 5 << kOfficial;
    QTest::newRow("negative is production") << -1 << kOfficial;
}

void TestCloudUrls::domains()
{
    QFETCH(int, type);
    QFETCH(QString, base);
    // The type is set as the current one as well as passed to getDomainUrl, because the other
    // getters take no type and follow the current one.
    CloudServiceUrlManager::setCloudType(static_cast<CloudAPI::CloudType>(type));
    QCOMPARE(CloudServiceUrlManager::getDomainUrl(static_cast<CloudAPI::CloudType>(type)), base);
    QCOMPARE(CloudServiceUrlManager::getRefreshTokenUrl(), base + "/api/v2/orv/token/refresh/");
    QCOMPARE(CloudServiceUrlManager::getPlatformAccountAllUrl(), base + "/api/v3/orv/platform/accounts/?params=all&refresh=1");
    // The public web site does not depend on the cloud type.
    QCOMPARE(CloudServiceUrlManager::getMicApoGuideUrl(), QStringLiteral("https://site.example/support/faq/vLO05Pko"));
    QCOMPARE(CloudServiceUrlManager::getSoftwarePrivacyUrl(), QStringLiteral("https://site.example/software_privacy"));
    // These checks are strict, unlike the choice of base: type 5 gets the official base, yet
    // isTypeOfficial(5) must be false.
    QCOMPARE(CloudAPI::isTypeOfficial(type), type == 0);
    QCOMPARE(CloudAPI::isTypeTest(type), type == 1);
    QCOMPARE(CloudAPI::isTypeDev(type), type == 2);
}

void TestCloudUrls::paths_data()
{
    using M = CloudServiceUrlManager;
    // A row carries a function and not a finished address, because the rows are made before
    // paths() sets the cloud type and each one is built again for every type.
    QTest::addColumn<std::function<QString()>>("build");
    QTest::addColumn<QString>("path");
    // The parameter type turns each lambda into the std::function that the column holds. A lambda
    // streamed directly would have a type of its own and not match.
    auto row = [](const char* name, std::function<QString()> f, const QString& path) { QTest::newRow(name) << f << path; };

    row("plugin version", [] { return M::getPluginVersionJson(); }, "/cdn/zd77/plugin-version.json");
    row("icon builder", [] { return M::getIconBuilderUrl(); }, "/main/iconbuilder/");
    row("login", [] { return M::getOrvaneLoginUrl(); }, "/api/v2/orv/login/");
    row("revoke", [] { return M::getRevokeTokenUrl(); }, "/api/v2/orv/token/revoke/");
    row("refresh", [] { return M::getRefreshTokenUrl(); }, "/api/v2/orv/token/refresh/");
    row("profile", [] { return M::getRequestProfileUrl(); }, "/api/v2/orv/user/");
    row("request id", [] { return M::getRequestIdUrl(); }, "/api/v2/orv/authentication/request/id/");
    row("request id check", [] { return M::getFullRequestIdCheckUrl("r1"); }, "/api/v2/orv/authentication/request/id/check/r1/");
    // This address has no slash before the question mark, while the general authorize address in
    // the next row has one. The comparison is exact, so the two must not be unified.
    row("facebook authorize", [] { return M::getFaceBookAuthorizeUrl("r1"); },
        "/api/v2/orv/authorize?client_id=ClientId0123456789&request_type=orv_facebook_login&request_id=r1");
    row("authorize", [] { return M::getFullAuthorizeUrl("orv_twitch", "r1"); },
        "/api/v2/orv/authorize/?client_id=ClientId0123456789&request_type=orv_twitch&request_id=r1");
    row("accounts", [] { return M::getPlatformAccountUrl(); }, "/api/v2/orv/platform/accounts/");
    row("accounts all", [] { return M::getPlatformAccountAllUrl(); }, "/api/v3/orv/platform/accounts/?params=all&refresh=1");
    row("account", [] { return M::getFullPlatformAccountUrl("42"); }, "/api/v2/orv/platform/accounts/42/");
    row("refresh account", [] { return M::getRefreshCdnAccountTokenUrl(); }, "/api/v2/orv/platform/accounts/refresh/");
    row("platform token", [] { return M::getTwitchToken(); }, "/api/v2/orv/platform/token/");
    row("streams", [] { return M::getFullStreamsUrl("7"); }, "/api/v2/orv/streams/7/");
    // Both probes expect the same address as the streams row.
    row("youtube probe", [] { return M::getYoutubeCheckTokenInvalid("7"); }, "/api/v2/orv/streams/7/");
    row("twitch probe", [] { return M::getTwitchCheckTokenInvalid("7"); }, "/api/v2/orv/streams/7/");
    row("channel", [] { return M::getFullChannelUrl("c"); }, "/api/v2/orv/channel/c/");
    row("chat", [] { return M::getFullChatUrl("c"); }, "/api/v2/orv/related/urls/c/");
    // An empty id leaves its place empty, so two slashes stand together and are not merged.
    row("chat empty id", [] { return M::getFullChatUrl(""); }, "/api/v2/orv/related/urls//");
    row("account empty id", [] { return M::getFullPlatformAccountUrl(""); }, "/api/v2/orv/platform/accounts//");
    row("store", [] { return M::getWidgetStoreUrl(); }, "/widgetstore/corvalen/");
    row("store list", [] { return M::getWidgetStoreFullList(); }, "/api/v2/package/list/");
    row("feedback list", [] { return M::getWidgetStoreUserFeedbackFullList(); }, "/api/v2/package/user/feedback/list/");
    row("feedback of package", [] { return M::getWidgetStoreUserFeedback("p1"); }, "/api/v2/package/user/feedback/list/?package_id=p1");
    // An empty value keeps its name and equals sign in the query.
    row("feedback empty package", [] { return M::getWidgetStoreUserFeedback(""); }, "/api/v2/package/user/feedback/list/?package_id=");
    row("score", [] { return M::getWidgetStoreFeedbackScoreUrl(); }, "/api/v2/package/feedback/score/");
    row("download count", [] { return M::getWidgetStoreDownloadCountIncUrl("p1"); }, "/api/v2/package/inc_download_num/p1/");
    row("web channel", [] { return M::getWidgetStoreWebChannelUrl("en"); }, "/en/widgetstore/corvalen/widget_list_web.html/?page=allpackages");
    row("detail page", [] { return M::getWidgetStorePackageDetailInfoPage("ja", "p1"); },
        "/ja/widgetstore/corvalen/widget_detail_web.html?pkid=p1&page=allpackages");
    row("hotkey profiles", [] { return M::getWidgetStoreHotkeyProfileUrl("de"); }, "/de/widgetstore/corvalen/hotkey_list.html/");
    row("audio profiles", [] { return M::getWidgetStoreAudioProfileUrl("de"); }, "/de/widgetstore/corvalen/audio_list.html/");
    row("obs guide", [] { return M::getOBSGuideUrl(); }, "/cdn/media/OBS.pdf");
    row("reserved id in path", [] { return M::getFullStreamsUrl(kReserved); }, "/api/v2/orv/streams/" + kReservedEncoded + "/");
    row("reserved id in query", [] { return M::getWidgetStoreUserFeedback(kReserved); },
        "/api/v2/package/user/feedback/list/?package_id=" + kReservedEncoded);
    // The slash is encoded and the dots are kept, so "../x" stays one path segment and does not
    // climb a level.
    row("reserved language", [] { return M::getWidgetStoreHotkeyProfileUrl("../x"); }, "/..%2Fx/widgetstore/corvalen/hotkey_list.html/");
}

void TestCloudUrls::paths()
{
    QFETCH(std::function<QString()>, build);
    QFETCH(QString, path);
    for (int type : {0, 1, 2}) {
        CloudServiceUrlManager::setCloudType(static_cast<CloudAPI::CloudType>(type));
        // The base has no trailing slash and each path starts with one, so plain joining gives
        // exactly one slash between them.
        QCOMPARE(build(), CloudServiceUrlManager::getDomainUrl(static_cast<CloudAPI::CloudType>(type)) + path);
    }
}

void TestCloudUrls::reservedCharactersStayInTheirPart()
{
    // Parsing the address again shows where the characters ended up: an unencoded question mark or
    // hash in the id would start a query or a fragment.
    const QUrl inPath(CloudServiceUrlManager::getFullChannelUrl(kReserved));
    QVERIFY(inPath.isValid());
    QVERIFY(!inPath.hasQuery());
    QVERIFY(!inPath.hasFragment());
    QCOMPARE(inPath.host(), QStringLiteral("official.example"));

    // The second argument looks like a further parameter. Left unencoded, its ampersand would give
    // four items instead of client_id, request_type and request_id.
    const QUrl inQuery(CloudServiceUrlManager::getFullAuthorizeUrl(kReserved, "x&request_id=evil"));
    const QUrlQuery q(inQuery);
    QCOMPARE(q.queryItems().size(), 3);
    // FullyDecoded is asked for because the default form may leave some characters, such as the
    // percent sign, encoded.
    QCOMPARE(q.queryItemValue("request_type", QUrl::FullyDecoded), kReserved);
    QCOMPARE(q.queryItemValue("request_id", QUrl::FullyDecoded), QStringLiteral("x&request_id=evil"));
    QVERIFY(!inQuery.hasFragment());
}

void TestCloudUrls::noTokenInAddresses()
{
    const QString page = CloudServiceUrlManager::getWidgetStorePackageDetailInfoPage("en", "p1");
    QVERIFY(!page.contains(QLatin1String("token")));
    // The token travels in a request header, returned as a pair of name and value, and so does not
    // have to appear in an address.
    const auto header = CloudServiceUrlManager::authorizationHeader("tok-1");
    QCOMPARE(header.first, QByteArray("Authorization"));
    QCOMPARE(header.second, QByteArray("Bearer tok-1"));
    // The secret can be read through its getter, but the authorize address, which does carry the
    // client id, must not contain it.
    QCOMPARE(CloudServiceUrlManager::getCloudClientSecret(), QStringLiteral("abc123"));
    QVERIFY(!CloudServiceUrlManager::getFullAuthorizeUrl("t", "r").contains(QLatin1String("abc123")));
}

QTEST_GUILESS_MAIN(TestCloudUrls)
#include "tst_cloud_urls.moc"
