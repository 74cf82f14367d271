/*
 * Checks a reader of "key = value" text: one text that mixes the accepted forms, a table of texts
 * that must be refused, and the shipped folder loaded once per language. Parsing and loading
 * return an optional error text, so an empty result means success. Values are then asked for by
 * key, as text or as a whole number.
 */
#include "platform/Content.h"

#include <gtest/gtest.h>

namespace ulvaro {
namespace {

TEST(Content, ParsesKeysValuesCommentsAndLineBreaks) {
    Content c;
    // The literals join into one text that opens with a byte order mark and ends without a line
    // break, so the first and the last line each have an odd edge.
    const auto err = c.parse(
        "\xEF\xBB\xBF# title texts\n"
        "Title = Ulvaro\r\n"
        "\n"
        "  Price.Defib2 =  150 \n"
        "Help = one\\ntwo\n"
        "Ru = \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"
        "Empty =",
        "en.txt");
    ASSERT_FALSE(err) << *err;
    EXPECT_EQ(c.text("Title"), "Ulvaro");
    EXPECT_EQ(c.integer("Price.Defib2"), 150);
    // The input holds a backslash and an n; the stored value holds one real line break.
    EXPECT_EQ(c.text("Help"), "one\ntwo");
    EXPECT_EQ(c.text("Ru"), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_TRUE(c.has("Empty"));
    EXPECT_EQ(c.text("Missing"), "Missing");
    // "Ulvaro" is no number, so the caller's fallback comes back.
    EXPECT_EQ(c.integerOr("Title", -1), -1);
}

// A bad file names its line and adds nothing, not even the good lines before it.
TEST(Content, RejectsBadFilesWithFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"A = 1\nno equals sign\n", "f.txt:2: "},
        {"A = 1\n = 2\n", "f.txt:2: "},
        {"A = 1\nB = 2\nA = 3\n", "f.txt:3: "},
        {"A = 1\nOld = 2\n", "f.txt:2: "},  // already loaded from another file
        {"A = \xC3\n", "f.txt:1: "},        // cut-short sequence
        {"A = 1\nB = \xC0\xAF\n", "f.txt:2: "},  // overlong
        {"A = \xED\xA0\x80\n", "f.txt:1: "},     // surrogate
        {"A = \xF5\x80\x80\x80\n", "f.txt:1: "},
        {"A = \xFF\n", "f.txt:1: "},
        {"A = bell\x07\n", "f.txt:1: "},
    };
    for (auto [text, where] : cases) {
        Content c;
        c.set("Old", "kept");
        const auto err = c.parse(text, "f.txt");
        ASSERT_TRUE(err) << text;
        // rfind from position 0 can match only at the start, so this tests the prefix and leaves
        // the wording after it free.
        EXPECT_EQ(err->rfind(where, 0), 0u) << *err;
        EXPECT_EQ(c.values().size(), 1u) << text;
        EXPECT_EQ(c.text("Old"), "kept");
    }
}

TEST(Content, ShippedContentLoadsInBothLanguages) {
    for (const char* language : {"en", "ru"}) {
        Content c;
        const auto err = loadContent(ULVARO_CONTENT_DIR, language, c);
        EXPECT_FALSE(err) << *err;
    }
    Content c;
    EXPECT_TRUE(loadContent(ULVARO_CONTENT_DIR, "de", c));
    EXPECT_TRUE(c.loadFile("/nonexistent/ulvaro/en.txt").value().find("/nonexistent/ulvaro/en.txt") !=
                std::string::npos);
}

}  // namespace
}  // namespace ulvaro
