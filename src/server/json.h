// The little JSON the service writes (it reads none).
#pragma once

#include <string>

// A JSON string, quoted, with what must be escaped escaped.
std::string Quoted(const std::string& text);
