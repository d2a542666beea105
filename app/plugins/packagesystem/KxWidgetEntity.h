#pragma once
// One placed widget of an SDK v2 package (a widget instance): what the user
// chose and what is stored for it (KxWidgetSettings), and the instance with
// the package's own title and image per state (KxWidgetEntity), which decides
// per state whether the user's or the package's title and image are shown.
// Plain copyable values; GUI thread only, like the repository that keeps them.

#include "widgets/KxDisplayViewAttribute.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

struct KxWidgetSettings
{
    struct State
    {
        QString title;
        QString image; // path of the state's image file
    };

    bool iconEditable = true;
    bool titleEditable = true;
    bool titleViewEditable = true;
    int currentState = 0;
    QList<State> states; // the user's title and image per state
    int width = 1;
    int height = 1;
    int fontSize = 13;
    int colorR = 255;
    int colorG = 255;
    int colorB = 255;
    int colorA = 255;
    KxDisplayViewAttribute fontAttribute;

    // Every key, always: the three flags, "currentState", "states",
    // "layout" {"width", "height"}, "font" {"size", "colorR", "colorG",
    // "colorB", "colorA"} and "font attribute".
    QJsonObject toJson() const;
    // Reads every key of toJson's form whether present or not: a missing or
    // mistyped flag reads false, a number 0, "states" empty, "font attribute"
    // the default attribute (not this record's defaults).
    static KxWidgetSettings fromJson(const QJsonObject& json);
};

struct KxWidgetEntity
{
    struct PackageState
    {
        QString title;
        QString image; // a path (kind 0) or image data the package sent (kind 1)
        int imageKind = 0;
        bool userTitle = false; // settings.states[i].title is shown instead
        bool userImage = false; // settings.states[i].image is shown instead
    };

    QString uuid;    // the widget type, as the manifest declares it
    QString context; // the instance id
    KxWidgetSettings settings;
    QList<PackageState> packageStates; // parallel to settings.states

    // The writers of titles and images touch only entries that exist: an index
    // outside a list they write writes nothing at all. All answer 0.
    int changeStateTitle(int index, const QString& title, bool fromPackage);
    int changeStateImage(int index, const QString& image, int kind);
    int changeStateContent(int index, const QString& title, const QString& image);
    // -1 and nothing changed for an index outside the saved states.
    int changeCurrentState(int index);
    // -1 and nothing changed for an invalid colour; the alpha is stored too.
    int changeFontColor(const QColor& color);
    int changeFontSize(int size);
    int changeFontAttribute(const KxDisplayViewAttribute& attribute);

    // "" for an index outside either list.
    QString getStateTitle(int index) const;
    // "" (isImageData untouched) for an index outside either list; the user's
    // image leaves isImageData untouched, so the caller presets it to false.
    QString getStateImage(int index, bool& isImageData) const;
    // The saved titles and images of settings.states, whatever the flags say.
    QStringList getStateTitles() const;
    QStringList getStateImages() const;
    // Opaque; invalid when a stored component lies outside 0 to 255.
    QColor getFontColor() const;
    int getFontSize() const;
    int getCurrentState() const;
    KxDisplayViewAttribute getFontAttribute() const;

private:
    bool inBothLists(int index) const;
};
