// Synthetic keys: the key table, the recorder, and the XTest backend against
// a real X server (with-x.sh), read back by orv_test_xclient; without a
// display nothing is posted and one warning is logged for the process.

#include "AuxKeyPoster.h"
#include "KeyEventPoster.h"
#include "../../../testing/xclient/XTestClient.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QCoreApplication>
#include <QtTest/QtTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

namespace {

int g_keyEventWarnings = 0;
QtMessageHandler g_previous = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "orv.platform.keyevents") == 0)
        ++g_keyEventWarnings;
    if (g_previous)
        g_previous(type, context, message);
}

using Event = KeyEventPoster::Event;

} // namespace

class TestKeyEvents : public QObject
{
    Q_OBJECT

private slots:
    void keyTable_data();
    void keyTable();
    void recorderTakesThePostsWhileItLives();
    void withoutDisplayNothingIsPostedAndOneWarning();
    void modifiersAroundTheKeyReachTheFocusedClient();
    void keysymMissingFromTheKeymapIsBoundToASpareKeycode();
    void keypadDigitsReadAsDigitsWithNumLockOff_data();
    void keypadDigitsReadAsDigitsWithNumLockOff();
    void auxPressIsDownThenUp_data();
    void auxPressIsDownThenUp();
    void auxConnectionOpensOnceAndRetriesAfterAFailure();
    void auxWithoutDisplayPostsNothingAndTriesAgain();
    void auxVolumeUpReachesTheFocusedClient();
    void keysFollowALayoutLoadedBetweenPresses_data();
    void keysFollowALayoutLoadedBetweenPresses();
    void spareKeycodeIsBoundOnceAndAgainAfterALayoutLoad();
    void keyHeldWhenTheProgramQuitsIsReleasedAndItsKeycodeGivenBack();
    void anotherProgramsBindingOnALentKeycodeStays();
    void keysArriveAsRecordedWhicheverGroupIsLocked_data();
    void keysArriveAsRecordedWhicheverGroupIsLocked();

private:
    bool hasDisplay() const { return !qEnvironmentVariableIsEmpty("DISPLAY"); }
    bool startClient(QProcess& client, const QStringList& more = {});
    // The client's lines until `count` lines came (at most 10 s).
    QStringList readLines(QProcess& client, int count);
    // Posts the key down and up with `flags`; the key's own two lines the
    // client printed, the modifiers' left out.
    QStringList pressKey(XTestKeyEventBackend& backend, QProcess& client, int vk, quint64 flags);
};

void TestKeyEvents::keyTable_data()
{
    QTest::addColumn<int>("vk");
    QTest::addColumn<uint>("keysym");
    QTest::newRow("V") << 9 << uint('v');
    QTest::newRow("A") << 0 << uint('a');
    QTest::newRow("main row 1") << 18 << uint('1');
    QTest::newRow("backquote") << 50 << uint('`');
    QTest::newRow("quote") << 39 << uint('\'');
    QTest::newRow("Return") << 36 << 0xff0du;
    QTest::newRow("keypad Enter") << 76 << 0xff8du;
    QTest::newRow("keypad 1") << 83 << 0xffb1u;
    QTest::newRow("keypad 8") << 91 << 0xffb8u;
    QTest::newRow("keypad plus") << 69 << 0xffabu;
    QTest::newRow("keypad equals") << 81 << 0xffbdu;
    QTest::newRow("Command key") << 55 << 0xffe3u;
    QTest::newRow("Control key") << 59 << 0xffebu;
    QTest::newRow("F1") << 122 << 0xffbeu;
    QTest::newRow("F5") << 96 << 0xffc2u;
    QTest::newRow("F20") << 90 << 0xffd1u;
    QTest::newRow("Left") << 123 << 0xff51u;
    QTest::newRow("no such key") << 10 << 0u;
}

void TestKeyEvents::keyTable()
{
    QFETCH(int, vk);
    QFETCH(uint, keysym);
    QCOMPARE(XTestKeyEventBackend::keysymOf(vk), keysym);
}

