#include <gtest/gtest.h>

#include "browser/engine/download_dialog.h"
#include "common/text/gbk.h"

namespace tarvel {
namespace {

// A server's name for a file, as it may come: raw bytes, marks that reorder text, lines,
// paths, too long for the file system.
TEST(DownloadName, AServersNameBecomesASafeReadableFileName) {
    const std::string gbk = utf8ToGbk("国标文件.txt");
    const QString gbkAsBytes = QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
    const QString utf8AsBytes = QString::fromLatin1(QByteArray("报告.pdf"));
    const struct {
        QString suggested;
        QString safe;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {QString::fromUtf8("report\u202Etxt.exe"), "reporttxt.exe"},
        {"a\nb\r.txt", "ab.txt"},
        {QString::fromUtf8("a\u2066b\u200F.txt"), "ab.txt"},
        {gbkAsBytes, QString::fromUtf8("国标文件.txt")},
        {utf8AsBytes, QString::fromUtf8("报告.pdf")},
        {QString::fromUtf8("café.txt"), QString::fromUtf8("café.txt")},
        {"../../etc/passwd", "passwd"},
        {"..\\evil.bat", "evil.bat"},
        {".hidden", "hidden"},
        {"", "download"},
        {"\n", "download"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadDialog::safeFileName(c.suggested).toStdString(), c.safe.toStdString())
            << c.suggested.toStdString();
    }
    // 304 characters: cut to the file system's 255 bytes, the extension kept.
    const QString longName = QString(300, QChar('a')) + ".pdf";
    const QString cut = DownloadDialog::safeFileName(longName);
    EXPECT_EQ(cut.toUtf8().size(), 255);
    EXPECT_TRUE(cut.endsWith(".pdf"));
    const QString longChinese = QString(120, QChar(0x6587)) + ".txt";  // 3 bytes each
    const QString cutChinese = DownloadDialog::safeFileName(longChinese);
    EXPECT_LE(cutChinese.toUtf8().size(), 255);
    EXPECT_TRUE(cutChinese.endsWith(".txt"));
    EXPECT_EQ(cutChinese.size(), 83 + 4);
}

}  // namespace
}  // namespace tarvel
