#pragma once

#include <cstdint>
#include <map>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

// Reading the XML files of a split-XML project: one file at a time, each element read
// through CXmlIn, which remembers which children were asked for so that the rest can be
// reported (and kept) rather than dropped in silence.

// A problem that stops the import: one line naming the file and, where known, the line.
class EImportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What an import collects besides the project itself.
struct RImportLog {
    std::vector<std::string> warnings;
    // Elements that could not be mapped, as XML text, per file of the split layout
    // (relative to the project root); the project keeps them under kept/.
    std::map<std::string, std::string> kept;
    int32_t kept_elements = 0;
};

// One XML file of the split layout, parsed; `name` is its path relative to the root.
class CXmlFile {
  public:
    // Throws EImportError naming the file and the line of a parse error.
    CXmlFile(const std::string& root, const std::string& name);
    const std::string& Name() const { return m_name; }
    const std::string& Describe() const { return m_described; }
    pugi::xml_node Root() const { return m_doc.document_element(); }
    // The line (from 1) where `node` starts.
    uint32_t LineOf(pugi::xml_node node) const;
    // "FILE:LINE" of the node.
    std::string Where(pugi::xml_node node) const;

  private:
    std::string m_name;
    std::string m_described;
    std::string m_text;
    pugi::xml_document m_doc;
};

// The children of one element, read by name. Anything left unread at Done() is
// reported as unknown and kept.
class CXmlIn {
  public:
    CXmlIn(const CXmlFile& file, pugi::xml_node node, RImportLog& log);

    pugi::xml_node Node() const { return m_node; }
    const CXmlFile& File() const { return m_file; }
    // The child of that name (empty when missing), marked as read.
    pugi::xml_node Child(const char* name);
    // Marks a child as read without using it: an element the editor alone uses.
    void Skip(const char* name) { Child(name); }

    // Each reads the child's text when the child is there and leaves `out` alone
    // (the record's default) when it is not; a malformed value is an error.
    bool Bool(const char* name, bool& out);
    bool Int(const char* name, int32_t& out);
    bool Real(const char* name, double& out);
    bool Text(const char* name, std::string& out);
    bool Colour(const char* name, int32_t& out);  // RRGGBB to 0x00BBGGRR

    [[noreturn]] void Fail(pugi::xml_node at, const std::string& message) const;
    // Reports and keeps every child not read, and every attribute not in `attributes`.
    void Done(std::initializer_list<const char*> attributes = {});

  private:
    const CXmlFile& m_file;
    pugi::xml_node m_node;
    RImportLog& m_log;
    std::vector<std::string> m_read;
};

// Value readers shared by elements and attributes; `what` names the value in errors.
bool ParseXmlBool(const std::string& text, bool& out);
bool ParseXmlInt(const std::string& text, int32_t& out);
bool ParseXmlReal(const std::string& text, double& out);
bool ParseXmlColour(const std::string& text, int32_t& out);
// An attribute's whole number; `fallback` when the attribute is missing.
int32_t IntAttribute(const CXmlIn& in, pugi::xml_node node, const char* name, int32_t fallback);
double RealAttribute(const CXmlIn& in, pugi::xml_node node, const char* name, double fallback);
