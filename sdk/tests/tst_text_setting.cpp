// Text-style editor and its pop-up: silent loading, one report per user
// change, the colour dialog run for real, Escape, the colour tooltip, the
// pop-up's place over its button, and the images the new widgets name.

#include "WidgetTestSupport.h"
#include "widgets/KxDisplayViewMenu.h"
#include "widgets/KxDisplayViewTextSetting.h"

#include <QtGui/QFontDatabase>
#include <QtTest/QtTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidgetAction>

using WidgetTest::child;

namespace {
// English for the one key the tests read back through tr().
class EnglishColour : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArrayView(context) == "KxDisplayViewTextSetting" && QByteArrayView(source) == "LAB_TIP_TEXT_EDIT_COLOR")
            return QStringLiteral("Color");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

KxDisplayViewAttribute sample()
{
    KxDisplayViewAttribute a;
    a.family = QFontDatabase::families().value(1);
    a.color = QColor(10, 20, 30);
    a.size = 9;
    a.horAlignment = 1;
    a.bold = true;
    a.italic = false;
    a.underLine = true;
    return a;
}

KxDisplayViewAttribute reported(const QSignalSpy& spy, int at = 0)
{
    return spy.at(at).at(0).value<KxDisplayViewAttribute>();
}
}  // namespace

class TestTextSetting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void imagesLoad_data();
    void imagesLoad();
    void form();
    void userChange_data();
    void userChange();
    void silentLoad_data();
    void silentLoad();
    void colourDialogCancelled();
    void colourDialogAccepted();
    void closing();
    void popupPlacement();

private:
    EnglishColour m_english;
};

void TestTextSetting::initTestCase()
{
    QVERIFY(QCoreApplication::installTranslator(&m_english));
    QVERIFY2(QFontDatabase::families().size() >= 2, "the tests need two font families");
}

void TestTextSetting::imagesLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const char* state : {"n", "m", "c"}) {
        QTest::newRow(state) << QStringLiteral("component_btn_window_close_%1.svg").arg(state) << QSize(24, 24);
        for (const char* glyph : {"bold", "under_line", "italic", "position_left", "position_center", "position_right"})
            QTest::addRow("%s %s", glyph, state)
                << QStringLiteral("component_btn_text_%1_%2.svg").arg(glyph, state) << QSize(24, 24);
    }
    for (const char* state : {"n", "m", "c", "d"}) {
        QTest::addRow("text edit %s", state) << QStringLiteral("component_btn_text_edit_%1.svg").arg(state) << QSize(24, 24);
        QTest::addRow("photo svg %s", state) << QStringLiteral("component_btn_photo_%1.svg").arg(state) << QSize(24, 24);
        QTest::addRow("photo png %s", state) << QStringLiteral("component_btn_photo_%1.png").arg(state) << QSize(22, 22);
    }
    QTest::newRow("drop-down") << "component_btn_dropdown_n.png" << QSize(22, 22);
}

void TestTextSetting::imagesLoad()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage image(QStringLiteral(":/images/") + name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    // Something is drawn: not every pixel is transparent.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool drawn = false;
    for (int y = 0; y < argb.height() && !drawn; ++y)
        for (int x = 0; x < argb.width() && !drawn; ++x)
            drawn = qAlpha(argb.pixel(x, y)) > 0;
    QVERIFY2(drawn, qPrintable(name));
}

void TestTextSetting::form()
{
    KxDisplayViewTextSetting editor;
    QCOMPARE(editor.size(), QSize(286, 138));
    QVERIFY(editor.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(editor.windowTitle(), QStringLiteral("LAB_TEXT_EDIT"));
    QCOMPARE(child<QPushButton>(editor, "btnClose")->geometry(), QRect(252, 3, 24, 24));
    QCOMPARE(child<QPushButton>(editor, "btnSelectColor")->geometry(), QRect(242, 63, 24, 24));
    QCOMPARE(child<QPushButton>(editor, "btnBold")->toolTip(), QStringLiteral("LAB_TIP_TEXT_EDIT_BLOD"));

    auto* families = child<QComboBox>(editor, "comboBoxFontFamily");
    QCOMPARE(families->count(), QFontDatabase::families().size());
    QCOMPARE(families->itemText(0), QFontDatabase::families().first());
    QCOMPARE(families->itemData(1).toString(), QFontDatabase::families().at(1));
    auto* sizes = child<QComboBox>(editor, "comboBoxFontSize");
    QCOMPARE(sizes->count(), 13);
    QCOMPARE(sizes->itemText(0), QStringLiteral("6 px"));
    QCOMPARE(sizes->itemData(12).toInt(), 18);

    auto* group = child<QButtonGroup>(editor, "btnAlginGroup");
    QCOMPARE(group->id(child<QPushButton>(editor, "btnAlignLeft")), 0);
    QCOMPARE(group->id(child<QPushButton>(editor, "btnAlignCenter")), 1);
    QCOMPARE(group->id(child<QPushButton>(editor, "btnAlignRight")), 2);
    QVERIFY(child<QPushButton>(editor, "btnAlignCenter")->isChecked());
    // Filling the lists is no user change: the attribute keeps its defaults.
    QCOMPARE(editor.getViewAttribute(), KxDisplayViewAttribute());
}

void TestTextSetting::userChange_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("comboIndex");
    QTest::addColumn<KxDisplayViewAttribute>("expected");
    KxDisplayViewAttribute a = sample();
    a.bold = false;
    QTest::newRow("bold off") << "btnBold" << -1 << a;
    a = sample();
    a.italic = true;
    QTest::newRow("italic on") << "btnItalic" << -1 << a;
    a = sample();
    a.underLine = false;
    QTest::newRow("underline off") << "btnUnderLine" << -1 << a;
    a = sample();
    a.horAlignment = 4;
    QTest::newRow("centre stores 4") << "btnAlignCenter" << -1 << a;
    a.horAlignment = 2;
    QTest::newRow("right stores 2") << "btnAlignRight" << -1 << a;
    a = sample();
    a.family = QFontDatabase::families().value(0);
    QTest::newRow("family") << "comboBoxFontFamily" << 0 << a;
    a = sample();
    a.size = 18;
    QTest::newRow("size") << "comboBoxFontSize" << 12 << a;
}

