#include "marc/xml/xml_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "charset/entity_references.h"
#include "charset/letters.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "marc/io/iso2709.h"

namespace pellorin::marc::xml {

namespace {

struct EntityEntry {
    std::string_view key;          // entity name, or "#" and a decimal code point
    std::string_view replacement;  // UTF-8
    bool inRtfTable;               // the smaller table of the RTF decoder holds it too
};

// HTML 4.01 character entities with their decimal forms, accented Latin letters
// as base letter plus combining mark, and the substitutes the catalog uses.
// Sorted by key (octet order) for binary search.
constexpr EntityEntry kEntities[] = {
    {"#169", "\xC2\xA9", true},
    {"#170", "\xC2\xAA", true},
    {"#171", "\"", true},
    {"#172", "\xC2\xAC", true},
    {"#173", "", true},
    {"#180", "\xCC\x81", true},
    {"#184", "\xCC\xA7", true},
    {"#186", "\xC2\xBA", true},
    {"#187", "\"", true},
    {"#192", "A\xCC\x80", true},
    {"#193", "A\xCC\x81", true},
    {"#194", "A\xCC\x82", true},
    {"#195", "A\xCC\x83", true},
    {"#196", "A\xCC\x88", true},
    {"#197", "A\xCC\x8A", true},
    {"#198", "\xC3\x86", true},
    {"#199", "C\xCC\xA7", true},
    {"#200", "E\xCC\x80", true},
    {"#201", "E\xCC\x81", true},
    {"#202", "E\xCC\x82", true},
    {"#203", "E\xCC\x88", true},
    {"#204", "I\xCC\x80", true},
    {"#205", "I\xCC\x81", true},
    {"#206", "I\xCC\x82", true},
    {"#207", "I\xCC\x88", true},
    {"#208", "\xC4\x90", true},
    {"#209", "N\xCC\x83", true},
    {"#210", "O\xCC\x80", true},
    {"#211", "O\xCC\x81", true},
    {"#212", "O\xCC\x82", true},
    {"#213", "O\xCC\x83", true},
    {"#214", "O\xCC\x88", true},
    {"#216", "\xC3\x98", true},
    {"#217", "U\xCC\x80", true},
    {"#218", "U\xCC\x81", true},
    {"#219", "U\xCC\x82", true},
    {"#221", "Y\xCC\x81", true},
    {"#224", "a\xCC\x80", true},
    {"#225", "a\xCC\x81", true},
    {"#226", "a\xCC\x82", true},
    {"#227", "a\xCC\x83", true},
    {"#228", "a\xCC\x88", true},
    {"#229", "a\xCC\x8A", true},
    {"#230", "\xC3\xA6", true},
    {"#231", "c\xCC\xA7", true},
    {"#232", "e\xCC\x80", true},
    {"#233", "e\xCC\x81", true},
    {"#234", "e\xCC\x82", true},
    {"#235", "e\xCC\x88", true},
    {"#236", "i\xCC\x80", true},
    {"#237", "i\xCC\x81", true},
    {"#238", "i\xCC\x82", true},
    {"#239", "i\xCC\x88", true},
    {"#240", "\xC3\xB0", true},
    {"#241", "n\xCC\x83", true},
    {"#242", "o\xCC\x80", true},
    {"#243", "o\xCC\x81", true},
    {"#244", "o\xCC\x82", true},
    {"#245", "o\xCC\x83", true},
    {"#246", "o\xCC\x88", true},
    {"#248", "\xC3\xB8", true},
    {"#249", "u\xCC\x80", true},
    {"#250", "u\xCC\x81", true},
    {"#251", "u\xCC\x82", true},
    {"#252", "u\xCC\x88", true},
    {"#253", "y\xCC\x81", true},
    {"#254", "\xC3\xBE", true},
    {"#338", "\xC5\x92", true},
    {"#339", "\xC5\x93", true},
    {"#402", "\xC6\x92", true},
    {"#8194", " ", true},
    {"#8195", " ", true},
    {"#8201", " ", true},
    {"#8204", "\xE2\x80\x8C", true},
    {"#8205", "\xE2\x80\x8D", true},
    {"#8206", "\xE2\x80\x8E", true},
    {"#8207", "\xE2\x80\x8F", true},
    {"#8211", "-", true},
    {"#8216", "\"", true},
    {"#8217", "\"", true},
    {"#8218", "\"", true},
    {"#8220", "\"", true},
    {"#8221", "\"", true},
    {"#8222", "\"", true},
    {"#8224", "\xE2\x80\xA0", true},
    {"#8225", "\xE2\x80\xA1", true},
    {"#8249", "'", true},
    {"#8250", "'", true},
    {"#8254", "\xE2\x80\xBE", true},
    {"#8260", "/", true},
    {"#8465", "\xE2\x84\x91", true},
    {"#8476", "\xE2\x84\x9C", true},
    {"#8501", "\xE2\x84\xB5", true},
    {"#8592", "\xE2\x86\x90", true},
    {"#8593", "\xE2\x86\x91", true},
    {"#8594", "\xE2\x86\x92", true},
    {"#8595", "\xE2\x86\x93", true},
    {"#8596", "\xE2\x86\x94", true},
    {"#8629", "\xE2\x86\xB5", true},
    {"#8656", "\xE2\x87\x90", true},
    {"#8657", "\xE2\x87\x91", true},
    {"#8658", "\xE2\x87\x92", true},
    {"#8659", "\xE2\x87\x93", true},
    {"#8660", "\xE2\x87\x94", true},
    {"#8704", "\xE2\x88\x80", true},
    {"#8706", "\xE2\x88\x82", true},
    {"#8707", "\xE2\x88\x83", true},
    {"#8709", "\xE2\x88\x85", true},
    {"#8711", "\xE2\x88\x87", true},
    {"#8712", "\xE2\x88\x88", true},
    {"#8713", "\xE2\x88\x89", true},
    {"#8715", "\xE2\x88\x8B", true},
    {"#8719", "\xE2\x88\x8F", true},
    {"#8721", "\xE2\x88\x91", true},
    {"#8722", "-", true},
    {"#8727", "\xE2\x88\x97", true},
    {"#8730", "\xE2\x88\x9A", true},
    {"#8733", "\xE2\x88\x9D", true},
    {"#8734", "\xE2\x88\x9E", true},
    {"#8736", "\xE2\x88\xA0", true},
    {"#8743", "\xE2\x88\xA7", true},
    {"#8744", "\xE2\x88\xA8", true},
    {"#8745", "\xE2\x88\xA9", true},
    {"#8746", "\xE2\x88\xAA", true},
    {"#8747", "\xE2\x88\xAB", true},
    {"#8756", "\xE2\x88\xB4", true},
    {"#8773", "\xE2\x89\x85", true},
    {"#8776", "\xE2\x89\x88", true},
    {"#8800", "\xE2\x89\xA0", true},
    {"#8801", "\xE2\x89\xA1", true},
    {"#8804", "\xE2\x89\xA4", true},
    {"#8834", "\xE2\x8A\x82", true},
    {"#8835", "\xE2\x8A\x83", true},
    {"#8836", "\xE2\x8A\x84", true},
    {"#8838", "\xE2\x8A\x86", true},
    {"#8839", "\xE2\x8A\x87", true},
    {"#8853", "\xE2\x8A\x95", true},
    {"#8855", "\xE2\x8A\x97", true},
    {"#8869", "\xE2\x8A\xA5", true},
    {"#8901", "\xE2\x8B\x85", true},
    {"#8968", "\xE2\x8C\x88", true},
    {"#8969", "\xE2\x8C\x89", true},
    {"#8970", "\xE2\x8C\x8A", true},
    {"#8971", "\xE2\x8C\x8B", true},
    {"#9001", "\xE2\x8C\xA9", true},
    {"#9002", "\xE2\x8C\xAA", true},
    {"#914", "\xCE\x92", true},
    {"#915", "\xCE\x93", true},
    {"#916", "\xCE\x94", true},
    {"#917", "\xCE\x95", true},
    {"#918", "\xCE\x96", true},
    {"#919", "\xCE\x97", true},
    {"#920", "\xCE\x98", true},
    {"#921", "\xCE\x99", true},
    {"#922", "\xCE\x9A", true},
    {"#923", "\xCE\x9B", true},
    {"#924", "\xCE\x9C", true},
    {"#925", "\xCE\x9D", true},
    {"#926", "\xCE\x9E", true},
    {"#927", "\xCE\x9F", true},
    {"#928", "\xCE\xA0", true},
    {"#929", "\xCE\xA1", true},
    {"#931", "\xCE\xA3", true},
    {"#932", "\xCE\xA4", true},
    {"#933", "\xCE\xA5", true},
    {"#934", "\xCE\xA6", true},
    {"#935", "\xCE\xA7", true},
    {"#936", "\xCE\xA8", true},
    {"#937", "\xCE\xA9", true},
    {"#945", "\xCE\xB1", true},
    {"#946", "\xCE\xB2", true},
    {"#947", "\xCE\xB3", true},
    {"#948", "\xCE\xB4", true},
    {"#949", "\xCE\xB5", true},
    {"#950", "\xCE\xB6", true},
    {"#951", "\xCE\xB7", true},
    {"#952", "\xCE\xB8", true},
    {"#953", "\xCE\xB9", true},
    {"#954", "\xCE\xBA", true},
    {"#955", "\xCE\xBB", true},
    {"#956", "\xCE\xBC", true},
    {"#957", "\xCE\xBD", true},
    {"#958", "\xCE\xBE", true},
    {"#959", "\xCE\xBF", true},
    {"#960", "\xCF\x80", true},
    {"#961", "\xCF\x81", true},
    {"#962", "\xCF\x82", true},
    {"#963", "\xCF\x83", true},
    {"#964", "\xCF\x84", true},
    {"#965", "\xCF\x85", true},
    {"#966", "\xCF\x86", true},
    {"#967", "\xCF\x87", true},
    {"#9674", "\xE2\x97\x8A", true},
    {"#968", "\xCF\x88", true},
    {"#969", "\xCF\x89", true},
    {"#977", "\xCF\x91", true},
    {"#978", "\xCF\x92", true},
    {"#982", "\xCF\x96", true},
    {"#9824", "\xE2\x99\xA0", true},
    {"#9827", "\xE2\x99\xA3", true},
    {"#9829", "\xE2\x99\xA5", true},
    {"#9830", "\xE2\x99\xA6", true},
    {"AElig", "\xC3\x86", true},
    {"Aacute", "A\xCC\x81", true},
    {"Acirc", "A\xCC\x82", true},
    {"Agrave", "A\xCC\x80", true},
    {"Aring", "A\xCC\x8A", true},
    {"Atilde", "A\xCC\x83", true},
    {"Auml", "A\xCC\x88", true},
    {"Beta", "\xCE\x92", true},
    {"Ccaron", "C\xCC\x8C", false},
    {"Ccedil", "C\xCC\xA7", true},
    {"Chacek", "C\xCC\x8C", false},
    {"Chi", "\xCE\xA7", true},
    {"Dagger", "\xE2\x80\xA1", true},
    {"Delta", "\xCE\x94", true},
    {"ETH", "\xC4\x90", true},
    {"Eacute", "E\xCC\x81", true},
    {"Ecirc", "E\xCC\x82", true},
    {"Egrave", "E\xCC\x80", true},
    {"Epsilon", "\xCE\x95", true},
    {"Eta", "\xCE\x97", true},
    {"Euml", "E\xCC\x88", true},
    {"Gamma", "\xCE\x93", true},
    {"Iacute", "I\xCC\x81", true},
    {"Icirc", "I\xCC\x82", true},
    {"Igrave", "I\xCC\x80", true},
    {"Iota", "\xCE\x99", true},
    {"Iuml", "I\xCC\x88", true},
    {"Kappa", "\xCE\x9A", true},
    {"Lambda", "\xCE\x9B", true},
    {"Lstrok", "\xC5\x81", false},
    {"Mu", "\xCE\x9C", true},
    {"Ntilde", "N\xCC\x83", true},
    {"Nu", "\xCE\x9D", true},
    {"OElig", "\xC5\x92", true},
    {"Oacute", "O\xCC\x81", true},
    {"Ocirc", "O\xCC\x82", true},
    {"Ograve", "O\xCC\x80", true},
    {"Omega", "\xCE\xA9", true},
    {"Omicron", "\xCE\x9F", true},
    {"Oslash", "\xC3\x98", true},
    {"Otilde", "O\xCC\x83", true},
    {"Ouml", "O\xCC\x88", true},
    {"Phi", "\xCE\xA6", true},
    {"Pi", "\xCE\xA0", true},
    {"Psi", "\xCE\xA8", true},
    {"Rho", "\xCE\xA1", true},
    {"Scaron", "S\xCC\x8C", false},
    {"Shacek", "S\xCC\x8C", false},
    {"Sigma", "\xCE\xA3", true},
    {"THORN", "\xC3\x9E", true},
    {"Tau", "\xCE\xA4", true},
    {"Theta", "\xCE\x98", true},
    {"Uacute", "U\xCC\x81", true},
    {"Ucirc", "U\xCC\x82", true},
    {"Ugrave", "U\xCC\x80", true},
    {"Upsilon", "\xCE\xA5", true},
    {"Uuml", "U\xCC\x88", true},
    {"Xi", "\xCE\x9E", true},
    {"Yacute", "Y\xCC\x81", true},
    {"Zeta", "\xCE\x96", true},
    {"aacute", "a\xCC\x81", true},
    {"acirc", "a\xCC\x82", true},
    {"acute", "\xCC\x81", true},
    {"aelig", "\xC3\xA6", true},
    {"agrave", "a\xCC\x80", true},
    {"alefsym", "\xE2\x84\xB5", true},
    {"alpha", "\xCE\xB1", true},
    {"amp", "\x26", true},
    {"and", "\xE2\x88\xA7", true},
    {"ang", "\xE2\x88\xA0", true},
    {"apos", "'", true},
    {"aring", "a\xCC\x8A", true},
    {"asymp", "\xE2\x89\x88", true},
    {"atilde", "a\xCC\x83", true},
    {"auml", "a\xCC\x88", true},
    {"bdquo", "\"", true},
    {"beta", "\xCE\xB2", true},
    {"brvbar", "\xC2\xA6", true},
    {"bull", "\xE2\x80\xA2", true},
    {"cap", "\xE2\x88\xA9", true},
    {"ccaron", "c\xCC\x8C", false},
    {"ccedil", "c\xCC\xA7", true},
    {"cedil", "\xCC\xA7", true},
    {"cent", "\xC2\xA2", true},
    {"chacek", "c\xCC\x8C", false},
    {"chi", "\xCF\x87", true},
    {"clubs", "\xE2\x99\xA3", true},
    {"cong", "\xE2\x89\x85", true},
    {"copy", "\xC2\xA9", true},
    {"crarr", "\xE2\x86\xB5", true},
    {"cup", "\xE2\x88\xAA", true},
    {"curren", "\xC2\xA4", true},
    {"dArr", "\xE2\x87\x93", true},
    {"dagger", "\xE2\x80\xA0", true},
    {"darr", "\xE2\x86\x93", true},
    {"deg", "\xC2\xB0", true},
    {"delta", "\xCE\xB4", true},
    {"diams", "\xE2\x99\xA6", true},
    {"divide", "\xC3\xB7", true},
    {"eacute", "e\xCC\x81", true},
    {"ecirc", "e\xCC\x82", true},
    {"egrave", "e\xCC\x80", true},
    {"empty", "\xE2\x88\x85", true},
    {"emsp", " ", true},
    {"ensp", " ", true},
    {"epsilon", "\xCE\xB5", true},
    {"equiv", "\xE2\x89\xA1", true},
    {"eta", "\xCE\xB7", true},
    {"eth", "\xC3\xB0", true},
    {"euml", "e\xCC\x88", true},
    {"exist", "\xE2\x88\x83", true},
    {"fnof", "\xC6\x92", true},
    {"forall", "\xE2\x88\x80", true},
    {"frac12", "1/2", true},
    {"frac14", "1/4", true},
    {"frac34", "3/4", true},
    {"frasl", "/", true},
    {"gamma", "\xCE\xB3", true},
    {"ge", "\xE2\x89\xA5", true},
    {"gt", "\x3E", true},
    {"hArr", "\xE2\x87\x94", true},
    {"harr", "\xE2\x86\x94", true},
    {"hearts", "\xE2\x99\xA5", true},
    {"hellip", "\xE2\x80\xA6", true},
    {"iacute", "i\xCC\x81", true},
    {"icirc", "i\xCC\x82", true},
    {"iexcl", "\xC2\xA1", true},
    {"igrave", "i\xCC\x80", true},
    {"image", "\xE2\x84\x91", true},
    {"infin", "\xE2\x88\x9E", true},
    {"int", "\xE2\x88\xAB", true},
    {"iota", "\xCE\xB9", true},
    {"iquest", "\xC2\xBF", true},
    {"isin", "\xE2\x88\x88", true},
    {"iuml", "i\xCC\x88", true},
    {"kappa", "\xCE\xBA", true},
    {"lArr", "\xE2\x87\x90", true},
    {"lambda", "\xCE\xBB", true},
    {"lang", "\xE2\x8C\xA9", true},
    {"laquo", "\"", true},
    {"larr", "\xE2\x86\x90", true},
    {"lceil", "\xE2\x8C\x88", true},
    {"ldquo", "\"", true},
    {"le", "\xE2\x89\xA4", true},
    {"lfloor", "\xE2\x8C\x8A", true},
    {"lowast", "\xE2\x88\x97", true},
    {"loz", "\xE2\x97\x8A", true},
    {"lrm", "\xE2\x80\x8E", true},
    {"lsaquo", "'", true},
    {"lsquo", "\"", true},
    {"lstrok", "\xC5\x82", false},
    {"lt", "\x3C", true},
    {"macr", "\xCC\x84", true},
    {"mdash", "--", true},
    {"micro", "\xC2\xB5", true},
    {"middot", "\xC2\xB7", true},
    {"minus", "-", true},
    {"mu", "\xCE\xBC", true},
    {"nabla", "\xE2\x88\x87", true},
    {"nbsp", " ", true},
    {"ndash", "-", true},
    {"ne", "\xE2\x89\xA0", true},
    {"ni", "\xE2\x88\x8B", true},
    {"not", "\xC2\xAC", true},
    {"notin", "\xE2\x88\x89", true},
    {"nsub", "\xE2\x8A\x84", true},
    {"ntilde", "n\xCC\x83", true},
    {"nu", "\xCE\xBD", true},
    {"oacute", "o\xCC\x81", true},
    {"ocirc", "o\xCC\x82", true},
    {"oelig", "\xC5\x93", true},
    {"ograve", "o\xCC\x80", true},
    {"oline", "\xE2\x80\xBE", true},
    {"omega", "\xCF\x89", true},
    {"omicron", "\xCE\xBF", true},
    {"oplus", "\xE2\x8A\x95", true},
    {"or", "\xE2\x88\xA8", true},
    {"ordf", "\xC2\xAA", true},
    {"ordm", "\xC2\xBA", true},
    {"oslash", "\xC3\xB8", true},
    {"otilde", "o\xCC\x83", true},
    {"otimes", "\xE2\x8A\x97", true},
    {"ouml", "o\xCC\x88", true},
    {"para", "\xC2\xB6", true},
    {"part", "\xE2\x88\x82", true},
    {"permil", "\xE2\x80\xB0", true},
    {"perp", "\xE2\x8A\xA5", true},
    {"phi", "\xCF\x86", true},
    {"pi", "\xCF\x80", true},
    {"piv", "\xCF\x96", true},
    {"plusmn", "\xC2\xB1", true},
    {"pound", "\xC2\xA3", true},
    {"prime", "\xE2\x80\xB2", true},
    {"prod", "\xE2\x88\x8F", true},
    {"prop", "\xE2\x88\x9D", true},
    {"psi", "\xCF\x88", true},
    {"quot", "\"", true},
    {"rArr", "\xE2\x87\x92", true},
    {"radic", "\xE2\x88\x9A", true},
    {"rang", "\xE2\x8C\xAA", true},
    {"raquo", "\"", true},
    {"rarr", "\xE2\x86\x92", true},
    {"rceil", "\xE2\x8C\x89", true},
    {"rdquo", "\"", true},
    {"real", "\xE2\x84\x9C", true},
    {"reg", "\xC2\xAE", true},
    {"rfloor", "\xE2\x8C\x8B", true},
    {"rho", "\xCF\x81", true},
    {"rlm", "\xE2\x80\x8F", true},
    {"rsaquo", "'", true},
    {"rsquo", "\"", true},
    {"sbquo", "\"", true},
    {"scaron", "s\xCC\x8C", false},
    {"sdot", "\xE2\x8B\x85", true},
    {"sect", "\xC2\xA7", true},
    {"shacek", "s\xCC\x8C", false},
    {"shy", "", true},
    {"sigma", "\xCF\x83", true},
    {"sigmaf", "\xCF\x82", true},
    {"sim", "\xE2\x88\xBC", true},
    {"spades", "\xE2\x99\xA0", true},
    {"sub", "\xE2\x8A\x82", true},
    {"sube", "\xE2\x8A\x86", true},
    {"sum", "\xE2\x88\x91", true},
    {"sup", "\xE2\x8A\x83", true},
    {"sup1", "\xC2\xB9", true},
    {"sup2", "\xC2\xB2", true},
    {"sup3", "\xC2\xB3", true},
    {"supe", "\xE2\x8A\x87", true},
    {"szlig", "\xC3\x9F", true},
    {"tau", "\xCF\x84", true},
    {"there4", "\xE2\x88\xB4", true},
    {"theta", "\xCE\xB8", true},
    {"thetasym", "\xCF\x91", true},
    {"thinsp", " ", true},
    {"thorn", "\xC3\xBE", true},
    {"times", "x", true},
    {"trade", "\xE2\x84\xA2", true},
    {"uArr", "\xE2\x87\x91", true},
    {"uacute", "u\xCC\x81", true},
    {"uarr", "\xE2\x86\x91", true},
    {"ucirc", "u\xCC\x82", true},
    {"ugrave", "u\xCC\x80", true},
    {"uml", "\xCC\x88", true},
    {"upsih", "\xCF\x92", true},
    {"upsilon", "\xCF\x85", true},
    {"uuml", "u\xCC\x88", true},
    {"xi", "\xCE\xBE", true},
    {"yacute", "y\xCC\x81", true},
    {"yen", "\xC2\xA5", true},
    {"zeta", "\xCE\xB6", true},
    {"zwj", "\xE2\x80\x8D", true},
    {"zwnj", "\xE2\x80\x8C", true},
};

const EntityEntry* FindEntity(std::string_view name) {
    const auto* end = std::end(kEntities);
    const auto* it = std::lower_bound(std::begin(kEntities), end, name,
                                      [](const EntityEntry& e, std::string_view k) { return e.key < k; });
    return (it != end && it->key == name) ? it : nullptr;
}

// The longest key of the table: a longer name is none.
constexpr std::size_t kLongestKey = [] {
    std::size_t longest = 0;
    for (const EntityEntry& e : kEntities) longest = std::max(longest, e.key.size());
    return longest;
}();

// Where the digits of a name that is no key begin when it is read as a
// numeric reference, and their base; nullopt when the name has no numeric
// form. Its first two octets (`start`, fewer in a shorter name) decide.
struct NumericForm {
    std::size_t digitsAt;
    int base;
};

std::optional<NumericForm> NumericFormOf(std::string_view start) {
    if (start.empty()) return std::nullopt;
    if (start[0] == '#') {
        if (start.size() == 1 || start[1] == 'x' || start[1] == 'X') return NumericForm{start.size(), 16};
        return NumericForm{1, 10};
    }
    if (start[0] == 'x' || start[0] == 'X') return NumericForm{1, 16};
    return std::nullopt;
}

bool IsDigitOf(char c, int base) {
    return (c >= '0' && c <= '9') || (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// The decoded text right of the decoder's scan, which runs from the end of
// the text: held back to front, so that it grows and is consumed at its
// front in constant time. It keeps where the octets that end a reference
// (";" and the blank) stand, nearest first; a blank is never consumed, so
// none beyond the nearest blank is ever asked for again.
class DecodedTail {
public:
    explicit DecodedTail(std::size_t capacity) { reversed_.reserve(capacity); }

    std::size_t Size() const { return reversed_.size(); }
    // The octet `at` places from the front.
    char At(std::size_t at) const { return reversed_[reversed_.size() - 1 - at]; }
    // The first `count` octets, in text order.
    std::string Front(std::size_t count) const {
        return std::string(reversed_.rbegin(), reversed_.rbegin() + static_cast<std::ptrdiff_t>(count));
    }
    // How many octets stand before the nearest ";" or blank, and that octet;
    // the whole tail and '\0' when there is none.
    std::pair<std::size_t, char> ToNearestEnd() const {
        if (ends_.empty()) return {reversed_.size(), '\0'};
        return {reversed_.size() - 1 - ends_.back(), reversed_[ends_.back()]};
    }
    // Whether the octets from place `from` to place `to` are digits of the base.
    bool AllDigits(std::size_t from, std::size_t to, int base) const {
        for (std::size_t at = from; at < to; ++at)
            if (!IsDigitOf(At(at), base)) return false;
        return true;
    }

    void Push(char c) {
        if (c == ' ') ends_.clear();
        if (c == ';' || c == ' ') ends_.push_back(reversed_.size());
        reversed_.push_back(c);
    }
    // The first `count` octets replaced by the text.
    void Replace(std::size_t count, std::string_view text) {
        for (; count > 0; --count) {
            if (!ends_.empty() && ends_.back() == reversed_.size() - 1) ends_.pop_back();
            reversed_.pop_back();
        }
        for (auto c = text.rbegin(); c != text.rend(); ++c) Push(*c);
    }
    std::string Text() && {
        std::reverse(reversed_.begin(), reversed_.end());
        return std::move(reversed_);
    }

private:
    std::string reversed_;
    std::vector<std::size_t> ends_;  // places in reversed_, ascending
};

}  // namespace

std::string XmlQuoted(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    out += value;
    out += '"';
    return out;
}

std::string QuotedOnOneLine(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (const char c : text) {
        if (c == '\r') out += "<0D>";
        else if (c == '\n') out += "<0A>";
        else out += c;
    }
    out += '"';
    return out;
}

std::string XmlWrap(std::string_view tag, std::string_view text) {
    const std::string_view name = tag.substr(0, std::min(tag.find(' '), tag.size()));
    std::string out;
    out.reserve(tag.size() + text.size() + name.size() + 5);
    out += '<';
    out += tag;
    out += '>';
    out += text;
    out += "</";
    out += name;
    out += '>';
    return out;
}

namespace {

void AppendEscaped(std::string& out, char c) {
    switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
    }
}

}  // namespace

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendEscaped(out, c);
    return out;
}

std::string MarcXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "&#13;";
        } else if (text[i] == '\n') {
            out += "&#10;";
        } else if (text.compare(i, 2, "\xC2\xA0") == 0) {
            out += "&#160;";
            ++i;
        } else {
            AppendEscaped(out, text[i]);
        }
    }
    return out;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAlnum(char c) { return IsDigit(c) || IsUpper(c) || IsLower(c); }

