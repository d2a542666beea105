#pragma once
// Test support of the SDK widget tests: answering modal dialogs that run for
// real, and writing small GIF files (Qt reads GIF but cannot write it).

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace WidgetTest {

// Watches for the first modal widget of type T and answers it from the
// event loop. While other modal dialogs come and go the wait goes on (each
// change of the active modal starts the count again, so a slow machine
// working through earlier dialogs is not taken for a hang); when nothing
// changes for about five seconds and no T shows up, it gives up: any other
// modal dialog is rejected (so the test cannot hang) and answered() stays
// false.
template <class T>
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T*)> answer)
        : m_state(std::make_shared<State>())
    {
        auto state = m_state;
        // Owned by the application as well, so a watch whose deferred
        // delete never runs (the test ends first) still goes at exit.
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [state, timer, answer] {
            QWidget* active = QApplication::activeModalWidget();
            if (active != state->lastActive) {
                state->lastActive = active;
                state->ticks = 0;
            }
            if (T* modal = qobject_cast<T*>(active)) {
                timer->stop();
                timer->deleteLater();
                state->answered = true;
                answer(modal);
                return;
            }
            if (++state->ticks > 500) {
                timer->stop();
                timer->deleteLater();
                qWarning("ModalAnswer gave up; active modal: %s", active ? active->metaObject()->className() : "none");
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->reject();
            }
        });
        timer->start();
    }

    bool answered() const { return m_state->answered; }

private:
    struct State
    {
        bool answered = false;
        int ticks = 0;
        QWidget* lastActive = nullptr;  // compared only, never dereferenced
    };
    std::shared_ptr<State> m_state;
};

// One frame of a GIF: a rectangle at (left, top) of one palette colour.
struct GifFrame
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int colour = 1;  // index into the palette below
};

// The palette of the files written here: 0 black, 1 red, 2 green, 3 blue,
// 4 white, the rest black.
inline QList<QRgb> gifPalette()
{
    return {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
}

// A GIF89a animation with a logical screen of screenWidth x screenHeight and
// the given frames (10 ms each, looping). The image data is written with a
// code width of 8 bits and a clear code before every 100 pixels, so that no
// compression is needed.
inline QByteArray gifBytes(int screenWidth, int screenHeight, const QList<GifFrame>& frames)
{
    QByteArray out("GIF89a");
    const auto word = [&out](int value) {
        out.append(char(value & 0xff));
        out.append(char((value >> 8) & 0xff));
    };
    word(screenWidth);
    word(screenHeight);
    out.append(char(0xF6));  // global colour table of 128 entries, 8 bits per primary
    out.append(char(0));
    out.append(char(0));
    const QList<QRgb> palette = gifPalette();
    for (int i = 0; i < 128; ++i) {
        const QRgb c = i < palette.size() ? palette.at(i) : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (const GifFrame& frame : frames) {
        out.append(QByteArray("\x21\xF9\x04\x04\x01\x00\x00\x00", 8));  // keep the frame, 10 ms
        out.append(char(0x2C));
        word(frame.left);
        word(frame.top);
        word(frame.width);
        word(frame.height);
        out.append(char(0));
        out.append(char(7));  // minimum code size: codes of 8 bits
        QByteArray codes;
        const qint64 pixels = qint64(frame.width) * frame.height;
        for (qint64 i = 0; i < pixels; ++i) {
            if (i % 100 == 0)
                codes.append(char(128));  // clear
            codes.append(char(frame.colour));
        }
        codes.append(char(129));  // end of information
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

// The child of w with that object name; stops the test program when it is
// missing (a form that lost a control).
template <class T>
T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace WidgetTest
