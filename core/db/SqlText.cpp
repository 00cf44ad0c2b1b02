#include "core/db/SqlText.h"

#include "core/TextCompare.h"
#include "core/db/SqlDialect.h"
#include "core/qt/QtText.h"

namespace core {

SqlText& SqlText::Bind(std::string_view value) {
    values.emplace_back(CpToQString(value));
    return *this;
}

SqlText& SqlText::Bind(const QVariant& value) {
    values.push_back(value);
    return *this;
}

std::string QuoteFieldName(std::string_view name) {
    std::string out = "[";
    for (char c : name) {
        if (c == '.') {
            out += "].[";
        } else {
            if (c == ']') out += ']';
            out += c;
        }
    }
    out += ']';
    return out;
}

std::string EscapeLikeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '!' || c == '%' || c == '_' || c == '[') out += '!';
        out += c;
    }
    return out;
}

namespace {

std::vector<std::string> SplitAt(std::string_view text, std::string_view separators) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (separators.find(c) != std::string_view::npos) {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

SqlText BuildLikeFilter(std::string_view words, std::string_view fields, bool alsoInnerWords, std::string_view likeWord,
                        std::string_view groupJoiner) {
    SqlText result;
    std::vector<std::string> names;
    for (const std::string& item : SplitAt(fields, ";\t")) {
        const std::string name = item.substr(0, item.find('='));
        if (!name.empty()) names.push_back(name);
    }
    for (const std::string& word : LikeFilterWords(words)) {
        const std::string escaped = EscapeLikeText(word);
        std::string group;
        for (const std::string& field : names) {
            const std::string term = QuoteFieldName(field) + " " + std::string(likeWord) + " ? ESCAPE '!'";
            if (!group.empty()) group += " or ";
            group += term;
            result.Bind(escaped + "%");
            if (alsoInnerWords) {
                group += " or " + term;
                result.Bind("% " + escaped + "%");
            }
        }
        if (group.empty()) continue;
        if (!result.text.empty()) result.text += groupJoiner;
        result.text += "(" + group + ")";
    }
    return result;
}

// The position where AddSqlCondition puts the condition, and what goes in front of and behind it.
struct ConditionPlace {
    std::size_t pos;
    std::string before, after;
};

ConditionPlace PlaceCondition(std::string_view sql, std::string_view joiner) {
    const std::string lower = LowerCaseAscii(sql);
    const std::size_t where = lower.rfind(" where ");
    if (where != std::string::npos) {
        std::string after = ") ";
        if (!joiner.empty()) after += std::string(joiner) + " ";
        return {where + 7, "(", after};
    }
    std::size_t keyword = lower.rfind(" group by ");
    if (keyword == std::string::npos) keyword = lower.rfind(" order by ");
    if (keyword != std::string::npos) return {keyword + 1, "where (", ") "};
    return {sql.size(), " where (", ")"};
}

}  // namespace

SqlText BuildLikeFilterAnd(std::string_view words, std::string_view fields, bool alsoInnerWords,
                           std::string_view likeWord) {
    return BuildLikeFilter(words, fields, alsoInnerWords, likeWord, " and ");
}

SqlText BuildLikeFilterOr(std::string_view words, std::string_view fields, bool alsoInnerWords,
                          std::string_view likeWord) {
    return BuildLikeFilter(words, fields, alsoInnerWords, likeWord, " or ");
}

std::vector<std::string> LikeFilterWords(std::string_view words) { return SplitAt(words, " \t"); }

int CountPlaceholders(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\'') {
            i = EndOfStringLiteral(text, i);
        } else {
            if (text[i] == '?') ++count;
            ++i;
        }
    }
    return count;
}

SqlText AddSqlCondition(const SqlText& condition, const SqlText& sql, std::string_view joiner) {
    if (condition.text.empty()) return sql;
    const ConditionPlace place = PlaceCondition(sql.text, joiner);
    SqlText result;
    result.text =
        sql.text.substr(0, place.pos) + place.before + condition.text + place.after + sql.text.substr(place.pos);
    const std::size_t valuesBefore = std::min<std::size_t>(
        static_cast<std::size_t>(CountPlaceholders(sql.text.substr(0, place.pos))), sql.values.size());
    result.values.assign(sql.values.begin(), sql.values.begin() + static_cast<std::ptrdiff_t>(valuesBefore));
    result.values.insert(result.values.end(), condition.values.begin(), condition.values.end());
    result.values.insert(result.values.end(), sql.values.begin() + static_cast<std::ptrdiff_t>(valuesBefore),
                         sql.values.end());
    return result;
}

std::string AddSqlCondition(std::string_view condition, std::string_view sql, std::string_view joiner) {
    return AddSqlCondition(SqlText(std::string(condition)), SqlText(std::string(sql)), joiner).text;
}

}  // namespace core
