// The instructions page of the title screen, read from data/instructions.txt.
#pragma once

void LoadInstructions();
void DrawInstructions();
