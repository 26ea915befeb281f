// The reference pages and `orvana help NAME`: what they say must agree with the tables
// the runner and game.toml really use, and a built-in left undescribed must be caught.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "project/Project_EventNames.h"
#include "project/Project_Object.h"
#include "project/Project_Reference.h"
#include "runner/Runner_DocTables.h"
#include "runner/Runner_Families.h"
#include "script/Code_Constant.h"
#include "script/Function_Registry.h"

namespace fs = std::filesystem;

namespace {

std::string Page(const std::string& file)
{
    // The function page is built from the registry, so it is filled first; problems are ignored
    // here, and an unknown file name gives an empty page.
    RegisterAllFunctions();
    std::vector<std::string> problems;
    for (const RReferencePage& page : ReferencePages(problems))
        if (page.file == file) return page.text;
    return {};
}

// The cells of every table row of a page whose first cell is not a heading.
std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Only lines that begin with a bar are table rows; a second character '-' marks the
        // separator under a header, which is skipped, but header rows are kept.
        if (line.size() < 2 || line[0] != '|' || line[1] == '-') continue;
        std::vector<std::string> cells;
        // Each cell is the text between two bars with its spaces trimmed, so "| `abs(x)` | 1 |"
        // gives "`abs(x)`" and "1".
        for (size_t at = 1; at < line.size();) {
            const size_t bar = line.find('|', at);
            const std::string cell = line.substr(at, bar - at);
            const size_t first = cell.find_first_not_of(' ');
            cells.push_back(
                first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
            at = bar + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

// "`\"left\"`" -> left
std::string Unquote(const std::string& cell)
{
    // Two characters are dropped from each end, a backtick and a quote, so the cell must be at
    // least 4 characters long.
    return cell.substr(2, cell.size() - 4);
}

}  // namespace

TEST(Reference, EveryRegisteredBuiltInIsDescribed)
{
    RegisterAllFunctions();
    std::vector<std::string> problems;
    ReferencePages(problems);
    // gtest streams the message only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// In a child process, so that the extra function stays out of the other tests' registry.
TEST(Reference, AnUndescribedFunctionIsAProblem)
{
    // The exit code is the number of problems, so exactly one problem is expected, and the stderr
    // pattern pins its text.
    EXPECT_EXIT(
        {
            RegisterAllFunctions();
            Register(
                "zz_not_described", [](CInstance*, CInstance*, int, RValue&, RValue*) {}, 2);
            std::vector<std::string> problems;
            ReferencePages(problems);
            for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
            std::exit(int(problems.size()));
        },
        ::testing::ExitedWithCode(1), "^zz_not_described: has no argument names\n$");
}

TEST(Reference, ArgumentNamesMustFitTheCount)
{
    struct {
        std::vector<std::string> names;
        int32_t argc;
        bool fits;
    } cases[] = {
        {{"x", "y"}, 2, true},      {{"x"}, 2, false},       {{}, 0, true},
        {{"val", "..."}, -1, true}, {{"[drive]"}, -1, true}, {{"x", "y"}, -1, false},
        {{"val", "..."}, 2, false},
    };
    for (const auto& c : cases) {
        const RFunctionDoc doc{"family", "f", c.names};
        EXPECT_EQ(ArgumentNamesProblem(doc, c.argc).empty(), c.fits)
            << c.names.size() << " names, argc " << c.argc << ": " << ArgumentNamesProblem(doc, c.argc);
    }
}

TEST(Reference, FunctionRowsCarryTheRegisteredCount)
{
    RegisterAllFunctions();
    size_t rows = 0;
    for (const auto& row : Rows(Page("functions.md"))) {
        if (row[0] == "Function") continue;
        // The name lies between the leading backtick and '(': for "`abs(x)`", find gives 4 and
        // substr(1, 3) gives "abs".
        const std::string name = row[0].substr(1, row[0].find('(') - 1);
        const int32_t id = FindBuiltin(name);
        ASSERT_GE(id, 0) << name;
        const int32_t argc = BuiltinEntry(id).argc;
        // A variable count is shown as "0 to 16".
        EXPECT_EQ(row[1], argc < 0 ? "0 to 16" : std::to_string(argc)) << name;
        ++rows;
    }
    // One row per built-in, so none is missing or listed twice.
    EXPECT_EQ(rows, size_t(BuiltinCount()));
}

// Every key name keys.md shows is accepted by game.toml for that code, and every name
// game.toml accepts is shown.
TEST(Reference, KeyNamesAreThoseGameTomlAccepts)
{
    size_t shown = 0;
    for (const auto& row : Rows(Page("keys.md"))) {
        if (row[0] == "Code") continue;
        // Column 0 is the code and column 1 the quoted name, looked up under event type 5.
        EXPECT_EQ(EventNumberOfName(5, Unquote(row[1])), std::stoi(row[0])) << row[1];
        ++shown;
    }
    // Equal counts show that no name game.toml accepts was left off the page.
    EXPECT_EQ(shown, EventNumberNames(5).size());
}

TEST(Reference, EventTypesAndNamesAreThoseGameTomlAccepts)
{
    std::set<std::string> types;
    for (const auto& row : Rows(Page("events.md"))) {
        if (row[0] == "Type" || row[0] == "Number") continue;
        const std::string name = Unquote(row[1]);
        // Rows of four cells are event types; the shorter rows are event numbers, which are
        // checked against types 3, 6 and 7.
        if (row.size() == 4) {
            EXPECT_EQ(EventTypeOfName(name), std::stoi(row[0])) << name;
            types.insert(name);
        } else {
            bool known = false;
            for (int32_t type : {3, 6, 7})
                known = known || EventNumberOfName(type, name) == std::stoi(row[0]);
            EXPECT_TRUE(known) << name;
        }
    }
    // Twelve distinct type names must appear.
    EXPECT_EQ(types.size(), 12u);
}

// Values are written so that they read back exactly (pi included).
TEST(Reference, ConstantValuesReadBackExactly)
{
    const auto rows = Rows(Page("constants.md"));
    // One header row, then one row per constant in registry order.
    ASSERT_EQ(rows.size(), BuiltinConstants().size() + 1);
    for (size_t i = 0; i < BuiltinConstants().size(); ++i) {
        const RBuiltinConstant& c = BuiltinConstants()[i];
        EXPECT_EQ(rows[i + 1][0], "`" + std::string(c.name) + "`");
        // Exact equality after strtod needs the page to print enough digits.
        EXPECT_EQ(std::strtod(rows[i + 1][1].c_str(), nullptr), c.value) << c.name;
    }
}

TEST(Reference, HelpEntriesNameEveryKindANameIs)
{
    RegisterAllFunctions();
    struct {
        const char* name;
        std::vector<const char*> parts;  // each must appear
    } cases[] = {
        {"draw_sprite", {"draw_sprite(spr, subimg, x, y)", "4 arguments"}},
        {"choose", {"choose(val1, val2, ...)", "0 to 16 arguments"}},
        {"alarm", {"instance variable, read-write, integer, an array (0 to 11)", "event type 2 (ev_alarm)"}},
        {"room_caption", {"global variable, read-write, string"}},
        {"c_red", {"c_red = 255", "built-in constant"}},
        {"step", {"event type 3 (ev_step); its number: 0 normal, 1 begin, 2 end"}},
        {"left_press", {"mouse event number 4 (ev_left_press)"}},
        {"end", {"step event number 2 (ev_step_end)", "key name, code 35", "(vk_end)"}},
        {"a", {"key name, code 65"}},
    };
    for (const auto& c : cases) {
        const std::string entry = ReferenceEntry(c.name);
        for (const char* part : c.parts)
            EXPECT_NE(entry.find(part), std::string::npos) << c.name << ":\n" << entry;
    }
    // A near-miss name gives an empty entry rather than a guess.
    EXPECT_EQ(ReferenceEntry("draw_sprit"), "");
}

class ReferenceCommand : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The directory name has the test name and process id in it, so parallel runs get separate
        // folders, and anything left over is removed before use.
        m_dir = fs::temp_directory_path() /
                ("orvana_reference_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    int Orvana(const std::string& args, std::string& out, std::string& err)
    {
        const fs::path o = m_dir / "stdout", e = m_dir / "stderr";
        // The shell runs the binary inside m_dir, so relative paths such as ref land there; the
        // arguments are pasted in without quotes.
        const int raw = std::system(("cd '" + m_dir.string() + "' && " + ORVANA_BINARY + " " + args + " >" +
                                     o.string() + " 2>" + e.string())
                                        .c_str());
        out = Slurp(o);
        err = Slurp(e);
        // A run ended by a signal returns -1 rather than a status.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    static std::string Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
};

TEST_F(ReferenceCommand, HelpPrefersCommandsAndSuggestsForUnknownNames)
{
    std::string out, err;
    EXPECT_EQ(Orvana("help run", out, err), 0);
    // rfind with position 0 only checks the prefix, so the output must begin with the usage line.
    EXPECT_EQ(out.rfind("usage: orvana run", 0), 0u) << out;

    EXPECT_EQ(Orvana("help draw_sprite_ext", out, err), 0);
    EXPECT_EQ(out.rfind("draw_sprite_ext(spr, subimg, x, y, xscale, yscale, rot, col, alpha)\n", 0), 0u)
        << out;

    // An unknown name exits with 2, prints nothing to stdout, and puts a suggestion on stderr.
    EXPECT_EQ(Orvana("help draw_sprit", out, err), 2);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("'draw_sprit' (did you mean `draw_sprite`?)"), std::string::npos) << err;
}

TEST_F(ReferenceCommand, DocWritesThePagesAndSaysWhyItCannot)
{
    std::string out, err;
    ASSERT_EQ(Orvana("doc ref", out, err), 0) << err;
    for (const char* page : {"functions.md", "variables.md", "constants.md", "events.md", "keys.md"})
        EXPECT_GT(fs::file_size(m_dir / "ref" / page), 100u) << page;
    EXPECT_EQ(out, "doc: wrote 5 pages to ref\n");

    // A file called plain stops the folder plain/ref from being made; the command exits with 1 and
    // passes on the system's message.
    std::ofstream(m_dir / "plain") << "a file, not a folder";
    EXPECT_EQ(Orvana("doc plain/ref", out, err), 1);
    EXPECT_NE(err.find("cannot make the folder plain/ref: Not a directory"), std::string::npos) << err;
}
