// The server's answers as the game reads them: what JSON holds, and nothing from what is not JSON
// or is built to break the reader.
#include <gtest/gtest.h>

#include "online/json.h"

namespace {

TEST(JsonTest, AnAnswerOfTheServerIsReadWhole) {
  // The text is a raw string, so the backslashes reach ParseJson as written and the escapes are
  // decoded by the reader, not by the compiler. It also begins and ends with a space: white space
  // around the value is allowed.
  const auto answer = ParseJson(
      R"( {"period": "week", "total": 3, "rows": [{"rank": 1, "id": "17", "name": "ACE",
      "score": 9000, "submitted": "2026-12-18T06:00:00Z"}, {"rank": 2}], "next": null,
      "ok": true, "reason": "plays to 412, not 9000 \"\u00e9\ud83d\ude00\/\n\"", "total": 4} )");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Text("period"), "week");
  EXPECT_EQ(answer->Whole("total", 0, 100), 4) << "the last of a repeated name counts";
  EXPECT_EQ(answer->Text("reason"), "plays to 412, not 9000 \"\xC3\xA9\xF0\x9F\x98\x80/\n\"");
  const JsonValue* rows = answer->Member("rows");
  // The pointer is tested before it is followed, and the assertion ends the test before items[0]
  // is read from a list of the wrong length.
  ASSERT_TRUE(rows && rows->kind == JsonValue::Kind::kArray && rows->items.size() == 2);
  EXPECT_EQ(rows->items[0].Text("id"), "17");
  EXPECT_EQ(rows->items[0].Whole("score", 0, 1 << 30), 9000);
  EXPECT_EQ(answer->Member("next")->kind, JsonValue::Kind::kNull);
  EXPECT_TRUE(answer->Member("ok")->boolean);
  EXPECT_EQ(answer->Text("total"), "") << "a number is no text";
  EXPECT_EQ(answer->Text("missing"), "");
}

TEST(JsonTest, WholeNumbersOnlyWithinTheirRange) {
  const auto value =
      ParseJson(R"({"a": 5, "b": 5.5, "c": -1, "d": 1e3, "e": "5", "f": 1e300, "g": 250E-1,
      "h": 0.5e1, "i": -0})");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Whole("a", 0, 10), 5);
  EXPECT_EQ(value->Whole("b", 0, 10), std::nullopt);
  EXPECT_EQ(value->Whole("c", 0, 10), std::nullopt);
  // 1e3 is exactly the upper bound, so the range includes its ends. It also shows that the value
  // counts and not the spelling: 250E-1 passes as 25 and 0.5e1 as 5 below.
  EXPECT_EQ(value->Whole("d", 0, 1000), 1000);
  EXPECT_EQ(value->Whole("e", 0, 10), std::nullopt);
  // 1e300 is well-formed JSON, so the parse succeeds and Whole itself has to turn the number down
  // as beyond 2 to the 62nd.
  EXPECT_EQ(value->Whole("f", 0, 1LL << 62), std::nullopt);
  EXPECT_EQ(value->Whole("g", 0, 100), 25);
  EXPECT_EQ(value->Whole("h", 0, 100), 5);
  EXPECT_EQ(value->Whole("i", 0, 100), 0);
}

TEST(JsonTest, WhatIsNotJsonIsNoValue) {
  // The compiler turns "\t" into a real tab, which JSON forbids inside a string, while "\\x"
  // reaches the reader as an unknown escape. Half a surrogate pair names no character, whichever
  // half it is. 1e999 is refused because it overflows a double, unlike 1e300 above.
  for (const char* text : {"",
                           " ",
                           "{",
                           "}",
                           "{\"a\" 1}",
                           "{\"a\": 1,}",
                           "[1, 2,]",
                           "[1 2]",
                           "{a: 1}",
                           "'a'",
                           "\"open",
                           "\"tab\there\"",
                           "\"\\x\"",
                           "\"\\u12\"",
                           "\"\\ud800\"",
                           "\"\\udc00\"",
                           "\"\\ud800\\u0041\"",
                           "01",
                           "-",
                           "+1",
                           ".5",
                           "1.",
                           "1.e5",
                           "1e+",
                           "-a",
                           "1e",
                           "nul",
                           "truth",
                           "NaN",
                           "Infinity",
                           "1e999",
                           "{} {}",
                           "[] x",
                           "<html>502 Bad Gateway</html>"}) {
    EXPECT_EQ(ParseJson(text), std::nullopt) << text;
  }
}

TEST(JsonTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  for (const char open : {'[', '{'}) {
    std::string text;
    // The brackets are never closed, so the text is no JSON in any case. What counts is that the
    // call returns: a reader recursing once per level without a limit could run out of stack at
    // 200000 levels.
    for (int i = 0; i < 200000; ++i) text += open == '[' ? "[" : "{\"a\":";
    EXPECT_EQ(ParseJson(text), std::nullopt);
  }
  EXPECT_TRUE(ParseJson("[[[[[[[[1]]]]]]]]")) << "what an answer nests is read";
}

}  // namespace
