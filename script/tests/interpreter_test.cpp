// The run loop, the command table and the script errors.
#include "script_fixture.h"

#include <type_traits>

namespace interpreter_test {

using namespace script_test;

static_assert(!std::is_copy_constructible<GSS>::value && !std::is_copy_assignable<GSS>::value,
              "an interpreter owns its reader and its window");

class Interpreter : public ScriptTest {};

TEST_F(Interpreter, EachScriptErrorShowsItsTextOnce)
{
    struct Case {
        const char* body;  // the script
        std::string text;  // text and detail
        int line;
    };
    const std::string long_text(300, 'x');
    const Case cases[] = {
        {"start() { }", "Error locating function main", 0},
        {"main() {\n Bogus(\"x\")\n}", "Unrecognized or illegal keyword Bogus", 2},
        {"main() {\n Unzip(\"a.zip\")\n}", "Unrecognized or illegal keyword Unzip", 2},
        {"main() {\n {\n}", "Unrecognized or illegal keyword {", 2},
        {"main() {\n >\n}", "Unrecognized or illegal keyword >", 2},
        {"main() {\n MkDir \"x\")\n}", "Expected (, found \"", 2},
        {"main() {\n MkDir(\"x\"\n}", "Expected ), found }", 3},
        {"main() {\n < open\n comment\n}", "End of file found in a comment.", 2},
        {"main() {\n SetDest(Setup)\n}", "Unrecognized value Setup", 2},
        {"main() {\n Set(flag MAYBE)\n}", "Value must be TRUE or FALSE. MAYBE", 2},
        {"main() {\n Launch(prog)\n}", "String or INI keyword expected. prog", 2},
        {"main() {\n Launch(\"x.exe\" \"\" Later)\n}", "Unknown launch type (must be Run or Wait): Later", 2},
        {"main() {\n ReplaceString(\"a.ini\" \"S\" SOME TABLES)\n}",
         "Unknown ReplaceString keyword (must be ALL, INI, or a string): SOME", 2},
        {"main() {\n Call(nowhere)\n}", "Error locating function nowhere", 0},
        {"main() {\n If(flag nowhere)\n}", "", -1},  // a flag never set: nothing runs, no error
        {"main() {\n Question(bad yes)\n}", "String or INI keyword expected. bad", 2},
        {"main() {\n Choice(\"c\" SOME) { \"a\" fa }\n}", "Unknown choice type (must be ONE or MANY): SOME", 2},
        {"main() {\n Choice(\"c\" ONE MAYBE) { \"a\" fa }\n}",
         "Unknown requirement type (must be REQUIRED or OPTIONAL): MAYBE", 2},
        {"main() {\n Choice(\"c\") {\n opt fa }\n}", "Missing quotation mark on option opt", 3},
        {"main() {\n Choice(\"c\") {\n \"a\" \"fa\" }\n}", "Missing label (or label in quotes?) \"", 3},
        {"main() {\n MkDir(\"x\")\n", "Unrecognized or illegal keyword ", 3},
    };
    for (const auto& c : cases) {
        box_watcher watcher;
        run(c.body);
        const auto texts = watcher.texts();
        if (c.line < 0) {
            EXPECT_TRUE(texts.empty()) << c.body;
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << c.body;
        EXPECT_EQ(texts[0], error_text(src("main.gss"), c.text, c.line)) << c.body;
        EXPECT_EQ(watcher.boxes()[0].caption, "Installation");
    }
}

TEST_F(Interpreter, LongStringsAndWordsStopTheScript)
{
    const std::string long_string(300, 'x');
    const std::string long_word(300, 'w');
    struct Case {
        std::string body;
        std::string text;
    };
    const Case cases[] = {
        {"main() {\n Message(\"" + long_string + "\")\n}", "Out of space processing string. Missing close quote?"},
        {"main() {\n Set(" + long_word + " TRUE)\n}", "Word too long: " + long_word.substr(0, 259)},
        {"main() {\n Set(" + std::string(40, 'f') + " TRUE)\n}", "Flag name too long: " + std::string(40, 'f')},
    };
    for (const auto& c : cases) {
        box_watcher watcher;
        run(c.body);
        const auto texts = watcher.texts();
        ASSERT_EQ(texts.size(), 1u) << c.text;
        EXPECT_EQ(texts[0], error_text(src("main.gss"), c.text, 2));
    }
}

TEST_F(Interpreter, MissingScriptNamesThePathGiven)
{
    box_watcher watcher;
    const std::string missing = src("not here.gss");
    run_file(missing);
    ASSERT_EQ(watcher.texts().size(), 1u);
    EXPECT_EQ(watcher.texts()[0], error_text(missing, "Error opening file", 0));
}

TEST_F(Interpreter, CommandNamesMatchInAnyCase)
{
    box_watcher watcher;
    run("MAIN() {\n mkdir(\"a\") MKDIR(\"b\") MkDir(\"c\")\n}");
    EXPECT_TRUE(watcher.texts().empty());
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(exists(dst(name))) << name;
}

TEST_F(Interpreter, CallReturnsToTheCommandAfterIt)
{
    box_watcher watcher;
    run("<a comment (with) \"quotes\" <nested> >\n"
        "main() {\n MkDir(\"one\") Call(later) MkDir(\"one\\three\")\n}\n"
        "later() { MkDir(\"one\\two\") }\n");
    EXPECT_TRUE(watcher.texts().empty());
    EXPECT_TRUE(exists(dst("one\\two")));
    EXPECT_TRUE(exists(dst("one\\three")));  // its parent had to come first
}

TEST_F(Interpreter, AnErrorInACalledFunctionStopsEverything)
{
    box_watcher watcher;
    run("main() { Call(inner) MkDir(\"after\") }\n"
        "inner() { Call(deeper) MkDir(\"inner\") }\n"
        "deeper() { Bogus() Other() }\n");
    ASSERT_EQ(watcher.texts().size(), 1u);
    EXPECT_NE(watcher.texts()[0].find("Bogus"), std::string::npos);
    EXPECT_FALSE(exists(dst("after")));
    EXPECT_FALSE(exists(dst("inner")));
}

TEST_F(Interpreter, EndlessRecursionStopsWithAnError)
{
    box_watcher watcher;
    run("main() { Call(again) }\nagain() { Call(again) }\n");
    ASSERT_EQ(watcher.texts().size(), 1u);
    EXPECT_EQ(watcher.texts()[0], error_text(src("main.gss"), "Function calls nested too deeply: again", 2));
}

TEST_F(Interpreter, StoppedInterpreterRunsNothing)
{
    box_watcher watcher;
    const std::string path = script("driven.gss", "first() { MkDir(\"first\") }\nbad() { Nope() }\nlast() { MkDir(\"last\") }\n");
    GSS gss(nullptr, path.c_str(), 1);
    EXPECT_EQ(gss.Read("first"), 1);
    EXPECT_FALSE(!gss);
    EXPECT_EQ(gss.Read("bad"), 0);
    EXPECT_TRUE(!gss);
    EXPECT_EQ(gss.Read("last"), 0);
    EXPECT_TRUE(exists(dst("first")));
    EXPECT_FALSE(exists(dst("last")));
    EXPECT_EQ(watcher.texts().size(), 1u);
}

TEST_F(Interpreter, EntryPointIsFoundByNameInTheBuiltLibrary)
{
    const std::string dll = win_path(SCRIPT_DLL);
    HMODULE module = LoadLibraryA(dll.c_str());
    ASSERT_NE(module, nullptr);
    using run_fn = void(__cdecl*)(HWND, const char*, int);
    auto run_gss = reinterpret_cast<run_fn>(GetProcAddress(module, "RunGSS"));
    ASSERT_NE(run_gss, nullptr);
    box_watcher watcher;
    const std::string path = script("by_name.gss", "main() { MkDir(\"by name\") }");
    run_gss(nullptr, path.c_str(), 1);
    EXPECT_TRUE(exists(dst("by name")));
    FreeLibrary(module);
}

} // namespace interpreter_test
