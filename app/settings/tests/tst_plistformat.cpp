/*
 * Checks the settings format behind OrvPlistFormat from three sides: through QSettings objects on
 * temporary files, through its own parse and serialize on bytes in memory, and through plistlib,
 * reached with PlistPy, as an independent reader and writer. Qt Test runs the slots in the order
 * they are declared, and one pair depends on it: roundTrip leaves its values in a shared file and
 * notes what plistlib should find there, and plistlibSeesTypes then compares the two. The
 * remaining cases make files or byte arrays of their own. The later ones deal with input the
 * format refuses and check that the refused bytes are not lost.
 */
#include "settings/OrvPlistFormat.h"
#include "PlistPy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

class TestPlistFormat : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the shared file is still there when a later slot reads
    // it; the folder goes away with the object.
    QTemporaryDir m_dir;
    // Raised before use, so the first name is f1.plist.
    int m_counter = 0;
    // Gives a name and creates nothing. Two calls give two names, so a test that opens its file
    // twice has to keep the result.
    QString freshFile() { return m_dir.filePath(QStringLiteral("f%1.plist").arg(++m_counter)); }
    QString sharedFile() { return m_dir.filePath(QStringLiteral("all-types.plist")); }
    // Filled by roundTrip under the key as plistlib sees it, for example "GROUP.whole_real", with
    // the element type and the value. A null value means that the type alone is compared.
    QMap<QString, QPair<QString, QJsonValue>> m_expectedInPlistlib;

private slots:
    void roundTrip_data();
    void roundTrip();
    // Has to stay after roundTrip, which fills both the shared file and the map it compares.
    void plistlibSeesTypes();
    void readsWhatPlistlibWrites();
    void groupsAndDotsInKeys();
    void datesReadBackAsWritten_data();
    void datesReadBackAsWritten();
    void dateWithoutPropertyListForm();
    void unreadableFileIsKeptAside_data();
    void unreadableFileIsKeptAside();
    void keptAsideNameIsUnique();
    void unreadableFileThatCannotMoveIsNeverWritten();
    void emptyFileIsEmptySettings();
    void loneSurrogateLeavesFileReadable();
};

