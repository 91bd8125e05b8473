// SessionShutdown, the session layer's exit handler: releases the port,
// writes the caller's minutes back into the drop files, clears the status
// line and logs a run-time error.
#pragma once

namespace session {

// The exit handler installed by SessionInit.
void SessionShutdown();

}  // namespace session
