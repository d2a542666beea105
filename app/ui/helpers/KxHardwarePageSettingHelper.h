#pragma once
// Picture and colour helpers shared by the hardware pages of both controller
// models and the microphone icon builder: the panel grid at a chosen opacity,
// the five display modes that fit a picture into a target size, the aura
// (ring light) brightness arithmetic, and the panel background pictures kept
// in the configuration folder as back_ground_<slot>.<suffix>.
//
// Display modes: 0 fill (cover, centre cut out), 1 fit (inside, centred on a
// cleared canvas), 2 stretch, 3 tile (from the top-left corner), 4 centre (at
// its own size, middle cut out where larger).

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

class KxHardwarePageSettingHelper
{
public:
    // The panel background size the pages' transform fills.
    static constexpr int kPanelWidth = 200;
    static constexpr int kPanelHeight = 120;

    // The grid picture with every pixel's opacity scaled by int(value) x 2.55.
    QPixmap getPanelGridTransparency(int value) const;
    // The picture at `path` arranged at 200 x 120 by `mode`; null for a mode
    // above 4 (logged) or a picture that does not load.
    QImage getIconTransform(QString path, const int mode) const;
    // The same at any target size; `caller` names the operation in the warning.
    static QImage transform(const QString& path, int mode, const QSize& target, const char* caller);

    int getAuraColorBrightness(const QColor& color) const;
    QColor getAuraColorByBrightness(const QColor& color, int value) const;
    // Hues and saturations within 2 of each other; the value is not compared.
    bool isAuraSimilar(const QColor& a, const QColor& b) const;

    // Decodes `picture` and writes it as back_ground_<slot>.<suffix> (suffix
    // case kept) into the configuration folder, replacing a file of that
    // name; the written path, or empty when nothing was written.
    QString saveFile(int slot, const QString& picture) const;
    // Deletes the back_ground_* files of the configuration folder.
    void removeFile() const;
};
