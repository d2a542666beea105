// The shared resources: every catalogue and Qt base translation is embedded
// and loads, and the named pictures decode. Every key picture the tree holds
// (the application's, the SDK's and the plug-ins') keeps its drawing off the
// key's border.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QTranslator>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtTest/QTest>

namespace {

// A key face is 150 x 108 on a rgb(30,30,30) ground. A picture keeps its
// drawing at least kKeyBorder pixels inside each edge: drawn nearer, a glyph
// crowds the cell's edge on the panel (the built-in faces start 5 rows down
// or more).
constexpr QSize kKeySize(150, 108);
constexpr int kKeyBorder = 5;
const QColor kKeyGround(30, 30, 30);

// The rows and columns of a picture that differ from the key's ground once
// the picture lies on it, as the face shows it (null when nothing does).
QRect inkOnKey(const QImage& picture)
{
    QImage face(picture.size(), QImage::Format_RGB32);
    face.fill(kKeyGround);
    QPainter painter(&face);
    painter.drawImage(0, 0, picture);
    painter.end();
    QRect ink;
    for (int y = 0; y < face.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(face.constScanLine(y));
        for (int x = 0; x < face.width(); ++x) {
            const int off = qAbs(qRed(row[x]) - kKeyGround.red()) + qAbs(qGreen(row[x]) - kKeyGround.green())
                            + qAbs(qBlue(row[x]) - kKeyGround.blue());
            // Beyond the noise of a GIF's palette on the ground.
            if (off > 30)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void catalogueLoads_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* locale : {"zh_TW", "en_US", "ja_JP", "ko_KR", "zh_CN", "de_DE"})
            QTest::newRow(locale) << QStringLiteral(":/languages/language_%1.qm").arg(QLatin1String(locale));
        for (const char* locale : {"zh_TW", "ja_JP", "ko_KR", "zh_CN", "de_DE"}) {
            const QByteArray name = QByteArray("qtbase ") + locale;
            QTest::newRow(name.constData()) << QStringLiteral(":/languages/qtbase_%1.qm").arg(QLatin1String(locale));
        }
    }

    void catalogueLoads()
    {
        QFETCH(QString, path);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QTranslator translator;
        QVERIFY(translator.load(path));
        QVERIFY(!translator.isEmpty());
    }

    // Every catalogue resolves a key to text, so no key ever shows raw.
    void keysResolveToText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("english");
        QTest::newRow("en_US quit") << "en_US" << QByteArray("WidgetTrayIcon") << QByteArray("LAB_QUIT_ORVANE_VANTOR")
                                    << "Quit Corvalen";
        QTest::newRow("de_DE quit") << "de_DE" << QByteArray("WidgetTrayIcon") << QByteArray("LAB_QUIT_ORVANE_VANTOR")
                                    << "Quit Corvalen";
        QTest::newRow("ja_JP installed") << "ja_JP" << QByteArray("DialogPackageInstalledHint")
                                         << QByteArray("LAB_POPUP_TITLE_WIDGET_INSTALLED") << "Widget is installed";
        QTest::newRow("en_US colour tooltip")
            << "en_US" << QByteArray("KxDisplayViewTextSetting") << QByteArray("LAB_TIP_TEXT_EDIT_COLOR") << "Color";
        QTest::newRow("zh_TW picture hint") << "zh_TW" << QByteArray("IconStateWidget") << QByteArray("LAB_IMG_PX")
                                            << "Image Resolution 150 x 108 px\nSupport Formats PNG, JPG, GIF";
        QTest::newRow("en_US drawer microphone")
            << "en_US" << QByteArray("WidgetDrawer") << QByteArray("LAB_MAIN_MENU_DSP") << "Mic Settings";
        QTest::newRow("zh_CN drawer hot keys")
            << "zh_CN" << QByteArray("WidgetDrawer") << QByteArray("LAB_SIDEBAR_TITLE_HK_WG") << "Hotkeys & Widgets";
        QTest::newRow("ko_KR drawer import tip")
            << "ko_KR" << QByteArray("WidgetDrawer") << QByteArray("LAB_TIP_WS_INSTALL_TUTORIAL") << "Import Widget";
        QTest::newRow("ja_JP loading") << "ja_JP" << QByteArray("WidgetLoading") << QByteArray("LAB_DEVICE_LOADING")
                                       << QString::fromUtf8("読み込み中\u2026");
        QTest::newRow("ko_KR loading page")
            << "ko_KR" << QByteArray("UiController") << QByteArray("LAB_OP_LOADING_PART_01")
            << QString::fromUtf8("장치 확인 중...1/3");
        QTest::newRow("ko_KR tile preset")
            << "ko_KR" << QByteArray("DialogIconBuilder") << QByteArray("LAB_SET_BG_PIC_TILE") << "Tile";
        // The system dialogs, the microphone dialogs and the settings dialog with
        // its General page and setup guide, in every catalogue.
        const struct
        {
            const char* context;
            const char* key;
            const char* english;
        } dialogs[] = {
            {"DialogSecurity", "LAB_OPEN_SECURITY", "Open Security"},
            {"DialogPrivacy", "LAB_TURN_ON_ACCESS_IFO",
             "To get the most out of this device, select the Corvalen checkbox in Security & Privacy Accessibility."},
            {"DialogXLR48VMessage", "LAB_CHANGE_3V", "Switch to 6.3 mm (+3V) "},
            {"DialogMicDeviceEdit", "LAB_POPUP_TITLE_EDIT_MIC_NAME", "Edit Mic Name"},
            {"DialogVantorSettingCtrl", "LAB_SET_LAB_AUDIO_OUTPUT", "Audio Output "},
            {"WidgetVantorSettingGeneral", "LAB_CLOSE_PROGRAM", "Close application"},
            {"WidgetZd77SettingGuide", "LAB_SET_GUIDE_LIST_T9", "Changes to \"Settings \u2013 Membership\""},
            {"WidgetZd44Panel", "LAB_SIDEBAR_TITLE_KNOBS", "Knobs"},
            {"DialogTutorial", "LAB_SET_GUIDE_READ_T2_IFO",
             "Change your icon\u2019s images, title and other settings. \nMake the Corvalen yours."},
            {"DialogTutorial", "LAB_HIBERNATION_EXPLAIN",
             "Corvalen will turn on hibernation if application is closed and the device has been idle for 20 "
             "minutes. "},
            {"DialogTutorial", "LAB_MIC_GOSETTING", "Go to Settings"},
            {"DialogWhatsNew", "LAB_SET_GUIDE_READ_T13", "New Function: Recommended Hotkey Profile"},
            {"DialogWhatsNew", "LAB_CLOSE_GUIDE", "Close Guide"},
        };
        for (const char* locale : {"zh_TW", "en_US", "ja_JP", "ko_KR", "zh_CN", "de_DE"})
            for (const auto& d : dialogs)
                QTest::addRow("%s %s %s", locale, d.context, d.key)
                    << QString::fromLatin1(locale) << QByteArray(d.context) << QByteArray(d.key)
                    << QString::fromUtf8(d.english);
        // OK and Cancel as each language's own interfaces say them, in the
        // message dialog and a system dialog.
        const struct
        {
            const char* locale;
            const char* ok;
            const char* cancel;
        } buttons[] = {{"en_US", "OK", "Cancel"},     {"zh_TW", "確定", "取消"}, {"zh_CN", "确定", "取消"},
                       {"ja_JP", "OK", "キャンセル"}, {"ko_KR", "확인", "취소"}, {"de_DE", "OK", "Abbrechen"}};
        for (const auto& b : buttons) {
            for (const char* context : {"OrvMessageDialog", "DialogDriverExtensions"})
                QTest::addRow("%s %s LAB_OK", b.locale, context) << QString::fromLatin1(b.locale) << QByteArray(context)
                                                                 << QByteArray("LAB_OK") << QString::fromUtf8(b.ok);
            QTest::addRow("%s OrvMessageDialog LAB_CANCEL", b.locale)
                << QString::fromLatin1(b.locale) << QByteArray("OrvMessageDialog") << QByteArray("LAB_CANCEL")
                << QString::fromUtf8(b.cancel);
        }
    }

