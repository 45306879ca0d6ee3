#include "platform/input/answer_tape.h"

#include <zlib.h>

namespace platform_internal {

namespace {

// No game comes near this many bytes of answers (a few a frame); a tape that claims more is
// refused before anything is allocated.
constexpr std::uint32_t kMaxTapeBytes = 64u << 20;
// Nor near this many answers (some ten a frame: days of play); a tape that claims more, whose
// expected answers alone could keep a game going for ever, is refused.
constexpr std::uint32_t kMaxAnswers = 1u << 28;

std::uint32_t ZigZag(std::uint32_t difference) {
  return (difference << 1) ^ (0u - (difference >> 31));
}
std::uint32_t UnZigZag(std::uint32_t coded) {
  return (coded >> 1) ^ (0u - (coded & 1u));
}

// Seven bits a byte, the lowest first; the top bit says that more follow.
void AppendNumber(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<std::uint8_t>(value));
}

// The number at `position`, which moves past it; false when the bytes end first or it is longer
// than five bytes.
bool ReadNumberAt(const std::vector<std::uint8_t>& bytes, std::size_t& position,
                  std::uint32_t& value) {
  value = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (position == bytes.size()) return false;
    const std::uint8_t byte = bytes[position++];
    value |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// Whether the bytes hold exactly `total` answers, every number whole: the count of expected
// answers first, then each written answer with the count after it.
bool HoldsAnswers(const std::vector<std::uint8_t>& bytes, std::uint32_t total) {
  std::size_t position = 0;
  std::uint32_t expected = 0, difference = 0;
  if (!ReadNumberAt(bytes, position, expected)) return false;
  std::uint64_t answers = expected;
  while (answers <= total && position < bytes.size()) {
    if (!ReadNumberAt(bytes, position, difference) || !ReadNumberAt(bytes, position, expected))
      return false;
    answers += 1 + static_cast<std::uint64_t>(expected);
  }
  return answers == total && position == bytes.size();
}

}  // namespace

int& AnswerTape::Expected(Question question, int key) {
  switch (question) {
    case Question::kKeyDown:
      return keysDown_[static_cast<std::size_t>(key) & 255];
    case Question::kMouseX:
      return mouseX_;
    case Question::kMouseY:
      return mouseY_;
    case Question::kMouseButton:
      return buttons_[static_cast<std::size_t>(key) & 3];
    case Question::kClock:
      return clock_;
    default:
      zero_ = 0;
      return zero_;
  }
}

void AnswerTape::WriteNumber(std::uint32_t value) {
  AppendNumber(bytes_, value);
}

bool AnswerTape::ReadNumber(std::uint32_t& value) {
  return ReadNumberAt(bytes_, position_, value);
}

void AnswerTape::Record(Question question, int key, int answer) {
  if (answers_ == kMaxAnswers) return;  // the rest of such a game is not kept
  ++answers_;
  int& expected = Expected(question, key);
  if (answer == expected) {
    ++expectedLeft_;
    return;
  }
  WriteNumber(expectedLeft_);
  WriteNumber(ZigZag(static_cast<std::uint32_t>(answer) - static_cast<std::uint32_t>(expected)));
  expectedLeft_ = 0;
  expected = answer;
}

std::string AnswerTape::Packed() const {
  std::vector<std::uint8_t> whole = bytes_;
  // The expected answers after the last written one end the tape.
  AppendNumber(whole, expectedLeft_);
  uLongf packedSize = compressBound(whole.size());
  // The size unpacked and the count of answers, then the deflated bytes.
  std::string packed(8 + packedSize, '\0');
  const auto size = static_cast<std::uint32_t>(whole.size());
  for (int i = 0; i < 4; ++i) {
    packed[i] = static_cast<char>(size >> (8 * i));
    packed[4 + i] = static_cast<char>(answers_ >> (8 * i));
  }
  compress2(reinterpret_cast<Bytef*>(packed.data() + 8), &packedSize, whole.data(), whole.size(),
            Z_BEST_COMPRESSION);
  packed.resize(8 + packedSize);
  return packed;
}

bool AnswerTape::Unpack(const std::string& packed) {
  *this = AnswerTape{};
  if (packed.size() < 8) return false;
  std::uint32_t size = 0, total = 0;
  for (int i = 0; i < 4; ++i) {
    size |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(packed[i])) << (8 * i);
    total |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(packed[4 + i])) << (8 * i);
  }
  if (size == 0 || size > kMaxTapeBytes || total > kMaxAnswers) return false;
  bytes_.resize(size);
  uLongf unpackedSize = size;
  const int status =
      uncompress(bytes_.data(), &unpackedSize, reinterpret_cast<const Bytef*>(packed.data() + 8),
                 packed.size() - 8);
  // Checked through once here, so that a tape taken is played to its end or ended by the game.
  if (status != Z_OK || unpackedSize != size || !HoldsAnswers(bytes_, total) ||
      !ReadNumber(expectedLeft_)) {
    *this = AnswerTape{};
    return false;
  }
  total_ = total;
  return true;
}

bool AnswerTape::Next(Question question, int key, int& answer) {
  int& expected = Expected(question, key);
  if (ranOut_ || answers_ == total_) {
    ranOut_ = true;
    return false;
  }
  ++answers_;
  if (expectedLeft_ > 0) {
    --expectedLeft_;
    answer = expected;
    return true;
  }
  std::uint32_t difference = 0;
  // Every written answer is followed by the count of expected answers after it.
  if (!ReadNumber(difference) || !ReadNumber(expectedLeft_)) {
    ranOut_ = true;
    return false;
  }
  expected = static_cast<int>(static_cast<std::uint32_t>(expected) + UnZigZag(difference));
  answer = expected;
  return true;
}

}  // namespace platform_internal
