#pragma once

#include <QWidget>
#include <vector>

class QPushButton;

namespace vuzaziz {

// The sections of a category as a stack of 22-pixel headers: the headers up to the current
// one at the top, the rest at the bottom, and a pane between them that the entry list fills.
class SectionBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 22;

    explicit SectionBar(QWidget* parent);

    void clear();
    void addSection(const QString& name);
    int count() const { return static_cast<int>(headers_.size()); }
    QString name(int index) const;
    // The first header of that name, -1 when there is none.
    int indexOf(const QString& name) const;
    int currentIndex() const { return current_; }
    QString currentName() const { return name(current_); }
    // Makes a header current and reports it, when it was not current already.
    void setCurrentIndex(int index);
    QPushButton* header(int index) const;

signals:
    void currentChanged(int index);
    void headerRightClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeHeaders();

    std::vector<QPushButton*> headers_;
    int current_ = -1;
};

}  // namespace vuzaziz
