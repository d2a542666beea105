/*
 * Turns the recorded key text into a synthetic key press and keeps the record, the key face and
 * the property panel in step. A payload reader fills the record, initReflash() copies its text to
 * m_currentHotkey and wires the panel, and a new recording comes back through onHotkeyDidChange().
 * A trigger posts from m_currentHotkey, not from the record, so both must change together.
 * keyDownOf() parses the text and virtualKeyOf() maps its last part to a key code; eventReceived()
 * reports whether the posting worked.
 */
#include "hotkey/PluginInputHotkey.h"

#include "frame/SystemActionsLog.h"
#include "hotkey/WidgetPluginInputHotkey.h"

#include <QtGui/QKeySequence>

#include <array>

namespace {

using Poster = KeyEventPoster;

// Indexed by the distance from Qt::Key_A, so the order is alphabetical: C is entry 2 and gives 8.
constexpr std::array<int, 26> kLetters = {0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46,
                                          45, 31, 35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6};
constexpr std::array<int, 10> kDigits = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};

struct QtVk
{
    int qtKey;
    int vk;
};

// Searched from the top by virtualKeyOf() for keys outside the letter, digit and F1-F20 ranges.
// Return and Enter share 36 here; the text "Enter" without a modifier becomes 76 through
// kBareKeys.
constexpr QtVk kOtherKeys[] = {
    {Qt::Key_Space, 49}, {Qt::Key_Comma, 43}, {Qt::Key_Minus, 27}, {Qt::Key_Period, 47}, {Qt::Key_Slash, 44},
    {Qt::Key_Semicolon, 41}, {Qt::Key_Equal, 24}, {Qt::Key_Less, 47}, {Qt::Key_BracketLeft, 33},
    {Qt::Key_Backslash, 42}, {Qt::Key_BracketRight, 30}, {Qt::Key_QuoteLeft, 50}, {Qt::Key_Agrave, 50},
    {Qt::Key_Escape, 53}, {Qt::Key_Tab, 48}, {Qt::Key_Backspace, 51}, {Qt::Key_Return, 36}, {Qt::Key_Enter, 36},
    {Qt::Key_Delete, 117}, {Qt::Key_Clear, 71}, {Qt::Key_Home, 115}, {Qt::Key_End, 119}, {Qt::Key_PageUp, 116},
    {Qt::Key_PageDown, 121}, {Qt::Key_Help, 114}, {Qt::Key_Left, 123}, {Qt::Key_Up, 126}, {Qt::Key_Right, 124},
    {Qt::Key_Down, 125}, {Qt::Key_Shift, 56}, {Qt::Key_Control, 55}, {Qt::Key_Meta, 59}, {Qt::Key_Alt, 58},
    {Qt::Key_CapsLock, 57},
};

constexpr std::array<int, 20> kFunctionKeys = {122, 120, 99, 118, 96,  97,  98,  100, 101, 109,
                                               103, 111, 105, 107, 113, 106, 64,  79,  80,  90};

struct BareKey
{
    const char16_t* text;
    int vk;
};

// Whole texts without a modifier that name keys of their own (mostly of the
// numeric keypad), tested in this order.
constexpr BareKey kBareKeys[] = {
    {u"0", 82}, {u"1", 83}, {u"2", 84}, {u"3", 85}, {u"4", 86}, {u"5", 87}, {u"6", 88}, {u"7", 89},
    {u"8", 91}, {u"9", 92}, {u"-", 78}, {u"*", 67}, {u"`", 50}, {u"=", 81}, {u"Enter", 76},
    {u"\uF739", 71}, {u"Up", 126}, {u"Down", 125}, {u"Left", 123}, {u"Right", 124}, {u"/", 75}, {u".", 65},
};

// Names are compared exactly, case included. An unknown or empty name yields 0, which leaves the
// flags unchanged when it is or-ed in.
quint64 modifierFlag(const QString& name)
{
    if (name == QLatin1String("Ctrl"))
        return Poster::kCommandFlag;
    if (name == QLatin1String("Alt"))
        return Poster::kOptionFlag;
    if (name == QLatin1String("Shift"))
        return Poster::kShiftFlag;
    if (name == QLatin1String("Meta"))
        return Poster::kControlFlag;
    return 0;
}

