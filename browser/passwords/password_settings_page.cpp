/*
 * Shows the vault's logins and never-saved sites in a two-group tree and acts on the selected row.
 * The page starts disabled and becomes usable once the vault reports that it has opened with a
 * known protection; after that, a change to the store is followed by rebuilding the tree, so rows
 * don't outlive the data they show. Rows carry a login id or an origin, and passwords are fetched
 * from the store when they are needed. An import runs in a transfer window's work function with
 * its own store connection and hands finished rows back through a shared object, which the page
 * puts in the list when the work ends.
 */
#include "browser/passwords/password_settings_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QUrl>
#include <memory>
#include <utility>

#include "browser/passwords/login_edit_window.h"
#include "browser/passwords/password_csv.h"
#include "browser/passwords/password_vault.h"
#include "browser/site_settings/preferences.h"
#include "common/text/file_replace.h"
#include "common/ui/skinned_message_box.h"
#include "common/ui/transfer_window.h"

namespace tarvel {
namespace {

// Used in two places: column 0 of a saved row holds the login's id, column 1 of a never-saved row
// holds its full origin. Check which group a row belongs to before reading either.
constexpr int kIdRole = Qt::UserRole;
// Set on column 2 only. A new row has no value there, which reads as false, so rebuilding the list
// hides every password again.
constexpr int kShownRole = Qt::UserRole + 1;
// A fixed text of eight dots, so a hidden row tells nothing of the password's length and the tree
// doesn't hold the password itself.
constexpr char kHidden[] = "••••••••";
// Read at most this much of a file to import: a passwords file is far smaller.
constexpr qint64 kMostImportBytes = 64 * 1024 * 1024;

QString siteOf(const std::string& origin) {
    const QUrl url(QString::fromStdString(origin));
    return url.port() != -1 ? url.host() + ":" + QString::number(url.port()) : url.host();
}

// Empty words match everything. Callers trim the words first, since a stray space would otherwise
// have to occur in the site or user name.
bool matches(const QString& words, const QString& site, const QString& user) {
    return words.isEmpty() || site.contains(words, Qt::CaseInsensitive) ||
           user.contains(words, Qt::CaseInsensitive);
}

// The list's rows of the logins whose site or user name holds words, not in a list yet: made on
// any thread (they are no widgets), put in the list on the interface thread.
QList<QTreeWidgetItem*> savedRows(const std::vector<SavedLogin>& logins, const QString& words) {
    QList<QTreeWidgetItem*> rows;
    const QString hidden(kHidden);
    for (const SavedLogin& login : logins) {
        const QString site = siteOf(login.origin);
        const QString user = QString::fromStdString(login.username);
        if (!matches(words, site, user)) {
            continue;
        }
        // Made without a parent, so whoever receives the list owns the rows until a tree item
        // adopts them.
        auto* row = new QTreeWidgetItem({site, user, hidden});
        row->setData(0, kIdRole, QVariant::fromValue<qlonglong>(login.id));
        row->setToolTip(0, QString::fromStdString(login.origin));
        rows.append(row);
    }
    return rows;
}

// The rows an import makes for the list once it has kept its logins, for the words searched
// when it began (the window it runs in keeps the page from being changed meanwhile).
struct ImportedRows {
    // Set before the work starts and compared with the search box when it ends, to tell whether
    // the rows still fit.
    QString words;
    QList<QTreeWidgetItem*> rows;
    // Stays false when the import is cancelled, fails or can't read its file. An empty rows list
    // alone wouldn't show that, because a search may match no login.
    bool made = false;
    ImportedRows() = default;
    ImportedRows(const ImportedRows&) = delete;
    ImportedRows& operator=(const ImportedRows&) = delete;
    // Frees rows that never reached the list. Whoever takes them must leave this list empty, or
    // they would be deleted twice; copying is ruled out for the same reason.
    ~ImportedRows() { qDeleteAll(rows); }
};

// Reads a CSV file and imports its logins through a connection of their own (on the thread
// that calls it), then makes the list's rows; what it did, in the words the window shows.
QString importSummary(const QString& path, const PasswordVault::Opener& open,
                      const PasswordStore::Progress& progress, ImportedRows& made) {
    if (!open) {
        return "密码库暂不可用。";
    }
    QFile file(path);
    // A file of exactly 64 MiB is still read, one byte more is refused. The size is checked before
    // readAll, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostImportBytes) {
        return "无法读取文件 " + path + "。";
    }
    const QByteArray bytes = file.readAll();
    // The view points into bytes, which must stay alive and unchanged while the text is parsed.
    CsvPasswords read = readPasswordsCsv(std::string_view(bytes.constData(), bytes.size()));
    if (!read.understood) {
        return "此文件不是浏览器导出的密码文件（需要 url、username、password 三列）。";
    }
    std::vector<SavedLogin> logins(read.logins.size());
    for (std::size_t i = 0; i < logins.size(); ++i) {
        logins[i].origin = std::move(read.logins[i].origin);
        logins[i].username = std::move(read.logins[i].username);
        logins[i].password = std::move(read.logins[i].password);
    }
    // The connection is opened here, on the calling thread, and closed when this function returns.
    // If none opens, the result written out below stands for the import, and one of the two checks
    // after it returns before store is used.
    const std::unique_ptr<PasswordStore> store = open();
    const ImportedLogins imported =
        store != nullptr ? store->import(logins, progress) : ImportedLogins{0, 0, false, true};
    if (imported.cancelled) {
        return "导入已取消，没有保存文件中的任何密码。";
    }
    if (imported.failed) {
        return "密码库无法写入，没有导入任何密码。";
    }
    // Taken from the whole store, not just the file, because these rows replace the entire saved
    // group.
    made.rows = savedRows(store->all(), made.words);
    made.made = true;
    // With 7 new logins, 2 already kept and 1 unusable line, the text reports 7, 2 and 1 in three
    // sentences; a count of zero leaves out its sentence, except the first.
    QString said = QString("已导入 %1 个密码。").arg(imported.added);
    if (imported.already > 0) {
        said += QString("%1 个网站的同名用户已有密码，保留原密码。").arg(imported.already);
    }
    if (read.skipped > 0) {
        said += QString("%1 行不是网页的登录信息，未导入。").arg(read.skipped);
    }
    return said;
}

}  // namespace

