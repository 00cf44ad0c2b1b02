/*
 * Replaces SQLite's LIKE on one connection with a match that ignores letter case for the whole of
 * Windows-1252, where the built-in one folds ASCII letters only. The pattern is folded once to one
 * byte per character, while the text stays UTF-8 and is decoded and folded as Match walks along
 * it. LikeFunction serves SQL statements and SqliteLikeMatch serves C++ callers; both end in the
 * same Match, so they agree on what matches. RegisterSqliteLike has to run on each newly opened
 * connection.
 */
#include "registration/visitors/SqliteLike.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QVariant>
#include <array>
#include <string>

#include "core/Cp1252.h"
#include "core/TextCompare.h"

namespace registration {

namespace {

// Built once at first use, so folding a character costs a table read instead of a call.
const std::array<unsigned char, 256>& FoldTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = core::AnsiUpperChar(static_cast<unsigned char>(c));
        return t;
    }();
    return table;
}

// The next character of UTF-8 Text (as SQLite hands it over) at *I, folded as a Windows-1252
// byte; invalid sequences and characters outside the code page give "?".
inline unsigned char NextFolded(const unsigned char* s, int n, int* i) {
    const auto& fold = FoldTable();
    const unsigned char c = s[*i];
    if (c < 0x80) {
        ++*i;
        return fold[c];
    }
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    // A sequence cut off by the end of the text is treated as a single invalid byte, which keeps
    // the reads below inside n.
    if (*i + len > n) len = 1;
    char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 1;
    // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
    // 0xE9, which is then folded through the table. On a bad sequence the position moves one byte
    // only, so decoding goes on at the very next byte.
    for (int k = 1; k < len && ok; ++k) {
        if ((s[*i + k] & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (s[*i + k] & 0x3F);
    }
    *i += ok ? len : 1;
    const int b = ok ? core::CodePointToCp1252(cp) : -1;
    return b < 0 ? '?' : fold[static_cast<unsigned char>(b)];
}

std::string FoldUtf8(const unsigned char* s, int n) {
    std::string out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n;) out.push_back(static_cast<char>(NextFolded(s, n, &i)));
    return out;
}

// Folded Windows-1252 pattern P against UTF-8 text S from byte I.
bool Match(const unsigned char* p, const unsigned char* pe, const unsigned char* s, int n, int i,
           unsigned char escape) {
    while (p < pe) {
        unsigned char c = *p;
        if (c == '%') {
            // Takes a whole run of wildcards at once: the % signs merge, while each _ uses up one
            // character. "%_%" therefore needs at least one character and fails on an empty text.
            for (; p < pe && (*p == '%' || *p == '_'); ++p) {
                if (*p != '_') continue;
                if (i >= n) return false;
                NextFolded(s, n, &i);
            }
            if (p == pe) return true;
            // Only positions whose character equals the next literal of the pattern can match.
            const unsigned char literal = (escape && *p == escape && p + 1 < pe) ? p[1] : *p;
            while (i < n) {
                int next = i;
                // P still points at the literal, or at its escape, so the recursive call checks it
                // again. For "%AN%" and "Hanna" the H is skipped, the call at the first a matches
                // A and N, and the final % accepts the rest.
                if (NextFolded(s, n, &next) == literal && Match(p, pe, s, n, i, escape)) return true;
                i = next;
            }
            return false;
        }
        if (i >= n) return false;
        const unsigned char t = NextFolded(s, n, &i);
        if (c != '_') {
            // Steps onto the escaped character, which is then compared literally even when it is %
            // or _; the increment below passes it.
            if (escape && c == escape && p + 1 < pe) c = *++p;
            if (c != t) return false;
        }
        ++p;
    }
    // The pattern has to cover the whole text: "AN" does not match "Anna".
    return i >= n;
}

void DeleteText(void* text) { delete static_cast<std::string*>(text); }

// The folded pattern of argument 0, kept by SQLite for as long as the statement runs with it.
const std::string* FoldedPattern(sqlite3_context* context, sqlite3_value* value) {
    if (auto* cached = static_cast<const std::string*>(sqlite3_get_auxdata(context, 0))) return cached;
    auto* folded = new std::string(FoldUtf8(sqlite3_value_text(value), sqlite3_value_bytes(value)));
    // SQLite owns the string from here and may already have deleted it when the call returns, so
    // the local pointer must not be used again.
    sqlite3_set_auxdata(context, 0, folded, DeleteText);
    // SQLite may drop the value at once (a pattern that is not a constant): read it back.
    if (auto* cached = static_cast<const std::string*>(sqlite3_get_auxdata(context, 0))) return cached;
    thread_local std::string uncached;
    uncached = FoldUtf8(sqlite3_value_text(value), sqlite3_value_bytes(value));
    return &uncached;
}

// SQLite calls like(Y, X) for "X LIKE Y", so the pattern is argument 0 and the text argument 1;
// ESCAPE adds a third.
void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;  // NULL, as SQLite's own LIKE
    }
    unsigned char escape = 0;
    if (argc == 3) {
        // Folded like the pattern, since Match compares the escape with folded pattern bytes; a
        // lower-case letter as escape would otherwise never be found.
        const std::string esc = FoldUtf8(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]));
        if (esc.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = static_cast<unsigned char>(esc[0]);
    }
    const std::string* pattern = FoldedPattern(context, argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    const int bytes = sqlite3_value_bytes(argv[1]);
    const auto* p = reinterpret_cast<const unsigned char*>(pattern->data());
    sqlite3_result_int(context, Match(p, p + pattern->size(), text, bytes, 0, escape) ? 1 : 0);
}

}  // namespace

// Pattern and text are Windows-1252 here and go through UTF-8 to reach the same folding as in SQL.
// An escape of 0 means that there is none.
bool SqliteLikeMatch(std::string_view pattern, std::string_view text, char escape) {
    const std::string utf8Pattern = core::CpToUtf8(pattern), utf8Text = core::CpToUtf8(text);
    const std::string p =
        FoldUtf8(reinterpret_cast<const unsigned char*>(utf8Pattern.data()), static_cast<int>(utf8Pattern.size()));
    const auto* pb = reinterpret_cast<const unsigned char*>(p.data());
    const unsigned char e = FoldTable()[static_cast<unsigned char>(escape)];
    return Match(pb, pb + p.size(), reinterpret_cast<const unsigned char*>(utf8Text.data()),
                 static_cast<int>(utf8Text.size()), 0, escape ? e : 0);
}

sqlite3* SqliteHandle(const QSqlDatabase& db) {
    if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE")) return nullptr;
    const QVariant handle = db.driver()->handle();
    // The type name is checked first because the cast below reads the variant's storage as a
    // sqlite3 pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool RegisterSqliteLike(const QSqlDatabase& db) {
    sqlite3* sqlite = SqliteHandle(db);
    if (!sqlite) return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // SQLite tells functions apart by argument count, so LIKE with and without ESCAPE are
    // registered separately; with only one replaced, the two forms would fold differently.
    return sqlite3_create_function(sqlite, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(sqlite, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace registration
