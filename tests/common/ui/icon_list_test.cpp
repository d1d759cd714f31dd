#include "common/ui/icon_list.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <memory>

namespace tarvel::ui {
namespace {

QIcon redIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

TEST(IconList, AddsCopiesOnWhite) {
    IconList list(QSize(32, 32), Qt::white);
    EXPECT_EQ(list.add(redIcon()), 0);
    EXPECT_EQ(list.add(redIcon()), 1);  // the same icon again is a new image
    EXPECT_EQ(list.add(QIcon()), -1);
    EXPECT_EQ(list.count(), 2);
    const QImage image = list.icon(0).pixmap(32, 32).toImage();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_TRUE(list.icon(5).isNull());
}

TEST(IconList, AViewGivenANewListLosesTheOldOnesIcons) {
    QListWidget favourites;
    QListWidget results;
    favourites.addItem("收藏");
    results.addItem("结果");
    auto shared = std::make_unique<IconList>(QSize(32, 32), Qt::white);
    shared->attachTo(&favourites);
    shared->setRowIcon(0, shared->add(redIcon()));
    EXPECT_FALSE(favourites.item(0)->icon().isNull());
    EXPECT_EQ(favourites.iconSize(), QSize(32, 32));

    // The one shared list moves to the other view: the first one's icons go with the old list.
    shared = std::make_unique<IconList>(QSize(32, 32), Qt::white);
    shared->attachTo(&results);
    shared->setRowIcon(0, shared->add(redIcon()));
    EXPECT_TRUE(favourites.item(0)->icon().isNull());
    EXPECT_FALSE(results.item(0)->icon().isNull());
}

}  // namespace
}  // namespace tarvel::ui
