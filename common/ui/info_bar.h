#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;

namespace tarvel::ui {

// A bar above the page that tells something and offers a few buttons, as browsers tell of a
// restored session or a question of a site, never as a modal box. It closes (and goes) when a
// button is clicked or its ✕ is.
class InfoBar : public QWidget {
    Q_OBJECT
public:
    InfoBar(const QString& text, QWidget* parent = nullptr);

    // A widget of the bar's (a field to edit what it tells, say), after the text and before the
    // buttons; the bar becomes its parent.
    void addWidget(QWidget* widget);
    // A button that runs action, then closes the bar.
    void addButton(const QString& caption, std::function<void()> action = {});
    QString text() const;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void finish();

    QLabel* text_;
    QHBoxLayout* row_;
    int widgets_ = 0;
    int buttons_ = 0;
};

}  // namespace tarvel::ui
