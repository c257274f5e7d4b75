// The encoding of an XML document of outside input, from its byte-order
// mark and its declaration, and its octets decoded to UTF-8 piece by piece
// for the markup reader (xml_pull_reader.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pellorin::marc::xml {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Latin1, Windows1252, Ascii };

struct EncodingFound {
    Encoding encoding = Encoding::Utf8;
    std::size_t markOctets = 0;  // of the byte-order mark, which is no part of the text
    std::string refusal;         // why the document cannot be read; empty when it can
};

// The encoding of a document that begins with `head` (its first few
// thousand octets serve): the one its byte-order mark gives, else the one
// its XML declaration names, else UTF-8. A name the reader does not know,
// and a declaration that its octets or its mark belie, are refused.
EncodingFound FindEncoding(std::string_view head);

// A document's octets as UTF-8, piece by piece. A UTF-8 document's octets
// are passed on as they stand; in another encoding an octet or a sequence
// that is no character of it is read as U+FFFD and counted.
class DocumentDecoder {
public:
    explicit DocumentDecoder(const EncodingFound& found) : encoding_(found.encoding), skip_(found.markOctets) {}
    // Appends the UTF-8 of the next octets; `last` when no more follow.
    void Decode(std::string_view octets, bool last, std::string& out);
    // Octets held back for the next piece to complete their character.
    std::size_t Pending() const { return pending_.size(); }

    // What was read as U+FFFD before a point of the UTF-8 document (counted
    // from its start, over every piece decoded): how many, and where the
    // first of them stands. Those are then forgotten, so that each is told
    // once; memory holds one entry per run of them.
    struct Replaced {
        std::size_t count = 0;
        std::size_t first = 0;
    };
    Replaced TakeReplaced(std::size_t before);
    // The note on such characters, after their position: "3 octet(s) that
    // are not US-ASCII read as U+FFFD".
    std::string ReplacedNote(std::size_t count) const;

private:
    void DecodePiece(std::string_view octets, bool last, std::string& out);
    void Replace(std::string& out);
    Encoding encoding_;
    std::size_t skip_;
    std::string pending_;          // octets of a UTF-16 character that the next piece completes
    std::size_t decoded_ = 0;      // octets of UTF-8 given out before the current piece
    std::size_t pieceBegins_ = 0;  // where in the caller's text the current piece begins
    struct Run {
        std::size_t at, count;  // U+FFFD `count` times in a row from `at`
    };
    std::vector<Run> replaced_;
    std::size_t replacedTaken_ = 0;  // runs of replaced_ already told
};

}  // namespace pellorin::marc::xml
