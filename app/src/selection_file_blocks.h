#pragma once
// The nine lines a selection file holds for each result of the list, written from the list's
// rows and read back into new list entries.

#include "selection_file_text.h"

#include <windows.h>

#include <string>

// The block of a grid row (1-based), nine lines with their CR LF; empty when the row shows no
// result.
std::string ResultBlock(int row);

// Reads `count` blocks into the selection list, finding each pump in the current catalog.
// Pumps that are missing are said and leave the list shorter (count goes down with them). True
// when the file ended before the blocks did.
bool ReadResultBlocks(HWND owner, selection_file_text::line_cursor& lines, int& count);