    void keysResolveToText()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, key);
        QFETCH(QString, english);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/languages/language_%1.qm").arg(locale)));
        QCOMPARE(translator.translate(context.constData(), key.constData()), english);
    }

    void picturesDecode_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* name :
             {"img_warning_infor.svg", "img_warning_success.svg", "img_warning_fail.svg", "img_warning_resume.svg",
              "img_widget_download_import.svg", "zd77_appicon_16.png", "default-hotkey-group-spotify.gif",
              "default-hotkey-group-obs.gif", "default-func-key-orvane.png", "default-func-key-zd77.png",
              "default-func-key-zm55.png", "default-func-key-capture.png"})
            QTest::newRow(name) << QStringLiteral(":/images/%1").arg(QLatin1String(name));
        // The system dialogs' and the microphone warnings' pictures.
        for (const char* name : {"img_update_devicemiss.svg", "img_drv_ext_1.png", "img_drv_ext_2.png",
                                 "img_warning_accessibility.png", "img_warning_mic.png", "img_warning_screenshot.png",
                                 "img_warning_camera.png", "img_warning_mic48v_1.png", "img_warning_mic3v.svg"})
            QTest::newRow(name) << QStringLiteral(":/images/%1").arg(QLatin1String(name));
        // The setting guide's animations and the hibernation page's check box.
        for (const char* name :
             {"animation-settingguide1.gif", "animation-settingguide6.gif", "animation-settingguide11.gif",
              "animation-auto_install.gif", "animation-hotkeyprofile.gif", "img_close_sleep.gif", "img_mic_set.gif",
              "component_checkbox_checked_n.png", "component_checkbox_checked_m.png",
              "component_checkbox_uncheck_n.png", "component_checkbox_uncheck_m.png"})
            QTest::newRow(name) << QStringLiteral(":/images/%1").arg(QLatin1String(name));
    }

    void picturesDecode()
    {
        QFETCH(QString, path);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        if (path.endsWith(QLatin1String("_16.png")))
            QCOMPARE(image.size(), QSize(16, 16));
    }

    // Every picture of a key's size in the tree, every frame of an animated
    // one: either it covers the whole face (a ground or an overlay) or its
    // drawing keeps off the key's border on all four sides, as every glyph's
    // siblings do (a mark drawn against the key's top edge sat flush with the
    // key's border on the panel).
    void keyPicturesKeepOffTheBorder_data()
    {
        QTest::addColumn<QString>("path");
        const QDir root(QStringLiteral(ORV_SOURCE_ROOT));
        int found = 0;
        for (const char* area : {"app", "sdk", "plugins", "tools"}) {
            QDirIterator it(root.filePath(QLatin1String(area)), {"*.png", "*.svg", "*.gif"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (QImageReader(path).size() != kKeySize)
                    continue;
                ++found;
                QTest::newRow(qPrintable(root.relativeFilePath(path))) << path;
            }
        }
        if (found == 0)
            QTest::newRow("no key pictures found") << QString();
    }

    void keyPicturesKeepOffTheBorder()
    {
        QFETCH(QString, path);
        QVERIFY2(!path.isEmpty(), "no picture of a key's size under " ORV_SOURCE_ROOT);
        QImageReader reader(path);
        QImage frame;
        int frames = 0;
        while (reader.read(&frame)) {
            const QRect ink = inkOnKey(frame);
            const QRect whole(QPoint(0, 0), kKeySize);
            const QRect inside = whole.adjusted(kKeyBorder, kKeyBorder, -kKeyBorder, -kKeyBorder);
            QVERIFY2(ink == whole || ink.isNull() || inside.contains(ink),
                     qPrintable(QStringLiteral("frame %1 draws in rows %2-%3, columns %4-%5 of %6 x %7")
                                    .arg(frames)
                                    .arg(ink.top())
                                    .arg(ink.bottom())
                                    .arg(ink.left())
                                    .arg(ink.right())
                                    .arg(kKeySize.width())
                                    .arg(kKeySize.height())));
            ++frames;
            if (!reader.supportsAnimation())
                break;
        }
        QVERIFY2(frames > 0, qPrintable(reader.errorString()));
    }
};

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