int keyOfName(const QString& name)
{
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::NativeText);
    return sequence.isEmpty() ? 0 : int(sequence[0].key());
}

} // namespace

WidgetIconPluginInputHotkey::WidgetIconPluginInputHotkey(QWidget* parent)
    : SystemKeyFace(QStringLiteral("WidgetIconPluginInputHotkey"), parent)
{
}

void PluginInputHotkey::PayloadImpl::reset()
{
    resetCommon(kDefaultTitle, kDefaultIcon);
    sendHotkey.clear();
}

void PluginInputHotkey::PayloadImpl::setPreset(const QJsonObject& preset)
{
    reset();
    readFirstEntries(preset);
    sendHotkey = text(preset, kSendHotkey);
    readActionTitle(preset);
    readDisplayView(preset);
}

void PluginInputHotkey::PayloadImpl::setV1Payload(const QJsonObject& payload)
{
    titleList = texts(payload.value(kTitleList));
    iconList = texts(payload.value(kIconList));
    sendHotkey = text(payload, kSendHotkey);
    readActionTitle(payload);
    readDisplayView(payload);
}

void PluginInputHotkey::PayloadImpl::setLegacyPayload(const QJsonObject& payload)
{
    readLegacyLists(payload);
    sendHotkey = text(payload, kSendHotkey);
    // Taken from the title list, so the lists have to be read first.
    actionTitle = firstTitle();
}

QJsonObject PluginInputHotkey::PayloadImpl::toJson() const
{
    return build({{kSendHotkey, sendHotkey}}, actionTitle);
}

PluginInputHotkey::PluginInputHotkey()
    : PluginInputHotkey(new WidgetPluginInputHotkey())
{
}

PluginInputHotkey::PluginInputHotkey(WidgetPluginInputHotkey* panel)
    : SystemAction(QStringLiteral("PluginInputHotkey"), new WidgetIconPluginInputHotkey(), panel, panel,
                   std::make_unique<PayloadImpl>())
    , m_panel(panel)
{
}

PluginInputHotkey::~PluginInputHotkey() = default;

void PluginInputHotkey::eventReceived(const QJsonObject& in, QJsonObject& out)
{
    // Cleared for each message, since onAppTriggeredEvent() only ever sets it; otherwise one
    // failed trigger would mark later messages as failed too.
    m_keyNotSent = false;
    SystemAction::eventReceived(in, out);
    out.insert(QStringLiteral("id"), m_id);
    out.insert(QStringLiteral("success"), !m_keyNotSent);
}

QString PluginInputHotkey::actionIconFilePath() const
{
    return record().actionTitle;
}

int PluginInputHotkey::onSyncUI()
{
    reflashFace();
    if (panelOps())
        m_panel->setKeySequenceHotkey(hotkey().sendHotkey);
    reflashPanelTitleAndIcon();
    reflashModeAndStyle();
    return 0;
}

void PluginInputHotkey::initReflash()
{
    onSyncUI();
    // Set before the return below, so a trigger works without a panel too.
    m_currentHotkey = hotkey().sendHotkey;
    if (!panelOps())
        return;
    // The panel was filled above, before these connections on the first run; Qt::UniqueConnection
    // keeps a repeated run from doubling them, which would report one edit twice.
    connect(m_panel, &WidgetPluginInputHotkey::hotkeyDidChange, this, &PluginInputHotkey::onHotkeyDidChange,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginInputHotkey::assetChanged, this, &PluginInputHotkey::onImageChanged,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginInputHotkey::titleChanged, this, &PluginInputHotkey::onTitleEdited,
            Qt::UniqueConnection);
    connect(m_panel, &WidgetPluginInputHotkey::viewAttributeChanged, this,
            &PluginInputHotkey::onViewAttributeEdited, Qt::UniqueConnection);
}

