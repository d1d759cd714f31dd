#pragma once

#include <QColor>
#include <QFont>

namespace tarvel::ui {

// The skin's colours: the theme colour 14588996 (a Windows COLORREF, so red 68, green 156,
// blue 222) and the accent colour.
QColor themeColour();
QColor accentColour();
QColor fromColorRef(unsigned colorRef);

// The interface font: "Microsoft YaHei" where it exists, else the CJK fonts of the system.
QFont uiFont(int pointSize = 9);

}  // namespace tarvel::ui
