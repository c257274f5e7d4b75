/*
 * Turns a password into a line of space-separated decimal numbers and back. The call counter
 * persists between calls, and it picks a filler that pads short passwords. Each character code is
 * shifted alternately up and down by kCharacterShift, and the length plus kLengthOffset is
 * inserted as the fifth number. UnscramblePassword undoes this and returns any text it cannot
 * parse unchanged.
 */
#include "app/password.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "charset/utli_misc.h"
#include "platform/vbstring.h"

namespace pellorin::app::Password {

namespace {

constexpr int kCharacterShift = 37;
constexpr int kLengthOffset = 113;
constexpr const char* kLongFormMarker = " QX";
constexpr std::size_t kPadWidth = 10;
constexpr std::size_t kRotation = 4;
constexpr int kCounterUpper = 70;

constexpr std::array<const char*, 7> kFillers = {"k7#Qp2@vLw9", "Zr4$mT8!cYe", "b3%Hn6^xJd1", "Wq5&fG0*sUa",
                                                 "y8(Pk2)oRz7", "Mc1+eV4=tNg", "h9~Xu3?iBl6"};
// Upper limits of the first six counter bands; higher values use the last filler.
constexpr std::array<int, 6> kBandLimits = {7, 15, 24, 34, 45, 57};

// The call counter lives for the whole run of the program.
std::int16_t callCounter = 0;

// Picks the first band whose limit the counter does not exceed: 8 passes 7 but not 15, giving band
// 1, while 60 passes all six and gets the last filler. An even counter rotates the filler left by
// kRotation.
std::string FillerFor(int counter) {
    std::size_t band = 0;
    while (band < kBandLimits.size() && counter > kBandLimits[band]) ++band;
    std::string filler = kFillers[band];
    if (counter % 2 == 0) filler = filler.substr(kRotation) + filler.substr(0, kRotation);
    return filler;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ScramblePassword(const std::string& password) {
    const std::string trimmed = vb::Trim(password);
    if (password.empty()) return {};
    ++callCounter;
    const std::string filler = FillerFor(callCounter);
    // The filler is chosen before the reset, so a counter of 71 still takes the last filler and
    // the next call starts again at 1.
    if (callCounter > kCounterUpper) callCounter = 0;

    const std::size_t n = trimmed.size();
    // For "abc" the filler plus password is 14 long; taking from 11 + 3 - 10 = 4 keeps the
    // filler's last 7 characters and "abc".
    std::string working = trimmed;
    // A short password stands right-aligned behind filler characters.
    if (n < kPadWidth) working = (filler + trimmed).substr(filler.size() + n - kPadWidth);

    std::string out;
    bool plus = true;
    auto emit = [&](int value) {
        if (!out.empty()) out += ' ';
        out += std::to_string(value);
        plus = !plus;
    };
    for (std::size_t i = 0; i < working.size(); ++i) {
        if (i == 4) {
            // The length number takes a plus place in the alternation.
            plus = true;
            // Because emit flips plus, the character at index 4 is shifted down; for "abc" this
            // fifth number is 3 + 113 = 116.
            emit(static_cast<int>(n) + kLengthOffset);
        }
        const int code = static_cast<unsigned char>(working[i]);
        emit(plus ? code + kCharacterShift : code - kCharacterShift);
    }
    if (n > kPadWidth) out += kLongFormMarker;
    return out;
}

std::string UnscramblePassword(const std::string& text) {
    std::string work = vb::Trim(text);
    const std::string marker = kLongFormMarker;
    if (work.size() >= marker.size() && work.compare(work.size() - marker.size(), marker.size(), marker) == 0) {
        work = vb::Trim(work.substr(0, work.size() - marker.size()));
    }
    if (work.empty() || !IsDigit(work.front()) || !IsDigit(work.back()) || work.find(' ') == std::string::npos) {
        return text;
    }

    std::vector<long long> codes;
    long long n = 0;
    int index = 0;
    bool plus = true;
    std::string rest = work;
    while (!rest.empty()) {
        std::string piece;
        SplitAtDelimiter(rest, piece, " ");
        ++index;
        long long value = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (ec != std::errc() || end != piece.data() + piece.size()) return text;
        if (index == 5) {
            n = value - kLengthOffset;
            // The character after the length number was shifted down, so it is shifted back up
            // here.
            plus = false;
            continue;
        }
        codes.push_back(plus ? value - kCharacterShift : value + kCharacterShift);
        plus = !plus;
    }
    if (n < 0) return text;
    std::size_t first = 0;
    // For nine or fewer characters the leading codes are filler and dropped; a longer password was
    // never padded, so every code stays.
    if (n <= 9) first = codes.size() > static_cast<std::size_t>(n) ? codes.size() - static_cast<std::size_t>(n) : 0;
    std::string password;
    for (std::size_t i = first; i < codes.size(); ++i) {
        // A number that is no character code means the text was never scrambled.
        if (codes[i] < 0 || codes[i] > 255) return text;
        password += static_cast<char>(codes[i]);
    }
    return password;
}

}  // namespace pellorin::app::Password
