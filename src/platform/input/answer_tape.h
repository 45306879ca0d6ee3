// The answers the game got to its input and clock questions, kept compactly in the order they
// were asked. Most answers are the expected one (no key hit, the mouse where it was), so only
// the others are written, each with the count of expected answers before it, as the difference
// from the expected value; the whole is then deflated. The player's question tells which answer
// is expected, so the tape never names the questions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform_internal {

enum class Question : std::uint8_t {
  kKeyHit,       // expected: 0
  kKeyDown,      // expected: that key's last answer
  kChar,         // expected: 0
  kMouseX,       // expected: the last answer
  kMouseY,       // expected: the last answer
  kMouseButton,  // expected: that button's last answer
  kClose,        // expected: 0
  kTermination,  // expected: 0
  kClock,        // expected: the last reading
};

class AnswerTape {
 public:
  // Recording.
  void Record(Question question, int key, int answer);
  // The tape so far, deflated; the recording may go on.
  std::string Packed() const;

  // Playback from Packed's bytes; false when they are no tape, or do not hold exactly the answers
  // they count.
  bool Unpack(const std::string& packed);
  // Playback: the answers the tape holds.
  std::uint32_t Total() const { return total_; }
  // The next answer for the question; false when the tape has run out.
  bool Next(Question question, int key, int& answer);
  // Every answer was taken, no more.
  bool FullyRead() const {
    return !ranOut_ && answers_ == total_ && expectedLeft_ == 0 && position_ == bytes_.size();
  }
  // The last answer the question got (the expected one where that is the last answer).
  int Last(Question question, int key) { return Expected(question, key); }

  std::size_t Size() const { return bytes_.size(); }

 private:
  int& Expected(Question question, int key);
  void WriteNumber(std::uint32_t value);
  bool ReadNumber(std::uint32_t& value);

  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  std::uint32_t expectedLeft_ = 0;  // recording: expected answers not yet written
  std::uint32_t answers_ = 0;       // recorded, or played back so far
  std::uint32_t total_ = 0;         // playback: the answers the tape holds
  bool ranOut_ = false;
  std::array<int, 256> keysDown_{};
  std::array<int, 4> buttons_{};
  int mouseX_ = 0, mouseY_ = 0, clock_ = 0;
  int zero_ = 0;
};

}  // namespace platform_internal
