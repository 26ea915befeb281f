/*
 * Loads one file of the split layout whole and reads its elements through CXmlIn, which records
 * every child name it is asked for. Bool, Int, Real and Colour go through ReadValue: it looks the
 * child up with Child, so the child counts as read, parses its text and throws EImportError with
 * file and line when the text is malformed. Attributes are read through IntAttribute and
 * RealAttribute. Done must follow all reads of an element: it compares the element's children with
 * the recorded names and its attributes with a given list, and adds a warning plus the leftover
 * XML to the shared RImportLog. CXmlFile keeps the raw text so that pugixml offsets can be turned
 * into line numbers.
 */
#include "project/Import_Xml.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

CXmlFile::CXmlFile(const std::string& root, const std::string& name)
    : m_name(name), m_described(root + "/" + name)
{
    // Binary mode keeps the bytes unchanged, so pugixml offsets index m_text directly and line
    // counts match the file.
    std::ifstream in(root + "/" + name, std::ios::binary);
    if (!in) throw EImportError(m_described + ": missing");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    m_text = bytes.str();
    // Whitespace that is an element's whole text is kept: code may be blank lines.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result =
        m_doc.load_buffer(m_text.data(), m_text.size(), options, pugi::encoding_utf8);
    if (!result) {
        const size_t at = std::min(static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)), m_text.size());
        const auto line = 1 + std::count(m_text.begin(), m_text.begin() + static_cast<ptrdiff_t>(at), '\n');
        throw EImportError(m_described + ":" + std::to_string(line) + ": not well-formed XML (" +
                           result.description() + ")");
    }
    // A file holding no element, such as one with only a declaration, is refused here.
    if (!Root()) throw EImportError(m_described + ": no root element");
}

uint32_t CXmlFile::LineOf(pugi::xml_node node) const
{
    const ptrdiff_t offset = node.offset_debug();
    // A null node, or one whose offset pugixml cannot give, yields 0; Where then names the file
    // alone.
    if (offset < 0 || static_cast<size_t>(offset) > m_text.size()) return 0;
    return 1 + static_cast<uint32_t>(std::count(m_text.begin(), m_text.begin() + offset, '\n'));
}

std::string CXmlFile::Where(pugi::xml_node node) const
{
    const uint32_t line = LineOf(node);
    return line ? m_described + ":" + std::to_string(line) : m_described;
}

CXmlIn::CXmlIn(const CXmlFile& file, pugi::xml_node node, RImportLog& log)
    : m_file(file), m_node(node), m_log(log)
{
}

pugi::xml_node CXmlIn::Child(const char* name)
{
    // The name is recorded even when the child is missing, and it covers every child of that name,
    // not only the first one returned.
    m_read.emplace_back(name);
    return m_node.child(name);
}

void CXmlIn::Fail(pugi::xml_node at, const std::string& message) const
{
    // With a null node, the error points at the element this reader wraps.
    throw EImportError(m_file.Where(at ? at : m_node) + ": " + message);
}

bool ParseXmlBool(const std::string& text, bool& out)
{
    // Only lowercase true and false pass; "1" or "True" fail.
    if (text != "true" && text != "false") return false;
    out = text == "true";
    return true;
}

bool ParseXmlInt(const std::string& text, int32_t& out)
{
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Trailing text such as "12px" leaves *end non-zero and fails. strtoll allows leading spaces
    // and a sign, and "3000000000" fails the int32 range test.
    if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ParseXmlReal(const std::string& text, double& out)
{
    if (text.empty()) return false;
    std::istringstream in(text);
    // The classic locale fixes "." as the decimal point, and the eof test rejects trailing
    // characters.
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    if (in.fail() || !in.eof()) return false;
    out = v;
    return true;
}

bool ParseXmlColour(const std::string& text, int32_t& out)
{
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(c); }))
        return false;
    const unsigned long rgb = std::strtoul(text.c_str(), nullptr, 16);
    const unsigned long r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // The bytes are swapped so that red is lowest: "FF8000" gives 0x000080FF.
    out = static_cast<int32_t>(r | (g << 8) | (b << 16));
    return true;
}

namespace {

template <typename T>
bool ReadValue(CXmlIn& in, const char* name, T& out, bool (*parse)(const std::string&, T&), const char* what)
{
    const pugi::xml_node n = in.Child(name);
    // A missing child leaves out untouched and returns false; a present but malformed one throws,
    // so true always means the value was parsed.
    if (!n) return false;
    const std::string text = n.text().get();
    if (!parse(text, out))
        in.Fail(n, std::string("<") + name + "> must be " + what + ", not \"" + text + "\"");
    return true;
}

}  // namespace

bool CXmlIn::Bool(const char* name, bool& out)
{
    return ReadValue(*this, name, out, ParseXmlBool, "true or false");
}

bool CXmlIn::Int(const char* name, int32_t& out)
{
    return ReadValue(*this, name, out, ParseXmlInt, "a whole number");
}

bool CXmlIn::Real(const char* name, double& out)
{
    return ReadValue(*this, name, out, ParseXmlReal, "a number");
}

bool CXmlIn::Colour(const char* name, int32_t& out)
{
    return ReadValue(*this, name, out, ParseXmlColour, "a colour of six hexadecimal digits (RRGGBB)");
}

bool CXmlIn::Text(const char* name, std::string& out)
{
    const pugi::xml_node n = Child(name);
    if (!n) return false;
    // An empty element gives an empty string and still returns true.
    out = n.text().get();
    return true;
}

void CXmlIn::Done(std::initializer_list<const char*> attributes)
{
    auto keep = [&](const std::string& what, const std::string& xml) {
        // Attributes and elements both add to kept_elements, and each adds one warning.
        m_log.warnings.push_back(what + "; kept under kept/" + m_file.Name());
        m_log.kept[m_file.Name()] += xml;
        ++m_log.kept_elements;
    };
    for (pugi::xml_attribute a : m_node.attributes()) {
        if (std::any_of(attributes.begin(), attributes.end(),
                        [&](const char* known) { return std::string(known) == a.name(); }))
            continue;
        keep(m_file.Where(m_node) + ": unknown attribute " + a.name() + " of <" + m_node.name() + "> skipped",
             "<!-- attribute of <" + std::string(m_node.name()) + "> at line " +
                 std::to_string(m_file.LineOf(m_node)) + " -->\n<" + m_node.name() + " " + a.name() + "=\"" +
                 a.value() + "\"/>\n");
    }
    for (pugi::xml_node c : m_node.children()) {
        if (c.type() != pugi::node_element) continue;
        // A name read once covers all children of that name.
        if (std::find(m_read.begin(), m_read.end(), c.name()) != m_read.end()) continue;
        std::ostringstream xml;
        c.print(xml, "  ", pugi::format_default);
        keep(m_file.Where(c) + ": unknown element <" + c.name() + "> skipped",
             "<!-- in <" + std::string(m_node.name()) + "> at line " + std::to_string(m_file.LineOf(c)) +
                 " -->\n" + xml.str());
    }
}

int32_t IntAttribute(const CXmlIn& in, pugi::xml_node node, const char* name, int32_t fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    int32_t v = 0;
    // A present but malformed attribute throws rather than falling back.
    if (!ParseXmlInt(a.value(), v))
        in.Fail(node, std::string(name) + "=\"" + a.value() + "\" must be a whole number");
    return v;
}

double RealAttribute(const CXmlIn& in, pugi::xml_node node, const char* name, double fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    double v = 0;
    if (!ParseXmlReal(a.value(), v))
        in.Fail(node, std::string(name) + "=\"" + a.value() + "\" must be a number");
    return v;
}
