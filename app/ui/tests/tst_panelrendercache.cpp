// The panel picture kept between renders, with a face that shows a rich-text
// view (the chat faces of the plug-ins): a panel never shown, a face taller
// than one band of the render, a new document made known by the face's
// paint revision. The picture holds the view over the whole face, with the
// newest lines at its bottom, and every new document.

#include "ui/PanelRenderCache.h"

#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

// A face of our own, holding a rich-text view inside a container, as the
// chat faces do; its revision tells of a new document.
class TextFace : public QWidget
{
    Q_OBJECT
public:
    explicit TextFace(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(308, 456);
        auto* holder = new QWidget(this);
        holder->resize(size());
        view = new QTextEdit(holder);
        view->setReadOnly(true);
        view->resize(size());
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFrameShape(QFrame::NoFrame);
        view->show();
        setDocument(0);
    }
    void setDocument(int lines)
    {
        QString html = QStringLiteral("<html><body style=\"background-color: #101010\">");
        for (int i = 0; i < lines; ++i)
            html += QStringLiteral("<div><span style=\"font-size: 20px; color: #ffffff\">line %1</span></div>").arg(i);
        html += QStringLiteral("</body></html>");
        view->setHtml(html);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        setProperty(PanelRenderCache::kPaintRevision, ++revision);
    }

    QTextEdit* view = nullptr;
    quint64 revision = 0;
};

struct Rows
{
    int dark = 0;  // rows of the face mostly #101010 or text
    int black = 0; // rows of the face mostly black
    int lastText = -1;
};

Rows rowsOf(const QImage& picture, const QRect& face)
{
    Rows rows;
    for (int y = face.top(); y <= face.bottom(); ++y) {
        int dark = 0, black = 0;
        bool text = false;
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = face.left(); x <= face.right(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0)
                ++black;
            else
                ++dark;
            if (qGray(p) > 200)
                text = true;
        }
        if (black > face.width() / 2)
            ++rows.black;
        else
            ++rows.dark;
        if (text)
            rows.lastText = y;
    }
    return rows;
}

} // namespace

class TestPanelRenderCache : public QObject
{
    Q_OBJECT

private slots:
    void richTextFaceIsDrawnWholeAndAgain();
};

void TestPanelRenderCache::richTextFaceIsDrawnWholeAndAgain()
{
    QWidget panel;
    panel.resize(800, 600);
    panel.setStyleSheet(QStringLiteral("background-color: black"));
    auto* face = new TextFace(&panel);
    face->move(40, 30);
    const QRect place(face->pos(), face->size());

    PanelRenderCache cache(panel.size());
    QVERIFY(cache.refresh(panel, QPoint()));
    Rows rows = rowsOf(cache.picture(), place);
    QVERIFY2(rows.black == 0, qPrintable(QStringLiteral("%1 of %2 rows black").arg(rows.black).arg(place.height())));
    QCOMPARE(rows.lastText, -1);

    // A new document: the face renders again, all of it, the newest line
    // at the bottom.
    face->setDocument(40);
    QVERIFY(cache.refresh(panel, QPoint()));
    QVERIFY(cache.lastRenderedLayers() >= 1);
    rows = rowsOf(cache.picture(), place);
    QVERIFY2(rows.black == 0, qPrintable(QStringLiteral("%1 of %2 rows black").arg(rows.black).arg(place.height())));
    QVERIFY2(rows.lastText > place.bottom() - 40, qPrintable(QString::number(rows.lastText)));

    // And again for the next one; nothing changed, nothing rendered.
    const QImage before = cache.picture();
    face->setDocument(41);
    QVERIFY(cache.refresh(panel, QPoint()));
    QVERIFY(cache.picture() != before);
    QVERIFY(!cache.refresh(panel, QPoint()));
    QCOMPARE(cache.lastRenderedLayers(), 0);
}

QTEST_MAIN(TestPanelRenderCache)
#include "tst_panelrendercache.moc"
