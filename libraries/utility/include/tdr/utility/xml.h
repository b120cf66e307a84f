#pragma once
// A small XML reader and writer for the program's own files (button-bar layouts). The reader
// does not validate: it finds elements by their '<' and '>' and keeps positions into the
// loaded text; attributes and texts are read on demand. Nothing throws; malformed text leaves
// an error code in the document and elements as far as they could be found.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct HINSTANCE__;

class XMLDocument;

class XMLElement {
public:
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;
    virtual ~XMLElement();

    // The next child (the first after a reset), or null after the last.
    XMLElement* NextChild();
    // The last child of that name (case matters), which becomes the child cursor; null when none.
    XMLElement* FindChild(const char* name);

    // Attributes of the start tag (names without regard to case). Without the attribute the
    // default is given; the result says whether it was found.
    bool GetIntAttribute(const char* name, int& result, int default_value);
    bool GetTextAttribute(const char* name, char* buffer, std::size_t size, const char* default_value);
    bool GetTextAttribute(const char* name, std::string& result, const char* default_value);

    // The decoded text between the tags (with the markup of any children); true when not empty.
    bool GetContent(char* buffer, std::size_t size);
    bool GetContent(std::string& result);
    // The decoded text of the last child of that name; true when found with a text.
    bool GetChildInt(const char* name, int& result, int default_value);
    bool GetChildText(const char* name, char* buffer, std::size_t size, const char* default_value);
    bool GetChildText(const char* name, std::string& result, const char* default_value);

    void GetTagName(char* buffer, std::size_t size) const;
    std::string GetTagName() const;

    // Error codes of a document.
    enum : int {
        no_error = 0,
        end_tag_without_element = 1,
        missing_end_tag = 2,
        nesting_too_deep = 3,
        attribute_without_quote = 100,
        attribute_without_closing_quote = 101,
    };
    // Elements deeper than this are not read; the document reports nesting_too_deep.
    static constexpr int max_depth = 128;

protected:
    XMLElement(XMLDocument* document, int depth) : document_(document), depth_(depth) {}

    std::size_t ParseChild(std::size_t position);
    std::size_t Parse(std::size_t position);
    bool FindAttribute(const char* name, std::string& value);
    std::string RawContent(std::size_t limit) const;

    XMLDocument* document_;
    int depth_;
    std::size_t start_ = 0;
    std::size_t content_start_ = 0;
    std::size_t content_end_ = 0;
    std::size_t end_ = 0;
    std::vector<std::unique_ptr<XMLElement>> children_;
    // Index of the child last returned or found, or npos.
    std::size_t cursor_ = static_cast<std::size_t>(-1);
};

class XMLDocument : public XMLElement {
public:
    XMLDocument();
    ~XMLDocument() override;

    // Replace the document by the file's or resource's text. On failure the document stays as
    // it was and the result is false.
    bool LoadFile(const char* path);
    bool LoadFromResource(HINSTANCE__* module, const char* name, const char* type);

    bool IsLoaded() const { return loaded_; }
    int ErrorCode() const { return error_code_; }

private:
    friend class XMLElement;
    void Load(std::string text);
    std::string text_;
    bool loaded_ = false;
    int error_code_ = 0;
};

// Replaces '<', '>', the apostrophe, the double quote and '&' by their entities. Writes at most
// size - 1 characters into out (when given) and returns the full length of the result.
std::size_t XMLEscape(const char* text, char* out, std::size_t size);
std::string XMLEscape(const std::string& text);
// Decodes the five entities; anything else stays as written.
std::size_t XMLUnescape(const char* text, char* out, std::size_t size);
std::string XMLUnescape(const std::string& text);

// Builds an indented text, one element per line, each line ended by CR LF:
//   BeginElement, its attributes and content, its children, EndElement; WriteFile at the end.
class XMLWriter {
public:
    explicit XMLWriter(std::size_t growth_step = 4096);
    ~XMLWriter();
    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;

    void BeginElement(const char* name);
    // These apply to the innermost open element and do nothing when none is open.
    void AddAttribute(const char* name, const char* text);
    void AddIntAttribute(const char* name, int value);
    void SetContent(const char* text);
    void SetIntContent(int value);
    void EndElement();

    // Saves the text through a temporary file; true when the whole text was written.
    bool WriteFile(const char* path);

private:
    struct open_element {
        int indent;
        std::string start_tag;
        std::string content;
        bool written;
    };
    void WriteLine(const std::string& line);
    std::string RenderStartLine(const open_element& element, bool line_end) const;

    std::size_t growth_step_;
    std::string text_;
    std::vector<open_element> open_;
    int indent_ = 0;
};