void TestTextSetting::userChange()
{
    QFETCH(QString, control);
    QFETCH(int, comboIndex);
    QFETCH(KxDisplayViewAttribute, expected);
    KxDisplayViewTextSetting editor;
    QSignalSpy changed(&editor, &KxDisplayViewTextSetting::viewAttributeChanged);
    editor.setViewAttribute(sample());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(editor.getViewAttribute(), sample());

    if (comboIndex >= 0)
        editor.findChild<QComboBox*>(control)->setCurrentIndex(comboIndex);
    else
        editor.findChild<QPushButton*>(control)->click();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(reported(changed), expected);
    QCOMPARE(reported(changed).horAlignment, expected.horAlignment);
    QCOMPARE(editor.getViewAttribute(), expected);
}

void TestTextSetting::silentLoad_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("checkedButton");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("familyIndex");  // where the combo stands afterwards
    QTest::addColumn<int>("sizeIndex");
    const QString second = QFontDatabase::families().value(1);
    QTest::newRow("default alignment shows centre") << 132 << "btnAlignCenter" << second << 13 << 1 << 7;
    QTest::newRow("left") << 1 << "btnAlignLeft" << second << 6 << 1 << 0;
    QTest::newRow("right") << 2 << "btnAlignRight" << second << 18 << 1 << 12;
    QTest::newRow("4 is centre") << 4 << "btnAlignCenter" << second << 13 << 1 << 7;
    QTest::newRow("size below the list stays") << 132 << "btnAlignCenter" << second << 5 << 1 << 3;
    QTest::newRow("size above the list stays") << 132 << "btnAlignCenter" << second << 19 << 1 << 3;
    QTest::newRow("unknown family stays") << 132 << "btnAlignCenter" << "No Such Family" << 13 << 0 << 7;
    QTest::newRow("empty family stays") << 132 << "btnAlignCenter" << "" << 13 << 0 << 7;
    QTest::newRow("family letter case counts") << 132 << "btnAlignCenter" << second.toUpper() << 13 << 0 << 7;
}

void TestTextSetting::silentLoad()
{
    QFETCH(int, alignment);
    QFETCH(QString, checkedButton);
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(int, familyIndex);
    QFETCH(int, sizeIndex);
    KxDisplayViewTextSetting editor;
    auto* sizes = child<QComboBox>(editor, "comboBoxFontSize");
    sizes->setCurrentIndex(3);  // a place to stay on
    QSignalSpy changed(&editor, &KxDisplayViewTextSetting::viewAttributeChanged);
    changed.clear();

    KxDisplayViewAttribute a;
    a.family = family;
    a.size = size;
    a.horAlignment = alignment;
    a.italic = true;
    a.color = QColor(1, 2, 254);
    editor.setViewAttribute(a);
    QCOMPARE(changed.size(), 0);
    QVERIFY(child<QPushButton>(editor, qPrintable(checkedButton))->isChecked());
    QVERIFY(child<QPushButton>(editor, "btnItalic")->isChecked());
    QVERIFY(!child<QPushButton>(editor, "btnBold")->isChecked());
    QCOMPARE(child<QComboBox>(editor, "comboBoxFontFamily")->currentIndex(), familyIndex);
    QCOMPARE(sizes->currentIndex(), sizeIndex);
    QCOMPARE(child<QLabel>(editor, "labelColor")->styleSheet(),
             QStringLiteral("QLabel {background-color: rgb(1,2,254);border:2px solid rgb(140,140,140);}"));
    QCOMPARE(child<QPushButton>(editor, "btnSelectColor")->toolTip(), QStringLiteral("Color : #0102FE"));
    // The attribute keeps its own values where a control could not show them.
    QCOMPARE(editor.getViewAttribute(), a);
    QCOMPARE(editor.getViewAttribute().horAlignment, alignment);
}

