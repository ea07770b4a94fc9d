/*
 * Feeds short texts to classify_text() and compares the category it returns, with one
 * parameterised test serving a suite for each kind of text. Many cases sit just beside a rule's
 * edge, so together they pin down how loose or strict each rule is and which one wins when two
 * match. Numeric characters are also tested directly through has_non_numeric_char().
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "clipboard/capture/classify.h"

namespace corvane::clipboard {
namespace {

struct Case {
  const char* text;
  const char* category;
};

// Test names carry the text, escaped so that ctest shows it on one line.
void PrintTo(const Case& c, std::ostream* os) {
  *os << '"';
  // Reading bytes as unsigned keeps those from 0x80 up from turning negative, which would break
  // the range test and the table index.
  for (unsigned char b : std::string_view(c.text)) {
    if (b >= 0x21 && b < 0x7F) {
      *os << b;
    } else {
      // The high four bits choose the first digit and the low four the second, so a newline is
      // shown as \x0A. A space is below 0x21 and is escaped too.
      constexpr char digits[] = "0123456789ABCDEF";
      *os << "\\x" << digits[b >> 4] << digits[b & 15];
    }
  }
  *os << '"';
}

class ClassifyText : public ::testing::TestWithParam<Case> {};

TEST_P(ClassifyText, GivesCategory) {
  EXPECT_EQ(classify_text(GetParam().text), GetParam().category) << "text: " << GetParam().text;
}

// After "#" there must be 3, 4, 6 or 8 hex digits; 5, 7 and 9 fail. The function forms ignore case
// and need both the opening and the closing bracket, but what stands between them is not checked,
// so "hsl()" counts.
INSTANTIATE_TEST_SUITE_P(
    Colours, ClassifyText,
    ::testing::Values(Case{"#abc", "color"}, Case{"#ABCD", "color"}, Case{"#a1B2c3", "color"},
                      Case{"#00FF00aa", "color"}, Case{"#12345", "text"}, Case{"#abg", "text"},
                      Case{"#", "text"}, Case{"#1234567", "text"}, Case{"#abcdefabc", "text"},
                      Case{"RGB( 10, 20, 30 )", "color"}, Case{"RGB( 10, 20, 30", "text"},
                      Case{"rgba(0,0,0,0.5)", "color"}, Case{"hsl()", "color"},
                      Case{"HsLa(1 2 3)", "color"}, Case{"rgb)", "text"}, Case{"rgb(", "text"}));

// The scheme must be in lower case, unlike the colour names. The rest is not checked, so a space
// further on does no harm.
INSTANTIATE_TEST_SUITE_P(Links, ClassifyText,
                         ::testing::Values(Case{"https://example.com/a b", "link"},
                                           Case{"http://x", "link"},
                                           Case{"HTTPS://example.com", "text"},
                                           Case{"Http://example.com", "text"},
                                           Case{"ftp://example.com", "text"}));

INSTANTIATE_TEST_SUITE_P(Emails, ClassifyText,
                         ::testing::Values(Case{"someone@example.com", "email"},
                                           Case{"first.last@host", "email"},
                                           Case{"@example.com", "text"},
                                           Case{"someone@host", "text"},
                                           Case{"someone@example.com and more", "text"},
                                           Case{"a@b.c=>d", "email"}, Case{"a@b.c\tx", "email"}));

// Keywords are found as plain substrings with their trailing space, not as whole words: "a tablet
// here" contains "let ", and "xconst y" contains "const ". A tab in place of the space, a capital
// letter or a keyword at the very end does not match.
INSTANTIATE_TEST_SUITE_P(Code, ClassifyText,
                         ::testing::Values(Case{"fn main() {}", "code"}, Case{"let x = 1", "code"},
                                           Case{"const y", "code"}, Case{"def f():", "code"},
                                           Case{"import os", "code"}, Case{"x=>x", "code"},
                                           Case{"function go", "code"},
                                           Case{"a tablet here", "code"}, Case{"Let x = 1", "text"},
                                           Case{"letter", "text"}, Case{"def\tf", "text"},
                                           Case{"Function go", "text"}, Case{"=>", "code"},
                                           Case{"x = > y", "text"}, Case{"a, fn b", "code"},
                                           Case{"xconst y", "code"}, Case{"re-import it", "code"},
                                           Case{"fn", "text"}, Case{"cons t", "text"}));

// Characters are judged one by one, not the number as a whole, so a date, a lone "." and a lone
// "-" pass. A plus sign, comma, exponent letter or inner blank fails.
INSTANTIATE_TEST_SUITE_P(Numbers, ClassifyText,
                         ::testing::Values(Case{"42", "number"}, Case{"3.14", "number"},
                                           Case{"-7", "number"}, Case{"2024-01-31", "number"},
                                           Case{".", "number"}, Case{"-", "number"},
                                           Case{"\u0663\u0664", "number"},  // Arabic-Indic digits
                                           Case{"\u00BD", "number"},  // vulgar fraction one half
                                           Case{"\u2163", "number"},  // Roman numeral four (Nl)
                                           Case{"\uFF11\uFF12", "number"},  // full-width digits
                                           Case{"1,000", "text"}, Case{"+1", "text"},
                                           Case{"1 000", "text"}, Case{"1e5", "text"},
                                           Case{"1\t2", "text"}));

// Trimming covers Unicode white space such as U+00A0 and U+3000, but not the zero-width U+200B,
// which stays and makes "42" plain text. It comes before the keyword search: " fn " becomes "fn"
// and loses the space that the match needs.
INSTANTIATE_TEST_SUITE_P(
    Trimming, ClassifyText,
    ::testing::Values(Case{"  #abc\n", "color"}, Case{"\t https://x \r\n", "link"},
                      Case{"\u00A0someone@example.com\u3000", "email"},
                      Case{"\u2028 42 \u2029", "number"}, Case{" fn ", "text"},
                      Case{"hello world", "text"}, Case{"\u200B42", "text"},
                      // White space made of several bytes at the end, an
                      // invalid byte before it.
                      Case{"42\u3000\u2029\u00A0", "number"}, Case{"42\xC3\u3000", "text"},
                      Case{"\u0130RGB(1)", "text"}, Case{"\u00A0RgBa(1)\u3000", "color"}));

TEST(HasNonNumericChar, ChecksEveryCharacter) {
  // With no characters to object to, the empty string gives false, so this result alone does not
  // prove that a text holds a number.
  EXPECT_FALSE(has_non_numeric_char(""));
  EXPECT_FALSE(has_non_numeric_char("0123456789-."));
  EXPECT_FALSE(has_non_numeric_char("\u00BE\u0967"));  // three quarters, Devanagari one
  EXPECT_TRUE(has_non_numeric_char("12a"));
  EXPECT_TRUE(has_non_numeric_char("1 2"));
  EXPECT_TRUE(has_non_numeric_char(std::string("1\xFF", 2)));  // invalid UTF-8
}

}  // namespace
}  // namespace corvane::clipboard
