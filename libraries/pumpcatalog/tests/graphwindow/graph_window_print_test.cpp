// Printing and mailing from the graph window through its own commands, for real on the run's PDF
// queue and through the tests' mail program; the pump information sheet the window opens.
#include "graph_window_fixture.h"

#include <tdr/pumpcatalog/graphwindow/pump_info_ids.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/testing/print_queue.h>

#include <gtest/gtest.h>

#include <prsht.h>

#include <fstream>
#include <iterator>

namespace graph_window_print_test {

using namespace graph_window_fixture;

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void use_texts(CPumpSelection& criteria, const char* table)
{
    ASSERT_TRUE(criteria.get_language()->LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/printing/" + table));
    criteria.get_language()->SetLanguage(9, 1);
}

// A graph window whose print job prints on the run's PDF queue, with a title block in the ini.
struct print_run : graph_run {
    print_run()
    {
        OverrideIniFilePath(ini.c_str());
        tdr::testing::use_pdf_queue(ini);
        tdr::utility::ini::write("ID", "Company", "Acme Engineering", ini.c_str());
        tdr::utility::ini::write("ID", "Name", "R. Tester", ini.c_str());
        owner.GetPrinter().UsePdfPrinter();
    }
    ~print_run() { OverrideIniFilePath(nullptr); }

    // The command as the menu sends it; the print options are answered with OK, or Cancel.
    void print(int command, bool ok = true)
    {
        then([this, command] { this->command(command); });
        when_dialog(nullptr, [ok, this](HWND dialog) {
            options_caption = [dialog] {
                char text[128] = "";
                GetWindowTextA(dialog, text, sizeof text);
                return std::string(text);
            }();
            pdf_choice = IsDlgButtonChecked(dialog, IDC_PRINT_PDF) == BST_CHECKED;
            SendMessageA(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        close_when_done();
    }
    // Whatever the print job would show instead of printing quietly is a failure.
    void close_when_done() { then(close_step()); }
    std::function<void()> close_step()
    {
        return [this] {
            if (const HWND box = find_dialog()) {
                char text[256] = "";
                GetWindowTextA(box, text, sizeof text);
                ADD_FAILURE() << "a message box while printing: " << text;
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                steps::queue().again(close_step());
                return;
            }
            command(IDCANCEL);
        };
    }

    std::string options_caption;
    bool pdf_choice = false;
};

// Commands 200 and 201 through the base Print: one page on the PDF queue holding the pump's size
// and type and the title block of the ini, read back after the test program by pdf_expect.sh.
TEST(GraphWindowPrinting, DataSheetAndEnlargedGraphPrintOnThePdfQueue)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    const std::string size = s.pump->props.size;
    const std::string type = s.pump->props.mfg_type;
    ASSERT_FALSE(size.empty());
    ASSERT_FALSE(type.empty());
    const struct {
        int command;
        const char* table;
        const char* name;
        const char* caption; // text 282 or 363 of the table
        std::vector<std::string> texts;
    } cases[] = {
        {IDM_GRAPH_PRINT_SHEET, "data_sheet_texts.dat", "graph_window_data_sheet", "Pump Data",
         {"Size: " + size, "Type: " + type, "Acme Engineering", "R. Tester"}},
        {IDM_GRAPH_PRINT_GRAPH, "report_texts.dat", "graph_window_enlarged_graph", "",
         {"Pump: " + size, type + " - ", "Company: Acme Engineering", "Name: R. Tester"}},
    };
    for (const auto& c : cases) {
        use_texts(*s.criteria, c.table);
        const std::string pdf = tdr::testing::print_output(std::string(c.name) + ".pdf");
        DeleteFileA(pdf.c_str());
        print_run g;
        g.owner.GetPrinter().SetPdfFile(pdf.c_str());
        g.print(c.command);
        g.run(*s.pump, *s.options, s.catalog, s.criteria);
        EXPECT_TRUE(g.pdf_choice) << c.name;
        if (c.caption[0] != '\0') {
            EXPECT_EQ(g.options_caption, c.caption) << c.name;
        }
        EXPECT_TRUE(file_exists(pdf)) << c.name << ": nothing printed";
        tdr::testing::expect_printed(c.name, 1, c.texts);
    }
}

// The tests' mail program, registered as the default client while a test runs; it writes what
// it was handed into the record file.
class mail_client {
public:
    explicit mail_client(const std::string& record_file)
    {
        SetEnvironmentVariableA("VORTANO_MAIL_RECORD", record_file.c_str());
        SetEnvironmentVariableA("VORTANO_MAIL_RESULT", "0");
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, clients);
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, clients, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        set_text(key, nullptr, "Test Mail");
        HKEY client = nullptr;
        EXPECT_EQ(RegCreateKeyExA(key, "Test Mail", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &client, nullptr),
                  ERROR_SUCCESS);
        set_text(client, "DLLPath", std::string(UTILITY_MAIL_PROVIDER_DIR) + "/mailprov.dll");
        RegCloseKey(client);
        RegCloseKey(key);
    }
    ~mail_client()
    {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, clients);
        SetEnvironmentVariableA("VORTANO_MAIL_RECORD", nullptr);
        SetEnvironmentVariableA("VORTANO_MAIL_RESULT", nullptr);
    }
    mail_client(const mail_client&) = delete;
    mail_client& operator=(const mail_client&) = delete;

private:
    static void set_text(HKEY key, const char* name, const std::string& value)
    {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    }
    static constexpr const char* clients = "Software\\Clients\\Mail";
};

// The attachment of a record line "file=PATH|NAME|-1|HEAD|SIZE".
struct mailed_file {
    std::string path, name, head;
    long size = -1;
};

std::vector<mailed_file> mailed_files(const std::string& record)
{
    std::vector<mailed_file> files;
    std::size_t at = 0;
    while ((at = record.find("\nfile=", at)) != std::string::npos) {
        at += 6;
        const std::string line = record.substr(at, record.find('\n', at) - at);
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            fields.push_back(line.substr(from, bar - from));
        fields.push_back(line.substr(from));
        if (fields.size() == 5) files.push_back({fields[0], fields[1], fields[3], std::stol(fields[4])});
    }
    return files;
}

// 214 and 215 print into a mail file of the pump's name and hand the whole PDF to the mail
// program, which is then deleted; cancelling the print options mails nothing and leaves no mail
// pending for the next printout.
TEST(GraphWindowPrinting, MailCommandsHandThePrintedPdfToTheMailProgram)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    use_texts(*s.criteria, "data_sheet_texts.dat");
    const struct {
        int command;
        const char* ending;
    } cases[] = {{IDM_GRAPH_MAIL_SHEET, " DATA SHEET.PDF"}, {IDM_GRAPH_MAIL_GRAPH, " GRAPH.PDF"}};
    for (const auto& c : cases) {
        print_run g;
        const std::string record = g.folder.file("mail.txt");
        mail_client client(record);
        g.print(c.command);
        g.run(*s.pump, *s.options, s.catalog, s.criteria);
        const auto files = mailed_files(read_file(record));
        ASSERT_EQ(files.size(), 1u) << c.command << ": " << read_file(record);
        const mailed_file& f = files.front();
        EXPECT_EQ(f.head.substr(0, 5), "%PDF-") << c.command;
        EXPECT_GT(f.size, 1000) << c.command;
        ASSERT_GE(f.name.size(), std::strlen(c.ending));
        EXPECT_EQ(f.name.substr(f.name.size() - std::strlen(c.ending)), c.ending) << f.name;
        EXPECT_NE(f.name.find(s.pump->props.size), std::string::npos) << f.name;
        EXPECT_NE(f.name.find(s.pump->props.mfg_type), std::string::npos) << f.name;
        EXPECT_FALSE(file_exists(f.path)) << "the mail file goes once mailed";
        EXPECT_TRUE(g.owner.GetPrinter().get_pdf_file().empty());

        print_run cancelled;
        const std::string none = cancelled.folder.file("mail.txt");
        mail_client second(none);
        cancelled.print(c.command, false);
        cancelled.run(*s.pump, *s.options, s.catalog, s.criteria);
        EXPECT_FALSE(file_exists(none)) << c.command << ": mailed after Cancel";
        EXPECT_EQ(cancelled.owner.GetPrinter().mail_after_printing, 0) << c.command;
        EXPECT_TRUE(cancelled.owner.GetPrinter().get_pdf_file().empty()) << c.command;
    }
}

// Design notes (190), 1039 and 1227 open the information sheet over the window on pages 1, 2 and
// 3, about the window's pump; the sheet's help reaches the window's help.
TEST(GraphWindowPumpInfo, CommandsOpenTheSheetOnTheirPages)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    const struct {
        int command;
        int page;
        int help_topic;
    } cases[] = {{IDM_GRAPH_DESIGN_NOTES, 0, IDD_PUMP_CURVE_DATA},
                 {1039, 1, IDD_PUMP_CATALOG_DATA},
                 {1227, 2, IDD_NOTES_AND_WARNINGS}};
    for (const auto& c : cases) {
        graph_run g;
        int page = -1;
        HWND sheet_owner = nullptr;
        std::string pump_field;
        HWND window = nullptr;
        g.then([&] {
            window = g.window();
            g.command(c.command);
        });
        when_dialog(nullptr, [&](HWND sheet) {
            sheet_owner = GetWindow(sheet, GW_OWNER);
            const HWND current = PropSheet_GetCurrentPageHwnd(sheet);
            page = PropSheet_HwndToIndex(sheet, current);
            char text[128] = "";
            GetDlgItemTextA(current, IDC_INFO_PUMP, text, sizeof text);
            pump_field = text;
            PropSheet_PressButton(sheet, PSBTN_HELP);
            PropSheet_PressButton(sheet, PSBTN_CANCEL);
        });
        g.then([&] { g.command(IDCANCEL); });
        g.run(*s.pump, *s.options, s.catalog, s.criteria);
        EXPECT_EQ(page, c.page) << c.command;
        EXPECT_EQ(sheet_owner, window) << c.command;
        EXPECT_EQ(pump_field.substr(0, s.pump->props.size.size()), s.pump->props.size) << c.command;
        EXPECT_EQ(g.help_topics, std::vector<int>{c.help_topic}) << c.command;
    }
}

} // namespace

} // namespace graph_window_print_test
