// The default hot-key profile of a fresh home across starts, as a user meets
// it: a ZD77 plugged at the first start, its first page shown, the program
// quit, then started twice more. After every start the hot-key store holds
// the default profile's four function keys with their own titles, pictures
// and links, and its two groups with their pictures; on the panel the groups
// show their pictures, not the plain "Group" folder, and a press of each
// function key opens that key's own link. The same holds for a ZD44 plugged
// after the ZD77 in one home: it shows the profile the ZD77's first start
// made, in that program and at the next starts. The example profile that
// the first start imports is kept with its key and its picture.

#include "PanelPictureOnTheWire.h"
#include "PanelTouch.h"
#include "RunningAppHarness.h"

#include "settings/OrvPlistFormat.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace PanelPicture;

namespace {

const QString kZd77Serial = QStringLiteral("SIMDEFPROF077");
const QString kZd44Serial = QStringLiteral("SIMDEFPROF044");
const QString kZd77Plug = QStringLiteral("zd77 %1 main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 "
                                         "touch=165 vendor=0x57")
                              .arg(kZd77Serial);
const QString kZd44Plug =
    QStringLiteral("zd44 %1 main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57").arg(kZd44Serial);

// A function key of the default profile: its place in the 2 x 2 block, and
// the title, picture and the link setting that its preset gives it. The
// links are the home's settings, none of them the open-URL action's own
// default address.
struct FunctionKey
{
    int x;
    int y;
    QString title;
    QString icon;
    QString linkSetting;
    QString link;
};

const QList<FunctionKey>& functionKeys()
{
    static const QList<FunctionKey> keys{
        {0, 0, QStringLiteral("Orvane"), QStringLiteral(":/images/default-func-key-orvane.png"),
         QStringLiteral("HomePage"), QStringLiteral("https://links.example.test/home")},
        {1, 0, QStringLiteral("ZD77"), QStringLiteral(":/images/default-func-key-zd77.png"),
         QStringLiteral("Zd77ProductPage"), QStringLiteral("https://links.example.test/zd77")},
        {0, 1, QStringLiteral("ZM55"), QStringLiteral(":/images/default-func-key-zm55.png"),
         QStringLiteral("Zm55ProductPage"), QStringLiteral("https://links.example.test/zm55")},
        {1, 1, QStringLiteral("Capture"), QStringLiteral(":/images/default-func-key-capture.png"),
         QStringLiteral("CaptureProductPage"), QStringLiteral("https://links.example.test/capture")},
    };
    return keys;
}

// The default profile's two groups on the first page: their cells and the
// pictures their presets give them.
// On the panel, each picture has a mark of its own that the plain group
// face (an orange folder over the title "Group") lacks: Spotify's green
// logo, OBS's light grey disc above the place of the title.
struct Group
{
    QString name;
    int column;
    int row;
    QString icon;
    std::function<bool(QRgb)> mark;
};

bool lightGrey(QRgb p)
{
    return qRed(p) > 150 && std::abs(qRed(p) - qGreen(p)) < 25 && std::abs(qRed(p) - qBlue(p)) < 25;
}

const QList<Group>& groups()
{
    static const QList<Group> list{
        {QStringLiteral("Spotify"), 1, 3, QStringLiteral(":/images/default-hotkey-group-spotify.gif"),
         near(QColor(30, 215, 96), 60)},
        {QStringLiteral("OBS"), 2, 3, QStringLiteral(":/images/default-hotkey-group-obs.gif"), lightGrey}};
    return list;
}

// A face's picture and title on the panel: the mark's pixels in the upper
// part of the cell, and the white ink of a title in its lower part.
struct GroupFace
{
    int markPixels = 0;
    int titlePixels = 0;
};

GroupFace groupFace(const QImage& picture, const Group& group)
{
    const QRect cell = cellBlock(group.column, group.row, 1, 1);
    const QRect upper(cell.left(), cell.top(), cell.width(), 70);
    const QRect title(cell.left(), cell.top() + 74, cell.width(), cell.height() - 74);
    return {inkIn(picture, upper, group.mark).pixels, inkIn(picture, title, whitish).pixels};
}

// Both groups show their pictures and no title.
bool groupsShown(const QImage& picture)
{
    return std::all_of(groups().cbegin(), groups().cend(), [&](const Group& group) {
        const GroupFace face = groupFace(picture, group);
        return face.markPixels > 600 && face.titlePixels < 40;
    });
}

QString describeGroups(const QImage& picture)
{
    QStringList out;
    for (const Group& group : groups()) {
        const GroupFace face = groupFace(picture, group);
        out << QStringLiteral("%1 group: %2 px of its picture's mark, %3 px of title ink")
                   .arg(group.name)
                   .arg(face.markPixels)
                   .arg(face.titlePixels);
    }
    return out.join(QStringLiteral("; "));
}

// One action of the store file, as read back.
struct StoredAction
{
    QString category;
    QString slot;
    int x = 0;
    int y = 0;
    int page = 0;
    QJsonObject payload;
};

// The actions of a profile in the home's store file: the default profile,
// or with `title` the first profile of that title (none when there is no
// such profile).
QList<StoredAction> storedProfile(const QString& configFolder, const QString& title = QString())
{
    QSettings s(configFolder + QStringLiteral("/KxHotkeyProfiles.plist"), OrvPlistFormat::format());
    const QString defaultId = s.value(QStringLiteral("App Info/DefaultHotkeyProfileId")).toString();
    QList<StoredAction> actions;
    s.beginGroup(QStringLiteral("ProfileGroup"));
    const int profiles = s.beginReadArray(QStringLiteral("ProfileArray"));
    for (int p = 0; p < profiles && actions.isEmpty(); ++p) {
        s.setArrayIndex(p);
        const bool wanted = title.isEmpty()
                                ? !defaultId.isEmpty() && s.value(QStringLiteral("profile_id")).toString() == defaultId
                                : s.value(QStringLiteral("title")).toString() == title;
        if (!wanted)
            continue;
        const int count = s.beginReadArray(QStringLiteral("plugins"));
        for (int i = 0; i < count; ++i) {
            s.setArrayIndex(i);
            actions.append({s.value(QStringLiteral("category")).toString(), s.value(QStringLiteral("slot")).toString(),
                            s.value(QStringLiteral("x")).toInt(), s.value(QStringLiteral("y")).toInt(),
                            s.value(QStringLiteral("page")).toInt(),
                            QJsonDocument::fromJson(s.value(QStringLiteral("payload")).toByteArray()).object()});
        }
        s.endArray();
    }
    s.endArray();
    s.endGroup();
    return actions;
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString firstOf(const QJsonObject& payload, const char* list)
{
    return payload.value(QLatin1String(list)).toArray().first().toString();
}

// Empty when the store holds the four function keys and the two groups as
// their presets made them, and the example profile as shipped; otherwise
// what it holds instead.
QString storeFault(const QString& configFolder)
{
    const QList<StoredAction> actions = storedProfile(configFolder);
    if (actions.isEmpty())
        return QStringLiteral("the store holds no default profile");
    QStringList faults;
    for (const FunctionKey& key : functionKeys()) {
        const auto it = std::find_if(actions.cbegin(), actions.cend(), [&](const StoredAction& a) {
            return a.slot == QLatin1String("function_key") && a.x == key.x && a.y == key.y;
        });
        if (it == actions.cend()) {
            faults << QStringLiteral("no function key at (%1, %2)").arg(key.x).arg(key.y);
            continue;
        }
        const QJsonObject& p = it->payload;
        if (it->category != QLatin1String("com.orvane.system.openurl") || firstOf(p, "titlelist") != key.title
            || firstOf(p, "iconlist") != key.icon || p.value(QStringLiteral("Url")).toString() != key.link)
            faults << QStringLiteral("function key %1 (%2, %3): %4 %5")
                          .arg(key.title)
                          .arg(key.x)
                          .arg(key.y)
                          .arg(it->category, compact(p));
    }
    for (const Group& group : groups()) {
        const auto it = std::find_if(actions.cbegin(), actions.cend(), [&](const StoredAction& a) {
            return a.category == QLatin1String("com.orvane.system.group") && a.page == 2 && a.x == group.column
                   && a.y == group.row;
        });
        if (it == actions.cend())
            faults << QStringLiteral("no group at (%1, %2)").arg(group.column).arg(group.row);
        else if (firstOf(it->payload, "iconlist") != group.icon || firstOf(it->payload, "titlelist") != QString())
            faults << QStringLiteral("group %1: %2").arg(group.icon, compact(it->payload));
    }
    // The example profile the first start imports beside it keeps its key
    // with its title and its picture, copied into the home.
    const QList<StoredAction> example = storedProfile(configFolder, QStringLiteral("VTuber+"));
    const auto volume = std::find_if(example.cbegin(), example.cend(), [](const StoredAction& a) {
        return a.category == QLatin1String("com.orvane.mixer.volume");
    });
    const QString picture = configFolder + QStringLiteral("/icon/vtuber-plus.svg");
    if (volume == example.cend())
        faults << QStringLiteral("no example profile \"VTuber+\" with its volume key");
    else if (firstOf(volume->payload, "titlelist") != QLatin1String("VTuber+")
             || firstOf(volume->payload, "iconlist") != picture || QFileInfo(picture).size() == 0)
        faults << QStringLiteral("the example profile's key: %1").arg(compact(volume->payload));
    return faults.join(QStringLiteral("; "));
}

} // namespace

class TestRunningAppDefaultProfile : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void defaultProfileKeepsItsKeys_data();
    void defaultProfileKeepsItsKeys();

private:
    // In the fresh home of m_run: the links of the function keys set and a
    // recording opener first on the PATH.
    bool prepareHome();
    // Starts the program and plugs the controller (a plug line); true once
    // the controller's panel shows its first picture (read by `panel`).
    bool startWith(const QString& plug, Watcher& panel);
    bool plugAndWait(const QString& plug, Watcher& panel);
    // Empty when the panel shows both groups with their pictures; otherwise
    // what it shows (the picture kept under `name`).
    static QString panelFault(Watcher& panel, const QString& name);
    // Empty when each function key, pressed in turn, opens its own link.
    QString linksFault(const QString& serial);
    bool quit();
    QString opened() const;
    QString state() const;

