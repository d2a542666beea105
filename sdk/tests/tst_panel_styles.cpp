// What the panels' sheets make of a drop-down and of a family: the closed
// box of a stale choice (a disabled current item) drawn in the sheet's grey,
// and a family the machine lacks leaving the application's font in place.

#include "widgets/OrvStaleChoice.h"
#include "widgets/OrvStyleSheet.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QStandardItemModel>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace {

constexpr int kNormal = 161;
constexpr int kStale = 0x5E;

const char kBoxSheet[] = "QComboBox { background-color: rgb(30,30,30); color: rgb(161,161,161); font-size: 13px;"
                         " border: 0px; padding-left: 8px; }\n"
                         "QComboBox[staleChoice=\"true\"] { color: #5E5E5E; }";

// The brightest grey level of the closed box's text (left of its arrow).
int textLevel(QComboBox& box)
{
    const QImage picture = box.grab().toImage();
    int brightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() - 30; ++x)
            brightest = qMax(brightest, qGray(picture.pixel(x, y)));
    return brightest;
}

void disable(QComboBox& box, int index)
{
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    QVERIFY(model && model->item(index));
    model->item(index)->setEnabled(false);
}

// A family the font database has that the platform's matcher does not give
// for an unknown name: with it as the application's font, falling back to
// the platform's default shows.
QString familyOtherThanTheDefault()
{
    const QString platformDefault = QFontInfo(QFont(QStringLiteral("Orv No Such Family"))).family();
    for (const QString& family : QFontDatabase::families()) {
        if (QFontInfo(QFont(family)).family() == family && family != platformDefault)
            return family;
    }
    return QString();
}

} // namespace

class TestPanelStyles : public QObject
{
    Q_OBJECT
private slots:
    void staleChoice_data();
    void staleChoice();
    void installedFonts_data();
    void installedFonts();
    void missingFamilyDrawsInTheApplicationsFont();
};

enum class Step
{
    ChooseStale,
    DisableCurrent,
    OnlyItemDisabled,
    BackToValid,
    Cleared
};
Q_DECLARE_METATYPE(Step)

void TestPanelStyles::staleChoice_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("stale");
    // The stored entry appended disabled and then chosen.
    QTest::newRow("disabled entry chosen") << Step::ChooseStale << true;
    // The current entry disabled where it stands (no index change).
    QTest::newRow("current entry disabled") << Step::DisableCurrent << true;
    // The stale entry alone in the box: added (current at once), then disabled.
    QTest::newRow("only entry, disabled after it came") << Step::OnlyItemDisabled << true;
    QTest::newRow("valid entry chosen again") << Step::BackToValid << false;
    QTest::newRow("box emptied") << Step::Cleared << false;
}

void TestPanelStyles::staleChoice()
{
    QFETCH(Step, step);
    QFETCH(bool, stale);
    QComboBox box;
    box.setStyleSheet(QString::fromLatin1(kBoxSheet));
    box.resize(344, 24);
    OrvStaleChoice::track(&box);
    if (step != Step::OnlyItemDisabled) {
        box.addItem(QStringLiteral("Gameplay"), QStringLiteral("g"));
        box.addItem(QStringLiteral("Old Intro"), QStringLiteral("o"));
    }
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(!box.property("staleChoice").toBool());
    if (box.count() > 0)
        QVERIFY(qAbs(textLevel(box) - kNormal) <= 8);

    switch (step) {
    case Step::ChooseStale:
        disable(box, 1);
        box.setCurrentIndex(1);
        break;
    case Step::DisableCurrent:
        box.setCurrentIndex(1);
        disable(box, 1);
        break;
    case Step::OnlyItemDisabled:
        box.addItem(QStringLiteral("Old Intro"), QStringLiteral("o"));
        QCOMPARE(box.currentIndex(), 0);
        disable(box, 0);
        break;
    case Step::BackToValid:
        disable(box, 1);
        box.setCurrentIndex(1);
        QVERIFY(box.property("staleChoice").toBool());
        box.setCurrentIndex(0);
        break;
    case Step::Cleared:
        disable(box, 1);
        box.setCurrentIndex(1);
        box.clear();
        break;
    }
    QCOMPARE(OrvStaleChoice::isStale(&box), stale);
    QCOMPARE(box.property("staleChoice").toBool(), stale);
    if (box.count() > 0) {
        // What the closed box draws: the sheet's grey for a stale choice,
        // its normal text colour otherwise.
        const int level = textLevel(box);
        QVERIFY2(qAbs(level - (stale ? kStale : kNormal)) <= 8, qPrintable(QString::number(level)));
    }
}

