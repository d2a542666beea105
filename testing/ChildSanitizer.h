#pragma once
// The child programs of a test under the sanitizers (ORV_SANITIZE). A child
// inherits the options CTest gives the test (cmake/OrvCommon.cmake: the
// suppressions, the strict string checks, the sanitizers' own exit status);
// prepare() only adds to them. A sanitizer's report in a child fails the
// test's case even where the case expects the child to fail: check() looks
// for the report in the child's output and for the sanitizers' exit status,
// since a report made on another thread while the child exits is cut short by
// the exit and leaves the child's own status. Outside a sanitizer build
// prepare() changes nothing and check() still looks at the output.
//
//   OrvTest::ChildSanitizer::prepare(&env, OrvTest::ChildSanitizer::Program::NotOurs);
//   ...
//   m_children.check(QStringLiteral("aplay"), process, process.readAllStandardError());
//   void cleanup() { ORV_VERIFY_NO_CHILD_REPORT(m_children); }

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtTest/QTest>

namespace OrvTest {

class ChildSanitizer
{
public:
    enum class Program
    {
        Ours,    // built with the sanitizers
        NotOurs, // a system program (aplay, arecord) that loads a module of ours
    };

    // The status a sanitizer ends a program with, or -1 outside a sanitizer build.
    static constexpr int exitCode()
    {
#ifdef ORV_SANITIZER_EXITCODE
        return ORV_SANITIZER_EXITCODE;
#else
        return -1;
#endif
    }

    // Adds what `program` needs under the sanitizers to the options `env`
    // holds (the test's own when it came from the system environment).
    static void prepare(QProcessEnvironment* env, Program program)
    {
#ifdef ORV_SANITIZER_EXITCODE
        const QString status = QStringLiteral("exitcode=%1").arg(exitCode());
        QStringList asan{status};
        if (program == Program::NotOurs) {
            // The runtime must come first in the library list: the program
            // itself is not linked with it.
            env->insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORV_SANITIZER_RUNTIME));
            // No leak check: with the runtime preloaded into a program not
            // linked with it, the leak check's tracer dies on the thread-local
            // block it finds for a thread of our module ("Tracer caught
            // signal 11 ... DTLS 4 at 0x000100000297-0x000900001399" for
            // aplay 1.2.8 and libasan8 12.2.0-14+deb12u1 on glibc 2.36), so
            // every run would end in "LeakSanitizer has encountered a fatal
            // error"; without the thread-local blocks (use_tls=0) it finds
            // only what the dynamic loader and GLib keep from the dlopen() of
            // our module, which is not ours.
            asan << QStringLiteral("detect_leaks=0");
        }
        append(env, QStringLiteral("ASAN_OPTIONS"), asan);
        append(env, QStringLiteral("UBSAN_OPTIONS"), {status});
#else
        Q_UNUSED(env);
        Q_UNUSED(program);
#endif
    }

    // The report a sanitizer left in `output`, from its first line on; for
    // a child that ended with the sanitizers' status without one, a line
    // saying so and the output's end. Empty when there is none.
    static QByteArray reportIn(const QByteArray& output, QProcess::ExitStatus status, int code)
    {
        qsizetype at = -1;
        for (const char* marker : {"Sanitizer", ": runtime error: "}) {
            const qsizetype found = output.indexOf(marker);
            if (found >= 0 && (at < 0 || found < at))
                at = found;
        }
        if (at >= 0)
            return output.mid(output.lastIndexOf('\n', at) + 1);
        if (status == QProcess::NormalExit && exitCode() >= 0 && code == exitCode())
            return "ended with the sanitizers' exit status " + QByteArray::number(code) + "; its output ends:\n"
                   + output.right(4000);
        return QByteArray();
    }

    // Notes the report of the finished child `process`, named `what`, whose
    // output (its standard error, or both channels merged) is `output`.
    void check(const QString& what, const QProcess& process, const QByteArray& output)
    {
        const QByteArray report = reportIn(output, process.exitStatus(), process.exitCode());
        if (!report.isEmpty())
            m_reports << QStringLiteral("%1 (%2):\n%3").arg(what, process.program(), QString::fromLocal8Bit(report));
    }

    // The reports noted since the last call, and forgets them.
    QString takeReports()
    {
        const QString all = m_reports.join(QLatin1Char('\n'));
        m_reports.clear();
        return all;
    }

private:
    static void append(QProcessEnvironment* env, const QString& name, const QStringList& options)
    {
        QStringList all = env->value(name).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        all << options; // a later option overrides an earlier one of the same name
        env->insert(name, all.join(QLatin1Char(':')));
    }

    QStringList m_reports;
};

} // namespace OrvTest

// In a test's cleanup(): the case fails when a child left a report, which is
// shown whole first (a failure's own text is cut at a thousand characters).
#define ORV_VERIFY_NO_CHILD_REPORT(children)                                                                           \
    do {                                                                                                               \
        const QString orvChildReports = (children).takeReports();                                                      \
        if (!orvChildReports.isEmpty()) {                                                                              \
            qInfo().noquote() << "A sanitizer reported in a child of this case:\n" + orvChildReports;                  \
            QFAIL("a sanitizer reported in a child (the report is above)");                                            \
        }                                                                                                              \
    } while (false)
