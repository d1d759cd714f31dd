/*
 * Fills the glyph cache by drawing the sample text onto a hidden pixmap, one slice per turn of the
 * event loop. The position in the text advances first, then the font, and each step queues the
 * next. After the last slice of the last font the object deletes itself.
 */
#include "browser/shell/glyph_warmup.h"

#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace tarvel {
namespace {

// The most used Chinese characters, most used first, then what addresses are made of.
const QString& sample() {
    static const QString text = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地"
        "于出就分对成会可主发年动同工也能下过子说产种面而方后多定"
        "行学法所民得经十三之进着等部度家电力里如水化高自二理起小"
        "物现实加量都两体制机当使点从业本去把性好应开它合还因由其"
        "些然前外天政四日那社义事平形相全表间样与关各重新线内数正"
        "心反你明看原又么利比或但质气第向道命此变条只没结解问意建"
        "月公无系军很情者最立代想已通并提直题党程展五果料象员革位"
        "入常文总次品式活设及管特件长求老头基资边流路级少图山统接"
        "知较将组见计别她手角期根论运农指几九区强放决西被干做必战"
        "先回则任取据处队南给色光门即保治北造百规热领七海口东导器"
        "压志世金增争济阶油思术极交受联什认六共权收证改清己美再采"
        "转更单风切打白教速花带安场身车例真务具万每目至达走积示议"
        "声报斗完类八离华名确才科张信马节话米整空元况今集温传土许"
        "步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复"
        "容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支"
        "般史感劳便团往酸历市克何除消构府称太准精值号率族维划选标"
        "写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂"
        "京识适属圆包火住调满县局照参红细引听该铁价严闻视频娱乐财"
        "汽博客网站首页登录注册搜索游戏音乐下载小说微淘宝京东百度"
        "腾讯新浪搜狐网易天气预报"
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
        "0123456789:/.-_?=&%#~ ，。、：“”（）…");
    return text;
}

constexpr int kPerStep = 24;  // about a millisecond of drawing

}  // namespace

void GlyphWarmup::start(const QList<QFont>& fonts, QObject* parent) {
    static bool started = false;
    // An empty font list returns before the flag is set, so a later call with fonts can still do
    // the one run.
    if (started || fonts.isEmpty()) {
        return;
    }
    started = true;
    auto* warmup = new GlyphWarmup(fonts, parent);
    // The object is the timer's context, so a step still queued when its parent deletes it is
    // dropped.
    QTimer::singleShot(0, warmup, [warmup] { warmup->step(); });
}

GlyphWarmup::GlyphWarmup(const QList<QFont>& fonts, QObject* parent)
    : QObject(parent), fonts_(fonts), canvas_(kPerStep * 40, 48) {
    canvas_.fill(Qt::white);
}

void GlyphWarmup::step() {
    QPainter painter(&canvas_);
    painter.setFont(fonts_[font_]);
    painter.drawText(4, 36, sample().mid(at_, kPerStep));
    painter.end();
    at_ += kPerStep;
    // The last slice may be short, as mid stops at the end of the text: 50 characters would take
    // steps at 0, 24 and 48, the last drawing two.
    if (at_ >= sample().size()) {
        at_ = 0;
        if (++font_ >= fonts_.size()) {
            deleteLater();
            return;
        }
    }
    QTimer::singleShot(0, this, [this] { step(); });
}

}  // namespace tarvel
