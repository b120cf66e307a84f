// Message, Question, Choice, Wait and Debug.
#include <tdr/script/gss.h>
#include <tdr/script/listinfo.h>

#include "process_state.h"
#include "prompts.h"
#include "resource.h"
#include "wait_box.h"

#include <cstring>
#include <strings.h>

namespace {
constexpr std::size_t question_function_field = 32;
constexpr std::size_t choice_function_field = 16;
constexpr std::size_t caption_field = 128;
} // namespace

int GSS::DoMessage()
{
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    script_ui::ShowInfo(token);
    return CharCheck(')');
}

int GSS::DoQuestion()
{
    if (!CharCheck('(')) return 0;
    std::string question;
    if (!ReadTextOrIni(question)) return 0;
    std::string yes_function, no_function;
    bool has_no = false;
    if (!ReadBranches(yes_function, no_function, has_no, question_function_field)) return 0;
    if (script_ui::AskYesNo(question))
        Read(yes_function.c_str());
    else if (has_no)
        Read(no_function.c_str());
    return has_no ? CharCheck(')') : 1;
}

int GSS::DoChoice()
{
    ListInfo list;
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    if (std::strlen(token) >= caption_field) return ParseError("Caption too long:", token, fp.GetLineNumber());
    list.SetCaption(token);
    NextToken();
    if (stopped) return 0;
    if (std::strcmp(token, ")") != 0) {
        if (strcasecmp(token, "MANY") == 0)
            list.SetNumber(1);
        else if (strcasecmp(token, "ONE") != 0)
            return ParseError("Unknown choice type (must be ONE or MANY):", token, fp.GetLineNumber());
        NextToken();
        if (stopped) return 0;
        if (std::strcmp(token, ")") != 0) {
            if (strcasecmp(token, "REQUIRED") == 0)
                list.SetRequired(1);
            else if (strcasecmp(token, "OPTIONAL") != 0)
                return ParseError("Unknown requirement type (must be REQUIRED or OPTIONAL):", token,
                                  fp.GetLineNumber());
            if (!CharCheck(')')) return 0;
        }
    }
    if (!CharCheck('{')) return 0;
    for (;;) {
        NextToken();
        if (stopped) return 0;
        if (std::strcmp(token, "}") == 0) break;
        if (std::strcmp(token, "\"") != 0)
            return ParseError("Missing quotation mark on option", token, fp.GetLineNumber());
        if (!GetString()) return 0;
        const std::string text = token;
        NextToken();
        if (stopped) return 0;
        if (std::strcmp(token, "\"") == 0)
            return ParseError("Missing label (or label in quotes?)", token, fp.GetLineNumber());
        if (std::strlen(token) >= choice_function_field)
            return ParseError("Function name too long:", token, fp.GetLineNumber());
        list.AddInfo(text.c_str(), token);
    }
    const INT_PTR result = DialogBoxParamA(script_state::Module(), MAKEINTRESOURCEA(IDD_CHOICE), nullptr, DlgFnList,
                                           reinterpret_cast<LPARAM>(&list));
    if (result != 1) {
        stopped = 1;
        return 1;
    }
    for (int i = 0; i < list.GetCount() && !stopped; ++i)
        if (list.GetInfo(i).chosen) Read(list.GetInfo(i).function);
    return 1;
}

int GSS::DoWait()
{
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    if (token[0]) {
        if (wait_box)
            wait_box->SetText(token);
        else
            wait_box = new WaitBox(owner, token);
    } else if (wait_box) {
        wait_box->Close();
        delete wait_box;
        wait_box = nullptr;
    }
    return CharCheck(')');
}

int GSS::DoDebug()
{
    if (!CharCheck('(')) return 0;
    NextToken();
    if (stopped) return 0;
    if (std::strcmp(token, "\"") != 0) {
        script_state::StepMode() = !script_state::StepMode();
        return 1;
    }
    if (!GetString()) return 0;
    std::string text = "----------[ ";
    text += token;
    text += " ]---------\n\nfile ";
    text += ScriptName();
    text += " line ";
    text += std::to_string(fp.GetLineNumber());
    text += "\n\nCurrent dest: ";
    text += dest;
    text += "\nCurrent Source: ";
    text += source;
    text += "\n\nFlags:\n";
    text += flags.Listing();
    script_ui::ShowInfo(text);
    return CharCheck(')');
}
