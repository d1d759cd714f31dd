#include "browser/startup/chinese_qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace tarvel {

ChineseQtTexts::ChineseQtTexts() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" is the catalogue that brings in the base modules' translations.
    if (base_.load(QStringLiteral("qt_zh_CN"), folder)) {
        QCoreApplication::installTranslator(&base_);
    }
    if (engine_.load(QStringLiteral("qtwebengine_zh_CN"), folder)) {
        QCoreApplication::installTranslator(&engine_);
    }
}

ChineseQtTexts::~ChineseQtTexts() {
    QCoreApplication::removeTranslator(&engine_);
    QCoreApplication::removeTranslator(&base_);
}

}  // namespace tarvel