// Puts a replacement in place of an octet that does not fit, noting the change.
void Fit(char& c, bool fits, char replacement, bool& changed) {
    if (fits) return;
    c = replacement;
    changed = true;
}

}  // namespace

std::string MarcXmlLeader(std::string_view leader, bool& changed) {
    std::string out = io::WrittenLeader(leader);
    out.replace(20, 4, "4500");
    for (std::size_t i = 0; i < 20; ++i) {
        if (i != 10 && i != 11) out[i] = MarcXmlLeaderCharacter(i, out[i], changed);
    }
    return out;
}

char MarcXmlLeaderCharacter(std::size_t position, char c, bool& changed) {
    if (position < 5 || (position >= 12 && position <= 16)) Fit(c, IsDigit(c) || c == ' ', ' ', changed);
    else if (position == 6) Fit(c, IsAlnum(c), 'a', changed);
    else Fit(c, IsAlnum(c) || c == ' ', ' ', changed);
    return c;
}

std::string MarcXmlTag(std::string_view tag, bool control, bool& changed) {
    std::string out(tag.substr(0, 3));
    if (out.size() != 3) {
        out.resize(3, 'X');
        changed = true;
    }
    if (control) {
        Fit(out[2], IsAlnum(out[2]) && out[2] != '0', 'X', changed);
        return out;
    }
    for (char& c : out) Fit(c, IsAlnum(c), 'X', changed);
    Fit(out[1], !(out[0] == '0' && out[1] == '0'), 'X', changed);
    if (std::any_of(out.begin(), out.end(), IsUpper) && std::any_of(out.begin(), out.end(), IsLower)) {
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        changed = true;
    }
    return out;
}

