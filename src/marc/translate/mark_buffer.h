#pragma once
// Combining marks of one base letter collected and released in order, and the
// five lists of combining marks that tell a mark's combining class. MARC-8
// writes a mark before its letter and UTF-8 after it; every conversion between
// the two collects the marks of a letter here and writes them when the letter
// has been written. No record state.

#include <string>
#include <string_view>
#include <vector>

namespace pellorin::marc::translate {

// Each class list is a concatenation of marks, each followed by its class as
// three decimal digits; the other lists are plain concatenations of marks.
struct CombiningMarkLists {
    std::string marc8ClassList;  // the 29 MARC-8 mark octets with their classes
    // The UTF-8 forms of the 33 marks with their classes, and of the marks
    // that only the Greek, Hebrew and Arabic sets of MARC-8 hold (the rough
    // breathing, the Hebrew points, the Arabic vowel signs) with their
    // Unicode classes: every combining mark that MARC-8 text can carry.
    std::string utf8ClassList;
    std::string marc8MarkList;  // the 29 MARC-8 mark octets
    std::string utf8AboveList;  // UTF-8 marks written above the letter
    std::string utf8BelowList;  // UTF-8 marks written below the letter
};

// The lists, built once from the named marks of the character object.
const CombiningMarkLists& MarkLists();

// Whether the octet is one of the MARC-8 combining marks (0xE0-0xFB, 0xFE).
bool IsMarc8Mark(unsigned char octet);

// The text without the blanks at either end that carry no combining mark: in
// UTF-8 ("U") a mark follows the blank that carries it, a blank before a mark
// stays; MARC-8 ("M", "O", "K", the text starting in the default sets) loses
// what its UTF-8 reading would lose: the blanks (octets that the set in
// force reads as blanks) before its first character and after its last,
// but for the blank that carries the marks waiting at its end and the one
// before a first character that the reading puts after it as a combining
// character. Escape sequences among the blanks left out go where the
// characters are still read in their sets and the text ends in the sets it
// ended in; MARC-8 text of escape sequences and blanks alone holds no
// character and gives the empty text. Windows text ("L") has no marks. The
// answer views `text`, or `storage` where blanks go from among escape
// sequences that stay.
std::string_view TrimBlanksCarryingNoMark(std::string_view text, std::string_view characterSet, std::string& storage);

// Whether the character is one whole entry of a plain mark list.
bool MarkListHolds(std::string_view list, std::string_view mark);

// The class that a class list gives the mark, or -1 when it lists no such mark.
int MarkClassOf(std::string_view classList, std::string_view mark);

// The class that the UTF-8 class list of MarkLists gives the UTF-8 form of
// the code point, or -1.
int Utf8MarkClassOf(char32_t ucs);

class CombiningMarkBuffer {
public:
    // Adds the mark with the class that the class list gives it; a character
    // that the list does not hold is ignored.
    void Add(std::string_view mark, std::string_view classList);
    // Adds the mark with its class (0 or more), already looked up.
    void Add(std::string_view mark, int cls);
    // The pending marks in ascending class (within class 230 the latest first,
    // within every other class in order of arrival), concatenated; empties it.
    std::string Flush();
    // The same release appended to out.
    void FlushInto(std::string& out);
    // The pending marks, met from the end of a UTF-8 text (its last mark
    // first), in the order in which MARC-8 writes them before their letter,
    // so that Flush reads them back in their UTF-8 order: ascending class,
    // within class 230 in order of arrival, within every other class the
    // latest first; empties it.
    std::string FlushInMarc8Order();
    void Clear() { count_ = 0; }
    int Count() const { return count_; }

private:
    void Release(bool marc8Order, std::string& out);
    struct Entry {
        std::string mark;
        int cls = 0;
        int arrival = 0;
    };
    std::vector<Entry> entries_;
    int count_ = 0;
};

}  // namespace pellorin::marc::translate
