// Makes the kit's classes known to form resources.
#pragma once

// Registers the platform's classes too; calling it again changes nothing.
void RegisterKitClasses();
