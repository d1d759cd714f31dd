#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineDownloadRequest;

namespace tarvel {

// The browser's own download window: "另存为" first, then the progress of the transfer with a
// way to cancel it. The bytes come through the engine, so cookies and session apply.
class DownloadDialog : public QDialog {
    Q_OBJECT
public:
    // Asks where to save; accepts the request (or cancels it) before returning, as the engine
    // requires, and shows the progress window for an accepted one. True when accepted (and the
    // request still there).
    static bool handle(QWebEngineDownloadRequest* request, QWidget* parent);

    // The suggested name reduced to a plain file name: it can never leave the chosen folder.
    static QString safeFileName(const QString& suggested);

private:
    DownloadDialog(QWebEngineDownloadRequest* request, QWidget* parent);
    void refresh();

    QWebEngineDownloadRequest* request_;
    QLabel* name_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* button_;
};

}  // namespace tarvel
