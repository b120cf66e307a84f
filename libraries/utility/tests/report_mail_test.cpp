// Mailing a report through a mail program of the tests' own (testdll/mail_provider.cpp),
// registered as the default mail client while a test runs.

#include "tdr/utility/print_job.h"

#include "fake_language.h"
#include "message_box_watcher.h"
#include "tdr/utility/folders.h"
#include "tdr/utility/testing/print_queue.h"
#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace report_mail_test {

namespace {

using tdr::testing::scratch_folder;

// The fixture deletes this whole tree under HKEY_LOCAL_MACHINE before and after each test, so mail
// clients registered there outside the tests are lost too.
const char* const clients = "Software\\Clients\\Mail";

// A file that cannot be opened reads as an empty string, which the tests take as the sign that no
// mail was recorded.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A null name writes the key's default value. The size counts the terminating NUL, as registry
// strings are stored with it.
void set_text(HKEY key, const char* name, const std::string& value, DWORD type = REG_SZ)
{
    RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
}

// The tests and the mail program talk through the environment: one variable names the file it
// records a mail in, the other holds the answer it gives. Both are set before a test body runs,
// and a test changes the answer by setting the variable again.
class ReportMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        OverrideIniFilePath(scratch.file("orva.ini").c_str());
        SetEnvironmentVariableA("VORTANO_MAIL_RECORD", record.c_str());
        SetEnvironmentVariableA("VORTANO_MAIL_RESULT", "0");
        // A client left behind by a run that broke off would spoil the case that expects none to
        // be registered.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, clients);
    }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, clients);
        SetEnvironmentVariableA("VORTANO_MAIL_RECORD", nullptr);
        SetEnvironmentVariableA("VORTANO_MAIL_RESULT", nullptr);
        OverrideIniFilePath(nullptr);
    }
    // The default client "Test Mail" whose library lies where DLLPath says.
    void register_client(const std::string& dll_path, DWORD type = REG_SZ)
    {
        // May be called again within a test: creating an existing key opens it, and the new
        // DLLPath replaces the old one. A failed assertion leaves only this helper, not the test
        // that called it.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, clients, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        // The default value names the client, and the subkey of that same name holds its library
        // path, so the two texts must agree.
        set_text(key, nullptr, "Test Mail");
        HKEY client = nullptr;
        ASSERT_EQ(RegCreateKeyExA(key, "Test Mail", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &client, nullptr), ERROR_SUCCESS);
        set_text(client, "DLLPath", dll_path, type);
        RegCloseKey(client);
        RegCloseKey(key);
    }
    std::string provider() const { return std::string(UTILITY_MAIL_PROVIDER_DIR) + "/mailprov.dll"; }
    // The default content is 22 bytes long, 16 in the first line and 6 in the second, a number the
    // attachment test expects back.
    std::string report(const std::string& content = "%PDF-1.4 report\n%%EOF\n")
    {
        const std::string path = scratch.file("report.pdf");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Must stay ahead of the record path, whose initializer calls it: members are initialized in
    // the order of their declaration.
    scratch_folder scratch;
    std::string record = scratch.file("mail.txt");
    // Text 304 equals the name given to the watchers, and 352 is the pattern of the expected
    // messages: "No Client" becomes "Mail failed: No Client".
    fake_language language{{{304, "Mail"}, {352, "Mail failed: %s"}}};
};

