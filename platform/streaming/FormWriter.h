// Writes a component tree as form resource text (see FormParser.h): the
// root with its published properties that differ from their defaults, in
// published order, object properties as dotted names, then the children
// that GetChildren gives, nested by parent. ReadComponentFromText reads it
// back into the same components and values.
#pragma once

#include <string>

#include "core/Classes.h"

// Throws Exception for what the text cannot hold: an unregistered class, a
// name that is not an identifier, nesting deeper than a reader accepts.
std::string WriteComponentToText(TComponent* Root);