// Each value goes through QSettings into a file, back through a new QSettings
// object, and through plistlib, which must see the expected element type.
void TestPlistFormat::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    // Differs from the value in the date row, where the same instant comes back in local time.
    QTest::addColumn<QVariant>("expectedBack");
    QTest::addColumn<QString>("plistType");
    QTest::addColumn<QJsonValue>("plistValue");

    // Given in UTC so that the text expected in the file does not depend on the time zone of the
    // machine.
    const QDateTime when(QDate(2024, 5, 1), QTime(13, 14, 15), QTimeZone::utc());
    // Holds a number and a list, so the types inside a dictionary have to survive as well.
    QVariantMap nested{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringList{QStringLiteral("x")}}};

    QTest::newRow("string") << QVariant(QStringLiteral("héllo <&> \"q\"")) << QVariant(QStringLiteral("héllo <&> \"q\""))
                            << "string" << QJsonValue(QStringLiteral("héllo <&> \"q\""));
    QTest::newRow("empty string") << QVariant(QString()) << QVariant(QString()) << "string" << QJsonValue(QString());
    // A leading at-sign is doubled in the file and reduced to one again on reading: "@home" is
    // stored as "@@home" and comes back as "@home".
    QTest::newRow("at-sign string") << QVariant(QStringLiteral("@home")) << QVariant(QStringLiteral("@home"))
                                    << "string" << QJsonValue(QStringLiteral("@@home"));
    // Text that happens to be JSON stays one string element and is not unfolded into a dictionary.
    QTest::newRow("json text") << QVariant(QStringLiteral(R"({"a":1,"b":[true]})"))
                               << QVariant(QStringLiteral(R"({"a":1,"b":[true]})")) << "string"
                               << QJsonValue(QStringLiteral(R"({"a":1,"b":[true]})"));
    // Line breaks and indentation are part of the value, so neither the writer nor the reader may
    // trim or reflow the text.
    QTest::newRow("multi-line text") << QVariant(QStringLiteral("{\n    \"themes\": [\n    ]\n}\n"))
                                     << QVariant(QStringLiteral("{\n    \"themes\": [\n    ]\n}\n")) << "string"
                                     << QJsonValue(QStringLiteral("{\n    \"themes\": [\n    ]\n}\n"));
    QTest::newRow("int") << QVariant(1200) << QVariant(1200) << "integer" << QJsonValue(1200);
    QTest::newRow("negative int") << QVariant(-1) << QVariant(-1) << "integer" << QJsonValue(-1);
    // 2 to the power of 40 does not fit 32 bits, so it has to come back as a long long, while 1200
    // above comes back as an int. A double holds it exactly, which lets the JSON side carry it.
    QTest::newRow("long long") << QVariant(qlonglong(1) << 40) << QVariant(qlonglong(1) << 40) << "integer"
                               << QJsonValue(double(qlonglong(1) << 40));
    QTest::newRow("real") << QVariant(-40.5) << QVariant(-40.5) << "real" << QJsonValue(-40.5);
    // 3.0 has to be written as a real; as an integer element it would come back as an int and fail
    // the type comparison.
    QTest::newRow("whole real") << QVariant(3.0) << QVariant(3.0) << "real" << QJsonValue(3.0);
    QTest::newRow("true") << QVariant(true) << QVariant(true) << "bool" << QJsonValue(true);
    QTest::newRow("false") << QVariant(false) << QVariant(false) << "bool" << QJsonValue(false);
    // 13:14:15 UTC is written with a Z whatever the local zone is. The value read back is in local
    // time and names the same instant.
    QTest::newRow("date") << QVariant(when) << QVariant(when.toLocalTime()) << "date"
                          << QJsonValue(QStringLiteral("2024-05-01T13:14:15Z"));
    // The length 3 is given because the first byte is zero and would otherwise end the literal at
    // once. The bytes 00 01 ff are "AAH/" in base64.
    QTest::newRow("data") << QVariant(QByteArray("\x00\x01\xff", 3)) << QVariant(QByteArray("\x00\x01\xff", 3))
                          << "data" << QJsonValue(QStringLiteral("AAH/"));
    // The empty element, the repeated "a" and the order all have to survive. A list made up of
    // strings comes back as a QStringList.
    QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("a"), QString(), QStringLiteral("a")})
                                 << QVariant(QStringList{QStringLiteral("a"), QString(), QStringLiteral("a")})
                                 << "array" << QJsonValue();
    // Elements that are not strings make the result a QVariantList, with each bool still a bool.
    QTest::newRow("bool list") << QVariant(QVariantList{true, false, true}) << QVariant(QVariantList{true, false, true})
                               << "array" << QJsonValue();
    QTest::newRow("empty list") << QVariant(QVariantList{}) << QVariant(QVariantList{}) << "array" << QJsonValue();
    QTest::newRow("dictionary") << QVariant(nested) << QVariant(nested) << "dict" << QJsonValue();
    // XML 1.0 has no way to write U+0001, so this text goes out as a data element: the bytes 61 01
    // 7a, "YQF6" in base64. It still has to come back as a string and not as a byte array.
    QTest::newRow("control character") << QVariant(QStringLiteral("a\x01z")) << QVariant(QStringLiteral("a\x01z"))
                                       << "data" << QJsonValue(QStringLiteral("YQF6"));
}

