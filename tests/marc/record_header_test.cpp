// The headings of the record class's header tell the truth: each member
// declared under a "// --- Heading (files)" line and not defined in the class
// is defined out of class in one of the files the heading names; every named
// file exists and defines one of its members; the private section repeats the
// public headings, in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The marc folder under the source root that the build passes in PELLORIN_SOURCE_DIR. Heading file
// names and the paths DefinitionFinder records are both relative to this folder.
const fs::path kMarcSources = fs::path(PELLORIN_SOURCE_DIR) / "marc";
constexpr const char* kClassName = "Utf8MarcRecordClass";

// Reads in binary mode so no line-break translation happens. Positions and line numbers then agree
// between the raw text, Blanked and LineNumbers.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cast to unsigned char keeps std::isalnum defined for bytes above 0x7F.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Removes every whitespace character, inner ones too. This makes "operator ==" and "operator=="
// compare equal, and trims names such as " widget.cpp" taken from a heading.
std::string WithoutBlanks(std::string text) {
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    return text;
}

// Code with comments, preprocessor lines and the insides of string and
// character literals turned into blanks; line breaks stay, so positions keep
// their line numbers. A quote right after a letter or digit is a digit
// separator, not a character literal.
std::string Blanked(const std::string& code) {
    // Decisions read the untouched `code`, while blanks go into `out`. Text already blanked
    // therefore never changes how later characters are classified.
    std::string out = code;
    // Clamps to the text's size and skips '\n', so an unterminated comment or literal can be
    // blanked to the end without shifting any line.
    const auto blank = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to && i < out.size(); ++i)
            if (out[i] != '\n') out[i] = ' ';
    };
    std::size_t i = 0;
    // Stays true while only spaces and tabs have appeared since the last line break. A '#'
    // therefore starts a preprocessor line only when it is the first non-blank character.
    bool lineBlankSoFar = true;
    while (i < code.size()) {
        const char c = code[i];
        // Lets a quote directly after a word character, as in 1'000, count as a digit separator.
        // It also keeps an R ending an identifier from starting a raw string.
        const bool afterWord = i > 0 && IsWordChar(code[i - 1]);
        const bool firstOnLine = lineBlankSoFar;
        // Updated before the branches, from the current character, so the next character's
        // firstOnLine reflects everything up to and including this one.
        lineBlankSoFar = c == '\n' || (lineBlankSoFar && (c == ' ' || c == '\t'));
        if (c == '#' && firstOnLine) {
            // find gives npos when no line break follows; std::min turns that into the text's end.
            const std::size_t end = std::min(code.find('\n', i), code.size());
            blank(i, end);
            i = end;
        } else if (code.compare(i, 2, "//") == 0) {
            const std::size_t end = std::min(code.find('\n', i), code.size());
            blank(i, end);
            i = end;
        } else if (code.compare(i, 2, "/*") == 0) {
            const std::size_t close = code.find("*/", i + 2);
            // An unclosed block comment blanks everything to the end of the text.
            const std::size_t end = close == std::string::npos ? code.size() : close + 2;
            blank(i, end);
            i = end;
        } else if (c == 'R' && !afterWord && code.compare(i + 1, 1, "\"") == 0) {
            const std::size_t open = code.find('(', i);
            // The closing sequence repeats the delimiter found between the quote and '('. For
            // example, R"code(... gives the delimiter "code" and the closing )code" .
            const std::string closing = ")" + code.substr(i + 2, open - i - 2) + "\"";
            const std::size_t close = open == std::string::npos ? open : code.find(closing, open);
            const std::size_t end = close == std::string::npos ? code.size() : close + closing.size();
            // Keeps the R and both outer quotes and blanks the delimiter, the parentheses and the
            // contents. The literal then reads as R"   ...   ".
            blank(i + 2, end - 1);
            i = end;
        } else if (c == '"' || (c == '\'' && !afterWord)) {
            std::size_t j = i + 1;
            while (j < code.size() && code[j] != c && code[j] != '\n') j += code[j] == '\\' ? 2 : 1;
            blank(i + 1, j);
            // Resumes just past the closing quote, or past the line break when the literal was
            // left open.
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The 1-based line numbers of positions in one text.
class LineNumbers {
public:
    // Break positions are stored in ascending order, as lower_bound in Of requires.
    explicit LineNumbers(const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') breaks_.push_back(i);
    }
    int Of(std::size_t position) const {
        // Counts the line breaks strictly before `position`, and a '\n' belongs to the line it
        // ends. For "ab\ncd" (one break, at 2), Of(1) and Of(2) give 1 and Of(3) gives 2.
        return 1 + static_cast<int>(std::lower_bound(breaks_.begin(), breaks_.end(), position) - breaks_.begin());
    }

private:
    std::vector<std::size_t> breaks_;
};

// A "// --- Text (files)" comment line inside the class body.
struct Heading {
    int line = 0;
    std::string text;                // the whole comment line, trimmed
    std::vector<std::string> files;  // as named: a basename, or a path below src/marc
    // True only for headings below the first "private:" label.
    bool isPrivate = false;
};

struct Member {
    std::string name;  // blanks removed, so "operator ==" reads "operator=="
    // The line of the first non-blank character of the declaring statement.
    int line = 0;
    bool definedInClass = false;
};

struct ClassLayout {
    std::vector<Heading> headings;
    std::vector<Member> members;
    int privateLine = 0;  // the line of "private:"; 0 when there is none
};

// The member a declaration statement of the class body declares, if it is a
// member function: its name and whether the class defines it (a body, or
// "= default", "= delete", "= 0").
bool MemberOfStatement(const std::string& statement, Member& member) {
    // Statements that begin with these words are never member-function declarations. A nested type
    // is dropped whole, so "struct Part { int Area() const; };" adds no Area.
    static const std::regex kSkipped(R"(^\s*(friend|using|typedef|static_assert|enum|struct|class|union)\b)");
    // The head ends in "operator" when the first '(' is the one in "operator()" itself. The
    // parameter list is then the next '(' after its ')'.
    static const std::regex kCallOperator(R"(\boperator\s*$)");
    // Takes the name right before the first '(': an operator spelled with symbols ("operator =="),
    // an operator followed by a word, or an identifier with an optional '~'.
    static const std::regex kName(R"((\boperator\s*[^\s\w(][^\s(]*|\boperator\s+\w+|~?\b\w+)\s*$)");
    // With no '{' before it, "= default", "= delete" or "= 0" at the end means the class itself
    // settles the member.
    static const std::regex kNoBody(R"(^[^{]*=\s*(default|delete|0)\s*;?\s*$)");
    if (std::regex_search(statement, kSkipped)) return false;
    std::size_t open = statement.find('(');
    if (open == std::string::npos) return false;
    std::string head = statement.substr(0, open);
    std::smatch match;
    if (std::regex_search(head, match, kCallOperator)) {
        member.name = "operator()";
        const std::size_t close = statement.find(')', open);
        open = close == std::string::npos ? close : statement.find('(', close);
        if (open == std::string::npos) return false;
    } else if (std::regex_search(head, match, kName)) {
        member.name = WithoutBlanks(match[1]);
        // A data member with an initializer, or a pointer to a function.
        if (member.name.rfind("operator", 0) != 0 && head.find_first_of("={") != std::string::npos) return false;
        // Catches "bool (*hook_)(int)": the first non-blank after '(' is '*'. Without this check
        // the name would be the type word before the '('.
        if (statement.find_first_not_of(" \t\n", open + 1) == statement.find('*', open + 1)) return false;
    } else {
        return false;
    }
    // Matches parentheses to find where the parameter list closes, so "int h = Default(1, 2)"
    // inside it does not end the list early. String contents are already blanked, so "a;b)" cannot
    // end it either.
    int depth = 0;
    std::size_t close = open;
    for (; close < statement.size(); ++close) {
        if (statement[close] == '(') ++depth;
        if (statement[close] == ')' && --depth == 0) break;
    }
    const std::string tail = close < statement.size() ? statement.substr(close + 1) : "";
    // A '{' after the parameters means a body, as in "Size() const { ... }". Braced default
    // arguments sit inside the parameters and are not seen here.
    member.definedInClass = tail.find('{') != std::string::npos || std::regex_search(tail, kNoBody);
    return true;
}

// The headings and member functions of the class `className` in a header.
ClassLayout ReadClassLayout(const std::string& header, const std::string& className) {
    ClassLayout layout;
    // Member scanning runs on blanked code, so braces, semicolons and parentheses in comments or
    // strings are ignored.
    const std::string code = Blanked(header);
    const LineNumbers lineOf(code);
    std::smatch match;
    // Requires '{' before any ';' so a forward declaration "class Name;" is not taken as the
    // class.
    const std::regex opening("\\bclass\\s+" + className + "\\b[^;{]*\\{");
    if (!std::regex_search(code, match, opening)) return layout;
    const std::size_t bodyStart = static_cast<std::size_t>(match.position(0) + match.length(0));

    int braces = 0, parens = 0;
    std::size_t bodyEnd = bodyStart;
    std::string statement;
    std::size_t statementStart = std::string::npos;
    const auto finish = [&] {
        Member member;
        if (MemberOfStatement(statement, member)) {
            member.line = lineOf.Of(statementStart);
            layout.members.push_back(member);
        }
        statement.clear();
        statementStart = std::string::npos;
    };
    for (std::size_t i = bodyStart; i < code.size(); ++i) {
        const char c = code[i];
        // A '}' at depth zero closes the class body, which ends the scan.
        if (c == '}' && braces == 0) {
            bodyEnd = i;
            break;
        }
        // Starts the statement at its first non-blank character, so Member::line skips the blank
        // lines and blanked comments above it.
        if (statementStart == std::string::npos && !std::isspace(static_cast<unsigned char>(c))) statementStart = i;
        statement += c;
        if (c == '(') ++parens;
        if (c == ')') --parens;
        if (c == '{') ++braces;
        // An in-class definition has no ';' after its body. It ends where its braces close, but
        // only if a '(' came before its first '{'. A nested struct therefore still waits for its
        // ';'.
        if (c == '}' && --braces == 0 && parens == 0 &&
            statement.substr(0, statement.find('{')).find('(') != std::string::npos) {
            finish();  // a function defined in the class: no semicolon follows
        } else if (c == ';' && braces == 0 && parens == 0) {
            finish();
        } else if (c == ':' && braces == 0 && parens == 0 && code.compare(i, 2, "::") != 0 &&
                   (i == 0 || code[i - 1] != ':')) {
            const std::string label = WithoutBlanks(statement.substr(0, statement.size() - 1));
            if (label == "public" || label == "protected" || label == "private") {
                // Only the first "private:" is recorded; every heading below it is private.
                if (label == "private" && layout.privateLine == 0) layout.privateLine = lineOf.Of(i);
                statement.clear();
                statementStart = std::string::npos;
            }
        }
    }

    // The last parenthesised group at the line's end holds the file list. group 1 is the trimmed
    // comment, and group 2 is the text inside the parentheses.
    static const std::regex kHeading(R"(^\s*(// --- .*\(([^()]*)\))\s*$)");
    // Headings are read from the raw header, because Blanked turned comments into blanks. Blanked
    // kept every line break, so the line numbers still match.
    std::istringstream lines(header);
    std::string line;
    // Only lines from the class's opening brace to its closing brace can hold its headings.
    const int firstLine = lineOf.Of(bodyStart), lastLine = lineOf.Of(bodyEnd);
    for (int number = 1; std::getline(lines, line); ++number) {
        if (number < firstLine || number > lastLine || !std::regex_match(line, match, kHeading)) continue;
        Heading heading;
        heading.line = number;
        heading.text = match[1];
        heading.isPrivate = layout.privateLine != 0 && number > layout.privateLine;
        std::istringstream names(match[2].str());
        // Splits the list on commas. "widget_mix.cpp, more/widget_io.cpp" gives "widget_mix.cpp"
        // and "more/widget_io.cpp".
        for (std::string name; std::getline(names, name, ',');) heading.files.push_back(WithoutBlanks(name));
        layout.headings.push_back(heading);
    }
    return layout;
}

struct Definition {
    std::string file;  // the path below the source folder
    int line = 0;
};

// Finds out-of-class definitions "className::Name(" in source texts: at
// namespace scope, outside any function body or parenthesis, so calls and
// pointers to members inside bodies do not count.
class DefinitionFinder {
public:
    explicit DefinitionFinder(const std::string& className)
        : className_(className),
          definition_(className +
                      R"(\s*::\s*(operator\s*\(\s*\)|operator\s*[^\s\w(][^\s(]*|operator\s+\w+|~?\w+)\s*\()") {}

    void Add(const std::string& source, const std::string& file,
             std::map<std::string, std::vector<Definition>>& definitions) const {
        // Matches the text since the last ';', '{' or '}' when it opens a namespace or a linkage
        // block. Blanked has emptied extern "C" to a pair of quotes with only blanks between,
        // which the pattern allows for.
        static const std::regex kNamespaceHead(R"(^\s*((inline\s+)?namespace\b[\w\s:]*|extern\s*"\s*"\s*)$)");
        const std::string code = Blanked(source);
        const LineNumbers lineOf(code);
        // Holds one flag per open brace, marking whether that brace opened a namespace.
        // otherBraces counts the open braces that did not, such as function and class bodies.
        std::vector<bool> braceIsNamespace;
        int otherBraces = 0, parens = 0;
        std::size_t statementStart = 0;
        for (std::size_t i = 0; i < code.size(); ++i) {
            const char c = code[i];
            if (c == '(') ++parens;
            if (c == ')') --parens;
            if (c == '{') {
                const std::string head = code.substr(statementStart, i - statementStart);
                const bool isNamespace =
                    head.find_first_of("()=") == std::string::npos && std::regex_match(head, kNamespaceHead);
                braceIsNamespace.push_back(isNamespace);
                otherBraces += !isNamespace;
            }
            // A '}' with no open brace recorded is ignored, which keeps the stack from
            // underflowing.
            if (c == '}' && !braceIsNamespace.empty()) {
                otherBraces -= !braceIsNamespace.back();
                braceIsNamespace.pop_back();
            }
            if (c == ';' || c == '{' || c == '}') statementStart = i + 1;
            // A definition counts only at namespace scope and outside parentheses. The class name
            // must not end a longer identifier, so "MyWidget::" is not taken.
            if (otherBraces == 0 && parens == 0 && code.compare(i, className_.size(), className_) == 0 &&
                (i == 0 || !IsWordChar(code[i - 1]))) {
                // The regex looks at a window of at most 256 characters anchored at the class
                // name, so the name and its '(' must fall within it.
                const std::string window = code.substr(i, 256);
                std::smatch match;
                if (std::regex_search(window, match, definition_, std::regex_constants::match_continuous))
                    definitions[WithoutBlanks(match[1])].push_back({file, lineOf.Of(i)});
            }
        }
    }

private:
    std::string className_;
    std::regex definition_;
};

bool NamesFile(const std::string& named, const std::string& file) {
    // A name containing '/' must equal the whole relative path. A bare name matches any file with
    // that basename, so it can match several files.
    return named.find('/') != std::string::npos ? named == file : named == fs::path(file).filename().string();
}

// Produces "file:line" entries joined by ", " for failure messages.
std::string Where(const std::vector<Definition>& places) {
    if (places.empty()) return "none of the sources";
    std::string text;
    for (const Definition& place : places)
        text += (text.empty() ? "" : ", ") + place.file + ":" + std::to_string(place.line);
    return text;
}

// ---------------------------------------------------------------- the parser

TEST(RecordHeaderParser, ReadsMembersHeadingsAndDefinitions) {
    // The text opens with a line break, so "class Widget {" is its second line and Resize is on
    // its seventh.
    const std::string header = R"code(
class Widget {
public:
    // --- Making (widget.cpp)
    Widget();
    int Size() const { return size_; }   // defined here; "quoted ( {"
    void Resize(int width, int height = Default(1, 2),
                const std::string& label = "a;b)", std::vector<int> marks = {});
    bool operator==(const Widget& other) const;
    void operator()(int times);
    // --- Mixing (widget_mix.cpp, more/widget_io.cpp)
    void Mix(int a);
    void Mix(const std::string& a) = delete;
    void Mix(double a);
    struct Part { int Area() const; };
    bool (*hook_)(int) = nullptr;
    std::string name_ = Text(3);
    friend struct WidgetTestAccess;

private:
    // --- Making (widget.cpp)
    void Grow(int by) {
        if (by > 0) { size_ += by; }
    }
    static int Default(int a, int b);
    int size_ = 0;
};
)code";
    const ClassLayout layout = ReadClassLayout(header, "Widget");
    std::vector<std::string> seen;
    for (const Member& m : layout.members) seen.push_back(m.name + (m.definedInClass ? " (in class)" : ""));
    // Part, hook_, name_, the friend and size_ are absent: the nested struct, the function
    // pointer, the initializer call, the friend and the plain field are each skipped.
    EXPECT_EQ(seen, (std::vector<std::string>{"Widget", "Size (in class)", "Resize", "operator==", "operator()", "Mix",
                                              "Mix (in class)", "Mix", "Grow (in class)", "Default"}));
    // Two public headings plus the private "Making" repeat.
    ASSERT_EQ(layout.headings.size(), 3u);
    EXPECT_EQ(layout.headings[1].text, "// --- Mixing (widget_mix.cpp, more/widget_io.cpp)");
    EXPECT_EQ(layout.headings[1].files, (std::vector<std::string>{"widget_mix.cpp", "more/widget_io.cpp"}));
    EXPECT_FALSE(layout.headings[1].isPrivate);
    EXPECT_TRUE(layout.headings[2].isPrivate);
    EXPECT_EQ(layout.members[2].line, 7);

    const std::string source = R"code(namespace outer {
namespace {
int Helper() { return Widget::Default(1, 2); }  // a call, not a definition
}  // namespace
Widget::Widget() { auto pointer = &Widget::Mix; (void)pointer; }
bool Widget::operator == (const Widget& other) const { return size_ == other.size_; }
void Widget::operator()(int) {}
const char* kText = "Widget::Fake(";
int Widget::Default(int a, int b) { return a + b; }
}  // namespace outer
)code";
    std::map<std::string, std::vector<Definition>> definitions;
    DefinitionFinder("Widget").Add(source, "widget.cpp", definitions);
    std::vector<std::string> defined;
    for (const auto& [name, places] : definitions)
        for (const Definition& place : places) defined.push_back(name + "@" + std::to_string(place.line));
    // std::map orders the names. The call in Helper and &Widget::Mix sit inside bodies, and
    // "Widget::Fake(" sits in a string, so none of them counts.
    EXPECT_EQ(defined, (std::vector<std::string>{"Default@9", "Widget@5", "operator()@7", "operator==@6"}));
    EXPECT_TRUE(NamesFile("more/widget_io.cpp", "more/widget_io.cpp"));
    EXPECT_TRUE(NamesFile("widget_io.cpp", "more/widget_io.cpp"));
    EXPECT_FALSE(NamesFile("other/widget_io.cpp", "more/widget_io.cpp"));
}

