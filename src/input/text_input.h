// Typed text: while a game asks for it, the text the platform composes from
// key presses (dead keys, compose sequences, input methods, any script)
// gathers in a queue the game empties as a str. Key events are unchanged.
#pragma once

#include <string>
#include <string_view>

namespace input {

// At most this many bytes wait; text typed beyond it is dropped until the
// game reads the queue.
constexpr size_t kTextQueueMax = 4096;

// Starts text input with an empty queue.
void TextInputStart();
// Stops it; what was not read is dropped.
void TextInputStop();
bool TextInputActive();
// Text arrived (UTF-8); kept only while text input is on, whole characters
// only.
void TextTyped(std::string_view utf8);
// Everything typed since the last call (UTF-8), and the queue emptied.
std::string TextTake();

}  // namespace input
