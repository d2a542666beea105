#include "plugins/EmptyInfoCell.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace {

// A plain widget with one label; stands in until the main window's cell
// registers its maker.
class PlainEmptyInfoCell : public QWidget, public IEmptyInfoCell
{
public:
    PlainEmptyInfoCell() : m_label(new QLabel(this))
    {
        auto* layout = new QVBoxLayout(this);
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_label);
    }
    QWidget* widget() override { return this; }
    void setEmptyMsg(const QString& text) override { m_label->setText(text); }

private:
    QLabel* m_label;
};

EmptyInfoCell::Maker& currentMaker()
{
    static EmptyInfoCell::Maker maker;
    return maker;
}

} // namespace

namespace EmptyInfoCell {

void setMaker(Maker maker)
{
    currentMaker() = std::move(maker);
}

IEmptyInfoCell* make()
{
    if (currentMaker())
        return currentMaker()();
    return new PlainEmptyInfoCell();
}

} // namespace EmptyInfoCell
