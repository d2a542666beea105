#pragma once
// Shared pieces of the ZD77 panel editor's offscreen tests: a panel widget as
// the hub hands one over, and the events a recording spy caught, by id.

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QLabel>

namespace Zd77PanelTest {

// A panel widget named by its instance id, sized for w x h cells, with the
// properties "<id><suffix>" the hub gives a placed action.
inline QLabel* panelWidget(const QString& id, const QString& category, int w, int h, int x, int y, int page,
                           const QString& groupId, const QString& packageId = QStringLiteral("pkg"))
{
    auto* p = new QLabel;
    p->setObjectName(id);
    p->resize(150 * w + 8 * (w - 1), 108 * h + 8 * (h - 1));
    const auto set = [p, &id](const char* suffix, const QVariant& v) {
        p->setProperty((id + QLatin1String(suffix)).toUtf8().constData(), v);
    };
    set("title", QStringLiteral("Title ") + id);
    set("category", category);
    set("layout", 0);
    set("groupId", groupId);
    set("packageId", packageId);
    set("x", x);
    set("y", y);
    set("page", page);
    set("width", w);
    set("height", h);
    return p;
}

// The sorted instance ids of the live widgets of a list.
inline QStringList ids(const QList<QPointer<QWidget>>& widgets)
{
    QStringList out;
    for (const QPointer<QWidget>& w : widgets)
        if (w)
            out << w->objectName();
    out.sort();
    return out;
}

// The payloads of the events of `spy` (sender, id, data) with that id; they
// leave the spy, the others stay in order.
inline QVariantList take(QSignalSpy& spy, int id)
{
    QVariantList out;
    QList<QList<QVariant>> rest;
    for (const QList<QVariant>& e : std::as_const(spy)) {
        if (e.at(1).toInt() == id)
            out << e.at(2);
        else
            rest << e;
    }
    spy.clear();
    for (const QList<QVariant>& e : rest)
        spy.append(e);
    return out;
}

} // namespace Zd77PanelTest
