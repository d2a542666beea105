// Key-title display attributes: JSON form with its absent-key and wrong-type
// rules, equality, the style-sheet texts and the geometry the label routines
// give a title label.

#include "widgets/KxDisplayViewAttribute.h"
#include "widgets/KxDisplayViewLabelHandler.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

namespace {
// Checks KxDisplayViewAttribute and the routines that turn it into style sheets and label
// settings. Qt Test runs each _data slot first and then the slot of the same name once per row, so
// a column's name and type must agree between addColumn and QFETCH. Expected values come from
// record, which takes the fields by position and leaves verAlignment at its default, and JSON
// literals go through parse. No state is shared between the cases; each builds its own values and
// labels.
KxDisplayViewAttribute record(const QString& family, const QColor& color, int size, int hor, bool italic,
                              bool bold, bool underLine)
{
    KxDisplayViewAttribute a;
    a.family = family;
    a.color = color;
    a.size = size;
    a.horAlignment = hor;
    a.italic = italic;
    a.bold = bold;
    a.underLine = underLine;
    return a;
}

// Text that does not parse gives an empty object rather than an error, so a typing slip in a
// literal shows up as absent keys in the case that uses it.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}
}  // namespace

class TestDisplayView : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWhenAbsent();
    void fromJson_data();
    void fromJson();
    void roundTrip_data();
    void roundTrip();
    void writesEveryKey();
    void equality_data();
    void equality();
    void styleSheets();
    void labelGeometry_data();
    void labelGeometry();
    void labelFont();
};

void TestDisplayView::defaultsWhenAbsent()
{
    // The key is spelled out because it is part of the stored JSON; renaming the constant's text
    // would stop existing payloads from being found.
    QCOMPARE(KxDisplayViewAttribute::pluginPayloadKey, QStringLiteral("displayView"));
    const QJsonObject payload = parse(R"({"actionTitle":"x","titlelist":["a"]})");
    // The payload has no such key, so value() is undefined and toObject() turns it into an empty
    // object. Absent settings thus take the same path as "{}".
    const KxDisplayViewAttribute a =
        KxDisplayViewAttribute::fromJson(payload.value(KxDisplayViewAttribute::pluginPayloadKey).toObject());
    QCOMPARE(a.family, QString());
    QCOMPARE(a.color, QColor(255, 255, 255));
    QCOMPARE(a.size, 13);
    // In Qt's flags 132 is 128 + 4, vertical centre plus horizontal centre, and the 64 of the next
    // check is the bottom flag.
    QCOMPARE(a.horAlignment, 132);
    QCOMPARE(a.verAlignment, 64);
    QVERIFY(!a.bold && !a.italic && !a.underLine);
    // Equality leaves out verAlignment, which is why that field has its own check above.
    QVERIFY(a == KxDisplayViewAttribute());
}

void TestDisplayView::fromJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<KxDisplayViewAttribute>("expected");

    // Supplies the default colour to the rows whose JSON has no colour, so they follow a change of
    // the default.
    const KxDisplayViewAttribute d;
    QTest::newRow("empty object keeps defaults") << QByteArray("{}") << d;
    QTest::newRow("every key")
        << QByteArray(R"({"family":"Noto Sans","size":20,"color":"#123456","horAlignment":1,)"
                      R"("bold":true,"italic":true,"underLine":true})")
        << record("Noto Sans", QColor(0x12, 0x34, 0x56), 20, 1, true, true, true);
    // A key that is present with the wrong type does not fall back to the default: "13" is a
    // string, so size becomes 0 and not 13, and the number 1 is not a JSON bool, so bold stays
    // false.
    QTest::newRow("string size, numeric bold, colour keyword")
        << QByteArray(R"({"size":"13","bold":1,"color":"red"})")
        << record(QString(), QColor(255, 0, 0), 0, 132, false, false, false);
    // 12.5 has no exact int and gives 0, "4" as a string gives alignment 0 instead of 132, and
    // neither "true" in quotes nor null counts as true.
    QTest::newRow("wrong types give zero values")
        << QByteArray(R"({"family":5,"size":12.5,"horAlignment":"4","italic":"true","underLine":null})")
        << record(QString(), d.color, 0, 0, false, false, false);
    // A colour text that cannot be read ends as an invalid QColor, not as the white an absent key
    // gives.
    QTest::newRow("unparsable colour") << QByteArray(R"({"color":"not a colour"})")
                                       << record(QString(), QColor(), 13, 132, false, false, false);
    // 16711680 is 0xFF0000, yet it is not read as red: a number has no string form here, so the
    // colour is invalid.
    QTest::newRow("colour of the wrong type") << QByteArray(R"({"color":16711680})")
                                              << record(QString(), QColor(), 13, 132, false, false, false);
    // 1e12 is beyond the int range, about 2.1e9, and comes back as 0; it is neither clamped nor
    // wrapped.
    QTest::newRow("size beyond int") << QByteArray(R"({"size":1e12})")
                                     << record(QString(), d.color, 0, 132, false, false, false);
}

