#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tarvel {

// A page of the browser's own laid over the browser area in place of a tab's page, when that
// page cannot be shown: its renderer died, or its certificate was refused. A heading, a text,
// a main button, and optionally 高级 with more text and a second button behind it.
class PageCover : public QWidget {
    Q_OBJECT
public:
    explicit PageCover(QWidget* area);

    void present(const QString& heading, const QString& text, const QString& mainButton,
                 const QString& advancedText = {}, const QString& advancedButton = {});
    QString heading() const;
    QString text() const;
    QPushButton* mainButton() const { return main_; }
    QPushButton* advancedToggle() const { return toggle_; }
    QPushButton* advancedButton() const { return advanced_; }

signals:
    void mainClicked();
    void advancedClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* heading_;
    QLabel* text_;
    QPushButton* main_;
    QPushButton* toggle_;
    QLabel* advancedText_;
    QPushButton* advanced_;
};

}  // namespace tarvel
