/*
 * Reads and writes passwords as CSV with libcsv, and reduces addresses to the origins that logins
 * are kept by. Reading runs the bytes through rowsOf, finds the columns by the header row and
 * turns each later row into a login or a skipped count. Writing puts every field of a login
 * through quoted, which also marks the cells a spreadsheet would run. The guard column in the
 * header ties the two together: it tells the reader that marks have to come off.
 */
#include "browser/passwords/password_csv.h"

#include <csv.h>

#include <QUrl>
#include <algorithm>
#include <cctype>

namespace tarvel {
namespace {

using Row = std::vector<std::string>;

// What the two libcsv callbacks share: the finished rows and the row still being filled.
struct Reading {
    std::vector<Row> rows;
    Row row;
};

void onField(void* text, std::size_t length, void* data) {
    auto* reading = static_cast<Reading*>(data);
    // The length is given because libcsv's text need not end in a zero byte.
    reading->row.emplace_back(text != nullptr ? static_cast<const char*>(text) : "", length);
}

void onRowEnd(int, void* data) {
    auto* reading = static_cast<Reading*>(data);
    reading->rows.push_back(std::move(reading->row));
    // A moved-from vector holds nothing certain, so it is cleared before the next row fills it.
    reading->row.clear();
}

// Blanks around a field are part of it: a password may begin or end with one.
int noSpace(unsigned char) {
    return 0;
}

std::vector<Row> rowsOf(std::string_view bytes) {
    Reading reading;
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) {
        return {};
    }
    csv_set_space_func(&parser, noSpace);
    csv_parse(&parser, bytes.data(), bytes.size(), onField, onRowEnd, &reading);
    // Hands over the last field and row when the bytes do not end in a line break; without it the
    // last login would be lost.
    csv_fini(&parser, onField, onRowEnd, &reading);
    csv_free(&parser);
    return std::move(reading.rows);
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The leftmost column bearing one of the names, or -1. Only the header is lowered, so the names
// must be given in lower case.
int columnOf(const Row& header, std::initializer_list<const char*> names) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = lowered(header[i]);
        for (const char* wanted : names) {
            if (name == wanted) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

// The column of the header that names a file as written by writePasswordsCsv: its cells that
// begin with ' had that ' put before them.
constexpr char kGuardColumn[] = "tarvel_formula_guard";

// A cell a spreadsheet would take for a formula (or for its mark, ') begins with one of these.
bool needsMark(const std::string& field) {
    static constexpr std::string_view kFirst = "=+-@\t\r'";
    return !field.empty() && kFirst.find(field.front()) != std::string_view::npos;
}

// The field quoted, a ' before it when it needs the mark.
void quoted(std::string& out, const std::string& field) {
    const std::string marked = needsMark(field) ? "'" + field : field;
    // Room for the worst case, each character a quote to be doubled, plus the two around them: a"b
    // has 3 characters, gets 8 and uses 6. csv_write returns the length used.
    std::string buffer(marked.size() * 2 + 2, '\0');
    buffer.resize(csv_write(buffer.data(), buffer.size(), marked.data(), marked.size()));
    out += buffer;
}

}  // namespace

std::string loginOrigin(std::string_view address) {
    const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())),
                   QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https")) {
        return {};
    }
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty()) {
        return {};
    }
    // QUrl gives an IPv6 host without its brackets; without them its colons would run into the
    // port's.
    if (host.contains(':')) {
        host = "[" + host + "]";
    }
    const int port = url.port();
    // An https address with port 443 or none gives the same origin, while port 8443 stays in it as
    // ":8443".
    const bool ownPort =
        port == -1 || (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    return (scheme + "://" + host + (ownPort ? QString() : ":" + QString::number(port)))
        .toStdString();
}

CsvPasswords readPasswordsCsv(std::string_view bytes) {
    CsvPasswords read;
    // Left in, the mark would become part of the first header cell, and that column would not be
    // found.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    const std::vector<Row> rows = rowsOf(bytes);
    if (rows.empty()) {
        return read;
    }
    const Row& header = rows.front();
    const int url = columnOf(header, {"url", "origin", "login_uri"});
    const int username = columnOf(header, {"username", "login_username"});
    const int password = columnOf(header, {"password", "login_password"});
    const int realm = columnOf(header, {"httprealm"});
    const bool marked = columnOf(header, {kGuardColumn}) >= 0;
    if (url < 0 || username < 0 || password < 0) {
        return read;
    }
    read.understood = true;
    // A missing column or a row too short gives an empty text. In a marked file '=abc reads as
    // =abc and ''x as 'x, as just one mark comes off.
    const auto field = [marked](const Row& row, int column) {
        if (column < 0 || static_cast<std::size_t>(column) >= row.size()) {
            return std::string();
        }
        const std::string& cell = row[column];
        return marked && !cell.empty() && cell.front() == '\'' ? cell.substr(1) : cell;
    };
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (row.size() == 1 && row[0].empty()) {
            continue;  // a blank line
        }
        CsvLogin login{loginOrigin(field(row, url)), field(row, username), field(row, password)};
        // A login without a user name is kept; only the address and the password are required.
        if (login.origin.empty() || login.password.empty() || !field(row, realm).empty()) {
            ++read.skipped;
            continue;
        }
        read.logins.push_back(std::move(login));
    }
    return read;
}

std::string writePasswordsCsv(const std::vector<SavedLogin>& logins) {
    std::string out = std::string("name,url,username,password,") + kGuardColumn + "\r\n";
    for (const SavedLogin& login : logins) {
        const QUrl url(QString::fromStdString(login.origin));
        quoted(out, url.host().toStdString());
        out += ',';
        // The slash makes a full address of the origin; loginOrigin drops it again on reading.
        quoted(out, login.origin + "/");
        out += ',';
        quoted(out, login.username);
        out += ',';
        quoted(out, login.password);
        // The comma before the line end makes the empty fifth cell, under the guard column.
        out += ",\r\n";
    }
    return out;
}

}  // namespace tarvel