// ---------------------------------------------------------------- the header

class RecordHeaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once for the whole suite. The header and every .cpp below marc are read a single
        // time, and all tests share the results.
        layout_ = ReadClassLayout(ReadFile(kMarcSources / "record" / "record.h"), kClassName);
        const DefinitionFinder finder(kClassName);
        for (const auto& entry : fs::recursive_directory_iterator(kMarcSources)) {
            if (entry.path().extension() != ".cpp") continue;
            // Generic strings use '/' on every platform, so paths compare with the names in
            // headings.
            const std::string file = fs::relative(entry.path(), kMarcSources).generic_string();
            sources_.push_back(file);
            finder.Add(ReadFile(entry.path()), file, definitions_);
        }
    }

    // Fails each test when no heading was read, so no check passes without anything to check.
    void SetUp() override { ASSERT_FALSE(layout_.headings.empty()) << "no headings found in record/record.h"; }

    // The heading a header line sits under, or nullptr before the first.
    const Heading* HeadingOf(int line) const {
        // Headings are in line order, so the last one above `line` is the heading that governs it.
        const Heading* found = nullptr;
        for (const Heading& heading : layout_.headings)
            if (heading.line < line) found = &heading;
        return found;
    }

    static inline ClassLayout layout_;
    static inline std::vector<std::string> sources_;
    static inline std::map<std::string, std::vector<Definition>> definitions_;
};

