#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tarvel {

// The find bar under the toolbar: the text, "第 n 个，共 m 个", previous and next, 区分大小写
// and a close button. It only shows and tells; PageTools finds.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent);

    QLineEdit* textBox() const { return text_; }
    QCheckBox* caseBox() const { return case_; }
    QLabel* countLabel() const { return count_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* closeButton() const { return close_; }

    // The engine's answer: the active match (1-based; 0 for none) of matches.
    void showCount(int active, int matches);
    void clearCount();

signals:
    // The text or the case option changed: a new search from the top.
    void searchChanged();
    void nextRequested();
    void previousRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* text_;
    QLabel* count_;
    QToolButton* previous_;
    QToolButton* next_;
    QCheckBox* case_;
    QToolButton* close_;
};

}  // namespace tarvel
