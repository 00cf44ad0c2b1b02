// The update service's header readers, addresses and request addresses.
#include <gtest/gtest.h>

#include <string>

#include "services/update/UpdateService.h"

using services::HeaderContentLength;
using services::HeaderLastModified;

// HeaderLastModified takes the whole header block and gives back text that sorts by time, or ""
// when it cannot read a date. One is added to the hour with no carry: 23:10:05 becomes 24:10:05 on
// the same day, which still sorts after the other times of that day.
TEST(UpdateHeaders, LastModifiedAndMonths) {
    struct Row {
        const char* name;
        std::string headers;
        std::string expected;
    };
    const Row rows[] = {
        {"the hour one more", "HTTP/1.1 200 OK\r\nLast-Modified: Tue, 05 Mar 2013 07:28:00 GMT\r\n",
         "2013-03-05 08:28:00"},
        {"hour 23 becomes 24, the date stays", "Last-Modified: Sun, 31 Dec 2017 23:10:05 GMT\r\nX: y\r\n",
         "2017-12-31 24:10:05"},
        {"month name in lower case", "Last-Modified: Fri, 01 mar 2024 00:00:01 GMT\r\n", "2024-03-01 01:00:01"},
        {"an unknown month is January", "Last-Modified: Fri, 09 Foo 2024 10:00:00 GMT\r\n", "2024-01-09 11:00:00"},
        {"no header", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", ""},
        {"another letter case is no header", "last-modified: Tue, 05 Mar 2013 07:28:00 GMT\r\n", ""},
        {"garbage", "Last-Modified: yesterday\r\n", ""},
        {"too few words on the line", "Last-Modified: Tue, 05 Mar 2013\r\nServer: 07:28:00 x\r\n", ""},
        {"no valid date", "Last-Modified: Tue, 31 Feb 2013 07:28:00 GMT\r\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HeaderLastModified(row.headers), row.expected);
    }
    // Case does not matter here, and a name that is not a month, the empty one included, gives
    // "01". That is why the "Foo" row above ends up in January.
    EXPECT_EQ(services::MonthNumber("DEC"), "12");
    EXPECT_EQ(services::MonthNumber(""), "01");
}

TEST(UpdateHeaders, ContentLength) {
    EXPECT_EQ(HeaderContentLength("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nX: 1\r\n"), "5000");
    EXPECT_EQ(HeaderContentLength("HTTP/1.1 200 OK\r\ncontent-length: 5000\r\n"), "") << "exact case only";
    EXPECT_EQ(HeaderContentLength("HTTP/1.1 200 OK\r\n"), "");
}

// The settings pile up from block to block, so each block shows which value wins over those set
// before it.
TEST(UpdateHeaders, AddressTable) {
    services::UpdateSettings settings;
    settings.baseUrl = "https://u.example/";
    services::UpdateAddresses a = services::MakeUpdateAddresses(settings, "");
    EXPECT_EQ(a.Folder(0), "https://u.example/download/auto/");
    EXPECT_EQ(a.Folder(1), "https://u.example/kundfiler/");
    EXPECT_EQ(a.customerScript, "https://u.example/cgi-bin/kundfiler.asp");
    EXPECT_EQ(a.Folder(2), "https://u.example/updates/");
    // An index without a folder of its own gives the bare base address.
    EXPECT_EQ(a.Folder(7), "https://u.example/");

    // This base moves the script as well as the folder, and the script then has another name and
    // no "cgi-bin/" before it.
    settings.onlineDirClientBase = "https://base.example/";
    a = services::MakeUpdateAddresses(settings, "");
    EXPECT_EQ(a.customerFiles, "https://base.example/kundfiler/");
    EXPECT_EQ(a.customerScript, "https://base.example/plus_kundfiler.asp");

    settings.onlineDirClient = "https://c.example/k/";
    settings.onlineDirClientAsp = "https://c.example/list.asp";
    settings.onlineDirAuto = "https://a.example/auto";
    settings.onlineDirUpdate = "https://up.example/u";
    a = services::MakeUpdateAddresses(settings, "");
    EXPECT_EQ(a.customerFiles, "https://c.example/k/");
    EXPECT_EQ(a.customerScript, "https://c.example/list.asp") << "the script setting wins";
    EXPECT_EQ(a.programUpdate, "https://a.example/auto/") << "a final \"/\" added";
    EXPECT_EQ(a.updates, "https://up.example/u") << "used as it stands";
    // The second argument wins over onlineDirAuto and gets the same final "/".
    EXPECT_EQ(services::MakeUpdateAddresses(settings, "https://p.example/x").programUpdate, "https://p.example/x/")
        << "\"url\" wins";

    // The values of the list and delete requests are encoded in full, the rest as a path.
    EXPECT_EQ(services::CustomerListUrl("https://h/a b.asp", ""), "https://h/a%20b.asp?kundnr=");
    // Left bare, the "&" would end the value of "fil" and the service would see the name 1234-a.
    // So "&" becomes %26, "=" %3D, the space %20 and "%" %25.
    EXPECT_EQ(services::DeleteRequestUrl("https://h/k.asp", "1234-a&b=c d%.jpg"),
              "https://h/k.asp?proc=delete&fil=1234-a%26b%3Dc%20d%25.jpg");
    EXPECT_TRUE(services::IsHttpsUrl("HTTPS://h/"));
    EXPECT_FALSE(services::IsHttpsUrl("http://h/"));
}