void TestPanelStyles::installedFonts_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    // %1 stands for a family the machine has.
    QTest::newRow("missing family: the declaration goes")
        << "QComboBox { font-family: \"Orv No Such Family\"; color: red; }"
        << "QComboBox {  color: red; }";
    QTest::newRow("installed family stays") << "QLabel { font-family: \"%1\"; }"
                                            << "QLabel { font-family: \"%1\"; }";
    QTest::newRow("a list keeps what is installed")
        << "QLabel { font-family: 'Orv No Such Family', \"%1\"; font-size: 12px; }"
        << "QLabel { font-family: \"%1\"; font-size: 12px; }";
    QTest::newRow("last declaration without its semicolon") << "QLabel { color: red; font-family: Orv No Such Family }"
                                                            << "QLabel { color: red; }";
    QTest::newRow("every rule") << "A { font-family: \"Orv Gone\"; }\nB { FONT-FAMILY: \"Orv Gone Too\"; }"
                                << "A {  }\nB {  }";
    QTest::newRow("no family at all") << "QLabel { color: red; }"
                                      << "QLabel { color: red; }";
}

void TestPanelStyles::installedFonts()
{
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    const QStringList families = QFontDatabase::families();
    QVERIFY(!families.isEmpty());
    const QString installed = families.first();
    if (sheet.contains(QLatin1String("%1"))) {
        sheet = sheet.arg(installed);
        expected = expected.arg(installed);
    }
    QCOMPARE(OrvStyleSheet::withInstalledFonts(sheet), expected);
}

// What the user sees: a label whose sheet names a family of another
// platform draws in the application's font, like its neighbour without one.
void TestPanelStyles::missingFamilyDrawsInTheApplicationsFont()
{
    const QString family = familyOtherThanTheDefault();
    if (family.isEmpty())
        QSKIP("every installed family is the platform's default for an unknown one");
    const QFont before = QApplication::font();
    QFont font = before;
    font.setFamily(family);
    QApplication::setFont(font);
    const auto restore = qScopeGuard([before] { QApplication::setFont(before); });
    const QString sheet = QStringLiteral("QLabel#named { font-family: \"Orv No Such Family\"; font-size: 12px; }\n"
                                         "QLabel { font-size: 12px; }");
    QWidget panel;
    auto* named = new QLabel(QStringLiteral("No window found"), &panel);
    named->setObjectName(QStringLiteral("named"));
    auto* plain = new QLabel(QStringLiteral("No window found"), &panel);
    panel.setStyleSheet(sheet);
    named->ensurePolished();
    plain->ensurePolished();
    // The fault shown: the sheet as it is draws in another face.
    QVERIFY(QFontInfo(named->font()).family() != QFontInfo(plain->font()).family());

    panel.setStyleSheet(OrvStyleSheet::withInstalledFonts(sheet));
    named->ensurePolished();
    QCOMPARE(QFontInfo(named->font()).family(), family);
    QCOMPARE(QFontInfo(plain->font()).family(), family);
    QCOMPARE(named->font().pixelSize(), 12);
}

QTEST_MAIN(TestPanelStyles)
#include "tst_panel_styles.moc"