void TestTextSetting::colourDialogCancelled()
{
    KxDisplayViewTextSetting editor;
    editor.setViewAttribute(sample());
    editor.show();
    QSignalSpy changed(&editor, &KxDisplayViewTextSetting::viewAttributeChanged);
    QSignalSpy shown(&editor, &KxDisplayViewTextSetting::aboutToShow);
    QColor offered;
    QPoint placed;
    WidgetTest::ModalAnswer<QColorDialog> answer([&](QColorDialog* dialog) {
        offered = dialog->currentColor();
        placed = dialog->pos();
        dialog->setCurrentColor(Qt::red);
        dialog->reject();
    });
    child<QPushButton>(editor, "btnSelectColor")->click();
    QVERIFY(answer.answered());
    QCOMPARE(offered, sample().color);
    QCOMPARE(placed, child<QPushButton>(editor, "btnClose")->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(editor.getViewAttribute(), sample());
    QCOMPARE(child<QPushButton>(editor, "btnSelectColor")->toolTip(), QStringLiteral("Color : #0A141E"));
}

void TestTextSetting::colourDialogAccepted()
{
    KxDisplayViewTextSetting editor;
    editor.setViewAttribute(sample());
    QList<QString> order;
    connect(&editor, &KxDisplayViewTextSetting::viewAttributeChanged, this, [&] { order << "changed"; });
    connect(&editor, &KxDisplayViewTextSetting::aboutToShow, this, [&] { order << "show"; });
    QSignalSpy changed(&editor, &KxDisplayViewTextSetting::viewAttributeChanged);
    WidgetTest::ModalAnswer<QColorDialog> answer([](QColorDialog* dialog) {
        dialog->setCurrentColor(Qt::white);
        dialog->accept();
    });
    child<QPushButton>(editor, "btnSelectColor")->click();
    QVERIFY(answer.answered());
    QCOMPARE(order, (QList<QString>{"changed", "show"}));
    KxDisplayViewAttribute expected = sample();
    expected.color = Qt::white;
    QCOMPARE(reported(changed), expected);
    QCOMPARE(child<QPushButton>(editor, "btnSelectColor")->toolTip(), QStringLiteral("Color : #FFFFFF"));
    QCOMPARE(KxDisplayViewTextSetting::getColorTooltip(Qt::white), QStringLiteral("Color : #FFFFFF"));
    QCOMPARE(child<QLabel>(editor, "labelColor")->styleSheet(),
             KxDisplayViewStyleSheet::getColorLabelString(Qt::white));
}

void TestTextSetting::closing()
{
    KxDisplayViewTextSetting editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy closing(&editor, &KxDisplayViewTextSetting::aboutToClose);
    QSignalSpy changed(&editor, &KxDisplayViewTextSetting::viewAttributeChanged);
    QTest::keyClick(&editor, Qt::Key_Escape);
    QCOMPARE(closing.size(), 1);
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.result(), 0);
    child<QPushButton>(editor, "btnClose")->click();
    QCOMPARE(closing.size(), 2);
    QVERIFY(editor.isVisible());
    QCOMPARE(changed.size(), 0);
}

void TestTextSetting::popupPlacement()
{
    QWidget panel;
    panel.resize(600, 500);
    auto* button = new QPushButton(&panel);
    button->setCheckable(true);
    button->setGeometry(300, 300, 24, 24);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* editor = new KxDisplayViewTextSetting(&panel);
    std::unique_ptr<KxDisplayViewMenu> menu(KxDisplayViewMenu::host(button, editor, &panel));
    QCOMPARE(menu->parent(), nullptr);
    QCOMPARE(button->menu(), menu.get());
    QCOMPARE(editor->size(), QSize(286, 138));
    QCOMPARE(qobject_cast<QWidgetAction*>(menu->actions().value(0))->defaultWidget(), editor);

    const QPoint first = button->mapToGlobal(QPoint(0, button->height()));
    menu->popup(first);
    QVERIFY(menu->isVisible());
    QVERIFY(button->isChecked());
    QCOMPARE(menu->size(), QSize(286, 138));
    QCOMPARE(menu->pos(), first + QPoint(-131, -(menu->height() + 24)));

    // The editor's close request hides the pop-up, which unchecks the button.
    emit editor->aboutToClose();
    QVERIFY(!menu->isVisible());
    QVERIFY(!button->isChecked());
}

QTEST_MAIN(TestTextSetting)
#include "tst_text_setting.moc"