void TestPlistFormat::roundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, expectedBack);
    QFETCH(QString, plistType);
    QFETCH(QJsonValue, plistValue);

    const QString file = freshFile();
    {
        // The writing object ends with this block, so the value below is read by a new object and
        // not by the one that set it.
        QSettings s(file, OrvPlistFormat::format());
        s.beginGroup(QStringLiteral("GROUP"));
        s.setValue(QStringLiteral("key"), value);
        s.endGroup();
        // Forces the write now, so that the status checked next covers it.
        s.sync();
        QCOMPARE(s.status(), QSettings::NoError);
    }
    {
        QSettings s(file, OrvPlistFormat::format());
        const QVariant back = s.value(QStringLiteral("GROUP/key"));
        // Compared before the values, because two QVariants holding numbers of different types can
        // be equal: an int 3 would pass for the real 3.0.
        QCOMPARE(back.metaType(), expectedBack.metaType());
        QCOMPARE(back, expectedBack);
    }
    // Every value also lands in one shared file that plistlib reads once.
    const QString key = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    // Adds one key to what the earlier rows left, named after the row with underscores for spaces.
    // There is no sync call; the write happens when this object is destroyed at the end of the
    // row.
    QSettings shared(sharedFile(), OrvPlistFormat::format());
    shared.setValue(QStringLiteral("GROUP/") + key, value);
    // The slash between group and key in QSettings is a dot in the file, hence "GROUP." here.
    m_expectedInPlistlib.insert(QStringLiteral("GROUP.") + key, {plistType, plistValue});
}

void TestPlistFormat::plistlibSeesTypes()
{
    // The result maps a key of the file to a pair: the element type first, the value second.
    const QJsonObject py = PlistPy::read(sharedFile());
    // Catches entries that were lost or added, which the loop over the expected keys alone would
    // miss in the second case.
    QCOMPARE(py.size(), m_expectedInPlistlib.size());
    for (auto it = m_expectedInPlistlib.cbegin(); it != m_expectedInPlistlib.cend(); ++it) {
        // A missing key gives an empty array, whose first element reads as an empty string, so the
        // type check below fails and names the key.
        const QJsonArray entry = py.value(it.key()).toArray();
        QVERIFY2(entry.at(0).toString() == it.value().first, qPrintable(it.key() + QLatin1Char(' ') + entry.at(0).toString()));
        // The list and dictionary rows carry a null value and stop at the type.
        if (!it.value().second.isUndefined() && !it.value().second.isNull())
            QVERIFY2(entry.at(1) == it.value().second, qPrintable(it.key()));
    }
}

