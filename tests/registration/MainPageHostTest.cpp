// The registration as the main window stores it until the visit flow is built: the name split
// into the visit row's first names and last name.
#include <gtest/gtest.h>

#include "registration/MainPageHost.h"

using registration::SplitRegistrationName;

TEST(PageHostSave, NameSplitAtLastBlank) {
    EXPECT_EQ(SplitRegistrationName("Namn=Anna Maria Svensson\tForetag=AB\t"),
              "Namn=Anna Maria Svensson\tForetag=AB\tFnamn=Anna Maria\tEnamn=Svensson\t");
    EXPECT_EQ(SplitRegistrationName("Namn=Svensson\t"), "Namn=Svensson\tEnamn=Svensson\t");
    // Parts the page gave itself, and a registration without a name, stay as they are.
    EXPECT_EQ(SplitRegistrationName("Namn=A B\tFnamn=X\t"), "Namn=A B\tFnamn=X\t");
    EXPECT_EQ(SplitRegistrationName("Foretag=AB\t"), "Foretag=AB\t");
}
