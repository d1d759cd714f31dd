#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvel {

namespace ui {
class TransferWindow;
}

class PasswordStore;
class PasswordVault;
class SiteSettings;

// 设置 → 密码: whether logins offer to keep their passwords; how the store is protected; the
// saved sites with their user names (found by site or name), a password shown after asking,
// copied, edited or deleted; the sites never saved for; import from and export to the CSV files
// of Chromium and Firefox.
class PasswordSettingsPage : public QWidget {
    Q_OBJECT
public:
    PasswordSettingsPage(PasswordVault& vault, SiteSettings& settings, QWidget* parent = nullptr);

    QLabel* protectionLabel() const { return protection_; }
    QCheckBox* offerBox() const { return offer_; }
    QLineEdit* searchBox() const { return search_; }
    // Two groups: 已保存的密码 (网站, 用户名, 密码 hidden until shown) and 一律不保存.
    QTreeWidget* list() const { return list_; }
    QTreeWidgetItem* savedGroup() const;
    QTreeWidgetItem* neverGroup() const;

    // What a question to the user answers (the skin's message box; a test's answer).
    using Confirm = std::function<bool(const QString& text)>;
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    // The selected login's password shown (after asking) or hidden again; copied.
    void toggleSelectedPassword();
    void copySelectedPassword();
    void editSelected();
    void deleteSelected();
    // Reads a CSV file and keeps its new logins (a site's user already kept keeps its password)
    // on a thread of its own, in one transaction, in a window that shows how far it is, offers
    // 取消 (which keeps none of them) and says at the end what it did; the list is filled anew
    // then.
    ui::TransferWindow* importFile(const QString& path);
    // The warning 导出… asks to be confirmed.
    static QString exportWarning();
    // Writes every login to a CSV file only its owner may read (formulas kept from spreadsheets:
    // writePasswordsCsv).
    bool exportFile(const QString& path);

private:
    void refill();
    // Fills the list with the saved logins' rows given and the sites never saved for.
    void fillList(QList<QTreeWidgetItem*> rows);
    void whenOpen();
    PasswordStore* store() const;
    std::int64_t selectedId() const;

    PasswordVault& vault_;
    SiteSettings& settings_;
    QLabel* protection_;
    QCheckBox* offer_;
    QLineEdit* search_;
    QTreeWidget* list_;
    QPushButton* show_;
    QPushButton* copy_;
    QPushButton* edit_;
    QPushButton* remove_;
    QPushButton* import_;
    QPushButton* export_;
    Confirm confirm_;
};

}  // namespace tarvel
