#pragma once
// The cell-group layouts that multi-cell key faces and their property panels
// are built for. A face is drawn at twice the panel-pixel size of its group
// (panel cells of 75 x 54 with gaps of 4).

namespace PluginMultiLayout {

// Layouts of viewer faces (columns x rows of panel cells). The value is
// passed to a face's and a panel's constructor.
enum PluginIconViewerLayout : int
{
    Layout1x3 = 0, // face 150 x 340
    Layout2x2 = 2,
    Layout2x4 = 3,
    Layout3x3 = 6, // face 466 x 340
    Layout3x4 = 7,
    Layout4x3 = 8,
    Layout5x3 = 9, // face 782 x 340
};

// Layouts of the web view (columns x rows of panel cells); the value is the
// layout's position in the web view's "layouts" list.
enum class WebViewLayout : int
{
    Layout4x3 = 0,
    Layout2x1 = 1,
    Layout2x2 = 2,
    Layout2x4 = 3,
    Layout3x4 = 4,
    Layout5x4 = 5,
};

// Layouts of the YouTube count faces: two cells wide and two or one high.
namespace YoutubeWatching {
enum Layout : int
{
    Layout2x2 = 0, // face 308 x 224
    Layout2x1 = 1, // face 308 x 108
};
}
namespace YoutubeSubscribe {
enum Layout : int
{
    Layout2x2 = 0,
    Layout2x1 = 1,
};
}

// Layouts of the Twitch viewer and follower counters, in the order of the
// plug-in's manifest.
namespace TwitchViewer {
enum Layout : int
{
    Layout2x2 = 0, // face 308 x 224
    Layout2x1 = 1, // face 308 x 108
};
} // namespace TwitchViewer

namespace TwitchFollower {
enum Layout : int
{
    Layout2x2 = 0,
    Layout2x1 = 1,
};
} // namespace TwitchFollower

} // namespace PluginMultiLayout
