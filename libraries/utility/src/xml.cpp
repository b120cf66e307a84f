/*
 * Reads XML into a tree of elements and writes XML from nested begin and end calls. Loading
 * records offsets into the document's one text, and names, attributes and contents are cut out of
 * it when asked for, so an element is usable only while its document lives and until the next
 * load. Syntax errors set the document's error code and reading goes on as far as it can; some
 * show up only when an attribute is looked up. The writer keeps a stack of open elements and holds
 * a start line back until a child or the end tag shows that it is complete.
 */
#include "tdr/utility/xml.h"

#include "tdr/utility/save_file.h"
#include "text_format.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

using tdr::utility::copy_bounded;

namespace {

// In cursor_ this stands for the place before the first child.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// The cast matters: a negative char passed to isspace is undefined behaviour.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Used for attribute names. Tag names are compared exactly, case included.
bool equal_nocase(const std::string& a, const char* b)
{
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The name after '<': from a letter or '_' up to the first blank or '>'.
std::string tag_name_at(const std::string& text, std::size_t start)
{
    const std::size_t first = start + 1;
    if (first >= text.size()) return {};
    const unsigned char c = static_cast<unsigned char>(text[first]);
    // "</a>", "<!--" and "<?" therefore have an empty name.
    if (!std::isalpha(c) && c != '_') return {};
    const std::size_t stop = text.find_first_of(" >", first);
    return text.substr(first, (stop == std::string::npos ? text.size() : stop) - first);
}

// Numeric references such as "&#65;" aren't in the table and stay as written.
const struct {
    const char* entity;
    char character;
} entities[] = {{"&gt;", '>'}, {"&lt;", '<'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};

} // namespace

// ---- reading ----------------------------------------------------------------------------

XMLElement::~XMLElement() = default;

// The document is its own root at depth 0. The base is built before the document's members exist,
// so its constructor must not read the text through this pointer.
XMLDocument::XMLDocument() : XMLElement(this, 0) {}
XMLDocument::~XMLDocument() = default;

void XMLDocument::Load(std::string text)
{
    // Destroys the old tree, and with it the elements that NextChild and FindChild handed out.
    children_.clear();
    cursor_ = npos;
    error_code_ = no_error;
    text_ = std::move(text);
    loaded_ = true;
    start_ = content_start_ = 0;
    content_end_ = end_ = text_.size();
    // ParseChild returns the offset just after the element, which is past at, so the loop moves on
    // and top-level siblings become children of the document.
    for (std::size_t at = text_.find('<'); at != std::string::npos; at = text_.find('<', at))
        at = ParseChild(at);
}

// Load runs only after the whole file was read, so a failure leaves the current document
// untouched. True means the text was read, not that it is well formed.
bool XMLDocument::LoadFile(const char* path)
{
    if (path == nullptr) return false;
    std::ifstream in(std::filesystem::path(tdr::utility::widen_path(path)), std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    Load(std::move(text));
    return true;
}

bool XMLDocument::LoadFromResource(HINSTANCE__* module, const char* name, const char* type)
{
    const HRSRC info = FindResourceA(module, name, type);
    if (info == nullptr) return false;
    const HGLOBAL loaded = LoadResource(module, info);
    const char* data = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (data == nullptr) return false;
    // The length comes from the resource's size, since its data need not end with a zero.
    Load(std::string(data, SizeofResource(module, info)));
    return true;
}

std::size_t XMLElement::ParseChild(std::size_t position)
{
    // The child joins the tree before it parses, so it stays there with whatever it read even when
    // an error cuts it short.
    children_.emplace_back(new XMLElement(document_, depth_ + 1));
    return children_.back()->Parse(position);
}

// For "<a>hi<b/></a>" the content starts at 3, the child takes 5 to 9, the content ends at 9 and
// the element at 13. Returns the offset where the parent goes on.
std::size_t XMLElement::Parse(std::size_t position)
{
    const std::string& text = document_->text_;
    start_ = text.find('<', position);
    if (start_ == std::string::npos) start_ = text.size();
    const std::size_t close = text.find('>', start_);
    content_start_ = close == std::string::npos ? text.size() : close + 1;
    const char after = start_ + 1 < text.size() ? text[start_ + 1] : '\0';
    // A stray end tag is recorded as an error but kept as an empty child, so that reading
    // continues after it.
    if (after == '/') document_->error_code_ = end_tag_without_element;

    const bool empty_element = close != std::string::npos && close > start_ && text[close - 1] == '/';
    if (empty_element || after == '!' || after == '/') {
        content_end_ = end_ = content_start_;
        return end_;
    }
    // Parse and ParseChild call each other, so this bounds the stack. Returning the end of the
    // text also stops the loops of all enclosing elements.
    if (depth_ > max_depth) {
        // Deeper elements are not read; the text after this point is left alone.
        document_->error_code_ = nesting_too_deep;
        content_end_ = end_ = text.size();
        return end_;
    }

    const std::string end_tag = "</" + tag_name_at(text, start_).substr(0, 76) + ">";
    for (std::size_t at = text.find('<', content_start_); at != std::string::npos; at = text.find('<', at)) {
        // This test must come before ParseChild, which would take the element's own end tag for a
        // stray one. The match is exact: "</A>" or "</a >" doesn't close "<a>".
        if (text.compare(at, end_tag.size(), end_tag) == 0) {
            content_end_ = at;
            end_ = at + end_tag.size();
            return end_;
        }
        at = ParseChild(at);
    }
    // Elements cut off by the depth limit have no end tag either; that is the error to report.
    if (document_->error_code_ != nesting_too_deep) document_->error_code_ = missing_end_tag;
    // The element takes the rest of the text, so the enclosing ones find no end tag either.
    content_end_ = end_ = text.size();
    return end_;
}

XMLElement* XMLElement::NextChild()
{
    // With two children the calls give the first, the second, then null. The cursor then stays at
    // the end, so further calls give null too and don't start over.
    cursor_ = cursor_ == npos ? 0 : cursor_ + 1;
    if (cursor_ >= children_.size()) {
        cursor_ = children_.size();
        return nullptr;
    }
    return children_[cursor_].get();
}

XMLElement* XMLElement::FindChild(const char* name)
{
    // The last child of that name wins, and NextChild goes on after it. With no match the cursor
    // is back before the first child, so NextChild starts again.
    cursor_ = npos;
    XMLElement* found = nullptr;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (name != nullptr && children_[i]->GetTagName() == name) {
            found = children_[i].get();
            cursor_ = i;
        }
    }
    return found;
}

std::string XMLElement::GetTagName() const
{
    if (start_ >= document_->text_.size()) return {};
    return tag_name_at(document_->text_, start_);
}

void XMLElement::GetTagName(char* buffer, std::size_t size) const { copy_bounded(buffer, size, GetTagName()); }

bool XMLElement::FindAttribute(const char* name, std::string& value)
{
    const std::string& text = document_->text_;
    // The slice runs from '<' to the first '>'. The value is set only on success, and the first
    // attribute that matches, in either case of letters, is taken.
    const std::string tag = text.substr(start_, content_start_ - start_);
    std::size_t at = 0;
    while (at < tag.size() && !is_space(tag[at])) ++at;  // the tag name
    for (;;) {
        while (at < tag.size() && is_space(tag[at])) ++at;
        const std::size_t name_start = at;
        while (at < tag.size() && !is_space(tag[at]) && tag[at] != '=') ++at;
        const std::string attribute = tag.substr(name_start, at - name_start);
        while (at < tag.size() && is_space(tag[at])) ++at;
        // Reached at the tag's end, and also at an attribute without a value, which ends the
        // search with no error set: in <a x y="1"> the lookup of "y" fails.
        if (at >= tag.size() || tag[at] != '=') return false;
        ++at;
        while (at < tag.size() && is_space(tag[at])) ++at;
        if (at >= tag.size() || tag[at] != '"') {
            // Lookups go from left to right, so a badly quoted attribute hides those after it but
            // not those before.
            document_->error_code_ = attribute_without_quote;
            return false;
        }
        const std::size_t quote = tag.find('"', at + 1);
        if (quote == std::string::npos) {
            document_->error_code_ = attribute_without_closing_quote;
            return false;
        }
        if (name != nullptr && equal_nocase(attribute, name)) {
            value = XMLUnescape(tag.substr(at + 1, quote - at - 1));
            return true;
        }
        at = quote + 1;
    }
}

bool XMLElement::GetIntAttribute(const char* name, int& result, int default_value)
{
    std::string value;
    const bool found = FindAttribute(name, value);
    // The default stands in only for a missing attribute. One that isn't a number gives 0 and
    // true.
    result = found ? std::atoi(value.substr(0, 79).c_str()) : default_value;
    return found;
}

bool XMLElement::GetTextAttribute(const char* name, char* buffer, std::size_t size, const char* default_value)
{
    std::string value;
    const bool found = GetTextAttribute(name, value, default_value);
    copy_bounded(buffer, size, value);
    return found;
}

bool XMLElement::GetTextAttribute(const char* name, std::string& result, const char* default_value)
{
    std::string value;
    const bool found = FindAttribute(name, value);
    // An attribute that is present but empty gives an empty string and true, not the default.
    result = found ? value : std::string(default_value != nullptr ? default_value : "");
    return found;
}

// The limit counts characters as they stand in the text, entities not yet decoded and child tags
// included.
std::string XMLElement::RawContent(std::size_t limit) const
{
    const std::size_t length = content_end_ > content_start_ ? content_end_ - content_start_ : 0;
    return document_->text_.substr(content_start_, std::min(length, limit));
}

bool XMLElement::GetContent(char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0) return false;
    // Decoding never lengthens the text, so size - 1 raw characters fit. The cut may fall inside
    // an entity: with size 6, "a&amp;b" is cut to "a&amp", which stays undecoded.
    const std::string content = XMLUnescape(RawContent(size - 1));
    copy_bounded(buffer, size, content);
    return !content.empty();
}

bool XMLElement::GetContent(std::string& result)
{
    result = XMLUnescape(RawContent(static_cast<std::size_t>(-1)));
    return !result.empty();
}

bool XMLElement::GetChildInt(const char* name, int& result, int default_value)
{
    // FindChild moves this element's cursor, so calling this inside a NextChild loop over the same
    // element changes where the loop goes on.
    XMLElement* child = FindChild(name);
    if (child == nullptr) {
        result = default_value;
        return false;
    }
    const std::string content = XMLUnescape(child->RawContent(19));
    result = std::atoi(content.c_str());
    // An empty child gives 0 and false; the default is used only when there is no such child.
    return !content.empty();
}

bool XMLElement::GetChildText(const char* name, char* buffer, std::size_t size, const char* default_value)
{
    XMLElement* child = FindChild(name);
    if (child == nullptr) {
        copy_bounded(buffer, size, default_value != nullptr ? default_value : "");
        return false;
    }
    // False here means the child is empty: the buffer then holds an empty string, not the default.
    return child->GetContent(buffer, size);
}

bool XMLElement::GetChildText(const char* name, std::string& result, const char* default_value)
{
    XMLElement* child = FindChild(name);
    if (child == nullptr) {
        result = default_value != nullptr ? default_value : "";
        return false;
    }
    return child->GetContent(result);
}

// ---- entities ---------------------------------------------------------------------------

std::string XMLEscape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '"': escaped += "&quot;"; break;
        // An '&' is escaped even where it already begins an entity, so escaping "&lt;" gives
        // "&amp;lt;". Escape a text once.
        case '&': escaped += "&amp;"; break;
        case '\'': escaped += "&apos;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::size_t XMLEscape(const char* text, char* out, std::size_t size)
{
    const std::string escaped = XMLEscape(std::string(text != nullptr ? text : ""));
    copy_bounded(out, size, escaped);
    // This is the full escaped length without the terminator, whatever the size of out. "<"
    // returns 4 and needs a size of 5.
    return escaped.size();
}

std::string XMLUnescape(const std::string& text)
{
    if (text.find('&') == std::string::npos) return text;
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool decoded = false;
        if (text[i] == '&') {
            // Only whole entities count: a lone '&' or a cut one stays as written.
            const std::size_t semicolon = text.find(';', i);
            if (semicolon != std::string::npos) {
                // In "a & b &lt;" the first try is "& b &lt;", which matches nothing. That '&' is
                // copied alone, and the later "&lt;" is still decoded when the loop gets there.
                const std::string entity = text.substr(i, semicolon - i + 1);
                for (const auto& e : entities) {
                    if (entity == e.entity) {
                        plain += e.character;
                        // Going past the semicolon keeps decoding to one level: "&amp;lt;" becomes
                        // "&lt;", not "<".
                        i = semicolon + 1;
                        decoded = true;
                        break;
                    }
                }
            }
        }
        if (!decoded) plain += text[i++];
    }
    return plain;
}