void PluginInputHotkey::onHotkeyDidChange(const QString& text)
{
    hotkey().sendHotkey = text;
    qCDebug(lcSystemActions).noquote() << "m_payloadImpl->sendHotkey" << text;
    m_currentHotkey = text;
    reportSettings();
}

int PluginInputHotkey::virtualKeyOf(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return kLetters[std::size_t(qtKey - Qt::Key_A)];
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return kDigits[std::size_t(qtKey - Qt::Key_0)];
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F20)
        return kFunctionKeys[std::size_t(qtKey - Qt::Key_F1)];
    for (const QtVk& entry : kOtherKeys) {
        if (entry.qtKey == qtKey)
            return entry.vk;
    }
    // The key's own number serves as the code when no table has it: Qt::Key_Apostrophe is 0x27 and
    // gives 39.
    return qtKey & 0xFFFF;
}

std::optional<KeyEventPoster::Event> PluginInputHotkey::keyDownOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Splitting "+" would give two empty parts and no key name, so it is caught first.
    if (text == QLatin1String("+"))
        return Poster::Event{kVKeyKeypadPlus, true, 0, Poster::kHidTap, Poster::kHidSystemState};
    // The plus key with modifiers: "Ctrl++".
    if (text.endsWith(QLatin1String("++"))) {
        // "Ctrl+Shift++" leaves "Ctrl+Shift" and so two modifiers; a bare "++" leaves one empty
        // name, which adds no flag.
        const QStringList modifiers = text.chopped(2).split(QLatin1Char('+'));
        if (modifiers.size() > kMaxParts - 1)
            return std::nullopt;
        quint64 flags = 0;
        for (const QString& name : modifiers)
            flags |= modifierFlag(name);
        return Poster::Event{kVKeyKeypadPlus, true, flags, Poster::kHidTap, Poster::kHidSystemState};
    }
    const QStringList parts = text.split(QLatin1Char('+'));
    const qsizetype n = parts.size();
    if (n > kMaxParts)
        return std::nullopt;
    // Worked out for a lone key as well, as the fallback for texts kBareKeys lacks: "F5" stays 96,
    // while "5" goes from 23 to 87. With a modifier that table is not consulted, so "Ctrl+5" keeps
    // 23.
    int code = virtualKeyOf(keyOfName(parts.last()));
    if (n == 1) {
        for (const BareKey& bare : kBareKeys) {
            if (text == QString::fromUtf16(bare.text)) {
                code = bare.vk;
                break;
            }
        }
        // Has to follow the loop, which has set code to 81; this text alone goes out through the
        // session tap with the private state.
        if (text == QLatin1String("="))
            return Poster::Event{code, true, 0, Poster::kSessionTap, Poster::kPrivateState};
        return Poster::Event{code, true, 0, Poster::kHidTap, Poster::kHidSystemState};
    }
    quint64 flags = 0;
    // The last part is the key and is left out. "Ctrl+Shift+C" gives the Command and Shift flags
    // with code 8.
    for (qsizetype i = 0; i < n - 1; ++i)
        flags |= modifierFlag(parts.at(i));
    return Poster::Event{code, true, flags, Poster::kHidTap, Poster::kHidSystemState};
}

int PluginInputHotkey::onAppTriggeredEvent(const QJsonObject&)
{
    qCDebug(lcSystemActions).noquote() << "try to input hotkey" << m_currentHotkey;
    std::optional<Poster::Event> down = keyDownOf(m_currentHotkey);
    if (!down) {
        if (m_currentHotkey.isEmpty())
            qCDebug(lcSystemActions) << "[PluginInputHotkey] no hot-key recorded: nothing posted";
        return 0;
    }
    // The release goes with the press; nothing is down when the press did
    // not go out.
    Poster::Event up = *down;
    up.down = false;
    // The second post runs only if the first succeeded. A failure of either is passed on through
    // m_keyNotSent, as the return value is 0 in both cases.
    if (!Poster::post(*down) || !Poster::post(up)) {
        m_keyNotSent = true;
        qCWarning(lcSystemActions).noquote() << "[PluginInputHotkey] the hot-key was not sent:" << m_currentHotkey;
    }
    return 0;
}
