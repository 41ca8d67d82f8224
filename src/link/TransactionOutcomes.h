#pragma once
// What the frame transactions hand back.
#include "core/WriteEnd.h"

#include <QByteArray>

namespace zb40 {

// The end of a frame read.
struct ReadOutcome {
    enum Result {
        Frame,    // a 261-character answer whose module PIN is the one typed
        WrongPin, // a 261-character answer with another module PIN
        NoAnswer, // no 261-character answer in 12 attempts
    };
    Result result = NoAnswer;
    QByteArray frame; // Frame: the answer exactly as received; empty otherwise
    QByteArray state; // Frame, WrongPin: the answer's positions 6-7 (module state)
};

// The end of a frame write.
struct WriteOutcome {
    enum Result {
        Verified,          // every character acknowledged, the frame read back equal
        NoReadyAnswer,     // the write request was not answered with exactly "O"; nothing sent
        CharacterTimedOut, // `position` was not acknowledged in time; no read-back
        ReadBackDiffers,   // every character acknowledged, `readBack` is not the frame sent
        Stopped,           // stopped on request after `position`, the last acknowledged; no read-back
    };
    Result result = NoReadyAnswer;
    int position = 0;     // CharacterTimedOut: the frame position that was not acknowledged;
                          // Stopped: the last one acknowledged
    ReadOutcome readBack; // ReadBackDiffers: what the read-back gave
};

// The same end as the programming history records it. `readBackStopped`: the
// installer stopped the read-back (a read-back that did not come is then no
// difference found, only a check that did not run).
inline WriteEnd writeEndOf(const WriteOutcome &outcome, bool readBackStopped = false) {
    switch (outcome.result) {
    case WriteOutcome::Verified: return {WriteEnd::Verified};
    case WriteOutcome::NoReadyAnswer: return {WriteEnd::NoReadyAnswer};
    case WriteOutcome::CharacterTimedOut: return {WriteEnd::CharacterTimedOut, outcome.position};
    case WriteOutcome::ReadBackDiffers:
        return readBackStopped ? WriteEnd{WriteEnd::Unverified} : WriteEnd{WriteEnd::ReadBackDiffers};
    case WriteOutcome::Stopped: return {WriteEnd::Stopped, outcome.position};
    }
    return {};
}

} // namespace zb40
