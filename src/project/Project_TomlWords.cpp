/*
 * Rewrites a TOML syntax error as plain advice by matching phrases in the reader's description.
 * TomlProblemInWords tries its cases in a fixed order and returns on the first match. Only
 * unterminated strings move the reported place: LastOpenTripleQuote finds a multi-line string left
 * open, and LineOf with OpenQuoteColumn finds a one-line string. A description that matches no
 * case keeps the reader's words, without its "Error while parsing" lead when it has one.
 */
#include "project/Project_TomlWords.h"

#include <vector>

namespace {

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string LineOf(const std::string& text, uint32_t line)
{
    size_t start = 0;
    for (uint32_t n = 1; n < line && start != std::string::npos; ++n) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos || start > text.size()) return {};
    const size_t end = text.find('\n', start);
    // The line ends before its newline, or at the end of the text for the last line.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The column (1 the first) of the quote that opens a string left open at the end of the
// line, or 0 when every string of the line is closed. Comments are not looked into.
uint32_t OpenQuoteColumn(const std::string& line)
{
    char quote = 0;
    size_t opened = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!quote) {
            // A '#' outside a string starts a comment, so quotes after it do not count.
            if (c == '#') break;
            if (c == '"' || c == '\'') {
                quote = c;
                opened = i;
            }
        } else if (c == '\\' && quote == '"') {
            ++i;
        } else if (c == quote) {
            quote = 0;
        }
    }
    // For `title = "Hero` the quote at index 8 is still open, so 9 is returned.
    return quote ? uint32_t(opened + 1) : 0;
}

// Where the last of an odd number of `"""` or `'''` marks is, as line and column.
bool LastOpenTripleQuote(const std::string& text, RTomlProblem& at)
{
    for (const char* mark : {"\"\"\"", "'''"}) {
        std::vector<size_t> marks;
        // Searching on from i + 3 counts only marks that do not overlap, so six quotes in a row
        // count as two marks.
        for (size_t i = text.find(mark); i != std::string::npos; i = text.find(mark, i + 3))
            marks.push_back(i);
        // An even count pairs every opener with a closer; with an odd count, the last mark is
        // taken as the one left open. Basic marks are tried before literal ones.
        if (marks.size() % 2 == 0) continue;
        const size_t pos = marks.back();
        at.line = 1;
        size_t line_start = 0;
        for (size_t i = 0; i < pos; ++i)
            if (text[i] == '\n') {
                ++at.line;
                line_start = i + 1;
            }
        // The column counts bytes from the start of the line, 1 the first.
        at.column = uint32_t(pos - line_start + 1);
        return true;
    }
    return false;
}

}  // namespace

RTomlProblem TomlProblemInWords(const std::string& text, const std::string& description, uint32_t line,
                                uint32_t column)
{
    // The message starts as the reader's description; it is returned that way when no case below
    // rewrites it.
    RTomlProblem p{line, column, description};
    const bool in_string = Has(description, "parsing string") || Has(description, "parsing literal string");
    // When a string meets the end of the file and a triple quote is unpaired, the problem is
    // placed at that triple quote, not at the end of the file where the reader stopped.
    if (in_string && Has(description, "end-of-file") && LastOpenTripleQuote(text, p)) {
        p.message =
            "unterminated string: the text that begins here with three quotes never ends "
            "(close it with the same three quotes)";
        return p;
    }
    // A control character inside a string, with a quote still open on the reported line, is taken
    // as a one-line string that was never closed. The problem moves to its opening quote.
    if (in_string && Has(description, "control character")) {
        if (const uint32_t open = OpenQuoteColumn(LineOf(text, line)); open) {
            p.column = open;
            p.message =
                "unterminated string: it has no closing quote on its line (a string ends on "
                "the line where it begins; write \"\"\"...\"\"\" for text over several lines)";
            return p;
        }
    }
    // Reached when no triple quote is unpaired, so the place stays where the reader stopped.
    if (in_string && Has(description, "end-of-file")) {
        p.message = "unterminated string: the file ends before its closing quote";
        return p;
    }
    if (Has(description, "could not determine value type") || Has(description, "expected value")) {
        p.message =
            "this value is missing or not understood (write a number, \"text\", true or false, "
            "[a list] or {a = table})";
        return p;
    }
    if (Has(description, "parsing table header") || Has(description, "parsing array-of-tables header")) {
        p.message = "the table name is not closed (write [name] or [[name]] on a line of its own)";
        return p;
    }
    if (Has(description, "parsing array") && Has(description, "end-of-file")) {
        p.message = "the list is not closed: the file ends before its ]";
        return p;
    }
    // Everything from the first quote after the phrase is kept, closing quote included. A name
    // quoted as 'speed' therefore reads "'speed' is given twice ...".
    if (const size_t at = description.find("cannot redefine existing "); at != std::string::npos) {
        const size_t quote = description.find('\'', at);
        p.message = quote == std::string::npos
                        ? "a key or table is given twice"
                        : description.substr(quote) + " is given twice (a key holds one value in its table)";
        return p;
    }
    // Otherwise the reader's words, without its "Error while parsing" lead.
    if (description.rfind("Error while parsing ", 0) == 0) {
        const size_t colon = description.find(": ");
        if (colon != std::string::npos)
            p.message =
                "in this " + description.substr(20, colon - 20) + ": " + description.substr(colon + 2);
    }
    return p;
}
