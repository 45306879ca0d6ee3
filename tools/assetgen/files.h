// Output files: folder creation and failing loudly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stops the generator with the message and a non-zero exit status.
[[noreturn]] void Fail(const std::string& message);
// Creates the folder that will hold the file, if missing.
void MakeParentFolder(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
