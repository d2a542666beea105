#pragma once
// Key constants shared by the camera knob actions, faces and panels, and
// the handling of host messages the three knob actions share.

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>

namespace OrvPluginOptivo {

class PluginKnobOptivoKey
{
public:
    static inline const QString k0 = QStringLiteral("version");
    static inline const QString k1 = QStringLiteral("titlelist");
    static inline const QString k2 = QStringLiteral("color");
    // The panel's slider parameter; never a payload key.
    static inline const QString kSlider = QStringLiteral("slider");

    using ResponseHandlers = QMap<QString, std::function<void(const QJsonObject&)>>;

    // Hands a host message to the handler of its "task", when there is one.
    static void dispatch(const ResponseHandlers& handlers, const QJsonObject& message)
    {
        const auto it = handlers.constFind(message.value(QStringLiteral("task")).toString());
        if (it != handlers.cend())
            (*it)(message);
    }

    // A host message meant for the knob `pluginId`: its params name that id.
    static bool addressedTo(const QJsonObject& message, const QString& pluginId)
    {
        const QJsonObject params = message.value(QStringLiteral("params")).toObject();
        return !params.isEmpty() && params.contains(QStringLiteral("pluginId"))
               && params.value(QStringLiteral("pluginId")).toString() == pluginId;
    }

private:
    PluginKnobOptivoKey() = delete;
};

} // namespace OrvPluginOptivo