char MarcXmlIndicator(char indicator, bool& changed) {
    Fit(indicator, IsDigit(indicator) || IsLower(indicator) || indicator == ' ', ' ', changed);
    return indicator;
}

std::string MarcXmlSubfieldCode(std::string_view code, bool& changed) {
    char c = code.size() == 1 ? code[0] : '\0';
    Fit(c, c > ' ' && c < '\x7F' && c != '@' && c != '|', '?', changed);
    return std::string(1, c);
}

bool TagInList(std::string_view list, std::string_view tag) {
    if (tag.size() != 3) return false;
    for (std::size_t at = list.find(tag); at != std::string_view::npos; at = list.find(tag, at + 1)) {
        const bool starts = at == 0 || list[at - 1] == ' ';
        const bool ends = at + tag.size() == list.size() || list[at + tag.size()] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

std::int64_t NearerFound(std::int64_t first, std::int64_t second) {
    if (first == 0) return second;
    if (second == 0) return first;
    return std::min(first, second);
}

std::string WithoutLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

std::string DecodeReferences(std::string_view text, bool translateUnknown, ReferenceTable table, Utf8CharClass& chr,
                             std::size_t& unnamed) {
    // Without a reference or a 0xC2 that may begin a no-break space or stand
    // last, nothing changes.
    const std::size_t firstReference = text.find('&');
    const std::size_t firstC2 = table == ReferenceTable::Xml ? text.find('\xC2') : std::string_view::npos;
    const std::size_t firstChanged = std::min(firstReference, firstC2);
    if (firstChanged == std::string_view::npos) return std::string(text);
    // The text is read from its last octet to its first: a reference ends at
    // the nearest ";" or blank of what is decoded right of it, and nothing
    // that a change puts in is read again.
    DecodedTail tail(text.size());
    // A lone final 0xC2 goes, and what is left of the text is trimmed: its
    // leading blanks are the text's own, and its trailing ones are left of
    // the scan, which never reaches them.
    const std::size_t leadingBlanks = std::min(text.find_first_not_of(' '), text.size());
    std::size_t first = 0;
    // A reference to a low surrogate waits, kept as it is, for a reference to
    // a high one right before it: the two are one character. It stands at
    // the front of a tail of `tailSize` octets.
    struct LowSurrogate {
        std::size_t tailSize, length;
        char32_t ucs;
    };
    std::optional<LowSurrogate> low;
    const auto settleLow = [&] {
        if (low) ++unnamed;
        low.reset();
    };
    std::size_t end = text.size();
    while (end > std::max(first, firstChanged)) {
        const char c = text[--end];
        if (c == '\xC2' && table == ReferenceTable::Xml) {
            if (tail.Size() == 0) {
                first = std::max(first, std::min(leadingBlanks, end));
                while (end > first && text[end - 1] == ' ') --end;
            } else if (tail.At(0) == '\xA0') {
                tail.Replace(1, " ");
            } else {
                tail.Push(c);
            }
            continue;
        }
        if (c != '&') {
            tail.Push(c);
            continue;
        }
        // The name runs to the nearest ";" (which belongs to the reference)
        // or blank (which does not).
        const auto [nameLength, ender] = tail.ToNearestEnd();
        const std::size_t length = nameLength + (ender == ';' ? 1 : 0);
        const EntityEntry* e = nameLength <= kLongestKey ? FindEntity(tail.Front(nameLength)) : nullptr;
        if (e != nullptr && (table == ReferenceTable::Xml || e->inRtfTable)) {
            settleLow();
            tail.Replace(length, e->replacement);
            continue;
        }
        const auto form =
            translateUnknown ? NumericFormOf(tail.Front(std::min<std::size_t>(2, nameLength))) : std::nullopt;
        if (form && form->digitsAt == nameLength) {
            // No digits name no character: the reference is removed.
            settleLow();
            chr.SetUcsHex("");
            tail.Replace(length, chr.Utf8Char());
            continue;
        }
        const auto ucs = form && tail.AllDigits(form->digitsAt, nameLength, form->base)
                             ? charset::ReferenceCodePoint(tail.Front(nameLength).substr(form->digitsAt), form->base)
                             : std::nullopt;
        if (!ucs) {
            tail.Push(c);
            continue;
        }
        std::optional<char32_t> pair;
        if (low && tail.Size() - length == low->tailSize) pair = charset::SurrogatePairCodePoint(*ucs, low->ucs);
        const std::size_t replaced = length + (pair ? low->length : 0);
        if (pair) low.reset();
        settleLow();
        if (auto character = charset::ReferencedCharacter(pair.value_or(*ucs))) {
            if (form->base == 16) chr.SetUtf8Char(*character);
            tail.Replace(replaced, *character);
            continue;
        }
        tail.Push(c);
        if (*ucs >= 0xDC00 && *ucs <= 0xDFFF) low = LowSurrogate{tail.Size(), length + 1, *ucs};
        else ++unnamed;
    }
    settleLow();
    // Left of the first octet that may change, the text stays as it is.
    std::string decoded(text.substr(first, end - first));
    return decoded += std::move(tail).Text();
}

std::size_t ReferenceEnd(std::string_view text, std::size_t amp) {
    const std::size_t end = text.find_first_of("; ", amp);
    if (end == std::string_view::npos) return text.size();
    return text[end] == ';' ? end + 1 : end;
}

std::string HeldAsReferences(std::string_view text, std::size_t& controls, std::size_t& noncharacters) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // A run of printable ASCII characters stays as it is.
        std::size_t printable = at;
        while (printable < text.size() && static_cast<unsigned char>(text[printable]) - 0x20U < 0x60U) ++printable;
        out += text.substr(at, printable - at);
        at = printable;
        if (at == text.size()) break;
        const std::size_t octets = charset::WellFormedCharacterOctets(text, at);
        const std::string_view character = text.substr(at, octets);
        at += octets;
        const auto ucs = octets == 1 ? std::optional<char32_t>(static_cast<unsigned char>(character[0]))
                                     : charset::DecodeUtf8(character);
        // An octet beyond ASCII that begins no character stays as it is.
        if ((octets == 1 && *ucs >= 0x80) || charset::IsTextCharacter(*ucs)) {
            out += character;
            continue;
        }
        ++(*ucs < 0x20 ? controls : noncharacters);
        out += charset::CodePointReference(*ucs);
    }
    return out;
}

