#pragma once

#include "collect/windows/favourites_context.h"
#include "common/ui/skinned_window.h"

class QLineEdit;
class QPlainTextEdit;

namespace vuzaziz {

// Adds an entry to the current section ("添加网址") or changes one ("修改网址"). Not modal;
// it closes only after a save.
class AddressEditor : public tarvel::ui::SkinnedWindow {
    Q_OBJECT
public:
    AddressEditor(FavouritesStore& store, FavouritesContext& context);

    void openForAdding(const QString& title, const QString& address);
    void openForChanging(const FavouriteEntry& entry);
    bool isAdding() const;

    // 确定: checks the fields and the address, stores, refreshes the favourites window, closes.
    void confirm();

    QLineEdit* titleBox() const { return title_; }
    QLineEdit* addressBox() const { return address_; }
    QPlainTextEdit* noteBox() const { return note_; }

private:
    bool requireFilled(QLineEdit* field, const QString& tip);

    FavouritesStore& store_;
    FavouritesContext& context_;
    QLineEdit* title_;
    QLineEdit* address_;
    QPlainTextEdit* note_;
};

}  // namespace vuzaziz
