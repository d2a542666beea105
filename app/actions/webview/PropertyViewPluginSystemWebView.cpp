/*
 * Turns edits in the panel's fields into signals and shows the values the action hands back. A
 * typed width or height first passes through the display-size ratio to fill the opposite field,
 * and then one signal carries both numbers. Half-typed values are let through while the user
 * types; the event filter corrects them when editing ends. Code that writes a field blocks that
 * field's signals, since textChanged fires for setText as well as for typing and would otherwise
 * start another round of edits and reports.
 */
#include "actions/webview/PropertyViewPluginSystemWebView.h"

#include "actions/ActionsLog.h"
#include "base/KxDeviceTestSetting.h"

#include "CloudServiceUrlManager.h"
#include "ui_PropertyViewPluginSystemWebView.h"

#include <QtCore/QFile>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString kStyle = QStringLiteral(":/actions/styles/PropertyViewPluginSystemWebView.qss");
const QString kIcon = QStringLiteral(":/images/mainpage_btn_plugin_webview.svg");
constexpr int kMaxSide = 2000;
constexpr double kDefaultWidth = 800.0;
constexpr double kDefaultHeight = 600.0;

// A decimal int, or nothing.
bool readInt(const QString& text, int& value)
{
    // Empty text, letters and numbers beyond the int range all fail here, so callers treat them
    // alike as "no number".
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// ratio (single precision, widened) times the number, cut toward zero; at least 1.
int scaled(float ratio, double number)
{
    const double product = double(ratio) * number;
    // A display size with a zero side makes the ratio infinite or NaN; converting such a product
    // to int would be undefined, so it ends here as 1.
    if (!std::isfinite(product))
        return 1;
    const double cut = std::trunc(product);
    // Also keeps the conversion below within the int range.
    if (cut >= double(INT_MAX))
        return INT_MAX;
    // A small product is cut to 0 and then lifted to 1: ratio 0.54 times 1 gives 1.
    return std::max(1, int(std::max(cut, 0.0)));
}

bool endsEditing(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// The order matters: setupUi creates the fields that everything after it uses, and the signals are
// connected last, so putting in the initial URL raises no urlChanged.
PropertyViewPluginSystemWebView::PropertyViewPluginSystemWebView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::PropertyViewPluginSystemWebView>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PropertyViewPluginSystemWebView"));
    ui->setupUi(this);
    // Clears any style sheet set on the panel itself; the one read below goes on the scroll area
    // and what it contains.
    setStyleSheet(QString());

    QFile style(kStyle);
    // Without the resource the panel still works, only unstyled.
    if (style.open(QIODevice::ReadOnly))
        ui->scrollArea->setStyleSheet(QString::fromUtf8(style.readAll()));
    else
        qCWarning(lcActions) << "[PropertyViewPluginSystemWebView] no style sheet" << kStyle;

    ui->lineEditUrl->setText(CloudServiceUrlManager::settings().webSiteUrl);
    // The filter installed here is what brings the fields' focus and key events to eventFilter.
    for (QLineEdit* field : {ui->lineEditSizeW, ui->lineEditSizeH}) {
        field->setValidator(new KxIntValidator(0, kMaxSide, field));
        field->setAttribute(Qt::WA_MacShowFocusRect, false);
        field->installEventFilter(this);
    }
    ui->lineEditUrl->installEventFilter(this);

    ui->basePropertyWidget->setPluginTitleList({QStringLiteral("WebView")});
    ui->basePropertyWidget->setPluginIconList({kIcon});
    ui->basePropertyWidget->setIconChangeable(false);
    ui->basePropertyWidget->setIconType(BaseIconProperty::LiveView, true);
    ui->basePropertyWidget->showImageText();

    connect(ui->basePropertyWidget, &BasePropertyWidget::pluginTitleChanged, this,
            [this](int, const QString& title) { emit titleChanged(title); });
    connect(ui->lineEditUrl, &QLineEdit::textChanged, this, &PropertyViewPluginSystemWebView::urlChanged);
    connect(ui->lineEditSizeW, &QLineEdit::textChanged, this, &PropertyViewPluginSystemWebView::onWidthEdited);
    connect(ui->lineEditSizeH, &QLineEdit::textChanged, this, &PropertyViewPluginSystemWebView::onHeightEdited);
    connect(ui->textEditCss, &QPlainTextEdit::textChanged, this,
            [this] { emit cssChanged(ui->textEditCss->toPlainText()); });
    for (QPushButton* refresh : {ui->btnUrlRefresh, ui->btnSizeRefresh, ui->btnCssRefresh})
        connect(refresh, &QPushButton::clicked, this, &PropertyViewPluginSystemWebView::refreshPage);
    connect(ui->btnSizeRestore, &QPushButton::clicked, this, &PropertyViewPluginSystemWebView::restoreSize);
    connect(ui->btnCssRestore, &QPushButton::clicked, this, &PropertyViewPluginSystemWebView::restoreCss);
    connect(ui->btnInteract, &QPushButton::clicked, this, &PropertyViewPluginSystemWebView::showWebViewClicked);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
PropertyViewPluginSystemWebView::~PropertyViewPluginSystemWebView() = default;

void PropertyViewPluginSystemWebView::setTitle(const QString& title)
{
    ui->basePropertyWidget->setPluginTitleList({title});
}

void PropertyViewPluginSystemWebView::setUrl(const QString& url)
{
    // Without the blocker, a URL written back by the action would leave again as urlChanged, as if
    // the user had typed it.
    const QSignalBlocker quiet(ui->lineEditUrl);
    ui->lineEditUrl->setText(url);
    // The beginning of a long address is what tells it apart.
    ui->lineEditUrl->setCursorPosition(0);
}

// Shows the pair as given, without applying the ratio, so a stored size that does not match the
// face's shape stays as it is until the user edits a field.
void PropertyViewPluginSystemWebView::setSize(const QSize& size)
{
    setWidthValue(size.width());
    setHeightValue(size.height());
}

void PropertyViewPluginSystemWebView::setWidthValue(int value)
{
    if (value >= 0)
        setFieldQuietly(ui->lineEditSizeW, value);
}

void PropertyViewPluginSystemWebView::setHeightValue(int value)
{
    if (value >= 0)
        setFieldQuietly(ui->lineEditSizeH, value);
}

void PropertyViewPluginSystemWebView::setCss(const QString& css)
{
    const QSignalBlocker quiet(ui->textEditCss);
    ui->textEditCss->setPlainText(css);
}

// Only stores the size; the fields keep their numbers until the next edit or correction. Until the
// first call both sides are -1, so the ratio is 1 and the fields simply copy each other.
void PropertyViewPluginSystemWebView::setDisplaySize(const QSize& size)
{
    m_displaySize = size;
}

QSize PropertyViewPluginSystemWebView::displaySize() const
{
    return m_displaySize;
}

void PropertyViewPluginSystemWebView::showWarning()
{
    ui->lblInteractWarning->show();
    ui->btnInteract->setEnabled(false);
}

void PropertyViewPluginSystemWebView::hideWarning()
{
    ui->lblInteractWarning->hide();
    ui->btnInteract->setEnabled(true);
}

// Reads the text as it stands, so sizeChanged can carry a 0 while a field is empty in the middle
// of an edit.
QSize PropertyViewPluginSystemWebView::getEditingSize() const
{
    int width = 0;
    int height = 0;
    if (!readInt(ui->lineEditSizeW->text(), width))
        width = 0;
    if (!readInt(ui->lineEditSizeH->text(), height))
        height = 0;
    return QSize(width, height);
}

bool PropertyViewPluginSystemWebView::eventFilter(QObject* watched, QEvent* event)
{
    const bool isWidth = watched == ui->lineEditSizeW;
    const bool isHeight = watched == ui->lineEditSizeH;
    const bool isUrl = watched == ui->lineEditUrl;
    if (isWidth || isHeight || isUrl) {
        if (event->type() == QEvent::FocusOut) {
            if (isWidth)
                fixWidth();
            else if (isHeight)
                fixHeight();
        } else if (event->type() == QEvent::KeyPress && endsEditing(static_cast<QKeyEvent*>(event))) {
            // The correction runs before the focus is dropped. clearFocus then brings a FocusOut
            // and a second correction, which finds a number from 1 to 2000 and returns without
            // another signal. The URL field only loses the focus.
            if (isWidth)
                fixWidth();
            else if (isHeight)
                fixHeight();
            static_cast<QWidget*>(watched)->clearFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs on each change of the text. With a display size of 624 x 340, typing 800 puts 435 in the
// height field (435.9 cut).
void PropertyViewPluginSystemWebView::onWidthEdited(const QString& text)
{
    int width = 0;
    if (!readInt(text, width))
        width = 0;
    // Must stay quiet: otherwise the new height would run onHeightEdited, which would turn 435
    // back into a width of 798 and overwrite what the user is typing. It also comes before the
    // signal, so that the signal carries the matching pair.
    setFieldQuietly(ui->lineEditSizeH, heightFor(width));
    emit sizeChanged(getEditingSize());
}

void PropertyViewPluginSystemWebView::onHeightEdited(const QString& text)
{
    int height = 0;
    if (!readInt(text, height))
        height = 0;
    setFieldQuietly(ui->lineEditSizeW, widthFor(height));
    emit sizeChanged(getEditingSize());
}

// Brings the width into 1 to 2000 once editing ends and derives the height again. The writes are
// quiet, so the new pair is reported once at the end.
void PropertyViewPluginSystemWebView::fixWidth()
{
    int width = 0;
    if (!readInt(ui->lineEditSizeW->text(), width)) {
        setFieldQuietly(ui->lineEditSizeW, int(kDefaultWidth));
        setFieldQuietly(ui->lineEditSizeH, heightFor(kDefaultWidth));
    } else if (width <= 0) {
        // Both sides become 1 directly, without the ratio.
        setFieldQuietly(ui->lineEditSizeW, 1);
        setFieldQuietly(ui->lineEditSizeH, 1);
    } else if (width > kMaxSide) {
        setFieldQuietly(ui->lineEditSizeW, kMaxSide);
        setFieldQuietly(ui->lineEditSizeH, heightFor(kMaxSide));
    } else {
        // The width was already usable, so nothing changed and nothing is reported.
        return;
    }
    emit sizeChanged(getEditingSize());
}

// The counterpart of fixWidth, with the height leading: an empty field becomes 600, and at a
// display size of 624 x 340 the width then becomes 1101.
void PropertyViewPluginSystemWebView::fixHeight()
{
    int height = 0;
    if (!readInt(ui->lineEditSizeH->text(), height)) {
        setFieldQuietly(ui->lineEditSizeH, int(kDefaultHeight));
        setFieldQuietly(ui->lineEditSizeW, widthFor(kDefaultHeight));
    } else if (height <= 0) {
        // Set directly, because the ratio could give more than 1: at 308 x 108, widthFor(1) is 2.
        setFieldQuietly(ui->lineEditSizeH, 1);
        setFieldQuietly(ui->lineEditSizeW, 1);
    } else if (height > kMaxSide) {
        setFieldQuietly(ui->lineEditSizeH, kMaxSide);
        setFieldQuietly(ui->lineEditSizeW, widthFor(kMaxSide));
    } else {
        return;
    }
    emit sizeChanged(getEditingSize());
}

// The division is done in single precision before scaled widens it. As the result is cut, not
// rounded, doing it in double could change the last pixel.
int PropertyViewPluginSystemWebView::heightFor(double width) const
{
    return scaled(float(m_displaySize.height()) / float(m_displaySize.width()), width);
}

int PropertyViewPluginSystemWebView::widthFor(double height) const
{
    return scaled(float(m_displaySize.width()) / float(m_displaySize.height()), height);
}

// Blocks only this field's signals and only for this call; the panel's own signals still go out.
void PropertyViewPluginSystemWebView::setFieldQuietly(QLineEdit* field, int value)
{
    const QSignalBlocker quiet(field);
    field->setText(QString::number(value));
}
