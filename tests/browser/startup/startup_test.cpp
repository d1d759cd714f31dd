/*
 * Runs the start-up code in temporary folders and checks what it leaves on disk: the working
 * folders, the start page with its movie, and the desktop launcher. The movie header and the
 * launcher's Exec line are decoded here by small readers, so the tests check their meaning as well
 * as their bytes. Where a user's file already stands, the folder, start page and launcher steps
 * are expected to keep it.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <fstream>
#include <iterator>

#include "browser/startup/desktop_shortcut.h"
#include "browser/startup/start_page.h"
#include "browser/startup/working_folders.h"
#include "tests/support/temp_dir.h"

namespace tarvel {
namespace {

// Binary mode keeps line ends and movie bytes as they are; a file that cannot be opened reads as
// an empty string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WorkingFolders, MadeWhenMissingSilentWhenBlocked) {
    test::TempDir dir;
    ensureWorkingFolders(dir.path());
    for (const char* folder : {"cnn", "plugin", "Files"}) {
        EXPECT_TRUE(std::filesystem::is_directory(dir / folder)) << folder;
    }
    test::TempDir blocked;
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // folders are made.
    std::ofstream(blocked / "cnn") << "a file, not a folder";
    ensureWorkingFolders(blocked.path());
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked / "cnn"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "plugin"));
    // A folder cannot be made below a regular file, and the caller learns of it from the result,
    // not from an exception.
    EXPECT_FALSE(ensureDirectory(blocked / "cnn" / "deeper"));
}

TEST(StartPage, TheTwoFilesAsBuiltIn) {
    const std::string html = startPageHtml();
    EXPECT_EQ(html.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(html.find("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""),
              std::string::npos);
    EXPECT_NE(html.find("<title>初始化</title>"), std::string::npos);
    EXPECT_NE(html.find("<strong>flash</strong>"), std::string::npos);
    EXPECT_NE(html.find("<font color=\"#FF0000\" size=\"3\"><strong>重新启动</strong></font>"),
              std::string::npos);
    EXPECT_EQ(std::count(html.begin(), html.end(), '\n'), 40);
    EXPECT_EQ(html.find("\n"), html.find("\r\n") + 1);  // CR LF line ends
    // Together with the check above: the first LF belongs to a CR LF pair, and no lone CR comes
    // before it.
    EXPECT_EQ(html.find('\n', 0) - 1, html.find('\r'));

    // A compressed SWF of version 9: 590 x 300 pixels (in twips), 12 frames per second.
    const std::string movie = startPageMovie();
    ASSERT_GT(movie.size(), 8u);
    EXPECT_EQ(movie.substr(0, 4), "CWS\x09");
    // The header's length is little-endian and counts the whole unpacked movie with its 8 header
    // bytes. The two low bytes are enough below 64 KiB: 0x34 0x12 gives 0x1234, or 4660.
    const auto length = static_cast<unsigned char>(movie[4]) | static_cast<unsigned char>(movie[5])
                                                                   << 8;
    // qUncompress wants the unpacked size as four big-endian bytes before the zlib data, so they
    // take the place of the 8-byte movie header. A length of 4660 leaves 4652, written 00 00 12
    // 2C.
    QByteArray packed(4, '\0');
    packed[0] = static_cast<char>((length - 8) >> 24);
    packed[1] = static_cast<char>((length - 8) >> 16);
    packed[2] = static_cast<char>((length - 8) >> 8);
    packed[3] = static_cast<char>(length - 8);
    packed += QByteArray(movie.data() + 8, static_cast<int>(movie.size() - 8));
    const QByteArray body = qUncompress(packed);
    ASSERT_EQ(body.size(), static_cast<int>(length - 8));
    // The body opens with the frame rectangle: five bits giving the field width, then four fields
    // of that width, xmin, xmax, ymin and ymax. A first byte of 0x7D gives 15.
    const int nbits = static_cast<unsigned char>(body[0]) >> 3;
    // Reads count bits from start, highest bit first, across byte borders; with a first byte of
    // 0x7D, bitsAt(5, 3) is 5.
    auto bitsAt = [&](int start, int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            const int bit = start + i;
            value = value << 1 | ((static_cast<unsigned char>(body[bit / 8]) >> (7 - bit % 8)) & 1);
        }
        return value;
    };
    // xmax is the second field and ymax the fourth, hence the one and three widths skipped. At 20
    // twips a pixel they are 11800 and 6000.
    EXPECT_EQ(bitsAt(5 + nbits, nbits), 590u * 20);
    EXPECT_EQ(bitsAt(5 + 3 * nbits, nbits), 300u * 20);
    // The rectangle is padded to a whole byte: 15-bit fields take 65 bits, so 9 bytes. The frame
    // rate follows as a little-endian 8.8 number, its whole part in the second byte.
    const int after = (5 + 4 * nbits + 7) / 8;
    EXPECT_EQ(static_cast<unsigned char>(body[after + 1]), 12);  // frame rate 12.0
}

TEST(StartPage, WrittenOnlyWhenMissing) {
    test::TempDir dir;
    std::ofstream(dir / "log.html") << "edited by the user";
    writeStartPage(dir.path());
    EXPECT_EQ(readFile(dir / "log.html"), "edited by the user");
    EXPECT_EQ(readFile(dir / "log.swf"), startPageMovie());
    // Each file is judged by itself: the movie comes back although the page is still there.
    std::filesystem::remove(dir / "log.swf");
    writeStartPage(dir.path());
    EXPECT_EQ(readFile(dir / "log.swf"), startPageMovie());
}

TEST(DesktopShortcut, LauncherForATargetInAChineseFolder) {
    test::TempDir desktop;
    const std::string target = "/opt/浏览器 \"测试\"/tarvel";
    ASSERT_TRUE(createShortcut(desktop.path(), "Tarvel浏览器", target));
    const auto file = desktop / "Tarvel浏览器.desktop";
    const std::string text = readFile(file);
    EXPECT_NE(text.find("Name=Tarvel浏览器\n"), std::string::npos) << text;
    // The quote is escaped twice, once for the quoted argument and once for the string value, so
    // two backslashes stand before it in the file. Path and Icon below are plain values and keep
    // the bare quote.
    EXPECT_NE(text.find("Exec=\"/opt/浏览器 \\\\\"测试\\\\\"/tarvel\" %U\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Path=/opt/浏览器 \"测试\"/\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Icon=/opt/浏览器 \"测试\"/tarvel.png\n"), std::string::npos) << text;
    EXPECT_TRUE((std::filesystem::status(file).permissions() &
                 std::filesystem::perms::owner_exec) != std::filesystem::perms::none);
    EXPECT_FALSE(createShortcut(desktop.path(), "x", "no-folder"));
    EXPECT_FALSE(std::filesystem::exists(desktop / "x.desktop"));
}

// The Exec value read back as the desktop-entry format says (string escapes, then the quoted
// argument's escapes, then "%%") names the target, whatever its folder holds.
TEST(DesktopShortcut, ExecNamesTheTargetForAnyFolderName) {
    const auto readExec = [](const std::string& text) {
        const auto at = text.find("Exec=") + 5;
        std::string value = text.substr(at, text.find('\n', at) - at);
        EXPECT_TRUE(value.ends_with(" %U")) << value;
        value.resize(value.size() - 3);
        std::string unescaped;
        // First pass, undoing the string escapes: a backslash is dropped and the character after
        // it kept, so two backslashes become one.
        for (std::size_t i = 0; i < value.size(); ++i) {
            unescaped += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
        }
        std::string argument;
        EXPECT_EQ(unescaped.front(), '"');
        EXPECT_EQ(unescaped.back(), '"');
        // Second pass, between the outer quotes. Stopping before the last character leaves out the
        // closing quote and keeps the look at i + 1 in range.
        for (std::size_t i = 1; i + 1 < unescaped.size(); ++i) {
            const char c = unescaped[i];
            if (c == '\\' && std::string("\"`$\\").find(unescaped[i + 1]) != std::string::npos) {
                argument += unescaped[++i];
            } else if (c == '%') {
                EXPECT_EQ(unescaped[i + 1], '%') << "a lone % starts a field code";
                argument += unescaped[++i];
            } else {
                EXPECT_EQ(std::string("\"`$\\").find(c), std::string::npos) << "unescaped " << c;
                argument += c;
            }
        }
        return argument;
    };
    // The names hold each character the quoting treats specially. The backslash in b\c stands as
    // four in the file, two after the first pass and one after the second; 100% is written 100%%.
    for (const std::string target : {"/opt/浏览器 \"测试\"/tarvel", "/home/u/My Apps/100%/tarvel",
                                     "/a/$HOME/`x`/b\\c/%f/tarvel", "/home/u/다운로드/tarvel"}) {
        test::TempDir desktop;
        ASSERT_TRUE(createShortcut(desktop.path(), "Tarvel浏览器", target));
        EXPECT_EQ(readExec(readFile(desktop / "Tarvel浏览器.desktop")), target);
    }
}

TEST(DesktopShortcut, ExistingLauncherIsLeftAlone) {
    test::TempDir home;
    std::filesystem::create_directories(home / "Desktop");
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Both variables point into the temporary folder, so neither the real desktop nor a desktop
    // path set in the user's own configuration comes into play.
    qputenv("HOME", QByteArray::fromStdString(home.path().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / ".config").string()));

    ensureDesktopShortcut();
    const auto file = home / "Desktop" / "Tarvel浏览器.desktop";
    EXPECT_NE(readFile(file).find("Exec="), std::string::npos);
    std::ofstream(file) << "the user's own";
    ensureDesktopShortcut();
    EXPECT_EQ(readFile(file), "the user's own");

    qputenv("HOME", oldHome);
    // qgetenv gives an empty array for an unset variable, so an empty old value is restored by
    // unsetting it.
    oldConfig.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace
}  // namespace tarvel