TEST_F(ReportMail, HandsTheAttachmentToTheMailProgramsDialog)
{
    register_client(provider());
    const std::string pdf = report();
    message_box_watcher watcher("Mail");
    EXPECT_EQ(CPrintJob::MailReport(nullptr, pdf.c_str(), "Sheet.PDF", "Pump", "See attached", "a@b.example", "Al"), 1);
    const std::string sent = read_file(record);
    EXPECT_NE(sent.find("flags=9\n"), std::string::npos) << sent; // logon dialog and message dialog
    EXPECT_NE(sent.find("session=0\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("subject=Pump\nnote=See attached\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("recipients=1\nrecipient=1|SMTP:a@b.example|Al\n"), std::string::npos) << sent;
    // The line ends with the first eight bytes of the attachment and its length of 22, so the mail
    // program could read the whole file during the call.
    EXPECT_NE(sent.find("files=1\nfile=" + pdf + "|Sheet.PDF|-1|%PDF-1.4|22\n"), std::string::npos) << sent;
    EXPECT_TRUE(watcher.texts().empty());
}

TEST_F(ReportMail, AddressesGetTheSmtpPrefixUnlessTheyHaveItInAnyCase)
{
    register_client(provider());
    const struct {
        const char* address;
        const char* sent;
    } cases[] = {{"x@y.example", "SMTP:x@y.example"}, {"smtp:x@y.example", "smtp:x@y.example"},
                 {"SmTp:x@y.example", "SmTp:x@y.example"}, {"SMTPx@y.example", "SMTP:SMTPx@y.example"}};
    for (const auto& c : cases) {
        ASSERT_EQ(CPrintJob::MailReport(nullptr, nullptr, nullptr, nullptr, nullptr, c.address, nullptr), 1);
        EXPECT_NE(read_file(record).find(std::string("recipient=1|") + c.sent + "|(none)\n"), std::string::npos) << c.address;
    }
    // Without an address the mail still goes out, with no recipient at all rather than an empty
    // one.
    ASSERT_EQ(CPrintJob::MailReport(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_NE(read_file(record).find("recipients=0\nfiles=0\n"), std::string::npos) << read_file(record);
}

// Answers 0 and 1 both give the result 1 without a message. The other answers tried give 0 and one
// message that ends in the answer's number.
TEST_F(ReportMail, AnswersOfTheMailProgram)
{
    register_client(provider());
    const struct {
        const char* answer;
        int result;
        const char* message; // nullptr: none
    } cases[] = {
        {"0", 1, nullptr},
        {"1", 1, nullptr}, // the user cancelled
        {"3", 0, "Mail failed: Can't send: 3"}, // a logon failure is not a sent mail
        {"2", 0, "Mail failed: Can't send: 2"},
        {"11", 0, "Mail failed: Can't send: 11"},
    };
    for (const auto& c : cases) {
        SetEnvironmentVariableA("VORTANO_MAIL_RESULT", c.answer);
        // A new watcher for each answer keeps the messages of earlier rounds out, and it has to
        // exist before the call that may show one.
        message_box_watcher watcher("Mail");
        EXPECT_EQ(CPrintJob::MailReport(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), c.result) << c.answer;
        // Leaves time for a message to be noticed. Without the wait, an empty list would prove
        // little.
        Sleep(200);
        const auto texts = watcher.texts();
        if (c.message == nullptr) {
            EXPECT_TRUE(texts.empty()) << c.answer;
        } else {
            ASSERT_EQ(texts.size(), 1u) << c.answer;
            EXPECT_EQ(texts[0], c.message);
        }
    }
}

TEST_F(ReportMail, TheClientAndItsLibraryComeFromTheRegistry)
{
    {
        message_box_watcher watcher("Mail");
        // SetUp removed the clients tree and nothing is registered yet, so the search ends before
        // any library is looked for.
        EXPECT_EQ(CPrintJob::MailReport(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        Sleep(200);
        ASSERT_EQ(watcher.texts().size(), 1u);
        EXPECT_EQ(watcher.texts()[0], "Mail failed: No Client");
    }
    {
        // The library's folder through an environment variable.
        SetEnvironmentVariableA("VORTANO_MAIL_DIR", UTILITY_MAIL_PROVIDER_DIR);
        // The variable is expanded only because the value's type is REG_EXPAND_SZ. The subject
        // "expanded" then shows that the record stems from this call.
        register_client("%VORTANO_MAIL_DIR%\\mailprov.dll", REG_EXPAND_SZ);
        EXPECT_EQ(CPrintJob::MailReport(nullptr, nullptr, nullptr, "expanded", nullptr, nullptr, nullptr), 1);
        EXPECT_NE(read_file(record).find("subject=expanded\n"), std::string::npos);
    }
    {
        // A relative path would load whatever lies in the current folder: refused.
        register_client("mailprov.dll");
        message_box_watcher watcher("Mail");
        EXPECT_EQ(CPrintJob::MailReport(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        Sleep(200);
        ASSERT_EQ(watcher.texts().size(), 1u);
        EXPECT_EQ(watcher.texts()[0], "Mail failed: mailprov.dll");
    }
    {
        // A full path, so it is not refused as relative, but no file lies there. The message again
        // names the path as registered.
        register_client(scratch.file("missing.dll"));
        message_box_watcher watcher("Mail");
        EXPECT_EQ(CPrintJob::MailReport(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        Sleep(200);
        ASSERT_EQ(watcher.texts().size(), 1u);
        EXPECT_EQ(watcher.texts()[0], "Mail failed: " + scratch.file("missing.dll"));
    }
}

// The mail program is registered and would answer 0, so the empty record shows that the call
// stopped before reaching it. The message names the path, not the name meant for the attachment.
TEST_F(ReportMail, AMissingAttachmentIsReportedNotSentWithout)
{
    register_client(provider());
    message_box_watcher watcher("Mail");
    const std::string missing = scratch.file("gone.pdf");
    EXPECT_EQ(CPrintJob::MailReport(nullptr, missing.c_str(), "TheReport.PDF", nullptr, nullptr, nullptr, nullptr), 0);
    Sleep(200);
    ASSERT_EQ(watcher.texts().size(), 1u);
    EXPECT_EQ(watcher.texts()[0], "Mail failed: " + missing);
    EXPECT_TRUE(read_file(record).empty()) << "nothing went to the mail program";
}

TEST_F(ReportMail, TheMailFileIsATemporaryPdfAttachedAsTheReport)
{
    CPrintJob job(true);
    // An empty name selects the default attachment name. A name that is given, as further down, is
    // taken over unchanged.
    job.MakeMailFile("");
    EXPECT_EQ(job.mail_after_printing, 1);
    EXPECT_EQ(job.get_attachment_name(), "TheReport.PDF");
    const std::string file = job.get_pdf_file();
    // The checks below cut four characters off the end, which needs a name longer than that.
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ(file.substr(file.size() - 4), ".pdf");
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    EXPECT_EQ(file.compare(0, std::strlen(temp), temp), 0) << file;
    // Dropping three characters keeps the dot, so "ab12.pdf" becomes "ab12.tmp", the second file
    // that must be cleaned up.
    const std::string made = file.substr(0, file.size() - 3) + "tmp";
    EXPECT_NE(GetFileAttributesA(made.c_str()), INVALID_FILE_ATTRIBUTES) << "the system made the unique name's file";

    // The test writes the PDF itself, since the check that it was deleted would also hold for a
    // file that never existed.
    std::ofstream(file) << "%PDF";
    job.RestorePrinter();
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(made.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(job.get_pdf_file().empty());
    EXPECT_TRUE(job.get_attachment_name().empty());

    job.MakeMailFile("Data Sheet.pdf");
    EXPECT_EQ(job.get_attachment_name(), "Data Sheet.pdf");
    job.RestorePrinter();
}

// The whole road: printed on the PDF printer, the complete file mailed, then deleted.
TEST_F(ReportMail, APrintedReportIsMailedWholeAndDeletedAfterwards)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    // The same path that SetUp set as the ini file, written before the print job is constructed.
    tdr::testing::use_pdf_queue(scratch.file("orva.ini"));
    register_client(provider());
    const HWND owner = CreateWindowExA(0, "STATIC", "mail owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                       nullptr, nullptr, nullptr, nullptr);
    CPrintJob job;
    job.MakeMailFile("Pump Graph.PDF");
    // Fetched before printing, because the job forgets the path once the mail is done.
    const std::string file = job.get_pdf_file();
    HDC dc = job.BeginDocument(owner, "vortano mailed");
    ASSERT_NE(dc, nullptr);
    job.StartPage();
    TextOutA(dc, 300, 300, "mailed page", 11);
    // No separate call sends the mail: when this one returns, the report has been mailed and its
    // file deleted.
    job.ReportError(job.EndPage());

    const std::string sent = read_file(record);
    EXPECT_NE(sent.find("file=" + file + "|Pump Graph.PDF|-1|%PDF-"), std::string::npos) << sent;
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "deleted after the mail";
    EXPECT_TRUE(job.get_pdf_file().empty());

    // A cancelled report is not mailed.
    DeleteFileA(record.c_str());
    {
        message_box_watcher watcher("ORVA Print");
        job.MakeMailFile("");
        ASSERT_NE(job.BeginDocument(owner, "vortano not mailed"), nullptr);
        // The value of GDI's SP_USERABORT, passed in without a page having been printed. The old
        // record was deleted before, so any text in it now would come from this job.
        job.ReportError(-3);
    }
    EXPECT_TRUE(read_file(record).empty());
    DestroyWindow(owner);
}

} // namespace

} // namespace report_mail_test