void TestPlistFormat::readsWhatPlistlibWrites()
{
    using PlistPy::tagged;
    // Here plistlib writes and the format reads, the reverse of roundTrip.
    const QString file = freshFile();
    QJsonObject entries;
    // Looks like a date but is tagged as a string, and has to stay one when read.
    entries.insert(QStringLiteral("PROPERTY.created"), tagged("string", QStringLiteral("2024-05-01")));
    entries.insert(QStringLiteral("PROPERTY.firstRun"), tagged("bool", true));
    entries.insert(QStringLiteral("SCREEN.brightness"), tagged("integer", 42));
    entries.insert(QStringLiteral("SCREEN.ratio"), tagged("real", 0.75));
    // All elements are strings, so a QStringList is expected below, the empty one included.
    entries.insert(QStringLiteral("SCREEN.bgThemes"), tagged("array", QJsonArray{tagged("string", QStringLiteral("a")),
                                                                             tagged("string", QString())}));
    // A space in a key is kept as it is. The data is "abc" in base64.
    entries.insert(QStringLiteral("SPOTIFY.client id"), tagged("data", QStringLiteral("YWJj")));
    entries.insert(QStringLiteral("TOKEN.when"), tagged("date", QStringLiteral("2024-05-01T10:00:00Z")));
    // A bool beside a number: the reader has to keep both types, which a QStringList could not.
    entries.insert(QStringLiteral("X.flags"), tagged("array", QJsonArray{tagged("bool", true), tagged("integer", 2)}));
    entries.insert(QStringLiteral("X.map"), tagged("dict", QJsonObject{{QStringLiteral("k"), tagged("string", QStringLiteral("v"))}}));
    // This is 2 to the power of 53 minus 1. JSON numbers travel as doubles here, and whole numbers
    // up to that size are exact in them.
    entries.insert(QStringLiteral("X.big"), tagged("integer", 9007199254740991.0));
    QVERIFY(PlistPy::write(file, entries));

    QSettings s(file, OrvPlistFormat::format());
    QCOMPARE(s.status(), QSettings::NoError);
    QCOMPARE(s.value(QStringLiteral("PROPERTY/created")), QVariant(QStringLiteral("2024-05-01")));
    QCOMPARE(s.value(QStringLiteral("PROPERTY/firstRun")), QVariant(true));
    QCOMPARE(s.value(QStringLiteral("SCREEN/brightness")), QVariant(42));
    QCOMPARE(s.value(QStringLiteral("SCREEN/ratio")), QVariant(0.75));
    QCOMPARE(s.value(QStringLiteral("SCREEN/bgThemes")), QVariant(QStringList{QStringLiteral("a"), QString()}));
    QCOMPARE(s.value(QStringLiteral("SPOTIFY/client id")), QVariant(QByteArray("abc")));
    QCOMPARE(s.value(QStringLiteral("TOKEN/when")).toDateTime().toUTC(),
             QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0), QTimeZone::utc()));
    QCOMPARE(s.value(QStringLiteral("X/flags")), QVariant(QVariantList{true, 2}));
    QCOMPARE(s.value(QStringLiteral("X/map")).toMap().value(QStringLiteral("k")), QVariant(QStringLiteral("v")));
    QCOMPARE(s.value(QStringLiteral("X/big")).toLongLong(), 9007199254740991LL);
    // The group is what stands before the dot in the file's key, and the two SCREEN and three X
    // entries give one group apiece.
    QCOMPARE(s.childGroups(), (QStringList{QStringLiteral("PROPERTY"), QStringLiteral("SCREEN"),
                                           QStringLiteral("SPOTIFY"), QStringLiteral("TOKEN"), QStringLiteral("X")}));

    // And our own write of that file reads back in plistlib unchanged.
    s.setValue(QStringLiteral("X/added"), 1);
    // Adding one key writes the whole map out again, so the entries that came from plistlib now
    // pass through the format's own writer.
    s.sync();
    const QJsonObject py = PlistPy::read(file);
    QCOMPARE(py.value(QStringLiteral("SPOTIFY.client id")).toArray().at(0).toString(), QStringLiteral("data"));
    // The date was held as a date and not as text, and goes back to the same UTC form.
    QCOMPARE(py.value(QStringLiteral("TOKEN.when")).toArray().at(1).toString(), QStringLiteral("2024-05-01T10:00:00Z"));
    QCOMPARE(py.value(QStringLiteral("X.added")).toArray().at(0).toString(), QStringLiteral("integer"));
    // The one key more is X.added; nothing else was dropped or doubled.
    QCOMPARE(py.size(), entries.size() + 1);
}

// In the file a dot separates group and key, so a dot inside a name is stored as a middle dot,
// U+00B7. The key "com.orvane.twitch/sub" becomes com·orvane·twitch.sub; with plain dots the
// reader could not tell where the group ends.
void TestPlistFormat::groupsAndDotsInKeys()
{
    const QString file = freshFile();
    {
        QSettings s(file, OrvPlistFormat::format());
        // The dots are in the group here and in the key on the next line, so both halves of the
        // name are covered.
        s.setValue(QStringLiteral("com.orvane.twitch/sub"), 1);
        s.setValue(QStringLiteral("LAYOUTS/com.orvane.twitch"), 2);
    }
    const QJsonObject py = PlistPy::read(file);
    QVERIFY(py.contains(QString::fromUtf8("com\u00b7orvane\u00b7twitch.sub")));
    QVERIFY(py.contains(QString::fromUtf8("LAYOUTS.com\u00b7orvane\u00b7twitch")));
    // A new object has to turn the middle dots back, so callers keep using the dotted names.
    QSettings s(file, OrvPlistFormat::format());
    QCOMPARE(s.value(QStringLiteral("LAYOUTS/com.orvane.twitch")).toInt(), 2);
    QCOMPARE(s.value(QStringLiteral("com.orvane.twitch/sub")).toInt(), 1);
}

