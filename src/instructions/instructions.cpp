/*
 * Reads the instructions file into instructionLines, one entry per line, and draws those entries
 * as a page. A failed load leaves its message in the same vector, so drawing needs no error case.
 */
#include "instructions/instructions.h"

#include <memory>
#include <string>
#include <vector>

#include "game/bitmap_text.h"
#include "game/state.h"
#include "platform/graphics.h"
#include "platform/stream.h"

void LoadInstructions() {
  std::unique_ptr<TStream> stream = ReadStream("data\\instructions.txt");
  if (!stream) {
    instructionLines = {"INSTRCTIONS.TXT NOT FOUND!"};
    return;
  }
  std::vector<std::string> lines;
  try {
    while (!stream->Eof()) {
      // The entry exists before its line is read, so a failed read still leaves an entry 0.
      lines.emplace_back();
      lines.back() = stream->ReadLine();
    }
  } catch (const TStreamReadException&) {
    // Only entry 0 is replaced; lines read before the failure stay below it.
    lines[0] = "ERROR IN READING INSTRUCTIONS.TXT!";
  }
  stream->Close();
  instructionLines = std::move(lines);
}

void DrawInstructions() {
  SetColor(150, 50, 255);
  DrawBitmapText("** INSTRUCTIONS **", 230, 150, 1.25f);
  SetColor(200, 100, 250);
  const int count = static_cast<int>(instructionLines.size());
  // Rows are 10 apart: entry 3 is at y 200.
  for (int i = 0; i < count; ++i) DrawBitmapText(instructionLines[i], 50, 170 + 10 * i, 1.0f);
}