namespace {

// One character of an attribute's value: its octets (a reference kept as
// written), and how much of the value is read up to its end.
struct ValueCharacter {
    std::string octets;
    bool kept = false;
    std::size_t end = 0;
};

// The code point of a value's character; nothing for a reference kept as
// written or an octet that begins no character.
std::optional<char32_t> CodePointOf(const ValueCharacter& c) {
    if (c.kept) return std::nullopt;
    if (c.octets.size() == 1) {
        const auto octet = static_cast<unsigned char>(c.octets[0]);
        return octet < 0x80 ? std::optional<char32_t>(octet) : std::nullopt;
    }
    return charset::DecodeUtf8(c.octets);
}

// Whether a value's character belongs to the letter of the one before it.
bool ContinuesLetter(const ValueCharacter& before, const ValueCharacter& c) {
    const std::optional<char32_t> ucs = CodePointOf(c);
    return ucs && charset::ContinuesLetter(CodePointOf(before), *ucs);
}

}  // namespace

PlaceCharacters ReadPlaceCharacters(std::string_view value, std::size_t count, char standIn, Utf8CharClass& chr) {
    // As mostly written: characters that fill their places, and after them
    // none that could be a mark of the last.
    const auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '&'; };
    const std::size_t places = std::min(count, value.size());
    if (std::all_of(value.begin(), value.begin() + places, [&](char c) { return FitsOctetPlace(c) && plain(c); }) &&
        (places == value.size() || plain(value[places])))
        return {std::string(value.substr(0, places)), false, std::string::npos, places};
    // The value's characters, read as far as they are asked for.
    std::vector<ValueCharacter> characters;
    std::size_t at = 0;
    const auto have = [&](std::size_t index) {
        while (characters.size() <= index && at < value.size()) {
            if (value[at] == '&') {
                const std::size_t end = ReferenceEnd(value, at);
                const std::string_view reference = value.substr(at, end - at);
                std::size_t unnamed = 0;
                const std::string decoded =
                    DecodeReferences(WithoutLineBreaks(reference), true, ReferenceTable::Xml, chr, unnamed);
                if (unnamed > 0) {
                    characters.push_back({std::string(reference), true, end});
                } else {
                    for (std::size_t i = 0; i < decoded.size();) {
                        const std::size_t octets = charset::WellFormedCharacterOctets(decoded, i);
                        characters.push_back({decoded.substr(i, octets), false, end});
                        i += octets;
                    }
                }
                at = end;
            } else {
                const std::size_t octets = charset::WellFormedCharacterOctets(value, at);
                at += octets;
                characters.push_back({std::string(value.substr(at - octets, octets)), false, at});
            }
        }
        return characters.size() > index;
    };
    PlaceCharacters out;
    std::size_t next = 0;
    for (std::size_t taken = 0; taken < count && have(next); ++taken) {
        const char octet = characters[next].octets[0];
        bool fits = !characters[next].kept && characters[next].octets.size() == 1 && FitsOctetPlace(octet);
        // What belongs to the character's letter is part of it.
        while (have(++next) && ContinuesLetter(characters[next - 1], characters[next])) fits = false;
        if (!fits && !out.replaced) out.firstStandIn = out.text.size();
        out.text += fits ? octet : standIn;
        out.replaced = out.replaced || !fits;
        out.written = characters[next - 1].end;
    }
    return out;
}

}  // namespace pellorin::marc::xml