// A date reads as the writer can write it again, so that a file read and
// saved reads back the same (found by the fuzz target's round trip).
void TestPlistFormat::datesReadBackAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("utc"); // invalid: the file is refused
    QTest::newRow("whole seconds") << "2024-05-01T13:14:15Z" << QDateTime(QDate(2024, 5, 1), QTime(13, 14, 15), QTimeZone::utc());
    // The writer puts out whole seconds. If the half second were kept on reading, the map would
    // differ after the next save.
    QTest::newRow("fraction dropped") << "2020-01-01T00:00:00.5Z" << QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc());
    // 12:00 at two hours ahead of UTC is 10:00 UTC.
    QTest::newRow("offset") << "2024-05-01T12:00:00+02:00" << QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc());
    // 23:00 at five hours behind UTC is 04:00 on 1 January of the year 10000, which a four-digit
    // year cannot hold.
    QTest::newRow("past 9999 in UTC") << "9999-12-31T23:00:00-05:00" << QDateTime();
    // Half past midnight at one hour ahead of UTC is 23:30 on the day before, which falls before
    // year 1.
    QTest::newRow("before year 1 in UTC") << "0001-01-01T00:30:00+01:00" << QDateTime();
}

void TestPlistFormat::datesReadBackAsWritten()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, utc);
    // Has neither an XML declaration nor a version attribute; the parser accepts a plist without
    // them.
    const QByteArray file = "<plist><dict><key>T.when</key><date>" + text.toUtf8() + "</date></dict></plist>";
    QSettings::SettingsMap first;
    QString error;
    // One line covers both kinds of row: parse has to succeed exactly when the row carries a valid
    // date.
    QCOMPARE(OrvPlistFormat::parse(file, first, &error), utc.isValid());
    if (!utc.isValid()) {
        QVERIFY(error.startsWith(QStringLiteral("date outside the years 1 to 9999")));
        return;
    }
    QCOMPARE(first.value(QStringLiteral("T/when")).toDateTime().toUTC(), utc);
    QSettings::SettingsMap second;
    QVERIFY(OrvPlistFormat::parse(OrvPlistFormat::serialize(first), second));
    // Compares the whole maps after parse, serialize and parse, so a change in type or key would
    // show as well.
    QCOMPARE(second, first);
}

// A date the format cannot hold is written as an empty string, so the file
// stays readable.
void TestPlistFormat::dateWithoutPropertyListForm()
{
    // The year 12000 has five digits. The second entry shows that one value without a form does
    // not cost the others.
    QSettings::SettingsMap map{{QStringLiteral("T/far"), QDateTime(QDate(12000, 1, 1), QTime(0, 0), QTimeZone::utc())},
                               {QStringLiteral("T/kept"), 7}};
    // Has to be announced before the call that warns. Qt Test also fails the case if the message
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no property-list form"));
    QSettings::SettingsMap back;
    QVERIFY(OrvPlistFormat::parse(OrvPlistFormat::serialize(map), back));
    // The key is still there with an empty string; it is not left out.
    QCOMPARE(back.value(QStringLiteral("T/far")), QVariant(QString()));
    QCOMPARE(back.value(QStringLiteral("T/kept")), QVariant(7));
}

