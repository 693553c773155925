// Whether the web engine's sandbox can start here. The engine runs each
// page's process inside bubblewrap; where bubblewrap is missing it ends
// the whole program, and where it cannot make its namespaces the page's
// process dies at once, again and again. So bubblewrap is tried first,
// the way the engine uses it, on a thread of its own so that typing never
// waits for it.
#pragma once

#include <functional>
#include <memory>
#include <string>

// Starts the check on a thread of its own and calls Done on the main loop
// once it is over. Done is not called when Alive has expired by then.
void CheckWebSandboxInBackground(std::weak_ptr<int> Alive, std::function<void()> Done);

// Why the sandbox cannot start, in the user's language, or empty when it
// can. Waits for a check under way, or runs it.
const std::string& WebSandboxProblem();
