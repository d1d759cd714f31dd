#pragma once

#include <QTranslator>

namespace tarvel {

// Qt's own texts in Simplified Chinese, as every other text of the browser is: the buttons of
// message boxes ("确定", "取消", "是", "否"), the file chooser of downloads, the menu of edit
// boxes. Installed on the application while the object lives; where the translations are not
// installed, Qt's English texts stay.
class ChineseQtTexts {
public:
    ChineseQtTexts();
    ~ChineseQtTexts();
    ChineseQtTexts(const ChineseQtTexts&) = delete;
    ChineseQtTexts& operator=(const ChineseQtTexts&) = delete;

private:
    QTranslator base_;
    QTranslator engine_;
};

}  // namespace tarvel
