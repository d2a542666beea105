// The rows of the panel editors' mixer and action drawers, the multi-layout
// picker, the message row and the audio routing table, each made alone in the
// states the drawers and the panel editor show.

#include "UiStateCatalogue.h"
#include "UiStates.h"

#include "ui/mic/DialogAudioRoutingTable.h"
#include "ui/shell/DialogMultiLayout.h"
#include "ui/shell/WidgetAudioMixerNodeCell.h"
#include "ui/shell/WidgetAudioMixerSubCell.h"
#include "ui/shell/WidgetEmptyInfoCell.h"
#include "ui/shell/WidgetHotKeyNodeCell.h"
#include "ui/shell/WidgetHotKeySubCell.h"

#include <QtCore/QCoreApplication>

namespace {

using Model = UiStateCatalogue::Model;
using Context = UiStateCatalogue::Context;

// The widgets passed in have no parent and their makers do not delete them, so adopt is where the
// context learns of them. It comes before show, and the caller gets its own pointer type back.
template <typename T>
T* shown(Context& ctx, T* widget)
{
    ctx.adopt(widget);
    widget->show();
    return widget;
}

QWidget* deckRow(Context& ctx, int deck, bool selected)
{
    AudioMixer::PluginAudioMixerNode node;
    node.profileId = QStringLiteral("mixer");
    node.deck = deck;
    node.title = deck == 0 ? QStringLiteral("CREATOR MIX") : QStringLiteral("AUDIENCE MIX");
    node.volume = 80;
    auto* cell = new WidgetAudioMixerNodeCell();
    cell->setUiStatus(deck, node, selected);
    return shown(ctx, cell);
}

// `type` is the key of the source, such as line_in, and `title` the text for it. `focus` is passed
// for both flags of setUiStatus, so they change together. The audio level is set afterwards, on a
// row that already has its record.
QWidget* channelRow(Context& ctx, const char* type, const char* title, bool focus)
{
    AudioMixer::PluginAudioMixerSub sub;
    sub.profileId = QStringLiteral("mixer");
    sub.deck = 0;
    sub.type = QString::fromLatin1(type);
    sub.title = QString::fromLatin1(title);
    sub.volume = 65;
    sub.monitor = true;
    auto* cell = new WidgetAudioMixerSubCell();
    cell->setUiStatus(sub, focus, focus);
    cell->updateKnobAudioLevel(55);
    return shown(ctx, cell);
}

// `upgrading` below 0 means that no upgrade is running, while 0 already counts as one at its
// start. `update` is independent of it: the upgrading-50 state sets both, first the flag and then
// the number.
QWidget* categoryRow(Context& ctx, bool expanded, bool update, int upgrading)
{
    auto* cell = new WidgetHotKeyNodeCell();
    cell->setUiStatus(0, expanded, QStringLiteral("Clock Widgets"), true);
    cell->setVersionTooltip(QStringLiteral("v1.2.0"));
    if (update)
        cell->setPartnerActionNeedUpgrade(true);
    if (upgrading >= 0)
        cell->setPartnerActionUpgrading(upgrading);
    return shown(ctx, cell);
}

// Builds the sample action with up to six layouts. `chosen` is stored as given, so it must be
// below the number of layouts. With 2 and 1, the list holds 4x3 and 2x1, and the second is the
// chosen one.
AudioMixer::PluginHotKeySub action(int layouts, int chosen)
{
    AudioMixer::PluginHotKeySub sub;
    sub.category = QStringLiteral("com.orvane.clock");
    sub.title = QStringLiteral("World Clock");
    sub.subtitle = QStringLiteral("CLOCK");
    sub.menuIcon = QStringLiteral(":/images/img_hotkey_icon.svg");
    sub.width = 1;
    sub.height = 1;
    sub.layoutIndex = chosen;
    // The web view's layouts, each with its own preview.
    const QSize sizes[] = {{4, 3}, {2, 1}, {2, 2}, {2, 4}, {3, 4}, {5, 4}};
    // The 6 is the length of `sizes` and has to follow it. For i = 1 the size is 2 by 1, the
    // picture name ends in _2x1.svg and the title is Layout 2.
    for (int i = 0; i < layouts && i < 6; ++i) {
        const QSize size = sizes[i];
        const QString picture = QStringLiteral(":/images/mainpage_btn_plugin_webview_multi_layout_%1x%2.svg")
                                    .arg(size.width())
                                    .arg(size.height());
        sub.layouts << AudioMixer::PluginHotKeyLayout{i, picture, QStringLiteral("Layout %1").arg(i + 1),
                                                      size.width(), size.height()};
    }
    return sub;
}

QWidget* actionRow(Context& ctx, int layouts)
{
    auto* cell = new WidgetHotKeySubCell();
    // With several layouts the second is chosen; with one, index 0 is the only one that exists.
    cell->setUiStatus(action(layouts, layouts > 1 ? 1 : 0));
    return shown(ctx, cell);
}

// Index 1 is chosen, so `layouts` has to be at least 2; the states below ask for 2 and 5.
QWidget* picker(Context& ctx, int layouts)
{
    auto* dialog = new DialogMultiLayout();
    dialog->setLayoutStyle(action(layouts, 1));
    return shown(ctx, dialog);
}

QWidget* emptyRow(Context& ctx)
{
    auto* cell = new WidgetEmptyInfoCell();
    cell->setEmptyMsg(QCoreApplication::translate("WidgetMixer", "LAB_SETBLOCK_EMPTY_KEY_IFO"));
    return shown(ctx, cell);
}

QWidget* routingTable(Context& ctx, int mode, int deck, int lineOut)
{
    QWidget* dialog = ctx.makeDialog(UiPopupFactory::AudioRoutingTable);
    auto* table = dynamic_cast<IAudioRoutingTable*>(dialog);
    // A null dialog also casts to null, so this one check covers both a dialog that was not made
    // and one without the interface.
    if (!table) {
        ctx.fail(QStringLiteral("the routing table maker gives no IAudioRoutingTable"));
        return nullptr;
    }
    AudioMixer::AudioRoutingTable record;
    record.mixerMode = mode;
    record.deckSelected = deck;
    record.lineOutSource = lineOut;
    record.micGainText = QStringLiteral("42");
    // The monitor and effect fields vary with the line-out source: 0 gives monitor on and effect
    // 1, 1 gives monitor off and effect 1, 2 gives monitor on and effect 0.
    record.micMonitor = lineOut != 1;
    record.micEffectOn = lineOut == 2 ? 0 : 1;
    record.lineOutVolume = 70;
    record.headphonesVolume = 55;
    // The six entries get different numbers, so a mixed-up channel can be seen. The first field
    // rises from 20 to 80 and the third falls from 85 to 35. The second is true for channel 4
    // alone (68, true, 45, false) and the fourth for channel 1 alone (32, false, 75, true).
    for (int c = 0; c < 6; ++c)
        record.channelStates[std::size_t(c)] = {20 + 12 * c, c == 4, 85 - 10 * c, c == 1};
    table->updateRoutingData(record);
    dialog->show();
    return dialog;
}

} // namespace

