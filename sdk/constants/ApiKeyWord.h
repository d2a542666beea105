/*
 * Gives shared names to strings that must match exactly, so a misspelt name fails to compile where
 * a misspelt literal would just not match. The QString constants are static, so each source file
 * that includes this header gets its own copies, set up during static initialization. Code that
 * runs before main in another source file must not count on them being ready. The number after
 * each constant is its running position, and the last one equals the count at the end.
 */
#pragma once
// JSON keys and fixed texts of the application's profile, category and mixer
// data. The strings are compared exactly and case-sensitively.

#include <QtCore/QString>

namespace ApiKeyWord {
static const QString SUCCESS = QStringLiteral("success");  // 1
static const QString ID = QStringLiteral("id");  // 2
static const QString ICON = QStringLiteral("icon");  // 3
static const QString CATEGORY = QStringLiteral("category");  // 4
// Spellings are mixed: this key is camel case, while "mic_type" and "menu_icon" use underscores.
// Take the string from the constant instead of deriving it from the name.
static const QString PACKAGE_ID = QStringLiteral("packageId");  // 5
static const QString PACKAGE_NAME = QStringLiteral("packageName");  // 6
static const QString WIDGET_NAME = QStringLiteral("widgetName");  // 7
static const QString TYPE = QStringLiteral("type");  // 8
// The value is plain "mode", without the suffix of the constant's name; the same goes for "output"
// below.
static const QString MODE_MIXER = QStringLiteral("mode");  // 9
static const QString OUTPUT_MIXER = QStringLiteral("output");  // 10
static const QString LAYOUTS = QStringLiteral("layouts");  // 11
static const QString TITLE = QStringLiteral("title");  // 12
static const QString MIC_TYPE = QStringLiteral("mic_type");  // 13
static const QString MIC_XLR_GAIN = QStringLiteral("mic_xlr_gain");  // 14
static const QString MIC_48V_GAIN = QStringLiteral("mic_48v_gain");  // 15
static const QString MIC_63MM_GAIN = QStringLiteral("mic_63mm_gain");  // 16
static const QString SUBTITLE = QStringLiteral("subtitle");  // 17
static const QString HOTKEY = QStringLiteral("hotkey");  // 18
static const QString WIDGET = QStringLiteral("widget");  // 19
static const QString WIDGETS = QStringLiteral("widgets");  // 20
static const QString DECK = QStringLiteral("deck");  // 21
static const QString GROUP = QStringLiteral("group");  // 22
static const QString DECKS = QStringLiteral("decks");  // 23
static const QString FUNCTION_KEY = QStringLiteral("function_key");  // 24
static const QString MENU_ICON = QStringLiteral("menu_icon");  // 25
static const QString VERSION = QStringLiteral("version");  // 26
static const QString SUPPORT_MULTIACTION = QStringLiteral("supportMultiAction");  // 27
static const QString ONLY_MULTIACTION = QStringLiteral("onlyMultiAction");  // 28
static const QString PANEL_ICON = QStringLiteral("panel_icon");  // 29
static const QString TOOLTIP = QStringLiteral("tooltip");  // 30
static const QString WIDTH = QStringLiteral("width");  // 31
static const QString HEIGHT = QStringLiteral("height");  // 32
// Differs from LAYOUTS by one letter: looking up "layout" does not find a value stored under
// "layouts".
static const QString LAYOUT = QStringLiteral("layout");  // 33
// A key separate from "width": a value stored under one is not found through the other. The same
// holds for "h" and "height".
static const QString W = QStringLiteral("w");  // 34
static const QString H = QStringLiteral("h");  // 35
static const QString WIDGETS_NODE = QStringLiteral("widgets_node");  // 36
static const QString MIXER_NODE = QStringLiteral("mixer_node");  // 37
static const QString MIXER_HALF = QStringLiteral("mixer_half");  // 38
static const QString SUB = QStringLiteral("sub");  // 39
static const QString SLOT = QStringLiteral("slot");  // 40
static const QString PAGE = QStringLiteral("page");  // 41
static const QString X = QStringLiteral("x");  // 42
static const QString Y = QStringLiteral("y");  // 43
static const QString GROUP_ID = QStringLiteral("groupId");  // 44
static const QString PARAM = QStringLiteral("param");  // 45
static const QString BUILT_IN = QStringLiteral("built_in");  // 46
static const QString SUBNODE = QStringLiteral("subnode");  // 47
static const QString EXPAND = QStringLiteral("expand");  // 48
static const QString MIC = QStringLiteral("mic");  // 49
static const QString LINE_IN = QStringLiteral("line_in");  // 50
static const QString CONSOLE = QStringLiteral("console");  // 51
static const QString SYSTEM = QStringLiteral("system");  // 52
static const QString GAME = QStringLiteral("game");  // 53
static const QString CHAT = QStringLiteral("chat");  // 54
static const QString LEVEL = QStringLiteral("level");  // 55
static const QString VOLUME = QStringLiteral("volume");  // 56
static const QString MONITOR = QStringLiteral("monitor");  // 57
static const QString MUTED = QStringLiteral("muted");  // 58
static const QString KNOBS = QStringLiteral("knobs");  // 59
// Digits held as text, like the two constants below. QJsonValue::toString() gives a null string
// for a JSON number, so a numeric 10 read that way would not equal this "10".
static const QString DRIVER = QStringLiteral("10");  // 60
static const QString FIRMWARE = QStringLiteral("20");  // 61
static const QString ZD77 = QStringLiteral("120");  // 62
// The blank and the capitals are part of the value: "master mix" or "MasterMix" would not match.
static const QString MASTER_MIX = QStringLiteral("Master Mix");  // 63
// The text has the singular "Creator", unlike the constant's name.
static const QString CREATORS_MIX = QStringLiteral("Creator Mix");  // 64
static const QString AUDIENCE_MIX = QStringLiteral("Audience Mix");  // 65
static const QString CHAT_MIC = QStringLiteral("Chat Mic");  // 66
// The value is "STR4", not the name's last word, so it cannot be worked out from the constant as
// "OBS" can.
static const QString PLUGIN_STRIMORA = QStringLiteral("STR4");  // 67
static const QString PLUGIN_OBS = QStringLiteral("OBS");  // 68
static const QString PLUGIN_SLOBS = QStringLiteral("SLOBS");  // 69
static const QString PLUGIN_RECORD = QStringLiteral("RECORD");  // 70
static const QString PLUGIN_STREAM = QStringLiteral("STREAM");  // 71
// Both ends of a local socket must use the same name, so a change here has to reach every program
// that connects through it.
static const QString LOCAL_SOCKET_NAME = QStringLiteral("com.orvane.Orvane.VANTOR");  // 72
static const QString SHUT_DOWN = QStringLiteral("Shut Down");  // 73

// Equals the running number of the last constant, 73. Adding a constant means giving it number 74
// and raising this to 74, because the value is written by hand and does not follow the list.
inline constexpr int kKeyWordCount = 73;
} // namespace ApiKeyWord