PasswordSettingsPage::PasswordSettingsPage(PasswordVault& vault, SiteSettings& settings,
                                           QWidget* parent)
    : QWidget(parent), vault_(vault), settings_(settings) {
    // The default question; setConfirm replaces it. Index 0 is 确定, the first button, so any other
    // answer counts as a refusal.
    confirm_ = [this](const QString& text) {
        return ui::SkinnedMessageBox::ask("密码", text, {"确定", "取消"}, window()) == 0;
    };
    protection_ = new QLabel(this);
    protection_->setGeometry(12, 4, 320, 20);
    offer_ = new QCheckBox("提示保存密码", this);
    offer_->setGeometry(380, 4, 120, 20);
    // Set before the signal is connected, so showing the stored preference doesn't write it back.
    offer_->setChecked(Preferences(settings_).get(preferences::kOfferPasswords));
    connect(offer_, &QCheckBox::toggled, this,
            [this](bool on) { Preferences(settings_).set(preferences::kOfferPasswords, on); });
    search_ = new QLineEdit(this);
    search_->setPlaceholderText("搜索网站或用户名");
    search_->setClearButtonEnabled(true);
    search_->setGeometry(12, 28, 220, 24);
    import_ = new QPushButton("导入…", this);
    import_->setGeometry(320, 27, 80, 26);
    export_ = new QPushButton("导出…", this);
    export_->setGeometry(410, 27, 90, 26);
    list_ = new QTreeWidget(this);
    list_->setGeometry(12, 58, 388, 140);
    list_->setHeaderLabels({"网站", "用户名", "密码"});
    list_->setColumnWidth(0, 150);
    list_->setColumnWidth(1, 120);
    list_->header()->setStretchLastSection(true);
    show_ = new QPushButton("显示密码", this);
    copy_ = new QPushButton("复制密码", this);
    edit_ = new QPushButton("编辑…", this);
    remove_ = new QPushButton("删除", this);
    // Tops come out at 58, 90, 122 and 154; the last button ends at 180, within the list's lower
    // edge at 198.
    int top = 58;
    for (QPushButton* button : {show_, copy_, edit_, remove_}) {
        button->setGeometry(410, top, 90, 26);
        top += 32;
    }
    connect(search_, &QLineEdit::textChanged, this, &PasswordSettingsPage::refill);
    connect(show_, &QPushButton::clicked, this, &PasswordSettingsPage::toggleSelectedPassword);
    connect(copy_, &QPushButton::clicked, this, &PasswordSettingsPage::copySelectedPassword);
    connect(edit_, &QPushButton::clicked, this, &PasswordSettingsPage::editSelected);
    connect(remove_, &QPushButton::clicked, this, &PasswordSettingsPage::deleteSelected);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &PasswordSettingsPage::editSelected);
    // Show, copy and edit need a saved login. Delete also works on a never-saved site, so it asks
    // only that the row has a parent, which the two group headings lack.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
        const bool login = selectedId() != 0;
        show_->setEnabled(login);
        copy_->setEnabled(login);
        edit_->setEnabled(login);
        QTreeWidgetItem* item = list_->currentItem();
        remove_->setEnabled(item != nullptr && item->parent() != nullptr);
    });
    connect(import_, &QPushButton::clicked, this, [this] {
        auto* dialog = new QFileDialog(
            window(), "导入密码", QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
            "CSV 文件 (*.csv);;所有文件 (*)");
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        // The dialog is opened without blocking and nothing here keeps a pointer to it, so it
        // deletes itself on closing.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString& file) { importFile(file); });
        dialog->open();
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        // Asked before a file name is chosen, so a refusal ends the export with nothing written.
        if (!confirm_(exportWarning())) {
            return;
        }
        auto* dialog =
            new QFileDialog(window(), "导出密码",
                            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                "/Tarvel 密码.csv",
                            "CSV 文件 (*.csv)");
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix("csv");
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString& file) { exportFile(file); });
        dialog->open();
    });
    // Disables every control, the offer box included, until whenOpen finds the store usable.
    setEnabled(false);
    protection_->setText("正在打开密码库…");
    // The vault may answer after the page has been destroyed; the guarded pointer turns that late
    // call into nothing.
    const QPointer<PasswordSettingsPage> self(this);
    vault_.withStore([self](PasswordStore*) {
        if (self != nullptr) {
            self->whenOpen();
        }
    });
}