std::size_t XMLUnescape(const char* text, char* out, std::size_t size)
{
    const std::string plain = XMLUnescape(std::string(text != nullptr ? text : ""));
    copy_bounded(out, size, plain);
    // As with XMLEscape, the full length of the result, not what out could hold.
    return plain.size();
}

// ---- writing ----------------------------------------------------------------------------

XMLWriter::XMLWriter(std::size_t growth_step) : growth_step_(growth_step > 0 ? growth_step : 1)
{
    // The step is at least 1, because WriteLine divides by it.
    text_.reserve(5 * growth_step_);
}

XMLWriter::~XMLWriter() = default;

void XMLWriter::WriteLine(const std::string& line)
{
    // Grows by whole steps, more than the line needs. With step 100, capacity 500 and 480 used, a
    // line of 50 asks for 600.
    if (text_.size() + line.size() > text_.capacity())
        text_.reserve(text_.capacity() + ((line.size() / growth_step_) + 1) * growth_step_);
    text_ += line;
}

std::string XMLWriter::RenderStartLine(const open_element& element, bool line_end) const
{
    std::string line(static_cast<std::size_t>(element.indent), ' ');
    line += element.start_tag;
    line += element.content;
    if (line_end) line += "\r\n";
    return line;
}

void XMLWriter::BeginElement(const char* name)
{
    // The first child completes its parent's start line. Attributes or content given to the parent
    // after that no longer reach the output, so set them before its first child.
    if (!open_.empty() && !open_.back().written) {
        WriteLine(RenderStartLine(open_.back(), true));
        open_.back().written = true;
    }
    open_.push_back({indent_, std::string("<") + (name != nullptr ? name : "") + ">", std::string(), false});
    indent_ += 2;
}

