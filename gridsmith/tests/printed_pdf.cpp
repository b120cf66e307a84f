/*
 * Drives and reads back what the tests print. A PDF queue is a print queue name plus the folder
 * where its PDFs land, both taken from the environment. Host programs are started without their
 * exit being seen, so each step here polls for a file until its closing mark appears or time runs
 * out. Reading a print waits for a whole PDF, has pdftotext list its words with their boxes,
 * parses that into pages, optionally renders one page to PNG, then deletes the PDF. Clear earlier
 * output of the same document before printing, or an old PDF can be taken for the new one.
 */
#include "printed_pdf.h"

#include "gui_driver.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>

namespace gridsmith_test {

namespace {

// An empty variable counts as unset, so a blank queue or folder fails here instead of later as a
// timeout.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set: run the tests through tools/test.sh, which starts "
                                                      "the print server");
    return value;
}

// The host's folders are drive Z: under Wine.
std::string windows_path(const std::string& unix_path)
{
    std::string path = "Z:" + unix_path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Reverses windows_path: "Z:\tmp\a.pdf" becomes "/tmp/a.pdf". Any other drive, or a path without
// one, throws, because only Z: maps straight onto the host's root.
std::string unix_path(const std::string& windows)
{
    if (windows.size() < 2 || (windows[0] != 'Z' && windows[0] != 'z') || windows[1] != ':')
        throw std::runtime_error("not a host path: " + windows);
    std::string path = windows.substr(2);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Starts a host program (Wine starts Unix programs too). Wine neither waits for it nor hands back
// its exit code: callers wait for the file it writes to be whole.
void run_host(const std::string& command_line)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessA takes a non-const command line, hence the local copy.
    std::string line = command_line;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        throw std::runtime_error("cannot run " + command_line);
    // Closing the handles does not stop the process; it only keeps them from leaking, as nobody
    // waits on them.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// Matches by prefix: "report" also finds "report-2.pdf", so documents sharing a queue need names
// that don't begin with one another. No match gives an empty list.
std::vector<std::string> pdfs_of(const pdf_queue& queue, const std::string& document)
{
    std::vector<std::string> found;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((queue.folder + "\\" + document + "*.pdf").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return found;
    do found.push_back(queue.folder + "\\" + entry.cFileName);
    while (FindNextFileA(find, &entry));
    FindClose(find);
    return found;
}

// The back-end writes the file in place: it is whole once it ends in its end-of-file mark.
bool complete(const std::string& pdf)
{
    const std::string bytes = read_file(pdf);
    const auto mark = bytes.rfind("%%EOF");
    // Takes the last mark, since a PDF may hold several. The 5 is the length of "%%EOF"; only line
    // ends may follow it, so "%%EOF\r\n" is whole but a mark with more objects after it is not.
    return mark != std::string::npos && bytes.find_first_not_of("\r\n", mark + 5) == std::string::npos;
}

bool wait_for_file(const std::string& path, const char* last_mark, int milliseconds)
{
    // Looks before sleeping, so a finished file returns at once. Only the sleeps are counted, not
    // the time spent reading, so the real wait can run over the limit.
    for (int waited = 0; waited <= milliseconds; waited += 100) {
        if (read_file(path).find(last_mark) != std::string::npos) return true;
        Sleep(100);
    }
    return false;
}

std::string wait_for_pdf(const pdf_queue& queue, const std::string& document, int milliseconds)
{
    for (int waited = 0; waited <= milliseconds; waited += 250) {
        for (const auto& pdf : pdfs_of(queue, document))
            if (complete(pdf)) return pdf;
        Sleep(250);
    }
    return {};
}

std::string attribute(const std::string& tag, const std::string& name)
{
    const auto at = tag.find(name + "=\"");
    if (at == std::string::npos) return {};
    // Skips the name, the equals sign and the opening quote: for xMin="56.8" the value starts 6
    // characters on.
    const auto start = at + name.size() + 2;
    return tag.substr(start, tag.find('"', start) - start);
}

// Decodes in one pass, so "&amp;lt;" yields "&lt;" and not "<". Unknown entities and a lone
// ampersand are copied unchanged.
std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            const auto end = text.find(';', i);
            const std::string entity = text.substr(i + 1, end - i - 1);
            const char* plain = entity == "amp" ? "&" : entity == "lt" ? "<" : entity == "gt" ? ">" : entity == "quot" ? "\"" : nullptr;
            if (plain && end != std::string::npos) {
                out += plain;
                // Stops on the semicolon; the loop's own increment steps past it.
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Relies on document order: a word belongs to the page tag last seen, and words before the first
// page are dropped. Closing tags are visited too but match neither test. A missing number reads as
// 0.
std::vector<pdf_page> parse_boxes(const std::string& html)
{
    std::vector<pdf_page> pages;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        const auto close = html.find('>', at);
        if (close == std::string::npos) break;
        const std::string tag = html.substr(at, close - at + 1);
        if (tag.compare(0, 6, "<page ") == 0) {
            pdf_page page;
            page.width = std::atof(attribute(tag, "width").c_str());
            page.height = std::atof(attribute(tag, "height").c_str());
            pages.push_back(page);
        } else if (tag.compare(0, 6, "<word ") == 0 && !pages.empty()) {
            const auto end = html.find("</word>", close);
            pdf_word w;
            w.text = unescape(html.substr(close + 1, end - close - 1));
            w.x = std::atof(attribute(tag, "xMin").c_str());
            w.y = std::atof(attribute(tag, "yMin").c_str());
            w.right = std::atof(attribute(tag, "xMax").c_str());
            w.bottom = std::atof(attribute(tag, "yMax").c_str());
            pages.back().words.push_back(w);
        }
        at = close + 1;
    }
    return pages;
}

}  // namespace

pdf_queue default_queue()
{
    return {environment("VORTANO_PDF_QUEUE"), windows_path(environment("VORTANO_PDF_FOLDER"))};
}

pdf_queue long_name_queue()
{
    return {environment("VORTANO_PDF_LONG_QUEUE"), windows_path(environment("VORTANO_PDF_LONG_FOLDER"))};
}

void set_accepting(const pdf_queue& queue, bool accepting)
{
    // The shell leaves a mark once the command has run, since Wine does not wait for it.
    const std::string mark = queue.folder + "\\queue-changed-" + std::to_string(GetCurrentProcessId());
    // A leftover mark would end the wait before the command had run.
    DeleteFileA(mark.c_str());
    run_host("/bin/sh -c \"" + std::string(accepting ? "/usr/sbin/cupsaccept " : "/usr/sbin/cupsreject ") + queue.name +
             "; echo done > " + unix_path(mark) + "\"");
    const bool ran = wait_for_file(mark, "done", 30000);
    DeleteFileA(mark.c_str());
    if (!ran) throw std::runtime_error("the queue " + queue.name + " could not be changed");
}

void forget_printed(const pdf_queue& queue, const std::string& document)
{
    for (const auto& pdf : pdfs_of(queue, document)) DeleteFileA(pdf.c_str());
}

bool printed_within(const pdf_queue& queue, const std::string& document, int milliseconds)
{
    // Leaves the PDF in place, so read_printed can still pick it up. A false result takes the
    // whole waiting time.
    return !wait_for_pdf(queue, document, milliseconds).empty();
}

// Consumes the PDF on success; a failure after it was found leaves it in the folder. png_page
// counts from 1, and 0 or less skips the picture.
std::vector<pdf_page> read_printed(const pdf_queue& queue, const std::string& document, int png_page,
                                   const std::string& png_name)
{
    const std::string pdf = wait_for_pdf(queue, document, 60000);
    if (pdf.empty()) throw std::runtime_error("no PDF of \"" + document + "\" within 60 s in " + queue.folder);
    // The added ending keeps this file out of the "*.pdf" search in pdfs_of.
    const std::string boxes = pdf + ".html";
    DeleteFileA(boxes.c_str());
    run_host("/usr/bin/pdftotext -bbox " + unix_path(pdf) + " " + unix_path(boxes));
    if (!wait_for_file(boxes, "</html>", 30000)) throw std::runtime_error("pdftotext cannot read " + pdf);
    std::vector<pdf_page> pages = parse_boxes(read_file(boxes));
    DeleteFileA(boxes.c_str());
    if (png_page > 0) {
        // No extension here, because pdftoppm adds ".png" itself.
        const std::string picture = output_folder() + "\\" + png_name;
        DeleteFileA((picture + ".png").c_str());
        const std::string page = std::to_string(png_page);
        // First and last page are the same, giving one picture. At 60 dots per inch, a page 612
        // points wide becomes 612 / 72 * 60 = 510 pixels.
        run_host("/usr/bin/pdftoppm -png -r 60 -singlefile -f " + page + " -l " + page + " " + unix_path(pdf) + " " +
                 unix_path(picture));
        if (!wait_for_file(picture + ".png", "IEND", 30000)) throw std::runtime_error("no picture of " + pdf);
        // The PNG header's width and height, big-endian after the signature and chunk header.
        const std::string png = read_file(picture + ".png");
        auto number = [&](std::size_t at) {
            int n = 0;
            // Bytes 00 00 01 FE give 1 * 256 + 254 = 510. Without the unsigned cast, FE could
            // count as -2.
            for (std::size_t i = at; i < at + 4 && i < png.size(); ++i) n = n * 256 + static_cast<unsigned char>(png[i]);
            return n;
        };
        if (static_cast<std::size_t>(png_page) <= pages.size()) {
            pages[static_cast<std::size_t>(png_page) - 1].picture_width = number(16);
            pages[static_cast<std::size_t>(png_page) - 1].picture_height = number(20);
        }
    }
    // Must come after the picture is finished, since pdftoppm reads this file on its own time.
    DeleteFileA(pdf.c_str());
    return pages;
}

}  // namespace gridsmith_test
