// The theme services the main window calls: the field display names of the Swedish language file
// and the start-up conversion's first step.
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "tests/support/TestSupport.h"
#include "themes/ThemeServices.h"

using namespace core::literals;

namespace {

class ThemeServices : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
    }
    void TearDown() override { core::SetProgramFolder(m_saved); }

    testsupport::TempDir m_home;
    std::string m_saved;
    themes::DefaultThemeServices m_services;
};

}  // namespace

TEST_F(ThemeServices, FieldDisplayNamesFromSvenskaWhateverTheLanguage) {
    m_services.LoadFieldDisplayNames();
    EXPECT_EQ(m_services.FieldDisplayNames(), "");  // no file: an empty list

    ASSERT_TRUE(testsupport::WriteFileBytes(m_home.file("System/svenska.TXT"),
                                            std::string("[HTML]\r\nx=y\r\n[FieldNames]\r\nBesokare.Namn=Namn\r\n"
                                                        "Besokare.Foretag=F\xF6retag\r\nArende=\xC4rende\r\n"
                                                        "a.b.Extra=Mer\r\n[FieldInfo]\r\nBesokare.Nr=Info\r\n")));
    ASSERT_TRUE(
        testsupport::WriteFileBytes(m_home.file("System/English.txt"), "[FieldNames]\r\nBesokare.Namn=Name\r\n"));
    m_services.LoadFieldDisplayNames();
    EXPECT_EQ(m_services.FieldDisplayNames(), "Namn=Namn\tForetag=F\xF6retag\tArende=\xC4rende\tExtra=Mer\t");
}

TEST_F(ThemeServices, ConvertOldThemesCompletesTheSwedishFile) {
    EXPECT_TRUE(m_services.ConvertOldThemes(true));  // no System folder: nothing to complete
    EXPECT_FALSE(testsupport::PathExists(m_home.file("System")));

    ASSERT_TRUE(testsupport::WriteFileBytes(m_home.file("System/English.txt"), ""));
    EXPECT_TRUE(m_services.ConvertOldThemes(true));
    const std::string file = testsupport::ReadFileBytes(m_home.file("System/Svenska.txt"));
    EXPECT_NE(file.find("[HTML]"), std::string::npos);
    EXPECT_TRUE(m_services.ConvertOldThemes(true));
    EXPECT_EQ(testsupport::ReadFileBytes(m_home.file("System/Svenska.txt")), file);
}
