#include "registration/SqliteLike.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QVariant>
#include <array>
#include <string>

#include "core/Cp1252.h"
#include "core/TextCompare.h"

namespace registration {

namespace {

const std::array<unsigned char, 256>& FoldTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = core::AnsiUpperChar(static_cast<unsigned char>(c));
        return t;
    }();
    return table;
}

// UTF-8 (as SQLite hands it over) to folded Windows-1252 bytes. Invalid sequences and characters
// outside the code page become "?".
void FoldUtf8(const unsigned char* s, int n, std::string& out) {
    const auto& fold = FoldTable();
    out.clear();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(fold[c]));
            ++i;
            continue;
        }
        int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (i + len > n) len = 1;
        char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 1;
        for (int k = 1; k < len && ok; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) len = 1;
        const int b = ok ? core::CodePointToCp1252(cp) : -1;
        out.push_back(static_cast<char>(b < 0 ? '?' : fold[static_cast<unsigned char>(b)]));
        i += len;
    }
}

bool Match(const char* p, const char* pe, const char* t, const char* te, char escape) {
    while (p < pe) {
        const char c = *p;
        if (c == '%') {
            while (p < pe && (*p == '%' || *p == '_')) {
                if (*p == '_') {
                    if (t == te) return false;
                    ++t;
                }
                ++p;
            }
            if (p == pe) return true;
            for (; t <= te; ++t)
                if (Match(p, pe, t, te, escape)) return true;
            return false;
        }
        if (t == te) return false;
        if (c == '_') {
            ++p;
            ++t;
            continue;
        }
        char literal = c;
        if (escape && c == escape && p + 1 < pe) literal = *++p;
        if (literal != *t) return false;
        ++p;
        ++t;
    }
    return t == te;
}

void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;  // NULL, as SQLite's own LIKE
    }
    char escape = 0;
    thread_local std::string pattern, text, esc;
    if (argc == 3) {
        FoldUtf8(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]), esc);
        if (esc.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = esc[0];
    }
    FoldUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), pattern);
    FoldUtf8(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), text);
    sqlite3_result_int(context, Match(pattern.data(), pattern.data() + pattern.size(), text.data(),
                                      text.data() + text.size(), escape)
                                    ? 1
                                    : 0);
}

}  // namespace

bool SqliteLikeMatch(std::string_view pattern, std::string_view text, char escape) {
    std::string p, t;
    const auto& fold = FoldTable();
    for (char c : pattern) p.push_back(static_cast<char>(fold[static_cast<unsigned char>(c)]));
    for (char c : text) t.push_back(static_cast<char>(fold[static_cast<unsigned char>(c)]));
    const char e = static_cast<char>(fold[static_cast<unsigned char>(escape)]);
    return Match(p.data(), p.data() + p.size(), t.data(), t.data() + t.size(), escape ? e : 0);
}

bool RegisterSqliteLike(const QSqlDatabase& db) {
    if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE")) return false;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.data());
    if (!sqlite) return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(sqlite, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(sqlite, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace registration
