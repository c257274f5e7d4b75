// Matching of LIKE and GLOB patterns, in which one wildcard takes any run of
// characters and every other element of the pattern one character. The last
// run wildcard is the only point to go back to: linear memory, at most
// pattern length times text length steps, each counted on the meter.
#pragma once

#include <cstddef>
#include <optional>

#include "statement_deadline.h"

namespace quorvan {

// What the pattern holds at one position, read against the text.
struct PatternElement {
    bool run = false;       // the wildcard that takes any run of characters
    bool takes = false;     // else: whether the element takes the text's next character
    std::size_t next = 0;   // the pattern's position after the element
    std::size_t taken = 0;  // the octets of text it takes
    std::size_t cost = 1;   // the steps that reading it took
};

// `read(p, t)` reads the pattern element at p against the text at t (t may
// be the text's end, where no element takes anything); `skip(t)` is the
// position after the text's character at t. No answer when the meter stops
// the match.
template <class Read, class Skip>
std::optional<bool> MatchWildcards(std::size_t patternEnd, std::size_t textEnd, Read read, Skip skip,
                                   StepMeter& meter) {
    std::size_t p = 0, t = 0;
    bool haveRun = false;
    std::size_t runP = 0, runT = 0;  // after the last run wildcard, and where its run ends now
    while (t < textEnd) {
        if (p < patternEnd) {
            const PatternElement e = read(p, t);
            if (!meter.Step(e.cost)) return std::nullopt;
            if (e.run) {
                haveRun = true;
                runP = p = e.next;
                runT = t;
                continue;
            }
            if (e.takes) {
                p = e.next;
                t = t + e.taken < textEnd ? t + e.taken : textEnd;
                continue;
            }
        }
        if (!haveRun) return false;
        const std::size_t from = runT;
        runT = skip(runT);
        if (!meter.Step(runT - from)) return std::nullopt;
        if (runT > textEnd) return false;
        p = runP;
        t = runT;
    }
    while (p < patternEnd) {
        const PatternElement e = read(p, textEnd);
        if (!e.run) return false;
        p = e.next;
    }
    return true;
}

}  // namespace quorvan
