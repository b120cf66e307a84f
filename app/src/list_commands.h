#pragma once
// The selection list's Graph (1, 44) and Delete (45) commands.

// Handles the command; returns 1.
int OnListGraphOrDelete(int command);