void TestDisplayView::fromJson()
{
    QFETCH(QByteArray, json);
    QFETCH(KxDisplayViewAttribute, expected);
    const KxDisplayViewAttribute a = KxDisplayViewAttribute::fromJson(QJsonDocument::fromJson(json).object());
    // Compared field by field so that a failure names the field. An absent family is a null
    // string, which QString treats as equal to an empty one.
    QCOMPARE(a.family, expected.family);
    QCOMPARE(a.size, expected.size);
    QCOMPARE(a.color, expected.color);
    QCOMPARE(a.horAlignment, expected.horAlignment);
    QCOMPARE(a.bold, expected.bold);
    QCOMPARE(a.italic, expected.italic);
    QCOMPARE(a.underLine, expected.underLine);
}

void TestDisplayView::roundTrip_data()
{
    QTest::addColumn<KxDisplayViewAttribute>("original");
    QTest::addColumn<bool>("equal");
    QTest::newRow("defaults") << KxDisplayViewAttribute() << true;
    QTest::newRow("all set") << record("DejaVu Serif", QColor(1, 2, 3), 40, 2, true, false, true) << true;
    QTest::newRow("zero size, left") << record(QString(), QColor(0, 0, 0), 0, 1, false, true, false) << true;
    // The colour is written as #rrggbb, so alpha 128 comes back as 255 and the two records differ.
    QTest::newRow("translucent colour loses its alpha")
        << record(QString(), QColor(255, 0, 0, 128), 13, 132, false, false, false) << false;
}

void TestDisplayView::roundTrip()
{
    QFETCH(KxDisplayViewAttribute, original);
    QFETCH(bool, equal);
    // The copy gets a vertical alignment that JSON does not carry, while original keeps the
    // default to compare with.
    KxDisplayViewAttribute carried = original;
    carried.verAlignment = 1;
    const KxDisplayViewAttribute back = KxDisplayViewAttribute::fromJson(KxDisplayViewAttribute::toJson(carried));
    QCOMPARE(back == original, equal);
    // The 1 set above was not written, so reading restores 64. The equality check before this
    // cannot notice it, as it ignores the field.
    QCOMPARE(back.verAlignment, 64);
    QCOMPARE(back.color.alpha(), 255);
    // rgb() reports alpha as 255 on both sides, so this also holds for the translucent row.
    QCOMPARE(back.color.rgb(), original.color.rgb());
}

