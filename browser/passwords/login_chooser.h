#pragma once

#include <QFrame>
#include <QStringList>

class QListWidget;

namespace tarvel {

// The saved logins of a site, listed under the page's user-name field for a click to choose
// one: the browser's own widget over the page, so the page learns a user name only once it is
// chosen.
class LoginChooser : public QFrame {
    Q_OBJECT
public:
    explicit LoginChooser(QWidget* pageArea);

    // Shows the user names under field (in the page area's pixels).
    void showFor(const QStringList& usernames, const QRect& field);
    QListWidget* list() const { return list_; }

signals:
    void chosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidget* list_;
};

}  // namespace tarvel
