// SQL statement texts with their bound values, and the helpers that build them.
//
// Statement texts are Windows-1252 and quote identifiers with brackets ([Name]); the brackets
// become the connection's own quotes just before the statement runs (see SqlDialect.h). Every
// value that comes from outside travels as a bound value behind a "?" placeholder, never inside
// the text.
#pragma once

#include <QVariant>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// A statement text with "?" placeholders and the values bound to them, in order.
struct SqlText {
    std::string text;              // Windows-1252
    std::vector<QVariant> values;  // one per "?" outside string literals

    SqlText() = default;
    SqlText(std::string sql) : text(std::move(sql)) {}
    explicit SqlText(const char* sql) : text(sql ? sql : "") {}
    SqlText(std::string sql, std::vector<QVariant> bound) : text(std::move(sql)), values(std::move(bound)) {}

    /// Appends a Windows-1252 text as the next bound value.
    SqlText& Bind(std::string_view value);
    SqlText& Bind(const char* value) { return Bind(std::string_view(value)); }
    SqlText& Bind(const std::string& value) { return Bind(std::string_view(value)); }
    SqlText& Bind(const QVariant& value);
};

/// "[" + Name + "]" with every "]" inside doubled; a name holding "." is quoted part by part,
/// the dots kept ("dbo.Besokare" -> "[dbo].[Besokare]").
std::string QuoteFieldName(std::string_view name);

/// Text with "!", "%", "_" and "[" each preceded by "!", so that a LIKE pattern written with
/// ESCAPE '!' matches the text itself.
std::string EscapeLikeText(std::string_view text);

/// A condition in which every word of Words (split at blanks and TABs) must match one of Fields
/// (a ";" or TAB list of names or name=value items): per word, "[f] Like ? ESCAPE '!'" for each
/// field, bound to the escaped word + "%", and with AlsoInnerWords also the pattern "% " + word
/// + "%"; the terms of a word joined by " or " in parentheses, the groups by " and ". LikeWord
/// is the dialect's case-insensitive LIKE ("ILIKE" on PostgreSQL). Empty Words gives an empty text.
SqlText BuildLikeFilterAnd(std::string_view words, std::string_view fields, bool alsoInnerWords,
                           std::string_view likeWord = "Like");
/// The same with the groups joined by " or ".
SqlText BuildLikeFilterOr(std::string_view words, std::string_view fields, bool alsoInnerWords,
                          std::string_view likeWord = "Like");

/// The words the two filters above take from Words: split at blanks and TABs, none empty.
std::vector<std::string> LikeFilterWords(std::string_view words);

/// Sql with Condition, in parentheses, added to its WHERE part (a new one in front of a final
/// "group by" or "order by" when it has none); Joiner ("and", "or") joins it to an existing
/// condition. The condition's values are spliced in where its placeholders land among Sql's.
SqlText AddSqlCondition(const SqlText& condition, const SqlText& sql, std::string_view joiner);
/// The same on plain texts.
std::string AddSqlCondition(std::string_view condition, std::string_view sql, std::string_view joiner);

/// The number of "?" placeholders in Text outside string literals.
int CountPlaceholders(std::string_view text);

}  // namespace core
