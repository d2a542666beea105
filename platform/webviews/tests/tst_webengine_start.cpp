// The web engine started by a library before the web module (a service at
// the program's start makes its profile first): the package pages' scheme is
// still declared, with its host syntax, and the module's own start then
// finds it in place instead of coming too late.

#include "OrvWebEngineLateStart.h"
#include "OrvWebModule.h"
#include "OrvWebViews.h"

#include "ModuleFolderForTests.h"

#include <QtTest/QtTest>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

QStringList g_tooLate;
QtMessageHandler g_previous = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("Too late to register scheme")))
        g_tooLate << text;
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

class TestWebEngineStart : public QObject
{
    Q_OBJECT
private slots:
    void aServiceFirstLeavesThePackageSchemeDeclared();
};

void TestWebEngineStart::aServiceFirstLeavesThePackageSchemeDeclared()
{
    g_previous = qInstallMessageHandler(record);
    // What a streaming service does at its start.
    orvStartWebEngineLate();
    auto serviceProfile = std::make_unique<QWebEngineProfile>();
    QVERIFY(serviceProfile->isOffTheRecord());

    // Then a package page opens through the web module.
    OrvWebViews* views = OrvWebModule::views();
    QVERIFY2(views, qPrintable(OrvWebModule::unavailableReason()));
    const std::shared_ptr<OrvWebProfile> packageProfile = views->packageProfile(QStringLiteral("a.package"), QString());
    QVERIFY(packageProfile);

    const QWebEngineUrlScheme scheme = QWebEngineUrlScheme::schemeByName(kOrvPackageScheme);
    QCOMPARE(scheme.name(), QByteArray(kOrvPackageScheme));
    QCOMPARE(scheme.syntax(), QWebEngineUrlScheme::Syntax::Host);
    QVERIFY(scheme.flags().testFlag(QWebEngineUrlScheme::CorsEnabled));
    QVERIFY2(g_tooLate.isEmpty(), qPrintable(g_tooLate.join(QLatin1Char('\n'))));
    qInstallMessageHandler(g_previous);
}

QTEST_MAIN(TestWebEngineStart)

#include "tst_webengine_start.moc"