TEST_F(RecordHeaderTest, EveryMemberIsDefinedInAFileItsHeadingNames) {
    // Declarations under one heading text (public and private alike) against
    // the definitions in its files, name by name, so that overloads count.
    std::map<std::string, std::map<std::string, std::vector<int>>> declared;
    // Groups out-of-class members by heading text, so a private repeat pools with its public
    // heading.
    for (const Member& member : layout_.members) {
        if (member.definedInClass) continue;
        const Heading* heading = HeadingOf(member.line);
        if (heading == nullptr) {
            ADD_FAILURE() << kClassName << "::" << member.name << " (record.h:" << member.line
                          << ") sits under no heading; it is defined in " << Where(definitions_[member.name]);
            continue;
        }
        declared[heading->text][member.name].push_back(member.line);
    }
    for (const Heading& heading : layout_.headings) {
        for (const auto& [name, lines] : declared[heading.text]) {
            // Counts every definition of the name found in any of the heading's files. It must
            // reach the number of declarations, so two out-of-class Mix overloads need two
            // definitions.
            std::size_t inNamedFiles = 0;
            for (const Definition& place : definitions_[name])
                for (const std::string& named : heading.files) inNamedFiles += NamesFile(named, place.file);
            EXPECT_GE(inNamedFiles, lines.size())
                << kClassName << "::" << name << " (record.h:" << lines.front() << ") sits under \"" << heading.text
                << "\" but is defined in " << Where(definitions_[name]);
        }
        declared.erase(heading.text);  // a repeated heading was checked with its first appearance
    }
}

