#pragma once
// How a write to a module ended, as the programming history keeps it.

namespace zb40 {

// How a write ended.
struct WriteEnd {
    enum Kind {
        Unknown,           // not recorded
        Verified,          // every character acknowledged, the read-back equal
        NoReadyAnswer,     // the write request was not answered with "O"; nothing sent
        CharacterTimedOut, // `position` was not acknowledged in time
        ReadBackDiffers,   // the read-back differs from the frame written (or did not come)
        LineLost,          // the serial line failed during the write or its read-back
        Stopped,           // stopped at once by a second Ctrl+C after `position`
        Unverified,        // every character acknowledged; the read-back was stopped (Ctrl+C), nothing checked
        SessionEnded,      // the window's write, stopped after `position` when the Windows session ended
    };
    Kind kind = Unknown;
    int position = 0; // CharacterTimedOut, Stopped, SessionEnded: the frame position
    bool operator==(const WriteEnd &) const = default;
};

// Whether an outcome of this kind names the frame position where the write stopped.
inline bool namesPosition(WriteEnd::Kind kind) {
    return kind == WriteEnd::CharacterTimedOut || kind == WriteEnd::Stopped || kind == WriteEnd::SessionEnded;
}

} // namespace zb40
