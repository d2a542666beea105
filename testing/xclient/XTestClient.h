#pragma once
// The test X client (ORV_TEST_XCLIENT, given by orv_add_x11_test).
//
// startXClient starts it with its arguments and waits for its first line
// ("ready" once it holds the focus, "owned" once it owns the clipboard, ...).
// Empty when that line came, otherwise what went wrong.

#include <QtCore/QByteArray>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

inline QString startXClient(QProcess& client, const QStringList& arguments, const QByteArray& firstLine, int lineMs)
{
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(ORV_TEST_XCLIENT), arguments);
    if (!client.waitForStarted(5000))
        return QStringLiteral("the X client did not start");
    if (!client.waitForReadyRead(lineMs))
        return QStringLiteral("the X client wrote nothing within %1 ms").arg(lineMs);
    const QByteArray line = client.readLine().trimmed();
    if (line != firstLine)
        return QStringLiteral("the X client wrote \"%1\", not \"%2\"")
            .arg(QString::fromUtf8(line), QString::fromUtf8(firstLine));
    return {};
}

// Another program loads a whole keyboard mapping on the display: the
// client's --keymap ("us", "swap-aq", "azerty"), or "setxkbmap:<layout>
// [<argument>...]", setxkbmap with that XKB layout ("fr", "de", "us,ru")
// and the further arguments ("-option grp:alt_shift_toggle"). Empty once
// the server has it, otherwise what went wrong.
inline QString loadXKeymap(const QString& layout)
{
    QProcess loader;
    loader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString xkb = QStringLiteral("setxkbmap:");
    const bool setxkbmap = layout.startsWith(xkb);
    if (setxkbmap) {
        QStringList words = layout.mid(xkb.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        words.insert(0, QStringLiteral("-layout"));
        loader.start(QStringLiteral("setxkbmap"), words);
    }
    else
        loader.start(QStringLiteral(ORV_TEST_XCLIENT), {QStringLiteral("--keymap"), layout});
    if (!loader.waitForFinished(10000))
        return QStringLiteral("the keymap %1 was not loaded within 10 s (%2)").arg(layout, loader.errorString());
    const QByteArray said = loader.readAll().trimmed();
    if (loader.exitStatus() != QProcess::NormalExit || loader.exitCode() != 0 || (!setxkbmap && said != "loaded"))
        return QStringLiteral("the keymap %1 was not loaded (status %2, \"%3\")")
            .arg(layout)
            .arg(loader.exitCode())
            .arg(QString::fromUtf8(said));
    return {};
}

// The client's one-shot commands: --lock-group <group> ("locked <group>"),
// --group ("group <locked> <effective>"). What it printed, or empty when it
// failed.
inline QString runXClient(const QStringList& arguments)
{
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(ORV_TEST_XCLIENT), arguments);
    if (!client.waitForFinished(10000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        return {};
    return QString::fromUtf8(client.readAll()).trimmed();
}

// Locks the keyboard's XKB group `group` (0 the first), as the user's layout
// switch does; true once the server has it.
inline bool lockXGroup(int group)
{
    return runXClient({QStringLiteral("--lock-group"), QString::number(group)})
           == QStringLiteral("locked %1").arg(group);
}

// The keyboard's locked XKB group, or -1.
inline int lockedXGroup()
{
    const QStringList words = runXClient({QStringLiteral("--group")}).split(QLatin1Char(' '));
    return words.size() == 3 && words.at(0) == QLatin1String("group") ? words.at(1).toInt() : -1;
}

// A keyboard with the layouts us and ru, switched with Alt+Shift, as a
// desktop sets it up, with the group `group` locked; true once the server
// has both.
inline bool loadTwoLayouts(int group)
{
    return loadXKeymap(QStringLiteral("setxkbmap:us,ru -option grp:alt_shift_toggle")).isEmpty() && lockXGroup(group);
}

// The display's first keymap again (after loadTwoLayouts): one layout, its
// first group locked, the base mapping; true once the server has it.
inline bool loadFirstKeymapAgain()
{
    const bool layout = loadXKeymap(QStringLiteral("setxkbmap:us")).isEmpty();
    const bool locked = lockXGroup(0);
    return loadXKeymap(QStringLiteral("us")).isEmpty() && layout && locked;
}

// What `xmodmap -pke` prints: the display's keyboard mapping as the user
// reads it, one line per keycode ("keycode   8 =" for an empty one). Empty
// when xmodmap could not run.
inline QString xmodmapKeymap()
{
    QProcess xmodmap;
    xmodmap.start(QStringLiteral("xmodmap"), {QStringLiteral("-pke")});
    if (!xmodmap.waitForFinished(10000) || xmodmap.exitStatus() != QProcess::NormalExit || xmodmap.exitCode() != 0)
        return {};
    return QString::fromLatin1(xmodmap.readAllStandardOutput());
}

// Another program (xmodmap) binds every keycode that the display's mapping
// leaves empty to `keysym` (a keysym name); true once the server has it.
inline bool bindEveryEmptyKeycode(const QString& keysym)
{
    QStringList expressions;
    for (const QString& line : xmodmapKeymap().split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() == 3 && words.at(0) == QLatin1String("keycode") && words.at(2) == QLatin1String("="))
            expressions << QStringLiteral("-e") << QStringLiteral("keycode %1 = %2").arg(words.at(1), keysym);
    }
    if (expressions.isEmpty())
        return false;
    QProcess xmodmap;
    xmodmap.start(QStringLiteral("xmodmap"), expressions);
    return xmodmap.waitForFinished(10000) && xmodmap.exitStatus() == QProcess::NormalExit && xmodmap.exitCode() == 0;
}