    std::unique_ptr<RunningAppHarness> m_run;
    QProcess m_app;
};

void TestRunningAppDefaultProfile::cleanup()
{
    if (m_run)
        RunningAppHarness::killIfRunning(m_app);
    m_run.reset();
}

bool TestRunningAppDefaultProfile::prepareHome()
{
    QSettings common(m_run->commonSettingFile(), OrvPlistFormat::format());
    for (const FunctionKey& key : functionKeys())
        common.setValue(QStringLiteral("DefaultProfileLinks/") + key.linkSetting, key.link);
    common.sync();
    if (common.status() != QSettings::NoError)
        return false;
    // xdg-open, as the program's opener finds it on the PATH, records the
    // links it is asked to open.
    const QString bin = m_run->root() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile script(bin + QStringLiteral("/xdg-open"));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + QFile::encodeName(m_run->root()) + "/opened.txt\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_run->prependPath(bin);
    return true;
}

bool TestRunningAppDefaultProfile::plugAndWait(const QString& plug, Watcher& panel)
{
    // The first picture is the panel composed (waitForFirstPicture); under
    // the sanitizers a connection takes half a minute.
    return m_run->command(QStringLiteral("plug ") + plug) == QStringList{QStringLiteral("ok")}
           && panel.waitFor([](const QImage&) { return true; }, 90000);
}