void PasswordSettingsPage::whenOpen() {
    switch (vault_.protection()) {
        case PasswordVault::Protection::Keyring:
            protection_->setText("密码已加密保存，密钥由系统钥匙环保管");
            protection_->setStyleSheet({});
            break;
        case PasswordVault::Protection::RunDirectory:
            protection_->setText("未受保护：没有系统钥匙环，密钥存放在 cnn 文件夹中");
            protection_->setStyleSheet("color: #d93025");
            break;
        default:
            protection_->setText(vault_.trouble().isEmpty()
                                     ? QString("密码库暂不可用：系统钥匙环没有应答")
                                     : vault_.trouble());
            protection_->setStyleSheet("color: #d93025");
            // Returns with the page still disabled, leaving the reason in the label as all the
            // user gets.
            return;
    }
    setEnabled(true);
    refill();
}

// Asked anew each time instead of being cached. It can be null, so callers check it before use.
PasswordStore* PasswordSettingsPage::store() const {
    return vault_.store();
}

// The groups are known by position alone: fillList must add the saved group first and the
// never-saved group second. Both are null while the list is empty.
QTreeWidgetItem* PasswordSettingsPage::savedGroup() const {
    return list_->topLevelItemCount() > 0 ? list_->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* PasswordSettingsPage::neverGroup() const {
    return list_->topLevelItemCount() > 1 ? list_->topLevelItem(1) : nullptr;
}

void PasswordSettingsPage::refill() {
    PasswordStore* kept = store();
    if (kept == nullptr) {
        list_->clear();
        return;
    }
    fillList(savedRows(kept->all(), search_->text().trimmed()));
}

// Takes ownership of rows on every path: they go to the saved group, or are deleted when there is
// no store.
void PasswordSettingsPage::fillList(QList<QTreeWidgetItem*> rows) {
    PasswordStore* kept = store();
    // Deletes the old groups and rows, so item pointers held from before are invalid afterwards.
    list_->clear();
    if (kept == nullptr) {
        qDeleteAll(rows);
        return;
    }
    const QString words = search_->text().trimmed();
    auto* saved = new QTreeWidgetItem(list_, {"已保存的密码"});
    saved->addChildren(rows);
    auto* never = new QTreeWidgetItem(list_, {"一律不保存"});
    for (const std::string& origin : kept->neverSaved()) {
        const QString site = siteOf(origin);
        // These sites have no user name, so only the site is searched.
        if (!matches(words, site, {})) {
            continue;
        }
        auto* item = new QTreeWidgetItem(never, {site});
        item->setData(1, kIdRole, QString::fromStdString(origin));
        item->setToolTip(0, QString::fromStdString(origin));
    }
    saved->setExpanded(true);
    never->setExpanded(true);
    // The rebuilt list has no row chosen yet; the buttons come back when the current item changes.
    for (QPushButton* button : {show_, copy_, edit_, remove_}) {
        button->setEnabled(false);
    }
}

// Gives 0 for no selection, a group heading or a never-saved site, so 0 serves as "no login"
// throughout the page.
std::int64_t PasswordSettingsPage::selectedId() const {
    QTreeWidgetItem* item = list_->currentItem();
    return item != nullptr && item->parent() == savedGroup() ? item->data(0, kIdRole).toLongLong()
                                                             : 0;
}

void PasswordSettingsPage::toggleSelectedPassword() {
    QTreeWidgetItem* item = list_->currentItem();
    const std::int64_t id = selectedId();
    if (id == 0 || store() == nullptr) {
        return;
    }
    // Hiding needs no question and no store lookup; only showing asks first.
    if (item->data(2, kShownRole).toBool()) {
        item->setText(2, kHidden);
        item->setData(2, kShownRole, false);
        show_->setText("显示密码");
        return;
    }
    if (!confirm_(QString("显示 %1 上 %2 的密码？").arg(item->text(0), item->text(1)))) {
        return;
    }
    // The password is read only after consent. If the login is no longer in the store, the row
    // stays hidden.
    if (const auto login = store()->login(id)) {
        item->setText(2, QString::fromStdString(login->password));
        item->setData(2, kShownRole, true);
        show_->setText("隐藏密码");
    }
}

void PasswordSettingsPage::copySelectedPassword() {
    const std::int64_t id = selectedId();
    if (id == 0 || store() == nullptr) {
        return;
    }
    if (const auto login = store()->login(id)) {
        QApplication::clipboard()->setText(QString::fromStdString(login->password));
    }
}

void PasswordSettingsPage::editSelected() {
    const std::int64_t id = selectedId();
    if (id == 0 || store() == nullptr) {
        return;
    }
    const auto login = store()->login(id);
    if (!login) {
        return;
    }
    const auto edited = ui::runModal(
        new LoginEditWindow(QString::fromStdString(login->origin),
                            QString::fromStdString(login->username),
                            QString::fromStdString(login->password), window()),
        [](LoginEditWindow* edit, int result) {
            // A window that has gone or was not accepted gives no value, which leaves the login
            // untouched. Accepted but empty fields still count as an edit.
            return edit != nullptr && result == 1
                       ? std::optional<std::pair<QString, QString>>(
                             {edit->usernameBox()->text(), edit->passwordBox()->text()})
                       : std::nullopt;
        });
    // Checked again because the store may have changed state while the window was open.
    if (edited && store() != nullptr) {
        store()->update(id, edited->first.toStdString(), edited->second.toStdString());
        refill();
    }
}

void PasswordSettingsPage::deleteSelected() {
    QTreeWidgetItem* item = list_->currentItem();
    if (item == nullptr || store() == nullptr) {
        return;
    }
    // The group decides which key the row holds: a numeric id here, an origin string below. A
    // group heading matches neither branch, so nothing is removed.
    if (item->parent() == savedGroup()) {
        store()->remove(item->data(0, kIdRole).toLongLong());
    } else if (item->parent() == neverGroup()) {
        store()->removeNeverSaved(item->data(1, kIdRole).toString().toStdString());
    }
    refill();
}

ui::TransferWindow* PasswordSettingsPage::importFile(const QString& path) {
    // Shared by the work and the end handler, so it lives until both are done with it, whichever
    // is released last.
    auto made = std::make_shared<ImportedRows>();
    made->words = search_->text().trimmed();
    // Captures no page pointer: everything the work needs, the opener included, is fetched here
    // before it starts, so the work never touches widgets or the page's own store.
    auto work = [path, open = vault_.opener(), made](const ui::TransferWindow::Progress& progress) {
        return importSummary(path, open, progress, *made).toStdString();
    };
    auto* transfer = new ui::TransferWindow(
        "导入密码", "正在导入 " + QFileInfo(path).fileName() + " …", std::move(work), window());
    // The rows made beside the window are put in as they are: 100,000 of them made here held
    // the window a fifth of a second.
    connect(transfer, &ui::TransferWindow::workEnded, this, [this, made] {
        // The ready rows are used only if they were made and the search is unchanged; otherwise
        // the list is read again from the store.
        if (made->made && made->words == search_->text().trimmed()) {
            // Leaves an empty list behind, so the destructor of the shared object doesn't delete
            // rows the tree now owns.
            fillList(std::exchange(made->rows, {}));
        } else {
            refill();
        }
    });
    transfer->show();
    return transfer;
}

QString PasswordSettingsPage::exportWarning() {
    // Describes how exported and imported files treat the leading quote, so it must change
    // together with writePasswordsCsv and readPasswordsCsv.
    return "导出的文件不受保护：任何能打开它的人都能看到你保存的全部密码。\n"
           "这类文件常用电子表格打开，而电子表格会把以 = + - @ 开头的内容当作公式运行，"
           "因此导出时在这样的用户名和密码前加一个单引号（'），使它们显示为文字；"
           "Tarvel 导入时会去掉这个单引号，其他浏览器导入时则会保留它。\n仍要导出吗？";
}

bool PasswordSettingsPage::exportFile(const QString& path) {
    if (store() == nullptr) {
        return false;
    }
    // Exports the whole store, whatever the search box is filtering. The result tells whether the
    // file was written.
    return replacePrivateFileAtomically(path.toStdString(), writePasswordsCsv(store()->all()));
}

}  // namespace tarvel
