// Converting message templates between field names and display names.
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "services/alerts/EditFieldDialog.h"
#include "services/alerts/FieldTokenEditing.h"
#include "services/alerts/FieldTokens.h"

namespace {

// Windows-1252: "F\xF6rnamn" is "Förnamn".
const std::string kFields = "Enamn=Efternamn\tfnamn=F\xF6rnamn\tID\tno caption\tFnamn=Duplicate\t";

// Each row runs in both directions, so the table holds only pairs that map back to exactly what
// they came from. Just the name is exchanged, and what follows it stays: "{fnamn[DB]3}" becomes
// "{F\xF6rnamn[DB]3}" and keeps its "[DB]3". Input that differs from the list in letter case can't
// make the round trip and is checked on its own below the table.
TEST(FieldTokens, MapFieldTokensBothWays) {
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"{Enamn}", "{Efternamn}"},
        {"{Enamn[DB]} {fnamn[DB]3}", "{Efternamn[DB]} {F\xF6rnamn[DB]3}"},
        {"{Enamn:yyyy}", "{Enamn:yyyy}"},  // a ":"-token stays as it is
        {"{ID} {Enamn", "{ID} {Enamn"},    // no caption; an unclosed brace
        {"Hej {Enamn}, {Enamn}!", "Hej {Efternamn}, {Efternamn}!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(services::FieldTokensToDisplayNames(c.stored, kFields), c.shown);
        EXPECT_EQ(services::DisplayNamesToFieldTokens(c.shown, kFields), c.stored);
    }
    // Either direction ignores letter case and writes the list's spelling.
    EXPECT_EQ(services::FieldTokensToDisplayNames("{enamn} {ENAMN[DB]}", kFields), "{Efternamn} {Efternamn[DB]}");
    EXPECT_EQ(services::DisplayNamesToFieldTokens("{efternamn}", kFields), "{Enamn}");
    EXPECT_EQ(services::MapFieldTokens("{Enamn}", "", true), "{Enamn}");
}

// One look-up goes from field name to caption, the other from caption to field name. An item
// without "=" serves as its own caption, and a name that isn't in the list comes back as it was
// given, so a caller can't tell a miss from a match by the result alone. Since letter case is
// ignored, "Fnamn" already matches the earlier item "fnamn" and never gets to "Duplicate".
TEST(FieldTokens, NameLookUps) {
    EXPECT_EQ(services::AlertFieldDisplayName("enamn", kFields), "Efternamn");
    EXPECT_EQ(services::AlertFieldDisplayName("ID", kFields), "ID");
    EXPECT_EQ(services::AlertFieldDisplayName("Missing", kFields), "Missing");
    EXPECT_EQ(services::AlertFieldDisplayName("Fnamn", kFields), "F\xF6rnamn");  // the first item wins
    EXPECT_EQ(services::AlertFieldName("EFTERNAMN", kFields), "Enamn");
    // In Windows-1252 \xD6 is the capital of \xF6, so ignoring case has to cover letters beyond
    // ASCII as well.
    EXPECT_EQ(services::AlertFieldName("f\xD6rnamn", kFields), "fnamn");
    EXPECT_EQ(services::AlertFieldName("no caption", kFields), "no caption");
    EXPECT_EQ(services::AlertFieldName("Nothing", kFields), "Nothing");
}

using namespace core::literals;

