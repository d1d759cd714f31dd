/*
 * Builds the start page and its movie from bytes compiled into the program and puts them in the
 * run directory. writeStartPage() hands the results of startPageHtml() and startPageMovie() to
 * writeWhenMissing(), which leaves a regular file already there alone. The page names log.swf by a
 * relative address, so the two files must stay in one folder and keep matching names.
 */
#include "browser/startup/start_page.h"

#include <fstream>
#include <string_view>

namespace tarvel {
namespace {

// Written with a byte-order mark and CR LF line ends.
constexpr std::string_view kStartPage =
    R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8" />
<title>初始化</title>
<script src="Scripts/swfobject_modified.js" type="text/javascript"></script>
</head>

<body>
<object id="FlashID" classid="clsid:D27CDB6E-AE6D-11cf-96B8-444553540000" width="200" height="150">
  <param name="movie" value="log.swf" />
  <param name="quality" value="high" />
  <param name="wmode" value="opaque" />
  <param name="swfversion" value="6.0.65.0" />
  <!-- 此 param 标签提示使用 Flash Player 6.0 r65 和更高版本的用户下载最新版本的 Flash Player。如果您不想让用户看到该提示，请将其删除。 -->
  <param name="expressinstall" value="Scripts/expressInstall.swf" />
  <!-- 下一个对象标签用于非 IE 浏览器。所以使用 IECC 将其从 IE 隐藏。 -->
  <!--[if !IE]>-->
  <object type="application/x-shockwave-flash" data="log.swf" width="200" height="150">
    <!--<![endif]-->
    <param name="quality" value="high" />
    <param name="wmode" value="opaque" />
    <param name="swfversion" value="6.0.65.0" />
    <param name="expressinstall" value="Scripts/expressInstall.swf" />
    <!-- 浏览器将以下替代内容显示给使用 Flash Player 6.0 和更低版本的用户。 -->
    <div>
      <h4>此页面上的内容需要较新版本的 Adobe Flash Player。</h4>
      <p><a href="http://www.adobe.com/go/getflashplayer"><img src="http://www.adobe.com/images/shared/download_buttons/get_flash_player.gif" alt="获取 Adobe Flash Player" width="112" height="33" /></a></p>
    </div>
    <!--[if !IE]>-->
  </object>
  <!--<![endif]-->
</object>
<script type="text/javascript">
swfobject.registerObject("FlashID");
</script>
<br />
初始化中请稍等…………初始化完毕将自动跳转,如果<strong>flash</strong>未加载或者播放失败请<font color="#FF0000" size="3"><strong>重新启动</strong></font>本浏览器
</body>
</html>
)";

constexpr unsigned char kStartMovie[] = {
#include "browser/startup/start_movie_bytes.inc"
};

// Only the file's presence counts, not its content: an empty or older file is kept too. Binary
// mode writes the bytes exactly as built. A file that cannot be opened or written is passed over
// without a report.
void writeWhenMissing(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        return;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::string startPageHtml() {
    // These three bytes are the UTF-8 byte-order mark, in keeping with the charset the page
    // declares.
    std::string html = "\xEF\xBB\xBF";
    for (char c : kStartPage) {
        // Line ends in a raw string literal are a single LF, so putting a CR before each one gives
        // CR LF: "a\nb" becomes "a\r\nb".
        if (c == '\n') {
            html += '\r';
        }
        html += c;
    }
    return html;
}

std::string startPageMovie() {
    // The length is given explicitly because the data is binary: without it the string would end
    // at the first zero byte.
    return std::string(reinterpret_cast<const char*>(kStartMovie), sizeof kStartMovie);
}

void writeStartPage(const std::filesystem::path& runDirectory) {
    writeWhenMissing(runDirectory / "log.html", startPageHtml());
    writeWhenMissing(runDirectory / "log.swf", startPageMovie());
}

}  // namespace tarvel
