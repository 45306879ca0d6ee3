/*
 * Saves byte buffers to disk, creating the folder first and ending the process on an error, so
 * callers have no result to check.
 */
#include "files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

void Fail(const std::string& message) {
  std::fprintf(stderr, "assetgen: %s\n", message.c_str());
  std::exit(1);
}

void MakeParentFolder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder to create.
  if (parent.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error) Fail("cannot create " + parent.string() + ": " + error.message());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  MakeParentFolder(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so the check below covers opening, writing and flushing.
  out.close();
  if (!out) Fail("cannot write " + path);
}
