#pragma once

#include <QToolButton>

namespace tarvel {

class DownloadsList;
class CommandHandlers;

// The toolbar's mark while downloads run (↓ n); a click opens 下载.
class DownloadsMark : public QToolButton {
    Q_OBJECT
public:
    DownloadsMark(const DownloadsList& downloads, const CommandHandlers& commands, QWidget* parent);

private:
    void follow();

    const DownloadsList& downloads_;
};

}  // namespace tarvel
