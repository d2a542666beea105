#pragma once
// The looks the mixer drawer's rows share: the title colours.

#include <QtCore/QString>

namespace MixerCellStyles {

inline const QString kTitleGrey =
    QStringLiteral("color:rgb(161,161,161);font-size:12px;border:none;background:transparent;");
inline const QString kTitleOrange =
    QStringLiteral("color:rgb(255,153,0);font-size:12px;border:none;background:transparent;");

} // namespace MixerCellStyles