void TestKeyEvents::recorderTakesThePostsWhileItLives()
{
    const Event down{9, true, KeyEventPoster::kCommandFlag, KeyEventPoster::kHidTap, KeyEventPoster::kPrivateState};
    const Event up{9, false, 0, KeyEventPoster::kHidTap, KeyEventPoster::kPrivateState};
    {
        KeyEventRecorder recorder;
        KeyEventPoster::post(down);
        KeyEventPoster::post(up);
        QCOMPARE(recorder.events(), (QList<Event>{down, up}));
        QVERIFY(recorder.posted().at(1).atNs >= recorder.posted().at(0).atNs);
    }
    KeyEventRecorder second;
    QVERIFY(second.events().isEmpty());
    QCOMPARE(KeyEventPoster::describe(down), QStringLiteral("vk 9 down flags 0x100000 tap 0 source -1"));
}

void TestKeyEvents::withoutDisplayNothingIsPostedAndOneWarning()
{
    if (hasDisplay())
        QSKIP("runs without a display (platform_tst_keyevents_nodisplay)");
    g_previous = qInstallMessageHandler(countWarnings);
    XTestKeyEventBackend backend;
    backend.post({9, true, KeyEventPoster::kCommandFlag});
    backend.post({9, false});
    XTestKeyEventBackend another;
    another.post({76, true});
    qInstallMessageHandler(g_previous);
    QCOMPARE(g_keyEventWarnings, 1);
}

bool TestKeyEvents::startClient(QProcess& client, const QStringList& more)
{
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(ORV_TEST_XCLIENT), QStringList{QStringLiteral("--keys")} + more);
    return client.waitForStarted(5000) && readLines(client, 1) == QStringList{QStringLiteral("ready")};
}

QStringList TestKeyEvents::readLines(QProcess& client, int count)
{
    QStringList lines;
    // The client itself waits up to 20 s for its window's focus on a busy machine.
    QDeadlineTimer deadline(25000);
    while (lines.size() < count && !deadline.hasExpired()) {
        if (!client.canReadLine())
            client.waitForReadyRead(100);
        while (client.canReadLine() && lines.size() < count)
            lines.append(QString::fromLatin1(client.readLine()).trimmed());
    }
    return lines;
}

QStringList TestKeyEvents::pressKey(XTestKeyEventBackend& backend, QProcess& client, int vk, quint64 flags)
{
    backend.post({vk, true, flags});
    backend.post({vk, false, flags});
    QStringList key;
    for (int i = 0; i < 20 && key.size() < 2; ++i) {
        const QStringList line = readLines(client, 1);
        if (line.isEmpty())
            break;
        if (!line.first().contains(QLatin1String(" 0xffe")))
            key.append(line.first());
    }
    return key;
}

