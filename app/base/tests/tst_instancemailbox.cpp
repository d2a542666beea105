// The single-instance mailbox's shared segment: one per user, key and
// temporary folder, owned by the first instance, refused when it is not ours;
// what a later start reads there of its own message.

#include "base/InstanceMailbox.h"
#include "base/InstanceMailboxSegment.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kKey = QStringLiteral("orv.test.mailbox");

// Points the temporary folder at `dir` for its lifetime, with no runtime
// folder: the user's folder of the mailbox lies in it.
class TempHome
{
public:
    explicit TempHome(const QString& dir) : m_old(qgetenv("TMPDIR")), m_oldRuntime(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("TMPDIR", dir.toLocal8Bit());
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ~TempHome()
    {
        qputenv("TMPDIR", m_old);
        if (!m_oldRuntime.isEmpty())
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

private:
    QByteArray m_old;
    QByteArray m_oldRuntime;
};

// Makes the object of `key` by hand, as another program or a crashed run
// would have left it.
bool plant(const QString& key, mode_t mode, off_t size, const QByteArray& content = {})
{
    const QByteArray name = InstanceMailboxSegment::nativeName(key);
    ::shm_unlink(name.constData());
    const int fd = ::shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd == -1)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 && ::ftruncate(fd, size) == 0;
    if (ok && !content.isEmpty())
        ok = ::pwrite(fd, content.constData(), size_t(content.size()), 0) == content.size();
    ::close(fd);
    return ok;
}

} // namespace

class TestInstanceMailbox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void laterInstanceWritesWhatOwnerReads();
    void eachTemporaryFolderAndKeyHasItsOwn();
    void ownerTakesOverALeftSegmentAndRemovesItsName();
    void refusesASegmentThatIsNotOurs_data();
    void refusesASegmentThatIsNotOurs();
    void laterInstanceSeesTheOwnerGo();
    void fateOfAMessage_data();
    void fateOfAMessage();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TempHome> m_tmp;
};

void TestInstanceMailbox::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_tmp = std::make_unique<TempHome>(m_home->path());
}

void TestInstanceMailbox::cleanup()
{
    InstanceMailboxSegment::remove(kKey);
    m_tmp.reset();
    m_home.reset();
}

void TestInstanceMailbox::laterInstanceWritesWhatOwnerReads()
{
    InstanceMailboxSegment owner(kKey);
    QVERIFY2(owner.create(4096), qPrintable(owner.errorString()));
    QCOMPARE(owner.size(), 4096);

    InstanceMailboxSegment later(kKey);
    QVERIFY2(later.attach(), qPrintable(later.errorString()));
    QCOMPARE(later.size(), 4096);
    QVERIFY(later.lock());
    memcpy(later.data(), "1hello", 7);
    later.unlock();

    QVERIFY(owner.lock());
    QCOMPARE(QByteArray(owner.constData()), QByteArray("1hello"));
    owner.unlock();

    // A later instance going does not take the owner's mailbox with it.
    later.detach();
    InstanceMailboxSegment again(kKey);
    QVERIFY(again.attach());
}

void TestInstanceMailbox::eachTemporaryFolderAndKeyHasItsOwn()
{
    InstanceMailboxSegment first(kKey);
    QVERIFY(first.create(64));
    QVERIFY(first.lock());
    memcpy(first.data(), "1first", 7);
    first.unlock();

    InstanceMailboxSegment otherKey(kKey + QStringLiteral(".other"));
    QVERIFY(!otherKey.attach());

    const QByteArray firstName = InstanceMailboxSegment::nativeName(kKey);
    QTemporaryDir otherHome;
    QVERIFY(otherHome.isValid());
    {
        TempHome inOther(otherHome.path());
        QVERIFY(InstanceMailboxSegment::nativeName(kKey) != firstName);
        InstanceMailboxSegment notYet(kKey);
        QVERIFY(!notYet.attach());
        // A second owner beside the first: both have a working mailbox.
        InstanceMailboxSegment second(kKey);
        QVERIFY2(second.create(64), qPrintable(second.errorString()));
        QCOMPARE(second.constData()[0], '\0');
    }
    QCOMPARE(QByteArray(first.constData()), QByteArray("1first"));
}

void TestInstanceMailbox::ownerTakesOverALeftSegmentAndRemovesItsName()
{
    QVERIFY(plant(kKey, 0600, 16, "1left"));
    {
        InstanceMailboxSegment owner(kKey);
        QVERIFY2(owner.create(4096), qPrintable(owner.errorString()));
        QCOMPARE(owner.size(), 4096);
        QCOMPARE(QByteArray(owner.constData()), QByteArray("1left"));
    }
    InstanceMailboxSegment later(kKey);
    QVERIFY(!later.attach());
}

void TestInstanceMailbox::refusesASegmentThatIsNotOurs_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("ownerRefused");
    QTest::newRow("others may write") << 0666 << 4096 << true;
    QTest::newRow("group may read") << 0640 << 4096 << true;
    QTest::newRow("empty") << 0600 << 0 << false;
    QTest::newRow("one byte") << 0600 << 1 << false;
    QTest::newRow("larger than a mailbox") << 0600 << int(InstanceMailboxSegment::kMaxSize + 1) << false;
}

