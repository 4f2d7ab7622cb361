/*
 * Keeps one process-wide state: TextInputStart and TextInputStop empty the queue, set the flag and
 * switch the video backend's text input, TextTyped appends while the flag is on, and TextTake
 * hands over the whole queue, leaving it empty.
 */
#include "input/text_input.h"

#include "platform/video.h"

namespace input {

namespace {

struct TextState {
    bool active = false;
    std::string queue;
};

TextState& State() {
    static TextState s;
    return s;
}

// Length of the longest prefix of `s` up to `max` bytes that ends on a
// character boundary.
size_t WholeCharacters(std::string_view s, size_t max) {
    if (s.size() <= max) return s.size();
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

void TextInputStart() {
    TextState& s = State();
    s.queue.clear();
    s.active = true;
    platform::Video().TextInputSet(true);
}

void TextInputStop() {
    TextState& s = State();
    s.queue.clear();
    s.active = false;
    platform::Video().TextInputSet(false);
}

bool TextInputActive() { return State().active; }

void TextTyped(std::string_view utf8) {
    TextState& s = State();
    if (!s.active || s.queue.size() >= kTextQueueMax) return;
    // Only the room left is taken, cut back to a character boundary: with 4090 bytes queued and
    // three three-byte characters typed, 6 bytes fit and the first two characters are kept.
    s.queue.append(utf8.substr(0, WholeCharacters(utf8, kTextQueueMax - s.queue.size())));
}

std::string TextTake() {
    std::string out;
    out.swap(State().queue);
    return out;
}

}  // namespace input