void TestKeyEvents::modifiersAroundTheKeyReachTheFocusedClient()
{
    if (!hasDisplay())
        QSKIP("needs the X server of with-x.sh");
    QProcess client;
    QVERIFY(startClient(client));
    XTestKeyEventBackend backend;
    backend.post({9, true, KeyEventPoster::kCommandFlag | KeyEventPoster::kShiftFlag});
    backend.post({9, false});
    // Control and Shift go down before V, and up again after it.
    const QStringList lines = readLines(client, 6);
    QCOMPARE(lines,
             (QStringList{QStringLiteral("press 0xffe3 0x0"), QStringLiteral("press 0xffe1 0x4"),
                          QStringLiteral("press 0x76 0x5"), QStringLiteral("release 0xffe1 0x5"),
                          QStringLiteral("release 0xffe3 0x4"), QStringLiteral("release 0x76 0x0")}));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

void TestKeyEvents::keysymMissingFromTheKeymapIsBoundToASpareKeycode()
{
    if (!hasDisplay())
        QSKIP("needs the X server of with-x.sh");
    // Takes keypad plus out of the display's keymap.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(c));
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0xffab);
    QVERIFY(codes);
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, quint8(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    QVERIFY(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    const QList<xcb_keysym_t> none(perCode, 0);
    for (int i = 0; codes[i] != XCB_NO_SYMBOL; ++i)
        xcb_change_keyboard_mapping(c, 1, codes[i], quint8(perCode), none.constData());
    std::free(codes);
    std::free(mapping);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_key_symbols_free(symbols);
    xcb_disconnect(c);

    QProcess client;
    QVERIFY(startClient(client));
    XTestKeyEventBackend backend;
    backend.post({69, true});
    backend.post({69, false});
    QCOMPARE(readLines(client, 2), (QStringList{QStringLiteral("press 0xffab 0x0"), QStringLiteral("release 0xffab 0x0")}));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

void TestKeyEvents::keypadDigitsReadAsDigitsWithNumLockOff_data()
{
    QTest::addColumn<int>("vk");
    QTest::addColumn<QString>("keysym");
    const int codes[] = {82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
    for (int digit = 0; digit < 10; ++digit)
        QTest::addRow("keypad %d", digit) << codes[digit] << QStringLiteral("0x%1").arg(0xffb0 + digit, 0, 16);
    QTest::newRow("keypad decimal point") << 65 << QStringLiteral("0xffae");
    // Keys of the first level stay on their own keycode.
    QTest::newRow("keypad plus") << 69 << QStringLiteral("0xffab");
    QTest::newRow("keypad enter") << 76 << QStringLiteral("0xff8d");
}

// The keypad's digits and decimal point share their keys with KP_End,
// KP_Down, ..., KP_Delete, which the keys give with Num Lock off (as on
// Xvfb): the window reads the digit all the same, whatever the client reads
// the keymap with.
void TestKeyEvents::keypadDigitsReadAsDigitsWithNumLockOff()
{
    if (!hasDisplay())
        QSKIP("needs the X server of with-x.sh");
    QFETCH(int, vk);
    QFETCH(QString, keysym);
    QProcess client;
    QVERIFY(startClient(client));
    XTestKeyEventBackend backend;
    backend.post({vk, true});
    backend.post({vk, false});
    QCOMPARE(readLines(client, 2),
             (QStringList{QStringLiteral("press %1 0x0").arg(keysym), QStringLiteral("release %1 0x0").arg(keysym)}));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

void TestKeyEvents::auxPressIsDownThenUp_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<quint32>("down");
    QTest::newRow("play") << 16 << quint32(0x00100A00);
    QTest::newRow("mute") << 7 << quint32(0x00070A00);
    QTest::newRow("volume up: only the state byte") << 0 << quint32(0x00000A00);
}

void TestKeyEvents::auxPressIsDownThenUp()
{
    QFETCH(int, code);
    QFETCH(quint32, down);
    AuxKeyRecorder recorder;
    AuxKeyPoster::pressAuxKey(quint8(code));
    QCOMPARE(recorder.events(),
             (QList<AuxKeyPoster::Event>{{14, 8, down}, {14, 8, (down & 0xFFFF0000u) | 0x0B00u}}));
}

void TestKeyEvents::auxConnectionOpensOnceAndRetriesAfterAFailure()
{
    AuxKeyRecorder recorder;
    recorder.setOpenSucceeds(false);
    AuxKeyPoster::pressAuxKey(AuxKeyPoster::kPlay);
    QVERIFY(recorder.events().isEmpty());
    QVERIFY(!AuxKeyPoster::isOpen());
    QCOMPARE(recorder.openCount(), 2); // each of the two posts tried
    recorder.setOpenSucceeds(true);
    AuxKeyPoster::pressAuxKey(AuxKeyPoster::kPlay);
    AuxKeyPoster::pressAuxKey(AuxKeyPoster::kNext);
    QCOMPARE(recorder.openCount(), 3);
    QVERIFY(AuxKeyPoster::isOpen());
    QCOMPARE(recorder.events().size(), 4);
}

void TestKeyEvents::auxWithoutDisplayPostsNothingAndTriesAgain()
{
    if (hasDisplay())
        QSKIP("runs without a display (platform_tst_keyevents_nodisplay)");
    XTestAuxKeyBackend backend;
    QVERIFY(!backend.open());
    backend.post({14, 8, AuxKeyPoster::data1Of(AuxKeyPoster::kPlay, AuxKeyPoster::kKeyDownState)});
    QVERIFY(!backend.open());
    // The process's own backend: nothing opens, nothing breaks.
    AuxKeyPoster::pressAuxKey(AuxKeyPoster::kSoundUp);
    QVERIFY(!AuxKeyPoster::isOpen());
    AuxKeyPoster::pressAuxKey(AuxKeyPoster::kSoundUp);
    QVERIFY(!AuxKeyPoster::isOpen());
}

void TestKeyEvents::auxVolumeUpReachesTheFocusedClient()
{
    if (!hasDisplay())
        QSKIP("needs the X server of with-x.sh");
    QProcess client;
    QVERIFY(startClient(client));
    AuxKeyPoster::pressAuxKey(AuxKeyPoster::kSoundUp);
    QVERIFY(AuxKeyPoster::isOpen());
    AuxKeyPoster::pressAuxKey(AuxKeyPoster::kMute);
    QCOMPARE(readLines(client, 4),
             (QStringList{QStringLiteral("press 0x1008ff13 0x0"), QStringLiteral("release 0x1008ff13 0x0"),
                          QStringLiteral("press 0x1008ff12 0x0"), QStringLiteral("release 0x1008ff12 0x0")}));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

void TestKeyEvents::keysFollowALayoutLoadedBetweenPresses_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("vk");
    QTest::addColumn<quint64>("flags");
    // What the window reads for the key, before and after the change.
    QTest::addColumn<QString>("pressed");
    const quint64 command = KeyEventPoster::kCommandFlag;
    const quint64 shift = KeyEventPoster::kShiftFlag;
    QTest::newRow("A/Q swapped, Ctrl+Shift+A") << "swap-aq" << 0 << (command | shift) << "press 0x61 0x5";
    QTest::newRow("A/Q swapped, Ctrl+Q") << "swap-aq" << 12 << command << "press 0x71 0x4";
    QTest::newRow("A/Q swapped, bare keypad 1") << "swap-aq" << 83 << quint64(0) << "press 0xffb1 0x0";
    // The digits only on the Shift level of the digit row: on a key of
    // their own, without Shift.
    QTest::newRow("AZERTY, Ctrl+1") << "azerty" << 18 << command << "press 0x31 0x4";
    QTest::newRow("AZERTY, Shift+2") << "azerty" << 19 << shift << "press 0x32 0x1";
    QTest::newRow("AZERTY, Ctrl+W") << "azerty" << 13 << command << "press 0x77 0x4";
    QTest::newRow("AZERTY, bare keypad 1") << "azerty" << 83 << quint64(0) << "press 0xffb1 0x0";
    // Layouts as setxkbmap loads them (xkb-data's French and German).
    QTest::newRow("setxkbmap fr, Ctrl+Shift+A") << "setxkbmap:fr" << 0 << (command | shift) << "press 0x61 0x5";
    QTest::newRow("setxkbmap fr, Ctrl+1") << "setxkbmap:fr" << 18 << command << "press 0x31 0x4";
    QTest::newRow("setxkbmap de, Ctrl+Z") << "setxkbmap:de" << 6 << command << "press 0x7a 0x4";
    // The same layout again: the spare keycode bound for keypad 1 is empty.
    QTest::newRow("reloaded, bare keypad 1") << "us" << 83 << quint64(0) << "press 0xffb1 0x0";
}

// One connection, as the running program keeps it: a key pressed, another
// program loads a keyboard mapping, the key pressed again. The window reads
// the same key and modifiers both times.
void TestKeyEvents::keysFollowALayoutLoadedBetweenPresses()
{
    if (!hasDisplay())
        QSKIP("needs the X server of with-x.sh");
    QFETCH(QString, layout);
    QFETCH(int, vk);
    QFETCH(quint64, flags);
    QFETCH(QString, pressed);
    auto restore = qScopeGuard([] { QCOMPARE(loadXKeymap(QStringLiteral("us")), QString()); });
    QProcess client;
    QVERIFY(startClient(client));
    XTestKeyEventBackend backend;
    const QString released = QString(pressed).replace(QLatin1String("press"), QLatin1String("release"));
    QCOMPARE(pressKey(backend, client, vk, flags), (QStringList{pressed, released}));
    QCOMPARE(loadXKeymap(layout), QString());
    QCOMPARE(pressKey(backend, client, vk, flags), (QStringList{pressed, released}));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

// The binding of a spare keycode is itself a change of the mapping, which
// the server announces to this connection too: it is made once for three
// presses in a row, not again at each, and undone once they are over; a
// layout that another program loads meanwhile empties the keycode, which
// is then bound anew and undone once only. Whether the load comes before
// the first undoing is the machine's pace: either way the keymap ends as
// the layout loaded left it.
void TestKeyEvents::spareKeycodeIsBoundOnceAndAgainAfterALayoutLoad()
{
    if (!hasDisplay())
        QSKIP("needs the X server of with-x.sh");
    // No spare keycode bound by earlier cases.
    QCOMPARE(loadXKeymap(QStringLiteral("us")), QString());
    const QString loaded = xmodmapKeymap();
    QVERIFY(!loaded.isEmpty());
    QProcess client;
    QVERIFY(startClient(client, {QStringLiteral("--mappings")}));
    XTestKeyEventBackend backend;
    static const QRegularExpression spare(QStringLiteral("^mapping \\d+ 1$"));
    static const QRegularExpression whole(QStringLiteral("^mapping 8 248$"));
    QStringList lines;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            backend.post({83, true});
            backend.post({83, false});
        }
        // The binding's notice, then the six keys.
        lines += readLines(client, 7);
        if (round == 0)
            QCOMPARE(loadXKeymap(QStringLiteral("us")), QString());
    }
    const qsizetype load = lines.indexOf(QStringLiteral("mapping 8 248"));
    QVERIFY2(load == 7 || load == 8, qPrintable(lines.join(QLatin1Char('\n'))));
    // The last keys, and the last binding undone.
    lines += readLines(client, int(load) + 9 - int(lines.size()));
    const QString all = lines.join(QLatin1Char('\n'));
    QCOMPARE(lines.filter(whole).size(), 1);
    QCOMPARE(lines.filter(QStringLiteral("press 0xffb1 0x0")).size(), 6);
    QCOMPARE(lines.filter(QStringLiteral("release 0xffb1 0x0")).size(), 6);
    // Bound, six keys, (undone,) the load, bound, six keys, undone.
    QVERIFY2(lines.at(0).contains(spare) && (load == 7 || lines.at(7).contains(spare))
                 && lines.at(load + 1).contains(spare) && lines.last().contains(spare) && lines.size() == load + 9,
             qPrintable(all));
    QCOMPARE(xmodmapKeymap(), loaded);
    // Nothing more comes: the next line is a key pressed now.
    backend.post({96, true});
    QCOMPARE(readLines(client, 1), QStringList{QStringLiteral("press 0xffc2 0x0")});
    backend.post({96, false});
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

// A program that quits while it holds a key down that its keymap lacks (W
// in the second group of us and ru): the key is released where it went
// down, and the keycode lent to it is given back before the program ends.
void TestKeyEvents::keyHeldWhenTheProgramQuitsIsReleasedAndItsKeycodeGivenBack()
{
    if (!hasDisplay())
        QSKIP("needs the X server of with-x.sh");
    auto restore = qScopeGuard([] { QVERIFY(loadFirstKeymapAgain()); });
    QVERIFY(loadTwoLayouts(1));
    const QString before = xmodmapKeymap();
    QVERIFY(!before.isEmpty());
    QProcess client;
    QVERIFY(startClient(client, {QStringLiteral("--xkb")}));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--hold-key-and-quit"), QStringLiteral("13")});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(xmodmapKeymap(), before);
    QCOMPARE(readLines(client, 2),
             (QStringList{QStringLiteral("press 0x77 0x2000"), QStringLiteral("release 0x77 0x2000")}));
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

namespace {

// The keycode of the line of `xmodmap -pke` that gives only `keysym` (a
// name), as a keycode bound to one keysym does; 0 when none does.
int keycodeInKeymap(const QString& keymap, const QString& keysym)
{
    for (const QString& line : keymap.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() > 3 && words.at(0) == QLatin1String("keycode")
            && std::all_of(words.begin() + 3, words.end(),
                           [&](const QString& w) { return w == keysym || w == QLatin1String("NoSymbol"); }))
            return words.at(1).toInt();
    }
    return 0;
}

} // namespace

// W in the second group of us and ru goes on a lent keycode; while it is
// held, another program binds that keycode to F24. The keycode is not
// given back over that program's binding: once Q, lent a keycode after W,
// has had its keycode given back, the keycode still gives F24.
void TestKeyEvents::anotherProgramsBindingOnALentKeycodeStays()
{
    if (!hasDisplay())
        QSKIP("needs the X server of with-x.sh");
    auto restore = qScopeGuard([] { QVERIFY(loadFirstKeymapAgain()); });
    QVERIFY(loadTwoLayouts(1));
    XTestKeyEventBackend backend;
    QVERIFY(backend.post({13, true}));
    const int w = keycodeInKeymap(xmodmapKeymap(), QStringLiteral("w"));
    QVERIFY(w > 0);
    QProcess xmodmap;
    xmodmap.start(QStringLiteral("xmodmap"), {QStringLiteral("-e"), QStringLiteral("keycode %1 = F24").arg(w)});
    QVERIFY(xmodmap.waitForFinished(10000) && xmodmap.exitCode() == 0);
    QVERIFY(backend.post({13, false}));
    QVERIFY(backend.post({12, true}));
    QVERIFY(backend.post({12, false}));
    const int q = keycodeInKeymap(xmodmapKeymap(), QStringLiteral("q"));
    QVERIFY(q > 0 && q != w);
    QString keymap;
    QVERIFY(
        QTest::qWaitFor([&] { return keycodeInKeymap(keymap = xmodmapKeymap(), QStringLiteral("q")) == 0; }, 10000));
    QCOMPARE(keycodeInKeymap(keymap, QStringLiteral("F24")), w);
}

void TestKeyEvents::keysArriveAsRecordedWhicheverGroupIsLocked_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("vk");
    QTest::addColumn<quint64>("flags");
    // The key's keysym and the modifiers the window reads with it.
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<uint>("modifiers");
    const quint64 command = KeyEventPoster::kCommandFlag;
    const quint64 shift = KeyEventPoster::kShiftFlag;
    const quint64 option = KeyEventPoster::kOptionFlag;
    for (int group : {0, 1}) {
        const char* name = group == 0 ? "us" : "ru";
        QTest::addRow("%s: Ctrl+C", name) << group << 8 << command << uint('c') << 0x4u;
        QTest::addRow("%s: bare A", name) << group << 0 << quint64(0) << uint('a') << 0x0u;
        QTest::addRow("%s: Ctrl+Shift+A", name) << group << 0 << (command | shift) << uint('a') << 0x5u;
        QTest::addRow("%s: Ctrl+V", name) << group << 9 << command << uint('v') << 0x4u;
        QTest::addRow("%s: Ctrl+1", name) << group << 18 << command << uint('1') << 0x4u;
        QTest::addRow("%s: keypad Enter", name) << group << 76 << quint64(0) << 0xff8du << 0x0u;
        QTest::addRow("%s: F5", name) << group << 96 << quint64(0) << 0xffc2u << 0x0u;
        // Alt and Shift together switch the group on this keyboard: Alt
        // pressed while Shift is held is the switch, not the modifier, as
        // on the keyboard itself; the user's group stays all the same.
        QTest::addRow("%s: Alt+Shift+A", name) << group << 0 << (option | shift) << uint('a') << 0x1u;
    }
}

// A keyboard with two layouts (us and ru, Alt+Shift switching them), one
// of its groups locked as the user's switch leaves it: the window, reading
// keys as an XKB toolkit does (the group the event carries), reads the
// recorded key and modifiers in either group, and the group stays the
// user's.
void TestKeyEvents::keysArriveAsRecordedWhicheverGroupIsLocked()
{
    if (!hasDisplay())
        QSKIP("needs the X server of with-x.sh");
    QFETCH(int, group);
    QFETCH(int, vk);
    QFETCH(quint64, flags);
    QFETCH(uint, keysym);
    QFETCH(uint, modifiers);
    auto restore = qScopeGuard([] { QVERIFY(loadFirstKeymapAgain()); });
    QVERIFY(loadTwoLayouts(group));
    QProcess client;
    QVERIFY(startClient(client, {QStringLiteral("--xkb")}));
    XTestKeyEventBackend backend;
    const QStringList key = pressKey(backend, client, vk, flags);
    QCOMPARE(key.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QStringList words = key.at(i).split(QLatin1Char(' '));
        QCOMPARE(words.size(), 3);
        QCOMPARE(words.at(0), i == 0 ? QStringLiteral("press") : QStringLiteral("release"));
        QCOMPARE(words.at(1), QStringLiteral("0x%1").arg(keysym, 0, 16));
        QCOMPARE(words.at(2).toUInt(nullptr, 16) & 0xffu, modifiers);
    }
    QCOMPARE(lockedXGroup(), group);
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(5000));
}

int main(int argc, char** argv)
{
    // The program of keyHeldWhenTheProgramQuits...: presses the key of a
    // virtual key code through the process's poster and returns.
    if (argc == 3 && qstrcmp(argv[1], "--hold-key-and-quit") == 0)
        return KeyEventPoster::post({std::atoi(argv[2]), true}) ? 0 : 1;
    QCoreApplication app(argc, argv);
    TestKeyEvents test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_keyevents.moc"