TEST_F(RecordHeaderTest, EveryNamedFileExistsAndDefinesAMemberOfItsGroup) {
    std::map<std::string, std::vector<std::string>> membersUnder;
    for (const Member& member : layout_.members)
        if (const Heading* heading = HeadingOf(member.line); heading != nullptr && !member.definedInClass)
            membersUnder[heading->text].push_back(member.name);
    for (const Heading& heading : layout_.headings) {
        for (const std::string& named : heading.files) {
            // A named file must match exactly one source. Zero means it is missing; more means a
            // bare basename that needs its folder.
            const auto matches = std::count_if(sources_.begin(), sources_.end(),
                                               [&](const std::string& file) { return NamesFile(named, file); });
            EXPECT_EQ(matches, 1) << "\"" << heading.text << "\" (record.h:" << heading.line << ") names " << named
                                  << ", which "
                                  << (matches == 0 ? "is no source file" : "is ambiguous: give its folder")
                                  << " under src/marc";
            // The membership check is skipped for a missing file, since it could only repeat that
            // failure.
            if (matches == 0) continue;
            const auto& members = membersUnder[heading.text];
            // At least one member under the heading must have a definition in this file.
            const bool definesOne = std::any_of(members.begin(), members.end(), [&](const std::string& name) {
                const auto& places = definitions_[name];
                return std::any_of(places.begin(), places.end(),
                                   [&](const Definition& place) { return NamesFile(named, place.file); });
            });
            EXPECT_TRUE(definesOne) << "\"" << heading.text << "\" (record.h:" << heading.line << ") names " << named
                                    << ", which defines none of the members under it";
        }
    }
}

TEST_F(RecordHeaderTest, PrivateHeadingsRepeatThePublicOnesInOrder) {
    std::vector<std::string> publicOrder;
    for (const Heading& heading : layout_.headings)
        if (!heading.isPrivate) publicOrder.push_back(heading.text);
    // Starts at -1 so a first private heading at public index 0 passes. Because EXPECT_GT is
    // strict, each public heading may be repeated once at most.
    std::ptrdiff_t previous = -1;
    for (const Heading& heading : layout_.headings) {
        if (!heading.isPrivate) continue;
        // Finds the first public heading with the same text; `at` equals the count when none
        // matches.
        const auto at = std::find(publicOrder.begin(), publicOrder.end(), heading.text) - publicOrder.begin();
        if (at == static_cast<std::ptrdiff_t>(publicOrder.size())) {
            ADD_FAILURE() << "private heading \"" << heading.text << "\" (record.h:" << heading.line
                          << ") is none of the public headings";
            continue;
        }
        EXPECT_GT(at, previous) << "private heading \"" << heading.text << "\" (record.h:" << heading.line
                                << ") comes out of the public order";
        previous = at;
    }
}

}  // namespace