void XMLWriter::AddAttribute(const char* name, const char* text)
{
    // Attributes and content go to the innermost open element; with none open the call does
    // nothing.
    if (open_.empty()) return;
    std::string& tag = open_.back().start_tag;
    tag.pop_back();  // the closing '>'
    tag += ' ';
    tag += name != nullptr ? name : "";
    // Escaping keeps quotes and '>' out of the value. FindAttribute needs that, since it ends a
    // value at the next quote and the tag at the first '>'.
    tag += "=\"" + XMLEscape(std::string(text != nullptr ? text : "")) + "\">";
}

void XMLWriter::AddIntAttribute(const char* name, int value) { AddAttribute(name, std::to_string(value).c_str()); }

void XMLWriter::SetContent(const char* text)
{
    if (open_.empty()) return;
    // Replaces earlier content, it doesn't add to it.
    open_.back().content = XMLEscape(std::string(text != nullptr ? text : ""));
}

void XMLWriter::SetIntContent(int value) { SetContent(std::to_string(value).c_str()); }

void XMLWriter::EndElement()
{
    if (open_.empty()) return;
    // A copy, because pop_back destroys the entry.
    const open_element element = open_.back();
    open_.pop_back();
    indent_ -= 2;
    // An element with children has its start line in the text already, so just the indented end
    // tag follows. Without children, start tag, content and end tag share one line.
    std::string line = element.written ? std::string(static_cast<std::size_t>(indent_), ' ')
                                        : RenderStartLine(element, false);
    // Attributes follow the name in the stored tag: <b n="1"> gives name_end 2, the name "b" and
    // the end tag "</b>".
    const std::size_t name_end = element.start_tag.find_first_of(" >", 1);
    line += "</" + element.start_tag.substr(1, name_end - 1) + ">\r\n";
    WriteLine(line);
}

bool XMLWriter::WriteFile(const char* path)
{
    // Elements still open lack their end tags, and a childless one isn't in the text at all, so
    // close them all before saving. Fails if nothing was written.
    if (text_.empty() || path == nullptr) return false;
    return tdr::utility::save_file_atomically(tdr::utility::widen_path(path), text_);
}
