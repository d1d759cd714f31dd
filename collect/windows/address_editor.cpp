/*
 * Runs the small form in which a favourite gets its title, address and note, and saves it to the
 * store. One of the two open methods fills the boxes and sets the caption; the caption is also the
 * form's record of its mode, which isAdding reads back. The click on 确定 leads to confirm, which
 * checks the boxes, asks the context where the entry goes, writes it, has the favourites window
 * reload and closes. Events run between those last steps, so the form may be gone before confirm
 * ends.
 */
#include "collect/windows/address_editor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include "common/ui/balloon_tip.h"
#include "common/ui/event_pause.h"
#include "common/ui/plain_message_box.h"
#include "common/ui/theme.h"

namespace vuzaziz {
namespace {

constexpr int kCaption = tarvel::ui::kCaptionHeight;

// The place is measured from below the caption band, so y 49 ends up at kCaption + 49; the other
// controls add kCaption themselves.
QLabel* label(const QString& text, QRect place, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(place.translated(0, kCaption));
    return l;
}

}  // namespace

AddressEditor::AddressEditor(FavouritesStore& store, FavouritesContext& context)
    : tarvel::ui::SkinnedWindow(nullptr, tarvel::ui::SkinnedWindow::Close),
      store_(store),
      context_(context) {
    // Closing frees the object, so it must live on the heap and no pointer to it may be used after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setCaptionHeight(kCaption);
    setFont(tarvel::ui::uiFont(9));
    setFixedSize(461, 335 + kCaption);
    label("标题:", {8, 49, 32, 16}, this);  // 标签1
    title_ = new QLineEdit(this);           // 编辑框1
    title_->setGeometry(46, kCaption + 40, 378, 27);
    label("地址:", {8, 78, 32, 16}, this);  // 标签2
    address_ = new QLineEdit(this);         // 编辑框2
    address_->setGeometry(46, kCaption + 76, 378, 27);
    label("备注", {8, 120, 40, 24}, this);  // 标签4
    note_ = new QPlainTextEdit(this);       // 编辑框3
    note_->setGeometry(48, kCaption + 120, 376, 128);
    auto* ok = new QPushButton("确定", this);  // 按钮1
    ok->setGeometry(352, kCaption + 267, 64, 29);
    label("正在写入 请稍后...", {191, 316, 152, 32}, this)->hide();  // 标签3
    connect(ok, &QPushButton::clicked, this, &AddressEditor::confirm);
}

void AddressEditor::openForAdding(const QString& title, const QString& address) {
    title_->setText(title);
    address_->setText(address);
    setCaptionText("添加网址");
    show();
    activateWindow();
}

void AddressEditor::openForChanging(const FavouriteEntry& entry) {
    title_->setText(QString::fromStdString(entry.title));
    address_->setText(QString::fromStdString(entry.address));
    note_->setPlainText(QString::fromStdString(entry.note));
    setCaptionText("修改网址");
    show();
    activateWindow();
}

bool AddressEditor::isAdding() const {
    // Must match the caption set in openForAdding exactly; with another text the form would take
    // an addition for a change and call updateEntry.
    return windowTitle() == "添加网址";
}

bool AddressEditor::requireFilled(QLineEdit* field, const QString& tip) {
    if (!field->text().isEmpty()) {
        return true;
    }
    // Ten pixels under the middle of the field: for the title box x = 46 + 378 / 2 = 235 and y =
    // kCaption + 40 + 27 + 10.
    const QPoint below(field->x() + field->width() / 2, field->y() + field->height() + 10);
    tarvel::ui::showBalloonTip(mapToGlobal(below), tip, this);
    return false;
}

void AddressEditor::confirm() {
    // The || stops at the first empty box, so one tip shows at a time, the title's first.
    if (!requireFilled(title_, "标题不能为空") || !requireFilled(address_, "地址不能为空")) {
        return;
    }
    const std::string category = context_.currentCategory();
    const std::string section = context_.currentSection();
    const FavouriteEntry entry{title_->text().toStdString(), address_->text().toStdString(),
                               note_->toPlainText().toStdString()};
    const FavouriteEntry& original = context_.originalEntry();
    // The address is unique over all categories and sections; an entry keeps its own.
    const bool addressTaken =
        (isAdding() || entry.address != original.address) && store_.addressExists(entry.address);
    if (addressTaken) {
        tarvel::ui::showPlainMessageBox("该网址已经存在", "信息：", QMessageBox::Ok);
        return;
    }
    if (isAdding()) {
        store_.addEntry(category, store_.sectionForNewEntry(category, section), entry.title,
                        entry.address, entry.note);
    } else {
        store_.updateEntry(category, section, entry, original);
    }
    // Pending events may close this window meanwhile (it goes when closed).
    const QPointer<AddressEditor> self(this);
    tarvel::ui::letPendingEventsRun();
    if (self.isNull()) {
        return;
    }
    context_.refreshFavouritesWindow();
    QThread::msleep(10);
    tarvel::ui::letPendingEventsRun();
    // The second run of events can close the window just as the first could, hence another look
    // before close.
    if (self) {
        close();
    }
}

}  // namespace vuzaziz
