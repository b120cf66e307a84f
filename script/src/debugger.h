#pragma once
// The Script Debugger that step mode shows before each command.

#include <tdr/script/gss.h>

class ScriptDebugger {
public:
    enum result : int { function_ended = 1001, stop = 1002, run = 1003, failed = -1 };
    // Shows the debugger on the interpreter's next command; one of the results above.
    static int Step(GSS& gss);
    // Reads the next command and looks it up.
    static keys Advance(GSS& gss);
    // Runs the command read last; false when it ended the function.
    static bool Execute(GSS& gss, keys key);
};
