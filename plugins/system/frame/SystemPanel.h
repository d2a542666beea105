#pragma once
// What a system action asks of its property panel, whichever of the two
// shapes it has (SystemPropertyPanel with the SDK's standard panel inside,
// SystemImageBarPanel with its own title field and image bar).

class KxDisplayViewAttribute;
class QString;

class SystemPanel
{
public:
    virtual ~SystemPanel() = default;
    virtual void setPluginTitle(const QString& title) = 0;
    virtual void setPluginIconPath(const QString& path) = 0;
    // Title read-only, icon and text style not editable.
    virtual void setActionModeState() = 0;
    // Loads the text-style editor.
    virtual void setViewAttribute(const KxDisplayViewAttribute& attribute) = 0;
    // Restyles the title text shown under the panel's image.
    virtual void adjustView(const KxDisplayViewAttribute& attribute) = 0;
};
