// Reads a form resource into an existing root component (a form reads its
// own resource from its constructor).
//
// The top object names the root's class and gives the root its name; every
// nested object is created with the root as owner and the enclosing object
// as parent, stored in the root's published field of the same name, and
// given its properties in the order written. Events bind to the root's
// published methods by name. All components stay in the loading state
// until everything is read and references by name are resolved; then
// Loaded runs on the root and on the children in the order they were read.
//
// Every problem fails with Exception "<SourceName> line <N>: <problem>",
// and a failed read leaves no trace of what it built: the components it
// created are freed, the root's fields that pointed at them are reset,
// and the root leaves the loading state.
#pragma once

#include <string_view>

#include "core/Classes.h"

void ReadComponentFromText(std::string_view Text, TComponent* Root, const String& SourceName);

// The text comes from the resource store, as do the files (pictures) that
// its properties name.
void ReadComponentRes(const String& ResourceName, TComponent* Root);
