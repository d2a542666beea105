// Label translation. The table takes its texts once per process, so this
// executable has its own process: the English catalogue is installed before
// the first lookup. The German texts are read by a second run of this program
// (a fresh process) that installs the German catalogue first.
//
// Child mode: tst_profiles_labels --print-labels <locale> <key>... prints the
// lookup of every key, one per line, after installing that catalogue.

#include "profiles/results/PluginCategoryUtility.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTranslator>
#include <QtTest/QTest>

#include <cstdio>

namespace {

// Shared by main, which looks for it, and by the German test, which passes it to the child, so
// both sides stay in step.
const QString kPrintLabels = QStringLiteral("--print-labels");

// Gives a Qt resource path, for example ":/languages/language_de_DE.qm" for "de_DE"; the
// catalogues must be built into the executable.
QString catalogue(const QString& locale)
{
    return QStringLiteral(":/languages/language_%1.qm").arg(locale);
}

// The arguments still include the program path, so the locale is at index 2 and the keys start at
// 3. The size test comes first because at(2) needs that element. Exit code 2 reports a missing
// locale or a catalogue that did not load.
int printLabels(const QStringList& arguments)
{
    QTranslator translator;
    if (arguments.size() < 3 || !translator.load(catalogue(arguments.at(2))))
        return 2;
    // Must come before the loop, since the first lookup fixes the texts for the rest of the
    // process.
    QCoreApplication::installTranslator(&translator);
    for (const QString& key : arguments.mid(3)) {
        const QByteArray line = PluginCategoryUtility::getPluginNameByKey(key).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    return 0;
}

}  // namespace

// Qt Test runs initTestCase first and then the slots in declaration order, all in one process. The
// English translator is a member so that it outlives the single slots; a local one would be
// uninstalled by its destructor when initTestCase ends.
class TestProfilesLabels : public QObject
{
    Q_OBJECT

    QTranslator m_english;

private slots:
    void initTestCase()
    {
        QVERIFY(m_english.load(catalogue(QStringLiteral("en_US"))));
        QVERIFY(QCoreApplication::installTranslator(&m_english));
    }

    void lookup_data()
    {
        // The column names must match the QFETCH names in lookup().
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("scene") << "LAB_SIDEBAR_OBS_SCENE" << "Scene";
        QTest::newRow("default hot-key title") << "LAB_PANEL_HW_DEFAULT" << "Hotkeys & Widgets Default";
        QTest::newRow("two blanks kept") << "LAB_SIDEBAR_GROUP_WEBVIEW" << "Chromium  WebView";
        QTest::newRow("trailing blank kept") << "LAB_SIDEBAR_SWITCH_KNOB_PROFILE" << "Knobs Profile Switch ";
        QTest::newRow("OM channel") << "LAB_OM_MIC" << "MIC";
        QTest::newRow("AM channel twin") << "LAB_AM_MIC" << "MIC";
        QTest::newRow("AM group twin") << "LAB_SIDEBAR_GROUP_AM" << "Corvalen";
        QTest::newRow("AM action twin") << "LAB_SIDEBAR_AM_DSP_PROFILE_SWITCH" << "Switch Mic Settings";
        QTest::newRow("AM title twin") << "LAB_TITLE_AM_VOLUMEEFFECT" << "Mic Effect";
        QTest::newRow("AM sound-board player twin") << "LAB_SIDEBAR_AM_SOUNDBOARD_PLAYER" << "Soundboard Player";
        QTest::newRow("AM sound-board stop twin") << "LAB_SIDEBAR_AM_SOUNDBOARD_STOP" << "Soundboard Stop";
        QTest::newRow("uncatalogued key") << "LAB_SIDEBAR_OM_EQUALIZER" << "LAB_SIDEBAR_OM_EQUALIZER";
        // A key without a text must come back in the spelling that was asked for, so this row
        // expects the AM form and not the OM key.
        QTest::newRow("its AM spelling") << "LAB_SIDEBAR_AM_EQUALIZER" << "LAB_SIDEBAR_AM_EQUALIZER";
        QTest::newRow("other letter case") << "lab_sidebar_obs_scene" << "lab_sidebar_obs_scene";
        QTest::newRow("mixed case") << "LAB_Sidebar_OBS_SCENE" << "LAB_Sidebar_OBS_SCENE";
        QTest::newRow("key outside the table") << "LAB_OM_MIX_SWITCH_IFO1" << "LAB_OM_MIX_SWITCH_IFO1";
        QTest::newRow("AM key without a row") << "LAB_SIDEBAR_AM_MIXER1" << "LAB_SIDEBAR_AM_MIXER1";
        QTest::newRow("user title") << "My Scene" << "My Scene";
        // One trailing blank is enough to miss the key, because the lookup does not trim.
        QTest::newRow("key with a blank") << "LAB_SIDEBAR_OBS_SCENE " << "LAB_SIDEBAR_OBS_SCENE ";
        QTest::newRow("empty") << "" << "";
    }

