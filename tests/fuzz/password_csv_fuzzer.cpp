// Any bytes read as a passwords file of another browser (or of Tarvel): every login read has an
// http(s) origin already in its kept form and a password; written as Tarvel exports them, no cell
// begins as a spreadsheet's formula does, and read again, the same logins come back.
#include <cstdint>
#include <string_view>

#include "browser/passwords/password_csv.h"
#include "tests/fuzz/fuzz_input.h"

using tarvel::fuzz::check;

namespace {

// Whether a cell of the written text (each one quoted) begins with = + - @, a tab or a carriage
// return.
bool holdsFormula(std::string_view text) {
    bool inside = false;
    bool cellStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inside) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                ++i;
            } else if (c == '"') {
                inside = false;
            }
            continue;
        }
        if (c == '"') {
            inside = true;
            if (cellStart && i + 1 < text.size() &&
                std::string_view("=+-@\t\r").find(text[i + 1]) != std::string_view::npos) {
                return true;
            }
        }
        cellStart = c == ',' || c == '\n';
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read =
        tarvel::readPasswordsCsv(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<tarvel::SavedLogin> logins;
    for (const tarvel::CsvLogin& login : read.logins) {
        check(!login.origin.empty() && !login.password.empty());
        check(tarvel::loginOrigin(login.origin) == login.origin);
        tarvel::SavedLogin saved;
        saved.origin = login.origin;
        saved.username = login.username;
        saved.password = login.password;
        logins.push_back(saved);
    }
    check(read.understood || read.logins.empty());
    const std::string written = tarvel::writePasswordsCsv(logins);
    check(!holdsFormula(written));
    const auto again = tarvel::readPasswordsCsv(written);
    check(again.understood && again.skipped == 0 && again.logins.size() == logins.size());
    for (std::size_t i = 0; i < logins.size(); ++i) {
        check(again.logins[i].origin == logins[i].origin &&
              again.logins[i].username == logins[i].username &&
              again.logins[i].password == logins[i].password);
    }
    return 0;
}
