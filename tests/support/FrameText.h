#pragma once
// A frame with other characters laid over it, for tests that build the frames
// a module holds.
#include <QByteArray>

namespace zb40test {

// `frame` with `text` in place of its characters from 1-based `position` on.
inline QByteArray withText(QByteArray frame, int position, const QByteArray &text) {
    frame.replace(position - 1, text.size(), text);
    return frame;
}

} // namespace zb40test
