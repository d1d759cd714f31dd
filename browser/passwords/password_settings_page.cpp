#include "browser/passwords/password_settings_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QUrl>
#include <set>

#include "browser/passwords/login_edit_window.h"
#include "browser/passwords/password_csv.h"
#include "browser/passwords/password_vault.h"
#include "browser/site_settings/preferences.h"
#include "common/text/file_replace.h"
#include "common/ui/skinned_message_box.h"

namespace tarvel {
namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kShownRole = Qt::UserRole + 1;
constexpr char kHidden[] = "••••••••";
// Read at most this much of a file to import: a passwords file is far smaller.
constexpr qint64 kMostImportBytes = 64 * 1024 * 1024;

QString siteOf(const std::string& origin) {
    const QUrl url(QString::fromStdString(origin));
    return url.port() != -1 ? url.host() + ":" + QString::number(url.port()) : url.host();
}

}  // namespace

PasswordSettingsPage::PasswordSettingsPage(PasswordVault& vault, SiteSettings& settings,
                                           QWidget* parent)
    : QWidget(parent), vault_(vault), settings_(settings) {
    confirm_ = [this](const QString& text) {
        return ui::SkinnedMessageBox::ask("密码", text, {"确定", "取消"}, window()) == 0;
    };
    protection_ = new QLabel(this);
    protection_->setGeometry(12, 4, 320, 20);
    offer_ = new QCheckBox("提示保存密码", this);
    offer_->setGeometry(380, 4, 120, 20);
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
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<PasswordSettingsPage> self(this);
        connect(dialog, &QFileDialog::fileSelected, this, [this, self](const QString& file) {
            const QString said = importFile(file);
            if (self != nullptr) {
                ui::SkinnedMessageBox::ask("导入密码", said, {"确定"}, window());
            }
        });
        dialog->open();
    });
    connect(export_, &QPushButton::clicked, this, [this] {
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
    setEnabled(false);
    protection_->setText("正在打开密码库…");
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
            protection_->setText("密码库暂不可用：系统钥匙环没有应答");
            protection_->setStyleSheet("color: #d93025");
            return;
    }
    setEnabled(true);
    refill();
}

PasswordStore* PasswordSettingsPage::store() const {
    return vault_.store();
}

QTreeWidgetItem* PasswordSettingsPage::savedGroup() const {
    return list_->topLevelItemCount() > 0 ? list_->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* PasswordSettingsPage::neverGroup() const {
    return list_->topLevelItemCount() > 1 ? list_->topLevelItem(1) : nullptr;
}

void PasswordSettingsPage::refill() {
    PasswordStore* kept = store();
    list_->clear();
    if (kept == nullptr) {
        return;
    }
    const QString words = search_->text().trimmed();
    const auto matches = [&](const QString& site, const QString& user) {
        return words.isEmpty() || site.contains(words, Qt::CaseInsensitive) ||
               user.contains(words, Qt::CaseInsensitive);
    };
    auto* saved = new QTreeWidgetItem(list_, {"已保存的密码"});
    for (const SavedLogin& login : kept->all()) {
        const QString site = siteOf(login.origin);
        const QString user = QString::fromStdString(login.username);
        if (!matches(site, user)) {
            continue;
        }
        auto* item = new QTreeWidgetItem(saved, {site, user, kHidden});
        item->setData(0, kIdRole, QVariant::fromValue<qlonglong>(login.id));
        item->setToolTip(0, QString::fromStdString(login.origin));
    }
    auto* never = new QTreeWidgetItem(list_, {"一律不保存"});
    for (const std::string& origin : kept->neverSaved()) {
        const QString site = siteOf(origin);
        if (!matches(site, {})) {
            continue;
        }
        auto* item = new QTreeWidgetItem(never, {site});
        item->setData(1, kIdRole, QString::fromStdString(origin));
        item->setToolTip(0, QString::fromStdString(origin));
    }
    list_->expandAll();
    for (QPushButton* button : {show_, copy_, edit_, remove_}) {
        button->setEnabled(false);
    }
}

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
    if (item->data(2, kShownRole).toBool()) {
        item->setText(2, kHidden);
        item->setData(2, kShownRole, false);
        show_->setText("显示密码");
        return;
    }
    if (!confirm_(QString("显示 %1 上 %2 的密码？").arg(item->text(0), item->text(1)))) {
        return;
    }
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
            return edit != nullptr && result == 1
                       ? std::optional<std::pair<QString, QString>>(
                             {edit->usernameBox()->text(), edit->passwordBox()->text()})
                       : std::nullopt;
        });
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
    if (item->parent() == savedGroup()) {
        store()->remove(item->data(0, kIdRole).toLongLong());
    } else if (item->parent() == neverGroup()) {
        store()->removeNeverSaved(item->data(1, kIdRole).toString().toStdString());
    }
    refill();
}

QString PasswordSettingsPage::importFile(const QString& path) {
    if (store() == nullptr) {
        return "密码库暂不可用。";
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostImportBytes) {
        return "无法读取文件 " + path + "。";
    }
    const QByteArray bytes = file.readAll();
    const CsvPasswords read = readPasswordsCsv(std::string_view(bytes.constData(), bytes.size()));
    if (!read.understood) {
        return "此文件不是浏览器导出的密码文件（需要 url、username、password 三列）。";
    }
    std::set<std::pair<std::string, std::string>> kept;
    for (const SavedLogin& login : store()->all()) {
        kept.insert({login.origin, login.username});
    }
    int added = 0;
    int already = 0;
    for (const CsvLogin& login : read.logins) {
        if (!kept.insert({login.origin, login.username}).second) {
            ++already;
            continue;
        }
        if (store()->save(login.origin, login.username, login.password) != 0) {
            ++added;
        }
    }
    refill();
    QString said = QString("已导入 %1 个密码。").arg(added);
    if (already > 0) {
        said += QString("%1 个网站的同名用户已有密码，保留原密码。").arg(already);
    }
    if (read.skipped > 0) {
        said += QString("%1 行不是网页的登录信息，未导入。").arg(read.skipped);
    }
    return said;
}

QString PasswordSettingsPage::exportWarning() {
    return "导出的文件不受保护：任何能打开它的人都能看到你保存的全部密码。\n"
           "这类文件常用电子表格打开，而电子表格会把以 = + - @ 开头的内容当作公式运行，"
           "因此导出时在这样的用户名和密码前加一个单引号（'），使它们显示为文字；"
           "Tarvel 导入时会去掉这个单引号，其他浏览器导入时则会保留它。\n仍要导出吗？";
}

bool PasswordSettingsPage::exportFile(const QString& path) {
    if (store() == nullptr) {
        return false;
    }
    return replacePrivateFileAtomically(path.toStdString(), writePasswordsCsv(store()->all()));
}

}  // namespace tarvel
