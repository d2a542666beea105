// The rich-text link of the help lines: the exact fragment, and what a rich
// text document makes of it (the link's address and shown text).

#include "ui/helpers/OrvHyperLinkStringHelper.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>

namespace {

struct Link
{
    QString href;
    QString text;
    QString color;
    bool bold = false;
};

// The links of the fragment as a rich text label shows them.
QList<Link> linksOf(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    QList<Link> links;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor())
                continue;
            links << Link{f.charFormat().anchorHref(), f.text(), f.charFormat().foreground().color().name(),
                          f.charFormat().fontWeight() > QFont::Normal};
        }
    return links;
}

} // namespace

class TestHyperLink : public QObject
{
    Q_OBJECT

private slots:
    void fragment_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("<span><style type=\"text/css\">a{color:#009de6;}</style>");
        QTest::newRow("plain") << "u"
                               << "t" << head + "<a href=\"u\">t</a></span>";
        QTest::newRow("empty") << ""
                               << "" << head + "<a href=\"\"></a></span>";
        // Inserted once: the address's "%2" is not filled with the text.
        QTest::newRow("placeholder in the address") << "https://x/%2?a=%1"
                                                    << "FAQ" << head + "<a href=\"https://x/%2?a=%1\">FAQ</a></span>";
        QTest::newRow("markup in the text") << "u"
                                            << "<b>" << head + "<a href=\"u\">&lt;b&gt;</a></span>";
        QTest::newRow("quote in the address") << "u\" onclick=\"x"
                                              << "t" << head + "<a href=\"u%22 onclick=%22x\">t</a></span>";
    }
    void fragment()
    {
        QFETCH(QString, url);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(OrvHyperLinkStringHelper::getHyperLinkString(url, text), expected);
    }

    // What a label shows: one link with the address and the text as given,
    // in the link colour; markup in the text is shown, not applied.
    void shownLink_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("href");
        QTest::newRow("plain") << "https://site.example/support/faq/vLO05Pko"
                               << "FAQ"
                               << "https://site.example/support/faq/vLO05Pko";
        QTest::newRow("markup in the text") << "u"
                                            << "<b>bold</b>"
                                            << "u";
        QTest::newRow("quote in the address") << "u\"><b>x</b>"
                                              << "t"
                                              << "u%22><b>x</b>";
    }
    void shownLink()
    {
        QFETCH(QString, url);
        QFETCH(QString, text);
        QFETCH(QString, href);
        const QList<Link> links = linksOf(OrvHyperLinkStringHelper::getHyperLinkString(url, text));
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().href, href);
        QCOMPARE(links.first().text, text);
        QCOMPARE(links.first().color, QStringLiteral("#009de6"));
        QVERIFY(!links.first().bold);
    }

    // The way pages use it: a translated sentence with one placeholder.
    void insideASentence()
    {
        const QString line =
            QStringLiteral("Read the %1 for help.")
                .arg(OrvHyperLinkStringHelper::getHyperLinkString(QStringLiteral("u"), QStringLiteral("FAQ")));
        QTextDocument doc;
        doc.setHtml(line);
        QCOMPARE(doc.toPlainText(), QStringLiteral("Read the FAQ for help."));
        QCOMPARE(linksOf(line).size(), 1);
    }
};

QTEST_MAIN(TestHyperLink)
#include "tst_hyperlink.moc"