// Starts and lengths count bytes of the Windows-1252 text, where "ö" is a single byte: the first
// "{" is at 4 and its "}" at 12. In UTF-8 the offsets after "ö" would be one higher and the rows
// would point at the wrong places.
TEST(FieldTokens, TokenAtTheCaret) {
    const std::string text(std::string_view("Hej {Förnamn}, välkommen\n{Företag[DB]3} {D[DB]date|long} {x:yyyy}"_cp));
    // The start of the second line, which is also the place of its first "{". A selection from 4
    // with length line2 - 3 therefore ends just after that brace, the shortest one to take in a
    // second "{".
    const std::size_t line2 = text.find('\n') + 1;
    // The token is given without braces, and a tab parts the name from its format:
    // "{Företag[DB]3}" gives "F\xF6retag[DB]", a tab and "3". In a colon token the tab takes the
    // place of the ":". Without a format there is no tab.
    struct Case {
        const char* what;
        std::size_t start;
        std::size_t length;
        std::string token;
    } cases[] = {
        {"inside the name", 6, 0, std::string("Förnamn"_cp)},
        {"right after the opening brace", 5, 0, std::string("Förnamn"_cp)},
        {"before the opening brace", 4, 0, ""},
        {"right after the closing brace", 13, 0, ""},
        {"a selection starting with the brace", 4, 9, std::string("Förnamn"_cp)},
        {"a selection holding a second brace", 4, line2 - 3, ""},
        {"at the very start", 0, 0, ""},
        {"name and count", line2 + 3, 0, "F\xF6retag[DB]\t3"},
        {"a date format", text.find("{D[") + 2, 0, "D[DB]\tdate|long"},
        {"a colon token", text.find("{x:") + 1, 0, "x\tyyyy"},
        {"the line break before a token", line2, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(services::FieldTokenAtSelection(text, c.start, c.length), c.token);
    }
    // A "}" before any "{", or a "{" reached first going forward, is no token.
    EXPECT_EQ(services::FieldTokenAtSelection("a} b {c", 1, 0), "");
    // Going back from 2 finds the "{" at 0, but going forward meets the "{" at 3 before the "}" at
    // 5, so the first brace is never closed.
    EXPECT_EQ(services::FieldTokenAtSelection("{a {b}", 2, 0), "");
    EXPECT_EQ(services::FieldTokenAtSelection("{abc", 2, 0), "");
    EXPECT_EQ(services::SplitFieldToken("Foretag[DB]"), "Foretag[DB]");
}

// The rows follow the order of precedence: a token around the caret is replaced first, then the
// selection, and with neither the new token goes in at the caret. The token is passed without
// braces and gets them on insertion. In "Hej du!" the selection 4, 2 is "du", which turns into
// "{fnamn}".
TEST(FieldTokens, ReplacingAtTheCaret) {
    struct Case {
        const char* what;
        const char* text;
        std::size_t start, length;
        const char* token;
        const char* result;
    } cases[] = {
        {"the token around the caret", "Hej {fnamn}!", 6, 0, "enamn", "Hej {enamn}!"},
        {"an empty token deletes it with its braces", "Hej {fnamn}!", 6, 0, "", "Hej !"},
        {"else the selection", "Hej du!", 4, 2, "fnamn", "Hej {fnamn}!"},
        {"else at the caret", "Hej !", 4, 0, "fnamn", "Hej {fnamn}!"},
        {"an empty token deletes the selection", "Hej du!", 3, 3, "", "Hej!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.text;
        // The call leaves the text alone and only describes the change. The caller applies it by
        // putting insert in place of the characters from r.from up to, but not including, r.to.
        const services::TokenReplacement r = services::ReplaceFieldTokenIn(text, c.start, c.length, c.token);
        EXPECT_EQ(text.substr(0, r.from) + r.insert + text.substr(r.to), c.result);
    }
}

// A span is a start and a length, with both braces counted. In the first text "{b}" starts at 2
// and takes 3 characters, and "{d[DB]3}" starts at 8 and takes 8.
TEST(FieldTokens, ColouredSpans) {
    using Spans = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(services::FieldTokenSpans("a {b} c {d[DB]3}"), (Spans{{2, 3}, {8, 8}}));
    EXPECT_EQ(services::FieldTokenSpans("} a } b"), Spans{});            // no "{" before: nothing
    EXPECT_EQ(services::FieldTokenSpans("{a {b} c}"), (Spans{{3, 3}}));  // a second "{" restarts
    EXPECT_EQ(services::FieldTokenSpans("{a\nb}"), (Spans{{0, 5}}));     // across a line break
    EXPECT_EQ(services::FieldTokenSpans("{open"), Spans{});
}

// The sign of a number ends up in fromEnd, while start and count are kept without it: "-2,-5"
// reads as start 2 and count 5 from the end. A single number is the count, with start 0. The word
// "date" is matched in any letter case, and "Long" is stored as "long".
TEST(FieldTokens, FormatPartReadAndWritten) {
    struct Case {
        const char* format;
        bool date;
        const char* dateFormat;
        bool fromEnd;
        int start, count;
    } reads[] = {
        {"", false, "", false, 0, 0},
        {"3", false, "", false, 0, 3},
        {"-4", false, "", true, 0, 4},
        {"2,5", false, "", false, 2, 5},
        {"-2,-5", false, "", true, 2, 5},
        {"*,5", false, "", false, 0, 5},
        {"2,5&x", false, "", false, 2, 5},  // the replacement is dropped
        {"3,-3", false, "", false, 0, 0},   // count equal to minus start: left alone
        {"a,b", false, "", false, 0, 0},
        {"DATE|", true, "", false, 0, 0},
        {"date|Long", true, "long", false, 0, 0},
        {"date|yyyy-mm", true, "yyyy-mm", false, 0, 0},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(c.format);
        const services::FieldFormatChoice choice = services::ReadFieldFormat(c.format);
        EXPECT_EQ(choice.date, c.date);
        EXPECT_EQ(choice.dateFormat, c.dateFormat);
        EXPECT_EQ(choice.fromEnd, c.fromEnd);
        EXPECT_EQ(choice.start, c.start);
        EXPECT_EQ(choice.count, c.count);
    }
    // The way back from a choice to a name, a tab and a format. A plain name gets "[DB]" when a
    // format follows, but one that already has a "[...]" part or a ":" keeps its form, as "T[x]"
    // and "b:T" show. A choice with nothing to express gives the bare name without a tab, and so
    // does a date without a format.
    struct Written {
        const char* field;
        services::FieldFormatChoice choice;
        const char* result;
    } writes[] = {
        {"D", {true, "long", false, 0, 0}, "D[DB]\tdate|long"},
        {"D", {true, "", false, 0, 0}, "D"},
        {"D", {true, "yy", false, 0, 0}, "D[DB]\tdate|yy"},
        {"T", {false, "", true, 0, 4}, "T[DB]\t-4"},
        {"T", {false, "", false, 2, 5}, "T[DB]\t2,5"},
        {"T", {false, "", true, 2, 5}, "T[DB]\t-2,-5"},
        {"T", {false, "", false, 0, 0}, "T"},
        {"T[x]", {false, "", false, 0, 3}, "T[x]\t3"},
        {"b:T", {false, "", false, 0, 3}, "b:T\t3"},
    };
    for (const Written& w : writes) {
        SCOPED_TRACE(w.result);
        EXPECT_EQ(services::FieldChoiceResult(w.field, w.choice), w.result);
    }
    // Read back and written again, a token loses its replacement.
    EXPECT_EQ(services::FieldChoiceResult("T", services::ReadFieldFormat("2,5&x")), "T[DB]\t2,5");
}

}  // namespace
