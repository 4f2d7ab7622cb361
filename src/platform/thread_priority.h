// Scheduling of the engine's own threads.
#pragma once

namespace platform {

// Asks for a higher priority for the calling thread: a nice value of -10,
// else -5. Ordinary users are usually refused; the thread then keeps its
// priority. True when one of the two was granted.
bool ThreadPriorityRaise();

}  // namespace platform
