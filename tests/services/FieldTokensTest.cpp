// Converting message templates between field names and display names.
#include <gtest/gtest.h>

#include "services/alerts/FieldTokens.h"

namespace {

// Windows-1252: "F\xF6rnamn" is "Förnamn".
const std::string kFields = "Enamn=Efternamn\tfnamn=F\xF6rnamn\tID\tno caption\tFnamn=Duplicate\t";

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

TEST(FieldTokens, NameLookUps) {
    EXPECT_EQ(services::AlertFieldDisplayName("enamn", kFields), "Efternamn");
    EXPECT_EQ(services::AlertFieldDisplayName("ID", kFields), "ID");
    EXPECT_EQ(services::AlertFieldDisplayName("Missing", kFields), "Missing");
    EXPECT_EQ(services::AlertFieldDisplayName("Fnamn", kFields), "F\xF6rnamn");  // the first item wins
    EXPECT_EQ(services::AlertFieldName("EFTERNAMN", kFields), "Enamn");
    EXPECT_EQ(services::AlertFieldName("f\xD6rnamn", kFields), "fnamn");
    EXPECT_EQ(services::AlertFieldName("no caption", kFields), "no caption");
    EXPECT_EQ(services::AlertFieldName("Nothing", kFields), "Nothing");
}

}  // namespace
