/*
 * Hands out placeholder faces through one replaceable maker, and builds a plain dark tile when no
 * maker is set or the maker returns null.
 */
#include "plugins/UnsupportedFace.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace {

const char kPicture[] = ":/images/mainpage_btn_widget_no_download.svg";

// A dark tile with the picture at 150 x 108 in its middle; stands in until
// the actions area registers its placeholder face.
class DarkTileFace : public QWidget, public IUnsupportedFace
{
public:
    DarkTileFace() : m_picture(new QLabel(this))
    {
        setObjectName(QStringLiteral("UnsupportedFace"));
        // A plain QWidget subclass paints its style sheet background only with this attribute.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("background-color: rgb(30, 30, 30);\nborder-radius: 3px;"));
        m_picture->setObjectName(QStringLiteral("lblIcon"));
        // The tile's sheet has no selector, so it reaches this child too; a transparent background
        // overrides it here.
        m_picture->setStyleSheet(QStringLiteral("background-color: #00000000;"));
        m_picture->setScaledContents(true);
        m_picture->setPixmap(QPixmap(QString::fromLatin1(kPicture)));
        changeIconSize(QSize(1, 1));
    }
    QWidget* widget() override { return this; }
    void changeIconSize(const QSize& cells) override
    {
        // For 2 x 1 cells this gives 308 x 108, with the picture at x 79, y 0; one cell is exactly
        // the picture's size.
        const int width = 158 * cells.width() - 8;
        const int height = 116 * cells.height() - 8;
        resize(width, height);
        m_picture->setGeometry((width - 150) / 2, (height - 108) / 2, 150, 108);
    }

private:
    QLabel* m_picture;
};

UnsupportedFace::Maker& currentMaker()
{
    // Built on first use, so setMaker also works during another file's static initialisation.
    static UnsupportedFace::Maker maker;
    return maker;
}

} // namespace

namespace UnsupportedFace {

void setMaker(Maker maker)
{
    currentMaker() = std::move(maker);
}

IUnsupportedFace* make()
{
    if (currentMaker())
        if (IUnsupportedFace* face = currentMaker()())
            return face;
    return new DarkTileFace();
}

} // namespace UnsupportedFace
