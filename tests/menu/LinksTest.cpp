// The links screen hands only configured web addresses to the opener.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "MenuFixture.h"
#include "menu/Links.h"
#include "platform/TestTempDir.h"

namespace ulvaro::test {
namespace {

using Links = MenuFixture;

// Follows an address from the content to the opener, then tests the address check and the desktop
// opener by themselves. Each name here is both a menu control and, after "Links.", a content key,
// so one loop can configure a link and press it. The menu tests set the addresses before build()
// and read what the recording opener received. The last tests need no menu and call isWebAddress
// and DesktopOpener directly.
const char* const kLinks[] = {"RateApp", "Facebook", "VK", "ContactMe", "MoreGame1", "MoreGame2", "MoreGame3"};

TEST_F(Links, EachButtonOpensItsConfiguredAddressEveryTime) {
    for (const char* link : kLinks) content.set(std::string("Links.") + link, std::string("https://ulvaro.test/") + link);
    returningPlayer();
    build();
    // Taken after build(), so that only writes made by the presses could make a difference.
    const auto before = store.all();
    for (const char* link : kLinks) {
        EXPECT_TRUE(scene->links->configured(link)) << link;
        press(link);
        press(link);
    }
    ASSERT_EQ(opener.opened.size(), 14u);
    // Seven links pressed twice give fourteen entries in pairs: link 3, ContactMe, is at 6 and 7.
    for (std::size_t i = 0; i < 7; ++i) {
        const std::string address = std::string("https://ulvaro.test/") + kLinks[i];
        EXPECT_EQ(opener.opened[2 * i], address);
        EXPECT_EQ(opener.opened[2 * i + 1], address);
    }
    EXPECT_EQ(store.all(), before);
}

// The game has no pages of its own yet: every link ships without an address
// and is shown nowhere, and its control opens nothing.
TEST_F(Links, LinksShippedWithoutAnAddressAreNotShown) {
    returningPlayer();
    build();
    for (const char* link : kLinks) {
        EXPECT_EQ(content.text(std::string("Links.") + link), "") << link;
        EXPECT_FALSE(scene->links->configured(link)) << link;
        press(link);
    }
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(Links, AnythingButAWebAddressIsNeverOpened) {
    // The one address here that passes: the scheme may be in capitals, and the opener gets the
    // text exactly as configured.
    content.set("Links.RateApp", "HTTPS://store.example.org/app?id=1");
    content.set("Links.Facebook", "javascript:alert(1)");
    content.set("Links.VK", "file:///etc/passwd");
    content.set("Links.ContactMe", "http://");
    content.set("Links.MoreGame1", "https://example.org/a b");
    content.set("Links.MoreGame2", "--help");
    content.set("Links.MoreGame3", "");
    returningPlayer();
    build();
    for (const char* link : kLinks) {
        // std::string makes this compare the text; two char pointers would compare addresses in
        // memory.
        EXPECT_EQ(scene->links->configured(link), link == std::string("RateApp")) << link;
        press(link);
    }
    EXPECT_EQ(opener.opened, std::vector<std::string>{"HTTPS://store.example.org/app?id=1"});
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org", true},        {"http://example.org/x?y=1#z", true},
        {"Http://Example.org", true},         {"https://", false},
        {"https:///path", false},             {"ftp://example.org", false},
        {"mailto:me@example.org", false},     {"example.org", false},
        {"https://exa mple.org", false},      {"https://example.org\n--x", false},
        {"https://example.org\t", false},     {" https://example.org", false},
        {"", false},
    };
    for (auto [address, ok] : cases) EXPECT_EQ(isWebAddress(address), ok) << address;
}

TEST(DesktopOpener, RefusesAnythingButAWebAddressWithoutStartingAProgram) {
    DesktopOpener opener;
    opener.open("file:///etc/passwd; rm -rf ~");
    EXPECT_EQ(opener.lastError(), "not a web address");
}

// The opener runs the program found on PATH with the address as its one
// argument; a stand-in records what it got, so shell characters show up
// unexpanded.
TEST(DesktopOpener, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    TempDir dir;
    const auto out = dir / "args";
    {
        // The inner block closes the file before it is run, since Linux refuses to execute a file
        // still open for writing.
        std::ofstream script(dir / "xdg-open");
        // printf repeats its format for each argument, so a single argument X gives "1|X|". The
        // result is written under another name and then moved, so once the file exists it is
        // complete.
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".part'\nmv '" << out.string()
               << ".part' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.path().string() + ":" + saved).c_str(), 1);
    // A shell would split this at the semicolon and expand the rest; here it must arrive letter
    // for letter.
    const std::string address = "https://example.org/?a=1;touch${IFS}x&b=$(id)|`id`";
    {
        DesktopOpener opener;
        opener.open(address);
        EXPECT_EQ(opener.lastError(), "");
        for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::setenv("PATH", saved.c_str(), 1);
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    // The leading 1 is the argument count, so an address split in two would show up even if no
    // character were lost.
    EXPECT_EQ(got.str(), "1|" + address + "|");
}

}  // namespace
}  // namespace ulvaro::test