void registerListCellStates(UiStateCatalogue& catalogue)
{
    const QString deck = UiStateCatalogue::widgetKey(QStringLiteral("WidgetAudioMixerNodeCell"));
    for (int d : {0, 1}) {
        catalogue.add(deck, QStringLiteral("deck%1-selected").arg(d), Model::None,
                      [d](Context& ctx) { return deckRow(ctx, d, true); });
        catalogue.add(deck, QStringLiteral("deck%1-unselected").arg(d), Model::None,
                      [d](Context& ctx) { return deckRow(ctx, d, false); });
    }

    const QString channel = UiStateCatalogue::widgetKey(QStringLiteral("WidgetAudioMixerSubCell"));
    // The pairs point to string literals, which live for the whole program, so the lambdas may
    // keep the bare pointers after this list is gone.
    const QList<std::pair<const char*, const char*>> sources = {
        {"mic", "Mic In"}, {"line_in", "Line In"}, {"console", "Console"}, {"system", "System"}};
    for (const auto& [type, title] : sources) {
        // State names use hyphens, so line_in becomes line-in, while the row itself still gets the
        // key with the underscore.
        const QString name = QString::fromLatin1(type).replace(QLatin1Char('_'), QLatin1Char('-'));
        catalogue.add(channel, name + QStringLiteral("-focused"), Model::None,
                      [type, title](Context& ctx) { return channelRow(ctx, type, title, true); });
        catalogue.add(channel, name, Model::None,
                      [type, title](Context& ctx) { return channelRow(ctx, type, title, false); });
    }

    const QString category = UiStateCatalogue::widgetKey(QStringLiteral("WidgetHotKeyNodeCell"));
    catalogue.add(category, QStringLiteral("collapsed"), Model::None,
                  [](Context& ctx) { return categoryRow(ctx, false, false, -1); });
    catalogue.add(category, QStringLiteral("expanded"), Model::None,
                  [](Context& ctx) { return categoryRow(ctx, true, false, -1); });
    catalogue.add(category, QStringLiteral("update-available"), Model::None,
                  [](Context& ctx) { return categoryRow(ctx, true, true, -1); });
    catalogue.add(category, QStringLiteral("upgrading-50"), Model::None,
                  [](Context& ctx) { return categoryRow(ctx, true, true, 50); });

    const QString actionKey = UiStateCatalogue::widgetKey(QStringLiteral("WidgetHotKeySubCell"));
    catalogue.add(actionKey, QStringLiteral("one-layout"), Model::None, [](Context& ctx) { return actionRow(ctx, 1); });
    catalogue.add(actionKey, QStringLiteral("two-layouts"), Model::None,
                  [](Context& ctx) { return actionRow(ctx, 2); });

    const QString pickerKey = UiStateCatalogue::widgetKey(QStringLiteral("DialogMultiLayout"));
    catalogue.add(pickerKey, QStringLiteral("two-layouts"), Model::None, [](Context& ctx) { return picker(ctx, 2); });
    catalogue.add(pickerKey, QStringLiteral("five-layouts"), Model::None, [](Context& ctx) { return picker(ctx, 5); });

    catalogue.add(UiStateCatalogue::widgetKey(QStringLiteral("WidgetEmptyInfoCell")), QStringLiteral("empty-slot"),
                  Model::None, [](Context& ctx) { return emptyRow(ctx); });

    const QString routing = UiStateCatalogue::dialogKey(UiPopupFactory::AudioRoutingTable);
    // The position in this list is also the lineOutSource put in the record: 0 creator, 1
    // audience, 2 chatmic. Reordering the names would put the wrong label on the pictures.
    const QStringList sourcesOut = {QStringLiteral("creator"), QStringLiteral("audience"), QStringLiteral("chatmic")};
    for (int s = 0; s < sourcesOut.size(); ++s)
        catalogue.add(routing, QStringLiteral("single-lineout-") + sourcesOut.at(s), Model::None,
                      [s](Context& ctx) { return routingTable(ctx, 0, 0, s); });
    catalogue.add(routing, QStringLiteral("dual-creatormix"), Model::None,
                  [](Context& ctx) { return routingTable(ctx, 1, 0, 0); });
    catalogue.add(routing, QStringLiteral("dual-audiencemix"), Model::None,
                  [](Context& ctx) { return routingTable(ctx, 1, 1, 1); });
}
