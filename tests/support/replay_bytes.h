// Replay files and answer tapes made byte by byte, as a forger would make them.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace replay_bytes {

// The bytes with the last four made the checksum of the others again.
inline std::string Resealed(std::string bytes) {
  const std::size_t body = bytes.size() - 4;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(body)));
  for (int i = 0; i < 4; ++i) bytes[body + i] = static_cast<char>(crc >> (8 * i));
  return bytes;
}

inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A tape as TakeRecording gives it, of the unpacked bytes given, whose header claims `count`
// answers.
inline std::string Tape(const std::string& unpacked, std::uint32_t count) {
  uLongf size = compressBound(unpacked.size());
  std::string packed(8 + size, '\0');
  PutU32(packed, 0, static_cast<std::uint32_t>(unpacked.size()));
  PutU32(packed, 4, count);
  compress(reinterpret_cast<Bytef*>(packed.data() + 8), &size,
           reinterpret_cast<const Bytef*>(unpacked.data()), unpacked.size());
  packed.resize(8 + size);
  return packed;
}

// A number of the tape: seven bits a byte, the lowest first.
inline std::string TapeNumber(std::uint32_t value) {
  std::string bytes;
  for (; value >= 0x80; value >>= 7) bytes.push_back(static_cast<char>((value & 0x7f) | 0x80));
  bytes.push_back(static_cast<char>(value));
  return bytes;
}

// A tape of `answers` answers, each the one expected (no key, the pointer where it was, the clock
// standing still).
inline std::string ExpectedAnswers(std::uint32_t answers) {
  return Tape(TapeNumber(answers), answers);
}

}  // namespace replay_bytes
