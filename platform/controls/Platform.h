// One call that makes every class of the component layer known to form
// resources.
#pragma once

// Idempotent.
void RegisterPlatformClasses();
