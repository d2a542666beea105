#pragma once
// What the ZD44 panel editor's offscreen tests share: cell positions, action
// widgets made as the hub makes them, the events a spy saw, and the editor
// shown with recording dialogs, driven with real mouse events.

#include "ui/UiPopupFactory.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/zd44panel/WidgetZd44Panel.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace Zd44EditorTest {

// The top-left of cell (column, row) and its centre, in panel pixels.
inline QPoint cellAt(int column, int row)
{
    return QPoint(480 + 79 * column, 167 + 58 * row);
}

inline QPoint centreOf(int column, int row, int columns = 1, int rows = 1)
{
    return cellAt(column, row) + QPoint((79 * columns - 4) / 2, (58 * rows - 4) / 2);
}

inline QLabel* actionWidget(const QString& id, int columns, int rows, int page, int x, int y)
{
    auto* widget = new QLabel;
    widget->setObjectName(id);
    widget->resize(150 * columns + 8 * (columns - 1), 108 * rows + 8 * (rows - 1));
    const auto set = [&](const char* key, const QVariant& value) {
        widget->setProperty((id + QLatin1String(key)).toUtf8().constData(), value);
    };
    set("title", QStringLiteral("Title ") + id);
    set("category", QStringLiteral("com.orvane.test"));
    set("layout", 0);
    set("page", page);
    set("x", x);
    set("y", y);
    set("width", columns);
    set("height", rows);
    return widget;
}

inline QList<QVariant> raised(const QSignalSpy& spy, int id)
{
    QList<QVariant> out;
    for (const QList<QVariant>& args : spy)
        if (args.at(1).toInt() == id)
            out << args.at(2).value<QVariant>();
    return out;
}

inline QList<int> ids(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(1).toInt();
    return out;
}

inline AudioMixer::PluginHotKeySub sub(const QString& category, const QString& title, int w = 1, int h = 1)
{
    AudioMixer::PluginHotKeySub s;
    s.category = category;
    s.title = title;
    s.type = QStringLiteral("hotkey");
    s.width = w;
    s.height = h;
    return s;
}

// The editor shown with recording dialogs; actions placed as the hub
// places them; every action widget deleted at the end.
struct Editor
{
    Editor()
    {
        popups.install(factory);
        view.initUi();
        view.setPopupFactory(&factory);
        view.show();
        view.activateWindow();
    }
    ~Editor() { qDeleteAll(widgets); }

    QLabel* place(const QString& id, int x, int y, int columns = 1, int rows = 1, int page = 2)
    {
        QLabel* w = actionWidget(id, columns, rows, page, x, y);
        widgets << w;
        view.setupZd44PluginPos(w, x, y, page);
        return w;
    }
    QWidget* child(const QString& name) { return view.findChild<QWidget*>(name); }
    QLabel* label(const QString& name) { return view.findChild<QLabel*>(name); }
    void pointAt(QPoint p)
    {
        QCursor::setPos(view.mapToGlobal(p));
        QCoreApplication::processEvents();
    }
    // The hover tracking follows the repaints of the preview.
    void hover(QPoint p)
    {
        pointAt(p);
        child(QStringLiteral("bgWidgets"))->repaint();
    }
    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        pointAt(p);
        QTest::mousePress(&view, button, {}, p);
    }
    // While a button is held the pointer stays on the pressed widget.
    void drag(QPoint p) { QTest::mouseMove(&view, p); }
    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseRelease(&view, button, {}, p); }
    void click(QPoint p) { press(p), release(p); }
    // Picks the action under `from` and drops it at `to`.
    void move(QPoint from, QPoint to)
    {
        press(from);
        drag(from + QPoint(1, 0));
        drag(to);
        release(to);
    }
    // Acts as the hub on a create: makes the action and hands it back.
    void answerCreates()
    {
        QObject::connect(&view, &WidgetZd44Panel::eventDidDispatch, &view,
                         [this](QObject*, int id, const QVariant& data) {
                             if (id != 400 && id != 402)
                                 return;
                             const QVariantList l = data.toList();
                             const QString newId = QStringLiteral("new%1").arg(++made);
                             QLabel* w = actionWidget(newId, l.at(8).toInt(), l.at(9).toInt(), l.at(5).toInt(),
                                                      l.at(6).toInt(), l.at(7).toInt());
                             widgets << w;
                             view.setupZd44PluginPos(w, l.at(6).toInt(), l.at(7).toInt(), l.at(5).toInt());
                         });
    }

    WidgetZd44Panel view;
    UiPopupFactory factory;
    UiRecordingPopups popups;
    QList<QLabel*> widgets;
    int made = 0;
};

inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace Zd44EditorTest
