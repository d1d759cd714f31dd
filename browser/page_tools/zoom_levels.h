#pragma once

#include <QString>
#include <QUrl>

namespace tarvel {

class SiteSettings;

// The zoom levels a browser steps through, 25 % to 500 %: the level steps levels away from
// factor (up when positive), staying within the ends. A factor between two levels steps to the
// next one in that direction.
double steppedZoom(double factor, int steps);

// "125%".
QString zoomText(double factor);

// The zoom kept for each host (another host is not affected), in the per-site settings.
// 100 % is kept as no entry at all; a page without a host (a local file) is not kept.
class SiteZoom {
public:
    explicit SiteZoom(SiteSettings& settings) : settings_(settings) {}
    double zoomFor(const QUrl& page) const;
    void keep(const QUrl& page, double factor);

private:
    SiteSettings& settings_;
};

}  // namespace tarvel
