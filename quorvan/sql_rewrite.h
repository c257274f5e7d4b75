// Translation of the Oracle SQL that the catalogue programs send into the
// SQLite dialect of the stand-in database.
//
// The rewrite works on tokens, so text inside quoted literals, quoted
// identifiers and comments is never touched. What it changes:
//   SELECT UNIQUE          -> SELECT DISTINCT
//   a || b || c            -> ORA_CONCAT(a, b, c)   (Oracle: a null operand
//                                                    counts as empty text)
//   ''                     -> NULL                  (Oracle: empty text is null)
//   SYSDATE                -> SYSDATE()
// Everything else (RAWTOHEX, HEXTORAW, CHR, NVL, TO_CHAR, TO_DATE, LIKE,
// ALL_TAB_COLUMNS, DUAL, the owner prefix) is answered by functions, views
// and the attached schema that the driver registers on its connection.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvan {

enum class TokenKind {
    kSpace,       // blanks, tabs, line ends
    kComment,     // -- to the end of the line, or /* ... */
    kString,      // '...' with '' for a quote inside
    kQuotedName,  // "..." with "" for a quote inside
    kName,        // identifier or keyword
    kNumber,      // 12, 1.5, .5, 1E3
    kParameter,   // ?, ?12, or :name, @name, $name, #name
    kOperator,    // || != <> <= >= = < > + - * / %
    kPunct,       // ( ) , . ;
    kOther,       // anything else, one octet
};

struct Token {
    TokenKind kind;
    std::string text;
};

// Splits a statement into tokens; the concatenation of the token texts is
// the statement again. An unterminated literal or comment runs to the end.
std::vector<Token> Tokenize(std::string_view sql);

// True when the statement holds an unterminated quoted literal, quoted name
// or block comment.
bool HasUnterminatedQuote(std::string_view sql);

// Rewrites one Oracle statement into SQLite's dialect (see above).
std::string RewriteOracleSql(std::string_view sql);

// A literal that a statement compares with: a whole number or a text.
using Literal = std::variant<long long, std::string>;

// A SELECT with the literals it compares with taken out: `text` holds a
// parameter "?" where each stood, `literals` their values in order. SELECTs
// that differ only in such literals share one text, and so one prepared form.
struct LiftedStatement {
    std::string text;
    std::vector<Literal> literals;
};

// Lifts each literal that follows a comparison operator (= <> != ^= < <= >
// >=): a whole number of up to 18 digits or a text other than ''. Literals
// inside result columns stay (their text names the column), as do those
// written against a further name or literal. A SELECT with parameters of its
// own comes back unchanged; nothing comes back for any other statement, one
// with an unterminated quote or one holding a zero octet.
std::optional<LiftedStatement> LiftComparedLiterals(std::string_view sql);

}  // namespace quorvan
