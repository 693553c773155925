// Named byte blobs the program carries with it: files the build embeds
// (cmake/EmbedResources.cmake registers them at start), with a directory
// of loose files as the fallback that tests and development point at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/System.h"

// Adds static data under Name; the bytes are not copied and must outlive
// every lookup. Registering a name again replaces the earlier data.
void RegisterResource(const String& Name, const std::uint8_t* Data, size_t Size);

// Files named like a resource in Dir are found when nothing is registered
// under that name; each is read on first use and kept. An empty Dir turns
// the fallback off. Spans from the directory stay valid until it changes.
void SetResourceDirectory(const std::string& Dir);

// The bytes of the resource, or nothing when there is none.
std::optional<std::span<const std::uint8_t>> FindResource(const String& Name);
// Same, for a resource that must exist: throws "Resource 'x' not found".
std::span<const std::uint8_t> GetResource(const String& Name);

// The name of a picture drawn for a device scale: "skin.png" at scale 2 is
// "skin@2x.png" (the suffix goes before the extension, or at the end); at
// scale 1 it is the name itself.
String ScaledResourceName(const String& Name, Integer Scale);
