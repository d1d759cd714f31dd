#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "browser/passwords/password_store.h"

namespace tarvel {

// The origin of a page's address as passwords are kept by it: "scheme://host" with ":port" when
// not the scheme's own, the host lower case and in its ASCII form; empty for anything but an
// http(s) address with a host.
std::string loginOrigin(std::string_view address);

// A password read from a file other browsers export.
struct CsvLogin {
    std::string origin;
    std::string username;
    std::string password;
};

struct CsvPasswords {
    bool understood = false;  // a header naming the url, username and password columns
    std::vector<CsvLogin> logins;
    int skipped = 0;  // rows without an http(s) address or a password, or for HTTP auth
};

// Reads the CSV files Chromium ("name,url,username,password[,note]") and Firefox ("url,username,
// password,httpRealm,formActionOrigin,…") write, and Tarvel's own: the columns are found by their
// header, in any order and case; a UTF-8 byte-order mark is skipped; fields may be quoted, with
// "" for a quote and line breaks inside. Only in a file whose header has Tarvel's column
// tarvel_formula_guard is one ' taken off a cell that begins with it (writePasswordsCsv put it
// there); every other file's cells are read as they are.
CsvPasswords readPasswordsCsv(std::string_view bytes);

// The logins in Chromium's columns ("name,url,username,password") and a last, empty one,
// tarvel_formula_guard; every field quoted, lines ending in CRLF. A cell that a spreadsheet would
// run as a formula (it begins with = + - @, a tab or a carriage return) is written with a ' before
// it, as spreadsheets take text, and so is one that begins with ' itself: readPasswordsCsv takes
// exactly that ' off again.
std::string writePasswordsCsv(const std::vector<SavedLogin>& logins);

}  // namespace tarvel
