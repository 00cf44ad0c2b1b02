#include <gtest/gtest.h>

#include "themes/editor/ThemePageArgs.h"

using namespace themes;

namespace {

WizardValues Wizard(std::function<void(WizardValues&)> change) {
    WizardValues values;
    change(values);
    return values;
}

TEST(ThemePageArgs, WizardWriterSetsOnlyTheChangedKeysAndKeepsTheRestAsStored) {
    struct Row {
        const char* name;
        std::string hint;
        WizardValues values;
        std::string args;
    };
    const Row rows[] = {
        {"defaults on an empty hint: nothing", "", {}, ""},
        {"unknown key kept, numbackimage removed with a change, existing key in place, new keys appended",
         "numbackimage=3\tfoo=bar\ttwidth=50%\t", Wizard([](WizardValues& v) { v.horizontal = true; }),
         "foo=bar\ttwidth=70%\torientation=horizontal\t"},
        {"nothing changed: the hint as it stands, numbackimage and unlisted forms too",
         "numbackimage=3\tfiwidth=33%\tpheight=120%\t", Wizard([](WizardValues& v) { v.pheight = 120; }),
         "numbackimage=3\tfiwidth=33%\tpheight=120%\t"},
        {"height 64 removed, fiheight 0 removed", "height=80\tfiheight=40\t",
         Wizard([](WizardValues& v) { v.height = "64"; }), ""},
        {"height 48 kept, every key set", "", Wizard([](WizardValues& v) {
             v.height = "48";
             v.labelInside = true;
             v.twidth = "600px";
             v.fiAlign = 2;
             v.fiheight = 40;
             v.pheight = 0;
             v.border = true;
             v.filter = "Avdelning:=:IT\tNamn:<>:Bo";
         }),
         "height=48\tLabelInside=1\ttwidth=600px\tfialign=bottom\tfiheight=40\tpheight=0\tborder=100\t"
         "MotFilter=Avdelning:=:IT|Namn:<>:Bo\t"},
        {"filter removed when empty, border removed when off", "MotFilter=a:=:1\tborder=100\t", {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuildWizardArgs(row.hint, row.values), row.args);
    }
}

TEST(ThemePageArgs, WizardReaderFallsBackToTheListedValues) {
    struct Row {
        const char* args;
        std::function<void(WizardValues&)> expect;
    };
    const Row rows[] = {
        {"", [](WizardValues&) {}},
        {"height=50\t", [](WizardValues&) {}},
        {"height=48\t", [](WizardValues& v) { v.height = "48"; }},
        {"fiwidth=35%\tfialign=RIGHT\t", [](WizardValues& v) { v.fiAlign = 1; }},
        {"fiwidth=40%\tfialign=bottom\t",
         [](WizardValues& v) {
             v.fiwidth = "40%";
             v.fiAlign = 2;
         }},
        {"pheight=120%\tfiheight=30\t",
         [](WizardValues& v) {
             v.pheight = 120;
             v.fiheight = 30;
         }},
        {"pheight=abc\t", [](WizardValues&) {}},
        {"twidth=600px\tOrientation=horizontal\tlabelinside=1\t",
         [](WizardValues& v) {
             v.twidth = "600px";
             v.horizontal = true;
             v.labelInside = true;
         }},
        {"border=0\t", [](WizardValues&) {}},
        {"border=1\t", [](WizardValues& v) { v.border = true; }},
        {"border=100\t", [](WizardValues& v) { v.border = true; }},
        {"MotFilter=a:=:1|b:>=:2\t", [](WizardValues& v) { v.filter = "a:=:1\tb:>=:2"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        WizardValues expected;
        row.expect(expected);
        EXPECT_EQ(ReadWizardArgs(row.args), expected);
    }
}

TEST(ThemePageArgs, FrontPageAndObjectCallsWriteTheirKeysAsSpelled) {
    struct Row {
        const char* name;
        std::string built;
        std::string args;
    };
    ThemesValues themes;
    themes.vertical = true;
    themes.keyLabels = true;
    themes.showThemeText = false;
    themes.border = true;
    LogoValues height;
    height.file = "logo.png";
    height.size = LogoValues::FixedHeight;
    height.height = 33;
    height.width = 40;
    height.padding = "8px";
    LogoValues width = height;
    width.size = LogoValues::FixedWidth;
    width.alignLeft = true;
    LanguagesValues languages;
    languages.showLabels = false;
    languages.fixedHeight = true;
    languages.height = 20;
    languages.keyLabels = true;
    NavigationValues navigation;
    navigation.fixedWidth = true;
    navigation.width = 80;
    navigation.border = true;
    const Row rows[] = {
        {"themes, all set", BuildThemesArgs("keylabels=0\tx=1\t", themes),
         "KeyLabels=1\tx=1\torientation=vertical\tborder=100\tNoThemeText=1\t"},
        {"themes, defaults", BuildThemesArgs("NoThemeText=1\t", {}), ""},
        {"logo, height removes width", BuildLogoArgs("width=50\t", height), "file=logo.png\theight=33\tpadding=8px\t"},
        {"logo, width removes height", BuildLogoArgs("height=50\t", width),
         "file=logo.png\talign=left\twidth=40\tpadding=8px\t"},
        {"logo, defaults", BuildLogoArgs("", {}), ""},
        {"logo, empty margin removed", BuildLogoArgs("padding=8\t", LogoValues{.padding = ""}), ""},
        {"languages", BuildLanguagesArgs("", languages), "height=20\tShowLabels=0\tkeylabels=1\t"},
        {"languages, labels on again", BuildLanguagesArgs("ShowLabels=0\t", {}), ""},
        {"navigation", BuildNavigationArgs("", navigation), "width=80\tborder=100\t"},
        {"keyboard", BuildKeyboardArgs("x=1\t", {true, false}), "x=1\tactive=1\t"},
        {"keyboard, unchanged", BuildKeyboardArgs("active=1\tcapslock=0\t", {true, false}), "active=1\tcapslock=0\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.built, row.args);
    }
}

TEST(ThemePageArgs, ObjectCallReaders) {
    EXPECT_EQ(ReadThemesArgs("orientation=vertical\tkeylabels=1\tNoThemeText=1\tborder=1\t"),
              (ThemesValues{true, "70%", true, true, false}));
    EXPECT_EQ(ReadThemesArgs("twidth=600px\tNoThemeText=0\t"), (ThemesValues{false, "600px", false, false, true}));

    EXPECT_EQ(ReadLogoArgs("file=a.png\talign=LEFT\theight=50\twidth=40\tpadding=8px\t"),
              (LogoValues{"a.png", LogoValues::FixedHeight, 50, 40, true, "8px"}));
    EXPECT_EQ(ReadLogoArgs("width=40\t"), (LogoValues{"", LogoValues::FixedWidth, 0, 40, false, "8"}));
    EXPECT_EQ(ReadLogoArgs("padding=\t").padding, "");

    EXPECT_EQ(ReadLanguagesArgs("height=20\tShowLabels=0\tKeyLabels=1\tborder=0\t"),
              (LanguagesValues{true, 20, false, true, false}));
    EXPECT_EQ(ReadLanguagesArgs(""), LanguagesValues{});
    EXPECT_EQ(ReadNavigationArgs("width=0\tkeylabels=1\tborder=100\t"), (NavigationValues{false, 0, true, true}));
    EXPECT_EQ(ReadNavigationArgs("width=90\t"), (NavigationValues{true, 90, false, false}));
    EXPECT_EQ(ReadKeyboardArgs("active=1\tcapslock=0\t"), (KeyboardValues{true, false}));
}

// A page without a call gets, as its hint, what its defaults write: filling the controls from
// that hint and writing them back must give the same arguments, or a mere page switch would add
// a call.
TEST(ThemePageArgs, TheDefaultsOfAMissingCallWriteNothing) {
    const std::string wizard = BuildWizardArgs("", {});
    EXPECT_EQ(BuildWizardArgs(wizard, ReadWizardArgs(wizard)), wizard);
    const std::string themes = BuildThemesArgs("", {});
    EXPECT_EQ(BuildThemesArgs(themes, ReadThemesArgs(themes)), themes);
    const std::string logo = BuildLogoArgs("", {});
    EXPECT_EQ(BuildLogoArgs(logo, ReadLogoArgs(logo)), logo);
    EXPECT_EQ(BuildLanguagesArgs("", ReadLanguagesArgs("")), "");
    EXPECT_EQ(BuildNavigationArgs("", ReadNavigationArgs("")), "");
}

TEST(ThemePageArgs, FixedValuesGoBackByPosition) {
    const std::string order = "Namn\tForetag\tPersonnr\tNr\tRegnr\tExtra\tExtra2\tMottagare\tExtra3\t";
    const auto display = [](std::string_view name) {
        if (name == "Foretag") return std::string("F\xF6retag");
        return std::string(name.starts_with("Extra") ? "Extra" : name);
    };
    const std::string list = FixedValuesDialogList("Arende=M\xF6te\tforetag=Acme\tX=1\t", order, display);
    EXPECT_EQ(list, "\xC4rende=M\xF6te\tNamn=\tF\xF6retag=Acme\tPersonnr=\tNr=\tRegnr=\tExtra=\tExtra=\tMottagare=\t");
    // Two fields with the same display name still map back by position.
    const std::string edited =
        "\xC4rende=\tNamn=Bo\tF\xF6retag=\tPersonnr=\tNr=\tRegnr=\tExtra=\tExtra=5\tMottagare=7\t";
    EXPECT_EQ(FixedValuesFromDialogList("Arende=M\xF6te\tforetag=Acme\tX=1\t", edited, order),
              "X=1\tNamn=Bo\tExtra2=5\tMottagare=7\t");
}

}  // namespace
