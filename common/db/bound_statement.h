#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvel {

// One statement whose values are bound, never written into its text: text, bytes (a blob),
// a number, a whole number or NULL (nullptr). A statement that cannot be prepared (no connection,
// an error) gives no rows and fails.
class BoundStatement {
public:
    struct Blob {
        std::string_view bytes;
    };
    using Value = std::variant<std::string_view, Blob, double, std::int64_t, std::nullptr_t>;

    BoundStatement(sqlite3* connection, const char* sql, std::vector<Value> values = {});
    ~BoundStatement();
    BoundStatement(const BoundStatement&) = delete;
    BoundStatement& operator=(const BoundStatement&) = delete;

    // The next row: true while there is one.
    bool step();
    // Runs a statement that gives no rows: true when it succeeded.
    bool run();
    std::string text(int column) const;
    double number(int column) const;
    std::int64_t whole(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace tarvel
