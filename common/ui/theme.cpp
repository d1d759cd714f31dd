#include "common/ui/theme.h"

#include <QStringList>

namespace tarvel::ui {

QColor fromColorRef(unsigned colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

QColor themeColour() {
    return fromColorRef(14588996);
}

QColor accentColour() {
    return QColor(3, 139, 220);
}

QFont uiFont(int pointSize) {
    QFont font;
    font.setFamilies({"Microsoft YaHei", "Noto Sans CJK SC", "WenQuanYi Micro Hei"});
    font.setPointSize(pointSize);
    return font;
}

}  // namespace tarvel::ui
