#include "core/db/SqlDialect.h"

#include "core/TextCompare.h"

namespace core {

namespace {

void AppendQuoted(std::string& out, std::string_view name, SqlDialect dialect) {
    switch (dialect) {
        case SqlDialect::MySql:
            out += '`';
            for (char c : name) {
                if (c == '`') out += '`';
                out += c;
            }
            out += '`';
            break;
        case SqlDialect::Postgres:
            out += '"';
            for (char c : AnsiLowerCase(name)) {
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
            break;
        default:
            out += '[';
            for (char c : name) {
                if (c == ']') out += ']';
                out += c;
            }
            out += ']';
            break;
    }
}

}  // namespace

std::size_t EndOfStringLiteral(std::string_view text, std::size_t start, bool backslashEscapes) {
    std::size_t j = start + 1;
    while (j < text.size()) {
        if (backslashEscapes && text[j] == '\\' && j + 1 < text.size()) {
            j += 2;
            continue;
        }
        if (text[j] == '\'') {
            if (j + 1 < text.size() && text[j + 1] == '\'') {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return text.size();
}

std::string ConvertIdentifierQuotes(std::string_view text, SqlDialect dialect) {
    std::string out;
    out.reserve(text.size() + 8);
    const bool backslashEscapes = dialect == SqlDialect::MySql;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\'') {
            const std::size_t end = EndOfStringLiteral(text, i, backslashEscapes);
            out.append(text.substr(i, end - i));
            i = end;
        } else if (c == '[') {
            std::string name;
            std::size_t j = i + 1;
            bool closed = false;
            while (j < text.size()) {
                if (text[j] == ']') {
                    if (j + 1 < text.size() && text[j + 1] == ']') {
                        name += ']';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                name += text[j++];
            }
            if (!closed) {  // an unmatched bracket is left as written
                out.append(text.substr(i));
                break;
            }
            AppendQuoted(out, name, dialect);
            i = j + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string BracketsToBackticks(std::string_view text) { return ConvertIdentifierQuotes(text, SqlDialect::MySql); }

std::string_view DialectName(SqlDialect dialect) {
    switch (dialect) {
        case SqlDialect::Jet:
            return "Jet";
        case SqlDialect::MySql:
            return "MySQL";
        case SqlDialect::SqlServer:
            return "SQL Server";
        case SqlDialect::Sqlite:
            return "SQLite";
        case SqlDialect::Postgres:
            return "PostgreSQL";
    }
    return "";
}

}  // namespace core
