#pragma once

#include <QString>

namespace tarvel {

// What the tab set shows of the current page outside the page: the back and forward buttons
// and the address box.
class NavigationView {
public:
    virtual ~NavigationView() = default;
    virtual void setBackEnabled(bool enabled) = 0;
    virtual void setForwardEnabled(bool enabled) = 0;
    virtual void setAddressText(const QString& address) = 0;
    // The page's own address, as it changes; a view may keep what the user is typing.
    virtual void showPageAddress(const QString& address) { setAddressText(address); }
    virtual QString addressText() const = 0;
};

}  // namespace tarvel