void TestInstanceMailbox::refusesASegmentThatIsNotOurs()
{
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(bool, ownerRefused);
    QVERIFY(plant(kKey, mode_t(mode), off_t(size)));

    InstanceMailboxSegment later(kKey);
    QVERIFY(!later.attach());
    QVERIFY(!later.isAttached());
    QVERIFY(!later.errorString().isEmpty());
    QVERIFY(!later.lock());

    InstanceMailboxSegment owner(kKey);
    QCOMPARE(owner.create(4096), !ownerRefused);
    if (!ownerRefused) {
        // A damaged one is made a mailbox again.
        QCOMPARE(owner.size(), 4096);
        QVERIFY(later.attach());
    }
}

// The owner's end takes the name with it: a later instance still attached
// sees that, and the next owner's segment is another one.
void TestInstanceMailbox::laterInstanceSeesTheOwnerGo()
{
    auto owner = std::make_unique<InstanceMailboxSegment>(kKey);
    QVERIFY(owner->create(64));
    InstanceMailboxSegment later(kKey);
    QVERIFY(later.attach());
    QVERIFY(!later.isRemoved());
    owner.reset();
    QVERIFY(later.isRemoved());

    InstanceMailboxSegment next(kKey);
    QVERIFY(next.create(64));
    QVERIFY(later.isRemoved());
    QVERIFY(later.attach());
    QVERIFY(!later.isRemoved());
    later.detach();
    QVERIFY(!later.isRemoved());
}

void TestInstanceMailbox::fateOfAMessage_data()
{
    // What happens to the segment after this start wrote its message:
    // "take" (the owner's poll), "equal" (another start writes the same
    // message), "quit" (the owner quits), "reset" (a new owner of the
    // segment its old owner left starts it afresh).
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("fate");
    QTest::addColumn<int>("found");
    using Fate = InstanceMailbox::Fate;
    using Found = InstanceMailbox::Found;
    QTest::newRow("pending") << QStringList{} << int(Fate::Waiting) << int(Found::Pending);
    QTest::newRow("taken") << QStringList{"take"} << int(Fate::Taken) << int(Found::Free);
    QTest::newRow("taken, an equal one pending")
        << QStringList{"take", "equal"} << int(Fate::Taken) << int(Found::Pending);
    QTest::newRow("taken, an equal one answered")
        << QStringList{"take", "equal", "quit"} << int(Fate::Taken) << int(Found::Quitting);
    QTest::newRow("answered") << QStringList{"quit"} << int(Fate::AnsweredQuitting) << int(Found::Quitting);
    QTest::newRow("taken, then the quit") << QStringList{"take", "quit"} << int(Fate::Taken) << int(Found::Quitting);
    QTest::newRow("cleared unread") << QStringList{"reset"} << int(Fate::Cleared) << int(Found::Free);
    QTest::newRow("taken, an equal one taken")
        << QStringList{"take", "equal", "take"} << int(Fate::Taken) << int(Found::Free);
}

void TestInstanceMailbox::fateOfAMessage()
{
    QFETCH(QStringList, after);
    QFETCH(int, fate);
    QFETCH(int, found);
    const QString message = QStringLiteral("message from other instance.");
    QByteArray segment(256, '\0');
    segment[0] = InstanceMailbox::kFree;
    QCOMPARE(InstanceMailbox::found(segment), InstanceMailbox::Found::Free);
    auto write = [&](const QByteArray& bytes) { segment.replace(0, bytes.size(), bytes); };
    const QByteArray ours = InstanceMailbox::encode(message, segment.size(), InstanceMailbox::newTag());
    QVERIFY(ours.startsWith(InstanceMailbox::encode(message, segment.size())));
    QVERIFY(ours.size() > message.size() + 2);
    write(ours);
    for (const QString& step : after) {
        if (step == QLatin1String("take"))
            segment[0] = InstanceMailbox::kFree;
        else if (step == QLatin1String("equal"))
            write(InstanceMailbox::encode(message, segment.size(), InstanceMailbox::newTag()));
        else if (step == QLatin1String("quit"))
            InstanceMailbox::markQuitting(segment.data(), segment.size());
        else if (step == QLatin1String("reset")) {
            segment.fill('\0');
            segment[0] = InstanceMailbox::kFree;
        }
    }
    QCOMPARE(int(InstanceMailbox::fate(segment, ours)), fate);
    QCOMPARE(int(InstanceMailbox::found(segment)), found);
    // The reader sees the message only, whatever follows it.
    if (found == int(InstanceMailbox::Found::Pending))
        QCOMPARE(InstanceMailbox::pendingMessage(segment), std::optional<QString>(message));
}

QTEST_GUILESS_MAIN(TestInstanceMailbox)
#include "tst_instancemailbox.moc"
