#pragma once
// Reads back what Gridsmith printed: the test run's print server (tools/print/cups.sh) turns each
// document into a PDF named after the document, and poppler's tools on the host give its pages
// and the boxes of its words.

#include <string>
#include <vector>

namespace gridsmith_test {

// Positions in points from the page's top-left corner.
struct pdf_word {
    std::string text;
    double x = 0, y = 0, right = 0, bottom = 0;
};

struct pdf_page {
    double width = 0, height = 0;  // the paper, as it lies before any turn the PDF asks for
    int picture_width = 0, picture_height = 0;  // the page as shown, when a picture was made
    std::vector<pdf_word> words;
};

struct pdf_queue {
    std::string name;    // the queue as the printers list shows it
    std::string folder;  // where its PDFs land, as a Windows path
};

// The run's PDF queues; throws when the tests were not started through tools/test.sh.
pdf_queue default_queue();
pdf_queue long_name_queue();

// Makes the queue refuse new jobs, or take them again.
void set_accepting(const pdf_queue& queue, bool accepting);

// Removes earlier PDFs of that document, so that only this run's can be found.
void forget_printed(const pdf_queue& queue, const std::string& document);

// Waits for the PDF of that document, reads its pages and removes it; page png_page (from 1; 0
// for none) is kept as a picture in the build tree's test output under png_name (".png" added).
std::vector<pdf_page> read_printed(const pdf_queue& queue, const std::string& document, int png_page = 0,
                                   const std::string& png_name = "");

// Whether a PDF of that document arrives within the time given.
bool printed_within(const pdf_queue& queue, const std::string& document, int milliseconds);

}  // namespace gridsmith_test