void TestPlistFormat::unreadableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    // Cut off inside the integer, as after a write that stopped halfway.
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>A.b</key><integer>1");
    QTest::newRow("not xml") << QByteArray("PROPERTY.created = 2024\n");
    // Sound XML and a sound property list, but an array has no keys to make settings from.
    QTest::newRow("array at top") << QByteArray("<plist version=\"1.0\"><array><string>a</string></array></plist>");
    QTest::newRow("bad integer") << QByteArray("<plist><dict><key>A.b</key><integer>x1</integer></dict></plist>");
    // The dictionary ends where the value should stand, so the key has nothing to hold.
    QTest::newRow("key without value") << QByteArray("<plist><dict><key>A.b</key></dict></plist>");
    QTest::newRow("unknown element") << QByteArray("<plist><dict><key>A.b</key><color>red</color></dict></plist>");
    // Eight bytes of signature and two more make the length of 10. Just the XML form is read, so
    // the binary one counts as unreadable.
    QTest::newRow("binary plist") << QByteArray("bplist00\x01\x02", 10);
    // UTF-7 spells an unpaired surrogate ("+3/0-" is U+DF7D), which no
    // writer can put back: the file would read back otherwise once saved.
    QTest::newRow("key not valid Unicode")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?><plist><dict><key>A.b+3/0-</key><string>x</string></dict></plist>");
    // The same half pair in a value instead of a key.
    QTest::newRow("string not valid Unicode")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?><plist><dict><key>A.b</key><string>x+3/0-</string></dict></plist>");
}

void TestPlistFormat::unreadableFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    // A folder for this row alone, so the listing below cannot find copies from another row.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("CommonSetting.plist"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    {
        QSettings s(file, OrvPlistFormat::format());
        // The object reports the failure and starts out empty instead of passing on entries read
        // before the error.
        QCOMPARE(s.status(), QSettings::FormatError);
        QVERIFY(s.allKeys().isEmpty());
        // Writing must still work after the failed read, into a new file at the old name.
        s.setValue(QStringLiteral("A/new"), 5);
        s.sync();
    }
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("CommonSetting.plist.unreadable-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The copy has to match byte for byte, so that nothing of the user's settings is lost.
    QCOMPARE(kept.readAll(), content);

    // A new object finds a readable file at the original name, holding the new key and nothing of
    // the old content.
    QSettings again(file, OrvPlistFormat::format());
    QCOMPARE(again.status(), QSettings::NoError);
    QCOMPARE(again.allKeys(), QStringList{QStringLiteral("A/new")});
}

// The stamped name of the moment is taken (by earlier copies, or by a
// folder): the file still goes aside, under a name of its own, and the new
// settings never replace it.
void TestPlistFormat::keptAsideNameIsUnique()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("CommonSetting.plist"));
    // The last argument is 7 milliseconds, which ends the stamp as 007. The name is then the date,
    // the time and the milliseconds in 17 digits.
    const QDateTime at(QDate(2024, 2, 3), QTime(4, 5, 6, 7));
    const QString first = OrvPlistFormat::quarantinedName(file, at);
    QCOMPARE(first, file + QStringLiteral(".unreadable-20240203040506007"));
    // quarantinedName picks a free name without reserving it. A folder now takes the first one, so
    // the next call for the same moment has to add "-1".
    QVERIFY(QDir().mkpath(first));
    const QString second = OrvPlistFormat::quarantinedName(file, at);
    QCOMPARE(second, first + QStringLiteral("-1"));
    // The link points at nothing. A check that follows links would call the name free, so the link
    // itself has to count as taken.
    QVERIFY(QFile::link(QStringLiteral("nowhere"), second));
    QCOMPARE(OrvPlistFormat::quarantinedName(file, at), first + QStringLiteral("-2"));

    // Every stamp of the next three seconds is taken.
    const QDateTime now = QDateTime::currentDateTime();
    // Makes a folder for each of 3000 successive milliseconds, so a file moved aside within that
    // time finds its plain stamp in use.
    for (int ms = 0; ms < 3000; ++ms)
        QVERIFY(QDir().mkpath(OrvPlistFormat::quarantinedName(file, now.addMSecs(ms))));
    const QByteArray garbage("<plist><dict><key>A.b</key><integer>x</integer></dict></plist>");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    {
        QSettings s(file, OrvPlistFormat::format());
        QCOMPARE(s.status(), QSettings::FormatError);
        s.setValue(QStringLiteral("A/new"), 5);
        s.sync();
    }
    // Files alone are listed, which leaves out the folders made above and finds the one that was
    // moved.
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("CommonSetting.plist.unreadable-*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(kept.first().contains(QLatin1Char('-'), Qt::CaseSensitive));
    QFile aside(dir.filePath(kept.first()));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), garbage);
    QSettings again(file, OrvPlistFormat::format());
    QCOMPARE(again.allKeys(), QStringList{QStringLiteral("A/new")});
}

