/*
 * Parses a JSON text by recursive descent into a tree of JsonValue and looks up members in it.
 * ParseJson starts a Reader, whose Document reads one value; Value picks the reader by the first
 * character, and Object and Array call back into Value for what they contain. All of them share
 * the cursor at_ and move it forward only. A false from one is passed straight up, and ParseJson
 * then drops the partly filled tree, so a caller sees a whole document or nothing.
 */
#include "online/json.h"

#include <algorithm>
#include <cmath>

namespace {

// The server's answers nest three deep; far more is no answer of its.
constexpr int kDeepest = 32;

class Reader {
 public:
  // Keeps pointers into the text and no copy, so the text must outlive the Reader. The end comes
  // from the size, so a zero byte inside the text does not end it.
  explicit Reader(const std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}

  // Only blanks may follow the value: "{} x" is refused.
  bool Document(JsonValue& value) {
    if (!Value(value, 0)) return false;
    Blanks();
    return at_ == end_;
  }

 private:
  void Blanks() {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }

  // Does not look at what follows the word. In "truex" it succeeds, and the caller then refuses
  // the x.
  bool Word(const char* word) {
    for (const char* c = word; *c; ++c, ++at_)
      if (at_ == end_ || *at_ != *c) return false;
    return true;
  }

  bool Value(JsonValue& value, int depth) {
    Blanks();
    // The outermost value has depth 0 and each array or object adds 1, so depth 32 is still read
    // and 33 is refused. This bounds the recursion, and with it the stack a long run of "[" can
    // use.
    if (at_ == end_ || depth > kDeepest) return false;
    switch (*at_) {
      case '{':
        return Object(value, depth);
      case '[':
        return Array(value, depth);
      case '"':
        value.kind = JsonValue::Kind::kString;
        return String(value.text);
      case 't':
        value.kind = JsonValue::Kind::kBool;
        value.boolean = true;
        return Word("true");
      case 'f':
        // Every caller passes a fresh value, so boolean is already false here, and the kind is
        // already kNull for "null".
        value.kind = JsonValue::Kind::kBool;
        return Word("false");
      case 'n':
        return Word("null");
      default:
        return Number(value);
    }
  }

  bool Object(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kObject;
    ++at_;
    Blanks();
    // The empty object is settled before the loop, because the loop demands a member each time
    // round. That also refuses a trailing comma, as in {"a":1,}.
    if (at_ < end_ && *at_ == '}') return ++at_, true;
    for (;;) {
      Blanks();
      std::pair<std::string, JsonValue> member;
      if (at_ == end_ || *at_ != '"' || !String(member.first)) return false;
      Blanks();
      if (at_ == end_ || *at_++ != ':' || !Value(member.second, depth + 1)) return false;
      value.members.push_back(std::move(member));
      Blanks();
      if (at_ == end_) return false;
      if (*at_ == '}') return ++at_, true;
      if (*at_++ != ',') return false;
    }
  }

  bool Array(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kArray;
    ++at_;
    Blanks();
    if (at_ < end_ && *at_ == ']') return ++at_, true;
    for (;;) {
      JsonValue item;
      // After a comma a "]" reaches Value, which tries it as a number and fails, so [1,] is
      // refused.
      if (!Value(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      Blanks();
      if (at_ == end_) return false;
      if (*at_ == ']') return ++at_, true;
      if (*at_++ != ',') return false;
    }
  }

  bool Hex4(unsigned& code) {
    // Checked once for all four digits, so the loop can read without testing for the end.
    if (end_ - at_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      const char c = *at_;
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      code = code * 16 + static_cast<unsigned>(digit);
    }
    return true;
  }

  // Writes one code point as 1 to 4 bytes, the lead byte first and then 6 bits in each further
  // byte. Code 0xE9 gives 0xC3 0xA9. String keeps lone surrogates from getting here.
  static void Utf8(unsigned code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // The cursor must be on the opening quote. Text is appended to out as it is read, so out may
  // hold a part of it after a failure.
  bool String(std::string& out) {
    ++at_;  // the opening quote
    while (at_ < end_) {
      const char c = *at_++;
      if (c == '"') return true;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ == end_) return false;
      const char escaped = *at_++;
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          out += escaped;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = 0;
          if (!Hex4(code)) return false;
          // A pair of surrogates stands for one character beyond the first 65,536.
          if (code >= 0xD800 && code < 0xDC00) {
            unsigned low = 0;
            if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
            at_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            // Each half carries 10 bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            return false;
          }
          Utf8(code, out);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // Digits from here on, as many as there are; how many.
  int Digits(double* into = nullptr, int* places = nullptr) {
    int count = 0;
    for (; at_ < end_ && *at_ >= '0' && *at_ <= '9'; ++at_, ++count) {
      if (into) *into = *into * 10 + (*at_ - '0');
      if (places) ++*places;
    }
    return count;
  }

  // A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(JsonValue& value) {
    const bool negative = at_ < end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || *at_ < '0' || *at_ > '9') return false;
    double number = 0;
    // A leading zero stands alone: in "01" the 1 is left over, and the caller refuses it.
    if (*at_ == '0')
      ++at_;
    else
      Digits(&number);
    int fraction = 0;
    if (at_ < end_ && *at_ == '.') {
      ++at_;
      // The digits after the point go on building the same number, and their count is taken off
      // the exponent at the end. "12.50" becomes 1250 with fraction 2.
      if (Digits(&number, &fraction) == 0) return false;
    }
    int exponent = 0;
    if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      const bool down = at_ < end_ && *at_ == '-';
      if (at_ < end_ && (*at_ == '-' || *at_ == '+')) ++at_;
      // A double, because a long run of exponent digits would overflow an int before the cap below
      // applies.
      double written = 0;
      if (Digits(&written) == 0) return false;
      // Beyond any double either way: infinite or zero.
      exponent = static_cast<int>(std::min(written, 1000.0)) * (down ? -1 : 1);
    }
    value.kind = JsonValue::Kind::kNumber;
    // For -1.25e3 the number is 125, fraction 2 and exponent 3, so 125 * 10^1 gives -1250. An
    // overflow such as 1e999 is refused on the next line.
    value.number = (negative ? -number : number) * std::pow(10.0, exponent - fraction);
    return std::isfinite(value.number);
  }

  const char* at_;
  const char* end_;
};

}  // namespace

// The result points into members, so it is valid only while this value lives and its members are
// not changed. A value that is no object has no members and gives nullptr.
const JsonValue* JsonValue::Member(const std::string& name) const {
  const JsonValue* found = nullptr;
  for (const auto& [key, value] : members)
    if (key == name) found = &value;
  return found;
}

std::string JsonValue::Text(const std::string& name) const {
  const JsonValue* member = Member(name);
  return member && member->kind == Kind::kString ? member->text : "";
}

// Judged by value and not by spelling: 1e3 is the whole number 1000, 2.5 gives nullopt. Both
// bounds are included.
std::optional<long long> JsonValue::Whole(const std::string& name, long long least,
                                          long long most) const {
  const JsonValue* member = Member(name);
  if (!member || member->kind != Kind::kNumber || member->number != std::floor(member->number) ||
      member->number < static_cast<double>(least) || member->number > static_cast<double>(most))
    return std::nullopt;
  return static_cast<long long>(member->number);
}

std::optional<JsonValue> ParseJson(const std::string& text) {
  JsonValue value;
  if (!Reader(text).Document(value)) return std::nullopt;
  return value;
}