bool TestRunningAppDefaultProfile::startWith(const QString& plug, Watcher& panel)
{
    return m_run->start(m_app) && m_run->acceptChannel() && plugAndWait(plug, panel);
}

QString TestRunningAppDefaultProfile::panelFault(Watcher& panel, const QString& name)
{
    // The groups' pictures are animated: a picture that shows both marks
    // comes within a few frames of the composed page.
    if (panel.waitFor(groupsShown, 20000))
        return QString();
    return describeGroups(panel.picture()) + QStringLiteral("; ") + keptPicture(panel.picture(), name);
}

QString TestRunningAppDefaultProfile::linksFault(const QString& serial)
{
    QStringList expected;
    for (int key = 0; key < functionKeys().size(); ++key) {
        const QString before = opened();
        if (!pressFunctionKey(*m_run, serial, key))
            return QStringLiteral("function key %1 was not pressed").arg(key);
        expected << functionKeys().at(key).link;
        if (!LoadWait::until([&] { return opened() != before; }, 30000))
            return QStringLiteral("function key %1 opened nothing; opened so far: %2").arg(key).arg(opened());
    }
    const QStringList got = opened().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (got != expected)
        return QStringLiteral("opened %1, not %2").arg(got.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    return QString();
}

bool TestRunningAppDefaultProfile::quit()
{
    int exitCode = -2;
    return m_run->stop(m_app, &exitCode) && exitCode == 0;
}

QString TestRunningAppDefaultProfile::opened() const
{
    QFile file(m_run->root() + QStringLiteral("/opened.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString TestRunningAppDefaultProfile::state() const
{
    if (m_app.state() != QProcess::NotRunning)
        return m_run->logTail();
    return QStringLiteral("the program ended: exit code %1\n%2").arg(m_app.exitCode()).arg(m_run->logTail());
}

void TestRunningAppDefaultProfile::defaultProfileKeepsItsKeys_data()
{
    QTest::addColumn<bool>("zd44");
    QTest::newRow("ZD77") << false;
    QTest::newRow("ZD44 after a ZD77") << true;
}

void TestRunningAppDefaultProfile::defaultProfileKeepsItsKeys()
{
    QFETCH(bool, zd44);
    // Each row in a home of its own.
    m_run = std::make_unique<RunningAppHarness>();
    if (!m_run->setUpForTest())
        return;
    QVERIFY(prepareHome());
    const QString serial = zd44 ? kZd44Serial : kZd77Serial;
    const QString plug = zd44 ? kZd44Plug : kZd77Plug;
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));

    // The first start makes the default profile for the ZD77.
    Watcher zd77Panel(*m_run, kZd77Serial);
    QVERIFY2(startWith(kZd77Plug, zd77Panel), qPrintable(state()));
    QString fault = panelFault(zd77Panel, tag + QStringLiteral("-start-1-zd77"));
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("start 1: ") + fault));
    // The example profile's import, which runs beside the first page, has ended.
    QVERIFY2(m_run->waitForLog(QStringLiteral("== LEAVE ADDITION =="), 60000), qPrintable(state()));
    if (zd44) {
        // The ZD44 in its place, in the same program.
        const QString left = QStringLiteral("[SDK] Device left");
        const qsizetype leftBefore = m_run->log().count(left);
        QCOMPARE(m_run->command(QStringLiteral("unplug ") + kZd77Serial), QStringList{QStringLiteral("ok")});
        QVERIFY2(LoadWait::until([&] { return m_run->log().count(left) > leftBefore; }, 10000), qPrintable(state()));
        Watcher zd44Panel(*m_run, kZd44Serial);
        QVERIFY2(plugAndWait(kZd44Plug, zd44Panel), qPrintable(state()));
        fault = panelFault(zd44Panel, tag + QStringLiteral("-start-1-zd44"));
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("start 1, the ZD44: ") + fault));
    }
    QVERIFY2(quit(), qPrintable(state()));
    fault = storeFault(m_run->configFolder());
    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("after the first start: ") + fault));

    // The second and the third start read only what the first stored.
    for (int start = 2; start <= 3; ++start) {
        Watcher panel(*m_run, serial);
        QVERIFY2(startWith(plug, panel), qPrintable(state()));
        fault = panelFault(panel, tag + QStringLiteral("-start-%1").arg(start));
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("start %1: %2").arg(start).arg(fault)));
        if (!zd44) {
            QFile::remove(m_run->root() + QStringLiteral("/opened.txt"));
            fault = linksFault(serial);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("start %1: %2").arg(start).arg(fault)));
        }
        QVERIFY2(quit(), qPrintable(state()));
        fault = storeFault(m_run->configFolder());
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("after start %1: %2").arg(start).arg(fault)));
    }
}

QTEST_MAIN(TestRunningAppDefaultProfile)
#include "tst_running_app_default_profile.moc"