    void lookup()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(PluginCategoryUtility::getPluginNameByKey(key), expected);
    }

    // A catalogue installed after the first lookup changes nothing.
    void textsFixedAtFirstLookup()
    {
        // Makes sure a lookup has happened before the German catalogue arrives, even when this
        // slot is run alone.
        QCOMPARE(PluginCategoryUtility::getPluginNameByKey(QStringLiteral("LAB_SIDEBAR_OBS_SCENE")),
                 QStringLiteral("Scene"));
        QTranslator german;
        QVERIFY(german.load(catalogue(QStringLiteral("de_DE"))));
        QVERIFY(QCoreApplication::installTranslator(&german));
        // Shows that German really is in effect for Qt, which asks the latest installed translator
        // first. Without this check the next comparison could pass just because the installation
        // did nothing.
        QCOMPARE(QCoreApplication::translate("QObject", "LAB_SIDEBAR_OBS_SCENE"), QStringLiteral("Szene"));
        QCOMPARE(PluginCategoryUtility::getPluginNameByKey(QStringLiteral("LAB_SIDEBAR_OBS_SCENE")),
                 QStringLiteral("Scene"));
        QCOMPARE(PluginCategoryUtility::getPluginNameByKey(QStringLiteral("LAB_AM_GAME")), QStringLiteral("GAME"));
        // Keeps German out of the slots that follow. If a check above fails and returns early, the
        // translator's destructor removes it instead.
        QCoreApplication::removeTranslator(&german);
    }

    // Under German, in a process of its own.
    void germanInFreshProcess()
    {
        const QStringList keys = {"LAB_SIDEBAR_OBS_SCENE", "LAB_OM_GAME", "LAB_AM_GAME", "My Scene"};
        QProcess child;
        // Starts this same executable again; main sees the switch and prints labels instead of
        // running the tests.
        child.start(QCoreApplication::applicationFilePath(), QStringList{kPrintLabels, "de_DE"} + keys);
        // Waits at most 30 seconds; false also covers a child that never started.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        // Every printed line ends in a newline, so four keys split into five elements, the last
        // one empty. That is why only the first four are compared below.
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n');

        // Loaded but not installed: the expected texts are read straight from the catalogue, and
        // this process stays English.
        QTranslator german;
        QVERIFY(german.load(catalogue(QStringLiteral("de_DE"))));
        const QString scene = german.translate("QObject", "LAB_SIDEBAR_OBS_SCENE");
        const QString game = german.translate("QObject", "LAB_OM_GAME");
        // Guards the comparison below: an absent text or one equal to the English would prove
        // nothing about the language used by the child.
        QVERIFY(!scene.isEmpty() && scene != QStringLiteral("Scene"));
        // The game text is expected twice, once for the OM key and once for its AM twin.
        QCOMPARE(lines.mid(0, 4), QStringList({scene, game, game, "My Scene"}));
    }

    // Every catalogue carries every key of the table, except the one that no
    // catalogue carries.
    void cataloguesCarryTheKeys_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* locale : {"en_US", "de_DE", "ja_JP", "ko_KR", "zh_CN", "zh_TW"})
            QTest::newRow(locale) << QString::fromLatin1(locale);
    }

    void cataloguesCarryTheKeys()
    {
        QFETCH(QString, locale);
        const QStringList keys = PluginCategoryUtility::labelKeys();
        QCOMPARE(keys.size(), 125);
        // The set drops duplicates, so an equal size proves that no key is listed twice. Adding a
        // key to the table means raising both numbers.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 125);

        QTranslator translator;
        QVERIFY(translator.load(catalogue(locale)));
        QStringList missing;
        for (const QString& key : keys) {
            const QByteArray source = key.toLatin1();
            const bool carried = !translator.translate("QObject", source.constData()).isEmpty();
            // The two sides differ in two cases: an ordinary key without a text, and the equalizer
            // key with one. So the list also catches a catalogue that starts to carry the
            // exception.
            if (carried != (key != QLatin1String("LAB_SIDEBAR_OM_EQUALIZER")))
                missing << key;
        }
        // Checked after the loop so that one failure names all the offending keys of the locale.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        QVERIFY(translator.translate("QObject", "LAB_SIDEBAR_AM_EQUALIZER").isEmpty());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Decided before qExec, which would otherwise try to read the switch as a test option.
    // value(1) gives an empty string when there is no argument, so a plain start runs the tests.
    if (arguments.value(1) == kPrintLabels)
        return printLabels(arguments);
    TestProfilesLabels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profiles_labels.moc"
