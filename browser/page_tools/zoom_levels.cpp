/*
 * Steps a zoom factor through a fixed table of levels, and stores one factor per host as text in
 * the site settings. Factors are compared with a small tolerance throughout, because thirds and
 * values read back from text are not exact.
 */
#include "browser/page_tools/zoom_levels.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "browser/site_settings/preferences.h"
#include "browser/site_settings/site_settings.h"

namespace tarvel {
namespace {

// Must stay in ascending order, as steppedZoom() does a binary search on it.
constexpr std::array<double, 17> kLevels = {0.25, 1.0 / 3, 0.5,  2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                                            1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0, 5.0};
constexpr double kNear = 0.005;

}  // namespace

double steppedZoom(double factor, int steps) {
    // The level at or just below factor; from between two levels, the first step down goes
    // to that one.
    auto at =
        std::upper_bound(kLevels.begin(), kLevels.end(), factor + kNear) - kLevels.begin() - 1;
    const bool between =
        at < 0 || std::abs(kLevels[static_cast<std::size_t>(std::max<std::ptrdiff_t>(at, 0))] -
                           factor) > kNear;
    // From 1.05, at is the index of 1.0: one step down stays there and one step up gives 1.1. From
    // exactly 1.0, one step down gives 0.9.
    std::ptrdiff_t index = at + steps + (between && steps < 0 ? 1 : 0);
    if (steps == 0) {
        index = std::max<std::ptrdiff_t>(at, 0);
    }
    index = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(kLevels.size()) - 1);
    return kLevels[static_cast<std::size_t>(index)];
}

QString zoomText(double factor) {
    return QString::number(std::lround(factor * 100)) + '%';
}

double SiteZoom::zoomFor(const QUrl& page) const {
    if (page.host().isEmpty()) {
        return 1.0;
    }
    const auto kept = settings_.value(page.host().toStdString(), site_values::kZoom);
    if (!kept) {
        return 1.0;
    }
    // Text that is not a number reads as 0, which falls outside the range and gives 100 %.
    const double factor = QString::fromStdString(*kept).toDouble();
    return factor >= kLevels.front() - kNear && factor <= kLevels.back() + kNear ? factor : 1.0;
}

void SiteZoom::keep(const QUrl& page, double factor) {
    if (page.host().isEmpty()) {
        return;
    }
    if (std::abs(factor - 1.0) < kNear) {
        settings_.remove(page.host().toStdString(), site_values::kZoom);
    } else {
        // Six significant digits are written, so 2/3 becomes "0.666667", still within kNear of its
        // level.
        settings_.setValue(page.host().toStdString(), site_values::kZoom,
                           QString::number(factor).toStdString());
    }
}

}  // namespace tarvel