void TestDisplayView::writesEveryKey()
{
    // Empty and false values are written too. Comparing whole objects also catches an additional
    // key, and the hex digits must be lower case: 0xAB gives "ab".
    const QJsonObject json = KxDisplayViewAttribute::toJson(record(QString(), QColor(0xAB, 0xCD, 0xEF), 9, 4, false, false, false));
    QCOMPARE(json, parse(R"({"family":"","size":9,"color":"#abcdef","horAlignment":4,)"
                         R"("bold":false,"italic":false,"underLine":false})"));

    // An invalid colour is written and styled as black.
    KxDisplayViewAttribute invalid = KxDisplayViewAttribute::fromJson(parse(R"({"color":"#12"})"));
    // Two hex digits match none of the lengths QColor accepts, so the colour is invalid from here
    // on.
    QVERIFY(!invalid.color.isValid());
    QCOMPARE(KxDisplayViewAttribute::toJson(invalid).value("color").toString(), QStringLiteral("#000000"));
    QVERIFY(KxDisplayViewStyleSheet::getIconViewLabelTextString(invalid.color, 26).contains("rgb(0,0,0)"));
}

void TestDisplayView::equality_data()
{
    QTest::addColumn<KxDisplayViewAttribute>("other");
    QTest::addColumn<bool>("equal");
    // Each row starts again from this value and changes one field, so a wrong result points at
    // that field. The equality slot builds the same base again; change both together.
    const KxDisplayViewAttribute base = record("Arial", QColor(10, 20, 30), 13, 132, false, false, false);
    KxDisplayViewAttribute v = base;
    v.verAlignment = 1;
    QTest::newRow("vertical alignment ignored") << v << true;
    v = base;
    v.family = "arial";
    QTest::newRow("family letter case") << v << false;
    v = base;
    v.color = QColor(10, 20, 31);
    QTest::newRow("colour") << v << false;
    v = base;
    // The colour looks the same, but QColor also compares the colour model, so an HSV copy is
    // unequal to the RGB one.
    v.color = base.color.toHsv();
    QTest::newRow("colour model") << v << false;
    v = base;
    v.size = 14;
    QTest::newRow("size") << v << false;
    v = base;
    v.horAlignment = 4;
    QTest::newRow("alignment") << v << false;
    v = base;
    v.italic = true;
    QTest::newRow("italic") << v << false;
    v = base;
    v.bold = true;
    QTest::newRow("bold") << v << false;
    v = base;
    v.underLine = true;
    QTest::newRow("underline") << v << false;
}

void TestDisplayView::equality()
{
    QFETCH(KxDisplayViewAttribute, other);
    QFETCH(bool, equal);
    const KxDisplayViewAttribute base = record("Arial", QColor(10, 20, 30), 13, 132, false, false, false);
    QCOMPARE(base == other, equal);
    QCOMPARE(base != other, !equal);
    // The meta type carries the same equality into variants.
    QCOMPARE(QVariant::fromValue(base) == QVariant::fromValue(other), equal);
    // Lookup by name succeeds only for a registered type, so this checks the registered spelling
    // as well.
    QVERIFY(QMetaType::fromName("KxDisplayViewAttribute").isValid());
}

void TestDisplayView::styleSheets()
{
    // Alpha 10 must leave no trace: the texts below carry just red, green and blue.
    const QColor c(1, 22, 255, 10);
    QCOMPARE(KxDisplayViewStyleSheet::getColorLabelString(c),
             QStringLiteral("QLabel {background-color: rgb(1,22,255);border:2px solid rgb(140,140,140);}"));
    // The size is used as given, 36 for 36px. The doubling for key faces happens in the label
    // routine, as the geometry rows show.
    QCOMPARE(KxDisplayViewStyleSheet::getIconViewLabelTextString(c, 36),
             QStringLiteral("QLabel {color: rgb(1,22,255); font-size:36px; border:1px; background-color:#00000000;}"));
    // Differs from the icon view text in its border of 0px, and a size of 0 is still written out.
    QCOMPARE(KxDisplayViewStyleSheet::getPropertyViewLabelTextString(c, 0),
             QStringLiteral("QLabel {color: rgb(1,22,255); font-size:0px; border:0px; background-color:#00000000;}"));
}

void TestDisplayView::labelGeometry_data()
{
    QTest::addColumn<bool>("keyFace");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("y");
    // On a key face the pixel size is twice the size, the height is that plus 4, and the label
    // ends 6 above the bottom: 18 gives 36, 40 and 108 - 40 - 6 = 62.
    QTest::newRow("key face, size 18") << true << 18 << 108 << 36 << 40 << 62;
    QTest::newRow("key face, default") << true << 13 << 108 << 26 << 30 << 72;
    QTest::newRow("key face, size 0") << true << 0 << 108 << 0 << 4 << 98;
    // In the panel the size is not doubled, the height adds 5 and the gap is 3: 13 gives 18 and
    // 144 - 18 - 3 = 123.
    QTest::newRow("panel, default") << false << 13 << 144 << 13 << 18 << 123;
    QTest::newRow("panel, size 0") << false << 0 << 144 << 0 << 5 << 136;
}

void TestDisplayView::labelGeometry()
{
    QFETCH(bool, keyFace);
    QFETCH(int, size);
    QFETCH(int, bottom);
    QFETCH(int, pixelSize);
    QFETCH(int, height);
    QFETCH(int, y);
    // Declared before the label so that it is destroyed after it; otherwise the parent would
    // delete a child that lives on the stack.
    QWidget parent;
    QLabel label(&parent);
    // x 7 and width 150 must survive, while y 3 and height 50 must be replaced.
    label.setGeometry(7, 3, 150, 50);
    KxDisplayViewAttribute a;
    a.size = size;
    a.horAlignment = Qt::AlignRight;
    a.color = QColor(9, 8, 7);
    if (keyFace)
        KxDisplayViewLabelHandler::modifyIconWidgetLabel(&label, bottom, a);
    else
        KxDisplayViewLabelHandler::modifyPropertyWidgetLabel(&label, bottom, a);
    QCOMPARE(label.geometry(), QRect(7, y, 150, height));
    // Equal minimum and maximum fix the height, so a layout cannot stretch the label.
    QCOMPARE(label.minimumHeight(), height);
    QCOMPARE(label.maximumHeight(), height);
    // The horizontal part comes from the record, the bottom part from the default verAlignment.
    QCOMPARE(label.alignment(), Qt::AlignRight | Qt::AlignBottom);
    QVERIFY(label.styleSheet().contains(QStringLiteral("font-size:%1px;").arg(pixelSize)));
    QVERIFY(label.styleSheet().contains(QStringLiteral("rgb(9,8,7)")));
    // The border width tells which of the two style sheets was applied.
    QVERIFY(label.styleSheet().contains(keyFace ? "border:1px" : "border:0px"));
}

void TestDisplayView::labelFont()
{
    QLabel label;
    // Starts with all three styles on, so the default record has to switch them off and not merely
    // leave them alone.
    QFont font = label.font();
    font.setFamily("Some Family");
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    label.setFont(font);

    // An empty family keeps the label's; weight, style and underline follow the record.
    KxDisplayViewLabelHandler::modifyIconWidgetLabel(&label, 108, KxDisplayViewAttribute());
    QCOMPARE(label.font().family(), QStringLiteral("Some Family"));
    QCOMPARE(label.font().weight(), QFont::Normal);
    QCOMPARE(label.font().style(), QFont::StyleNormal);
    QVERIFY(!label.font().underline());

    const KxDisplayViewAttribute styled = record("Other Family", Qt::white, 13, 132, true, true, true);
    // Reuses the label whose styles are now off, so the panel routine must turn each one on.
    KxDisplayViewLabelHandler::modifyPropertyWidgetLabel(&label, 144, styled);
    // family() returns the requested name, so no such font needs to be installed.
    QCOMPARE(label.font().family(), QStringLiteral("Other Family"));
    QCOMPARE(label.font().weight(), QFont::Bold);
    QCOMPARE(label.font().style(), QFont::StyleItalic);
    QVERIFY(label.font().underline());
}

// Labels and fonts need the application object this macro creates. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDisplayView)
#include "tst_display_view.moc"