// A file that cannot be moved aside (here its kept-aside name would be longer
// than a file name may be) is never written over.
void TestPlistFormat::unreadableFileThatCannotMoveIsNeverWritten()
{
    QTemporaryDir dir;
    // 240 letters and ".plist" make 246 characters, within the usual limit of 255. The suffix
    // ".unreadable-" with 17 digits adds 29, and 275 is too long for the move.
    const QString file = dir.filePath(QString(240, QLatin1Char('s')) + QStringLiteral(".plist"));
    const QByteArray garbage("<?xml version=\"1.0\"?><plist><dict><key>KEEP.me</key><integer>1");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    // Both messages are required: one for the move that failed, one for the write that was refused
    // because of it.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("could not be moved aside")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("refused to write over")));
    {
        QSettings s(file, OrvPlistFormat::format());
        QCOMPARE(s.status(), QSettings::FormatError);
        s.setValue(QStringLiteral("A/new"), 5);
        s.sync();
        // The caller can tell from the status that the new key did not reach the disk.
        QVERIFY(s.status() != QSettings::NoError);
    }
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), garbage);
    // Hidden entries count too, so a lock file or a half-written copy left behind would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

void TestPlistFormat::loneSurrogateLeavesFileReadable()
{
    // Half a surrogate pair has no UTF-8 form: the text is written with a
    // replacement for it, and the file stays a property list whose other
    // entries read back (the writer used to lose the element names after it,
    // and the file was moved aside as unreadable at the next start).
    const QString file = freshFile();
    // U+D800 is the first half of a pair, and a plain "z" follows it in place of the second half.
    const QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("z");
    {
        QSettings s(file, OrvPlistFormat::format());
        s.setValue(QStringLiteral("before"), 1);
        s.setValue(QStringLiteral("title"), broken);
        // The other half, standing alone in a key, since keys and values are written as separate
        // elements.
        s.setValue(QStringLiteral("key") + QChar(0xDC00), 2);
        // The map is sorted by key, so this entry is written after the broken ones and shows that
        // the writer carried on correctly.
        s.setValue(QStringLiteral("zafter"), QStringLiteral("kept"));
        s.sync();
        QCOMPARE(s.status(), QSettings::NoError);
    }
    QSettings::SettingsMap back;
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(OrvPlistFormat::parse(written.readAll(), back));
    QCOMPARE(back.value(QStringLiteral("before")), QVariant(1));
    QCOMPARE(back.value(QStringLiteral("zafter")), QVariant(QStringLiteral("kept")));
    // All four entries are there, including the one whose key had to be altered.
    QCOMPARE(back.size(), 4);
    // What stands in for the half pair is left open; the text on both sides of it has to remain.
    const QString title = back.value(QStringLiteral("title")).toString();
    QVERIFY(title.startsWith(QLatin1Char('a')) && title.endsWith(QLatin1Char('z')));
}

void TestPlistFormat::emptyFileIsEmptySettings()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empty.plist"));
    // Opening for writing and closing at once leaves a file of zero bytes. That is not XML, yet it
    // has to count as settings without keys and not as a damaged file.
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QSettings s(file, OrvPlistFormat::format());
    QCOMPARE(s.status(), QSettings::NoError);
    QVERIFY(s.allKeys().isEmpty());
}

// Runs without a graphical application object, so no display is needed.
QTEST_GUILESS_MAIN(TestPlistFormat)
#include "tst_plistformat.moc"
